/*
 * Edits networks that run over a plug-in board, moving settings such as addresses, card count,
 * port or interrupt between the edit record and the network node. Row tables pair a record field
 * with a node word, and the same rows drive loading, defaults and storing. FBOARD_C does this for
 * forms with a single setting, which they supply through Row(); FRES5 and FRES8 bring tables of
 * their own. The node words are shared, so what paraspe holds depends on the form that wrote it.
 * Validation comes before storing, because the store methods do not check ranges themselves.
 */
#include "config/editor/network/fresboard.h"

#include <span>
#include <string>

#include "config/model/context/context.h"
#include "config/model/context/hostmessages.h"
#include "config/model/definitions/definitions.h"
#include "config/model/definitions/defrecords.h"
#include "config/model/tree/elements.h"
#include "config/model/context/sharedops.h"
#include "config/views/network/resdialogs.h"
#include "host/qxuiu/box.h"

namespace {

// These sizes must match the context's tables, since the index tests below rely on them while the
// combo fills walk the tables directly.
constexpr int kIoPorts = 17;
constexpr int kCardAddresses = 13;
constexpr int kInterrupts = 4;
// The time-out FRES5 always stores: 400 ms.
constexpr uint16_t kBoardTimeoutTicks = 8;

// Only the message callback is supplied. It reads the interactive flag when a message is shown,
// not when this object is built, so the flag set at the start of a validation is the one that
// counts.
formkit::Ui DialogUi(BOX* dialog) {
    return {[dialog](int m) {
                ShowMessageId(m, comContext != nullptr ? comContext->interactive : 0, dialog);
            },
            nullptr, nullptr, nullptr};
}

} // namespace

void FBOARD_C::CreateBox(CWnd* parent) {
    CreateBoxOf<B302C>(parent);
}

void FBOARD_C::BindControls() {
    BindNameCombo(true);
}

void FBOARD_C::LoadFromNode() {
    FBASE_RES::LoadFromNode();
    if (Eres* net = CurrentNetwork()) {
        // Row() returns by value, so the row is kept in a local to give the span an address that
        // lasts through the call.
        const auto row = Row();
        formkit::Load<ResRecord, Eres>(std::span(&row, 1), record, *net);
    }
}

// The row's default is applied after the base's, so it is the one that stands for the board field.
void FBOARD_C::SetDefaults() {
    FBASE_RES::SetDefaults();
    const auto row = Row();
    formkit::Defaults<ResRecord, Eres>(std::span(&row, 1), record);
}

void FBOARD_C::EnableControls() {
    FBASE_RES::EnableControls();
    HideOthers();
}

// The common store runs first, and then the board's word is written and the line and network type
// are reset, so the base cannot undo these changes.
void FBOARD_C::StoreToNode() {
    FBASE_RES::StoreToNode();
    if (Eres* net = CurrentNetwork()) {
        TurnBuiltInLineOff(*net);
        StoreRow(*net);
        ClearNetworkType(*net);
    }
}

void FBOARD_C::StoreRow(Eres& net) {
    const auto row = Row();
    formkit::Store<ResRecord, Eres>(std::span(&row, 1), record, net);
}

// The forms share one record with three possible board fields. Comparing field addresses tells
// which one the row uses: for FRES3 that is adr_pc, so nbcarte and adr_io are hidden. A new
// single-setting form with another field must add it to this list.
void FBOARD_C::HideOthers() {
    const void* own = Row().field.Address(record);
    for (const void* field : {static_cast<const void*>(&record.adr_pc),
                              static_cast<const void*>(&record.nbcarte),
                              static_cast<const void*>(&record.adr_io)})
        if (field != own)
            ShowControl(field, false);
}

// FRES3.

formkit::MapRow<ResRecord, Eres> FRES3::Row() const {
    return {.field = &ResRecord::adr_pc, .word = &Eres::specifiq, .def = 0};
}

