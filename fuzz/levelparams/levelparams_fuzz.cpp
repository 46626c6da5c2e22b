// The level-parameter texts as a user types them: one input line per text (the
// first byte picks the radix in force), each cut to its field. Every text is
// parsed, the record is switched to the other radix and back, and the network
// form stores it into a network. A word that parses must come back the same
// after the round trip.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "config/editor/network/fres.h"
#include "config/editor/kit/levelparams.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/tree/elements.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ComContext* context = [] {
        auto* c = new ComContext;
        comContext = c;
        c->cfgcom->curNet = new Eres;
        return c;
    }();
    if (size == 0)
        return 0;
    int radix = (data[0] & 1) != 0 ? kRadixHexadecimal : kRadixDecimal;
    LevelParams params = {};
    size_t at = 1;
    for (int i = 0; i < kLevelParamTexts && at <= size; ++i) {
        char* text = LevelParamText(params, i);
        size_t n = 0;
        while (at < size && data[at] != '\n') {
            if (n < 8)
                text[n++] = static_cast<char>(data[at]);
            ++at;
        }
        ++at;
    }
    uint16_t before[kLevelParamTexts] = {};
    bool valid[kLevelParamTexts] = {};
    for (int i = 0; i < kLevelParamTexts; ++i)
        valid[i] = ParseParamWord(LevelParamText(params, i), radix, before[i]);
    FindInvalidLevelParam(params, radix);

    LevelParams switched = params;
    int other = radix == kRadixDecimal ? kRadixHexadecimal : kRadixDecimal;
    ConvertLevelParams(switched, radix, other);
    ConvertLevelParams(switched, other, radix);
    for (int i = 0; i < kLevelParamTexts; ++i) {
        uint16_t after = 0;
        if (valid[i] &&
            (!ParseParamWord(LevelParamText(switched, i), radix, after) || after != before[i]))
            std::abort();
    }

    FRES* form = dynamic_cast<FRES*>(context->resForms[0]);
    if (form != nullptr) {
        form->levelParams = params;
        context->radix = radix;
        form->StoreLevelParams();
    }
    return 0;
}
