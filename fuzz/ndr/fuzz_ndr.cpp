// Reads a peer's bytes as the marshalled values a request carries: a sequence
// of tagged items (a wide string, a VARIANT, a unique pointer, an enum16, a
// count), checking that nothing read past the input and that every allocation
// is given back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/com/ndr.h"
#include "platform/com/testing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    com::NdrReader r(data, size);
    for (int item = 0; item < 64 && r.Ok() && !r.AtEnd(); ++item) {
        switch (r.U8() % 5) {
        case 0: {
            std::u16string text = r.WideString();
            if (!r.Ok() && !text.empty())
                std::abort();
            break;
        }
        case 1: {
            com::VARIANT v;
            com::VariantInit(&v);
            r.Variant(&v);
            if (!r.Ok() && v.vt != com::VT_EMPTY)
                std::abort();
            com::VariantClear(&v);
            break;
        }
        case 2:
            r.Pointer();
            break;
        case 3:
            r.Enum16(1, 2);
            break;
        default: {
            uint32_t count = r.U32();
            if (r.CheckCount(count, 4))
                for (uint32_t i = 0; i < count && r.Ok(); ++i)
                    r.U32();
            break;
        }
        }
    }
    if (com::testing::LiveBstrs() != 0 || com::testing::LiveTaskMemBlocks() != 0)
        std::abort();
    return 0;
}