// The table accepts 0 to 32, and 31 is then refused separately with the same message, which leaves
// 0 to 30 and 32 as valid addresses.
int FRES3::CheckSettings() {
    static const formkit::BoundsRow<ResRecord> rows[] = {
        {.field = &ResRecord::adr_pc, .low = 0, .high = 32, .message = kMsgBoardPcAddress}};
    if (formkit::Check<ResRecord>(rows, record, record, 0, DialogUi(dialog)) != 1)
        return 0;
    if (record.adr_pc == 31) {
        ShowMessageId(kMsgBoardPcAddress, comContext != nullptr ? comContext->interactive : 0,
                      dialog);
        return 0;
    }
    return 1;
}

void FRES3::StoreToNode() {
    // Not the base's store: no protocol list, no turnaround, no radio group.
    Eres* net = CurrentNetwork();
    // The context is required as well as the node; without either, nothing at all is written, so
    // the node is not left half stored.
    if (net == nullptr || comContext == nullptr)
        return;
    StoreTypeAndHead(*net);
    StoreRow(*net);
    TurnBuiltInLineOff(*net);
}

// FRES6.

formkit::MapRow<ResRecord, Eres> FRES6::Row() const {
    // The default of 1 lies inside the limits of 1 to 2 checked below, so a new network starts
    // with a valid count.
    return {.field = &ResRecord::nbcarte, .word = &Eres::paraspe, .def = 1};
}

int FRES6::CheckSettings() {
    static const formkit::BoundsRow<ResRecord> rows[] = {
        {.field = &ResRecord::nbcarte, .low = 1, .high = 2, .message = kMsgBoardCardCount}};
    return formkit::Check<ResRecord>(rows, record, record, 0, DialogUi(dialog));
}

int FRES6::Validate(int interactive) {
    return ShortValidate(kMsgNoNetworkNameShort, interactive);
}

// FRES7.

formkit::MapRow<ResRecord, Eres> FRES7::Row() const {
    return {.field = &ResRecord::adr_io, .word = &Eres::paraspe, .def = 0};
}

void FRES7::BindControls() {
    FBOARD_C::BindControls();
    if (dialog != nullptr)
        ioAddrCombo = dialog->COwnd(dialog->GetNumCO(&record.adr_io));
}

// The combo belongs to the dialog, so its pointer is dropped before the base deletes the box;
// ShowPort then does nothing.
void FRES7::DeleteBox() {
    ioAddrCombo = nullptr;
    FBASE_RES::DeleteBox();
}

void FRES7::ShowPort() {
    // The index comes from the node: never read past the port table.
    if (ioAddrCombo != nullptr && comContext != nullptr)
        ioAddrCombo->SetText(record.adr_io >= 0 && record.adr_io < kIoPorts
                                 ? comContext->ioPorts[record.adr_io]
                                 : "");
}

// Takes the place of the base's version and so must call FinishEnable itself, as the last step.
// CheckSettings answers 0, not -1, for an index outside the table, so the ports are still listed
// and ShowPort, coming after the selection, leaves the text empty.
void FRES7::EnableControls() {
    int check = editMode == 0 ? ApplyTypeDefaults() : CheckSettings();
    if (check != -1 && ioAddrCombo != nullptr && comContext != nullptr) {
        ioAddrCombo->Clear();
        for (const char* port : comContext->ioPorts)
            ioAddrCombo->AddString(port);
        ioAddrCombo->ChangeCurrentIndex(record.adr_io);
        if (editMode == 1)
            ShowPort();
    }
    HideOthers();
    FinishEnable();
}

// The port does not depend on the network type, so there is nothing to derive or refuse and the
// answer is 1.
int FRES7::ApplyTypeDefaults() {
    ShowPort();
    return 1;
}

int FRES7::CheckSettings() {
    return record.adr_io >= 0 && record.adr_io < kIoPorts ? 1 : 0;
}

