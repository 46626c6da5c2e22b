/*
 * Carries the settings of two parameter forms between the dialog record and the current network
 * node, through small mapping tables shared by load, defaults and store. FRES10 works on the head
 * of the node alone and accepts any input, while FRES11 extends the full base behaviour and checks
 * its upper bound. Both write their rows after the common part of the store, so that the rows'
 * values remain in the level-2 words.
 */
#include "config/editor/network/fresparam.h"

#include "config/model/context/context.h"
#include "config/model/tree/elements.h"
#include "config/views/network/resdialogs.h"
#include "host/qxuiu/box.h"

namespace {

using Row = formkit::MapRow<ResRecord, Eres>;

const Row kDelayRows[] = {
    {.field = &ResRecord::iHSMonitoringDelay, .word = &Eres::niv2_1, .def = 30}};

// The default 31999 is also the highest value accepted while the conflict flag is off, so a new
// form passes its own check.
const Row kDataBaseRows[] = {
    {.field = &ResRecord::BoolAPPLICOMConflict, .word = &Eres::niv2_1, .conv = formkit::Conv::Flag},
    {.field = &ResRecord::LastInDataBase, .word = &Eres::niv2_2, .def = 31999}};

} // namespace

// FRES10.

void FRES10::CreateBox(CWnd* parent) {
    CreateBoxOf<B302H>(parent);
}

void FRES10::BindControls() {
    BindNameCombo(false);
}

// LoadHead returns the node, or null when there is none to read, in which case the delay keeps its
// present value.
void FRES10::LoadFromNode() {
    if (Eres* net = LoadHead(false))
        formkit::Load<ResRecord, Eres>(kDelayRows, record, *net);
}

void FRES10::SetDefaults() {
    record.activeres = 1;
    editName[0] = '\0';
    formkit::Defaults<ResRecord, Eres>(kDelayRows, record);
}

void FRES10::EnableControls() {
    FinishEnable();
}

// Nothing is tested here, neither the name nor the delay, so this form never refuses.
int FRES10::Validate(int /*interactive*/) {
    return 1;
}

void FRES10::StoreToNode() {
    Eres* net = CurrentNetwork();
    if (net == nullptr)
        return;
    StoreHead(*net, false);
    // After the level parameters: the delay replaces their niv2_1.
    formkit::Store<ResRecord, Eres>(kDelayRows, record, *net);
}

// FRES11.

void FRES11::CreateBox(CWnd* parent) {
    CreateBoxOf<B302I>(parent);
}

void FRES11::BindControls() {
    BindNameCombo(true);
}

void FRES11::LoadFromNode() {
    FBASE_RES::LoadFromNode();
    if (Eres* net = CurrentNetwork())
        formkit::Load<ResRecord, Eres>(kDataBaseRows, record, *net);
}

void FRES11::SetDefaults() {
    FBASE_RES::SetDefaults();
    formkit::Defaults<ResRecord, Eres>(kDataBaseRows, record);
}

int FRES11::Validate(int interactive) {
    if (ShortValidate(kMsgNoNetworkNameShort, interactive) != 1)
        return 0;
    using formkit::BoundsRow;
    using formkit::Policy;
    // The conflict flag selects the upper limit: 32000 is refused by this table but accepted by
    // the next one, which goes up to 32767. Both start at 1024.
    static const BoundsRow<ResRecord> withoutConflict[] = {
        {.field = &ResRecord::LastInDataBase, .low = 1024, .high = 31999,
         .message = kMsgLastInDataBase, .policy = Policy::E}};
    static const BoundsRow<ResRecord> withConflict[] = {
        {.field = &ResRecord::LastInDataBase, .low = 1024, .high = 32767,
         .message = kMsgLastInDataBaseConflict, .policy = Policy::E}};
    const formkit::Ui ui = KitUi(interactive);
    return formkit::Check<ResRecord>(record.BoolAPPLICOMConflict == 1
                                         ? std::span<const BoundsRow<ResRecord>>(withConflict)
                                         : std::span<const BoundsRow<ResRecord>>(withoutConflict),
                                     record, record, interactive, ui);
}

// Node changes come after the base's store, and the mapping rows come last of all.
void FRES11::StoreToNode() {
    FBASE_RES::StoreToNode();
    if (Eres* net = CurrentNetwork()) {
        TurnBuiltInLineOff(*net);
        ClearNetworkType(*net);
        formkit::Store<ResRecord, Eres>(kDataBaseRows, record, *net);
    }
}