// The interactive flag goes into the context first because message helpers read it from there. The
// name is tested before the port, and the port before the time-out, so the user meets one refusal
// at a time.
int FRES7::Validate(int interactive) {
    if (comContext != nullptr)
        comContext->interactive = interactive;
    if (editName[0] == '\0')
        return RefuseEmptyName(kMsgNoNetworkName, interactive);
    if (CheckSettings() != 1)
        return 0;
    // No time-out test, but the time-out word is 16-bit: a time-out above
    // 65535 ticks is refused, and milliseconds off the 50 ms grid, which the
    // store would cut silently (an all-zero one stays accepted).
    return ValidateTimeout(interactive, true);
}

// FRES5.

namespace {

// The defaults of 8 and 0 are positions in the card-address and interrupt tables, not the values
// shown, and must stay below 13 and 4. The default address 56 lies within the 0 to 63 that
// CheckSettings accepts.
const formkit::MapRow<ResRecord, Eres> kBoardRows[] = {
    {.field = &ResRecord::adr_pc_res, .word = &Eres::specifiq, .def = 56},
    {.field = &ResRecord::idfenmem, .word = &Eres::routage, .def = 8},
    {.field = &ResRecord::idint, .word = &Eres::paraspe, .def = 0}};

} // namespace

void FRES5::CreateBox(CWnd* parent) {
    CreateBoxOf<B302E>(parent);
}

// Both pointers refer to controls of the dialog and are cleared before it goes; the other methods
// test them for null.
void FRES5::DeleteBox() {
    memWindowCombo = interruptCombo = nullptr;
    FBASE_RES::DeleteBox();
}

void FRES5::BindControls() {
    BindNameCombo(false);
    if (dialog != nullptr) {
        memWindowCombo = dialog->COwnd(dialog->GetNumCO(&record.idfenmem));
        interruptCombo = dialog->COwnd(dialog->GetNumCO(&record.idint));
    }
}

void FRES5::LoadFromNode() {
    FBASE_RES::LoadFromNode();
    if (Eres* net = CurrentNetwork())
        formkit::Load<ResRecord, Eres>(kBoardRows, record, *net);
}

void FRES5::SetDefaults() {
    FBASE_RES::SetDefaults();
    formkit::Defaults<ResRecord, Eres>(kBoardRows, record);
}

void FRES5::ShowEntries() {
    // The indexes come from the node: never read past their tables.
    if (comContext == nullptr)
        return;
    if (memWindowCombo != nullptr)
        memWindowCombo->SetText(record.idfenmem >= 0 && record.idfenmem < kCardAddresses
                                    ? comContext->cardAddresses[record.idfenmem]
                                    : "");
    // Interrupts are stored as numbers, so the text is a temporary string. It lives until the end
    // of this statement, long enough for the call but not to be kept in a pointer variable.
    if (interruptCombo != nullptr)
        interruptCombo->SetText(record.idint >= 0 && record.idint < kInterrupts
                                    ? std::to_string(comContext->interrupts[record.idint]).c_str()
                                    : "");
}

void FRES5::EnableControls() {
    // The last button starts a new network: not from this dialog.
    if (dialog != nullptr)
        if (PushButton* newButton = dialog->PBwnd(dialog->Count(kKindPB) - 1))
            newButton->Disable();
    // Only -1 would keep the combos from being filled. An index outside its table makes
    // CheckSettings answer 0, so the lists still appear and the user can choose a valid entry.
    int check = editMode == 0 ? ApplyTypeDefaults() : CheckSettings();
    if (check != -1 && comContext != nullptr) {
        if (memWindowCombo != nullptr) {
            memWindowCombo->Clear();
            for (const char* text : comContext->cardAddresses)
                memWindowCombo->AddString(text);
            memWindowCombo->ChangeCurrentIndex(record.idfenmem);
            SelectMemoryWindow();
        }
        if (interruptCombo != nullptr) {
            interruptCombo->Clear();
            for (int32_t n : comContext->interrupts)
                interruptCombo->AddString(std::to_string(n).c_str());
            interruptCombo->ChangeCurrentIndex(record.idint);
            SelectInterrupt();
        }
        // Runs after both combos are filled and selected, so that for an existing network the text
        // shown comes from the record, or is empty if the index has no entry.
        if (editMode == 1)
            ShowEntries();
    }
    FinishEnable();
}

int FRES5::ApplyTypeDefaults() {
    ShowEntries();
    return 1;
}

// The two indexes are tested first and directly, since they must never reach past their tables.
// The address then goes through the bounds table, which carries the message for a value outside 0
// to 63.
int FRES5::CheckSettings() {
    if (record.idfenmem < 0 || record.idfenmem >= kCardAddresses || record.idint < 0 ||
        record.idint >= kInterrupts)
        return 0;
    static const formkit::BoundsRow<ResRecord> rows[] = {
        {.field = &ResRecord::adr_pc_res, .low = 0, .high = 63, .message = kMsgAddressOutOfRange}};
    return formkit::Check<ResRecord>(rows, record, record, 0, DialogUi(dialog));
}

int FRES5::Validate(int interactive) {
    if (comContext != nullptr)
        comContext->interactive = interactive;
    if (editName[0] == '\0')
        return RefuseEmptyName(kMsgNoNetworkName, interactive);
    return CheckSettings() == 1 ? 1 : 0;
}

// The fixed values must follow the common store, or its time-out would replace the 8 ticks. At 50
// ms a tick these make the 400 ms. The four serial words are zeroed because this board has no
// serial settings.
void FRES5::StoreToNode() {
    FBASE_RES::StoreToNode();
    if (Eres* net = CurrentNetwork()) {
        net->timeoutTicks = kBoardTimeoutTicks;
        formkit::Store<ResRecord, Eres>(kBoardRows, record, *net);
        TurnBuiltInLineOff(*net);
        net->idvitesse = net->idbitdon = net->idbitstop = net->idparite = 0;
    }
}

// FRES8.

namespace {

using BoardRow = formkit::MapRow<ResRecord, Eres>;
using formkit::Conv;

// The first board's rows and the global fields.
const BoardRow kFirstBoardRows[] = {
    {.field = &ResRecord::adr_cart1, .word = &Eres::adr_cart1},
    {.field = &ResRecord::adr_seg1, .word = &Eres::adr_seg1, .conv = Conv::Hex},
    {.field = &ResRecord::adr_port1, .word = &Eres::adr_port1, .conv = Conv::Hex},
    {.field = &ResRecord::long_glob, .word = &Eres::specifiq},
    {.field = &ResRecord::nbcarte, .word = &Eres::paraspe, .def = 1},
    {.field = &ResRecord::adr_cart2, .word = &Eres::niv2_5}};
// The second board's segment and port: stored only as a pair.
const BoardRow kSecondBoardRows[] = {
    {.field = &ResRecord::adr_seg2, .word = &Eres::niv2_3, .conv = Conv::Hex},
    {.field = &ResRecord::adr_port2, .word = &Eres::niv2_4, .conv = Conv::Hex}};
// The segments take 6 hexadecimal characters but their words are 16-bit.
const BoardRow kSegmentRows[] = {kFirstBoardRows[1], kSecondBoardRows[0]};

// 0 a valid hexadecimal text, else the message: `required` and empty gives
// 10396, a character that is not a hexadecimal digit 10394.
int HexFault(const char* text, size_t size, bool required) {
    // An empty text is settled before conversion, as it is a fault only for the first board. A
    // negative result from HexValue marks a text that is not hexadecimal.
    if (text[0] == '\0')
        return required ? kMsgBoardFirstEmpty : 0;
    return formkit::HexValue(text, size) < 0 ? kMsgBoardNotHex : 0;
}

} // namespace

void FRES8::CreateBox(CWnd* parent) {
    CreateBoxOf<B302F>(parent);
}

void FRES8::BindControls() {
    BindNameCombo(true);
}

// Segment and port of the second board are loaded only if both words are nonzero, matching the
// store, which writes two zeros for an incomplete pair. Otherwise the two texts are left
// untouched. The second board's address is in the first table and is loaded in either case.
void FRES8::LoadFromNode() {
    Eres* net = LoadHead(true);
    if (net == nullptr)
        return;
    formkit::Load<ResRecord, Eres>(kFirstBoardRows, record, *net);
    if (net->niv2_3 != 0 && net->niv2_4 != 0)
        formkit::Load<ResRecord, Eres>(kSecondBoardRows, record, *net);
}

// Sets these fields directly without calling the base. The card count of 1 agrees with the default
// in the first table.
void FRES8::SetDefaults() {
    record.activeres = 1;
    editName[0] = '\0';
    record.nbcarte = 1;
}

// Counts the second board's filled fields while it checks them: address, segment and port. Each
// call adds to secondBoardFields, so the count must be zero on entry; Validate sees to that.
int FRES8::CheckSettings() {
    const int interactive = comContext != nullptr ? comContext->interactive : 0;
    auto refuse = [&](int message) {
        ShowMessageId(message, interactive, dialog);
        return 0;
    };
    if (record.adr_cart1 < 1 || record.adr_cart1 > 32 || record.adr_cart2 < 0 ||
        record.adr_cart2 > 32)
        return refuse(kMsgBoardAddress);
    if (record.adr_cart2 != 0)
        ++secondBoardFields;
    const struct {
        const char* first;
        const char* second;
        size_t size;
    } pairs[] = {{record.adr_seg1, record.adr_seg2, sizeof record.adr_seg1},
                 {record.adr_port1, record.adr_port2, sizeof record.adr_port1}};
    // The first board's text is required and the second's is optional, but a second text that is
    // present must be hexadecimal too, whatever the card count.
    for (const auto& pair : pairs) {
        if (int m = HexFault(pair.first, pair.size, true))
            return refuse(m);
        if (int m = HexFault(pair.second, pair.size, false))
            return refuse(m);
        if (pair.second[0] != '\0')
            ++secondBoardFields;
        // The pointer comparison picks out the segment turn, when both segment texts are known to
        // be readable as hexadecimal. For example, 12345 has only five digits but equals 74565,
        // more than the 65535 a word can hold.
        if (pair.first == record.adr_seg1) {
            // A segment above FFFF would be cut to 16 bits: refused.
            if (!formkit::WordsFit<ResRecord, Eres>(kSegmentRows, record,
                                                    KitUi(interactive, false)))
                return 0;
        }
    }
    if (record.long_glob < 0 || record.long_glob > 128)
        return refuse(kMsgBoardGlobalLength);
    if (record.nbcarte != 1 && record.nbcarte != 2)
        return refuse(kMsgBoardCount);
    // Address 5 and segment D000 without a port make a count of 2, which is refused for two cards.
    // With one card the count is not looked at, so a partly filled second board passes.
    if (record.nbcarte == 2 && secondBoardFields != 3)
        return refuse(kMsgBoardSecondIncomplete);
    return 1;
}

int FRES8::Validate(int interactive) {
    // The reset has to come before the checks; otherwise the fields counted in an earlier attempt
    // would be added to this one and a complete second board would no longer give 3.
    secondBoardFields = 0;
    return ShortValidate(kMsgNoNetworkName, interactive);
}

void FRES8::StoreToNode() {
    // Not the base's store: the protocol, network type and serial fields stay.
    Eres* net = CurrentNetwork();
    if (net == nullptr)
        return;
    StoreHead(*net, true);
    formkit::Store<ResRecord, Eres>(kFirstBoardRows, record, *net);
    // Both texts must be present for the pair to be stored. With only one filled in, both words
    // become 0, which the load reads as no second pair, and values from an earlier store do not
    // linger.
    if (record.adr_seg2[0] != '\0' && record.adr_port2[0] != '\0') {
        formkit::Store<ResRecord, Eres>(kSecondBoardRows, record, *net);
    } else {
        net->niv2_3 = 0;
        net->niv2_4 = 0;
    }
    TurnBuiltInLineOff(*net);
}
