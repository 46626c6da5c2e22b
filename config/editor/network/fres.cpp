/*
 * Edits the serial line of a network: baud rate, data bits, stop bits and parity, held to the
 * protocol record and the network type in force. The protocol either fixes a value or leaves it
 * open, and the type gives the range that an open value must lie in. ApplyTypeDefaults sets
 * serialIdx, the Fill methods list the range in the combos, and the Select methods turn the entry
 * index held in record back into a value in serialIdx. CheckSettings tests serialIdx against the
 * type once more. The short form at the end clears the network type after the common store.
 */
#include "config/editor/network/fres.h"

#include <cstring>

#include "config/editor/kit/familyform.h"
#include "config/model/context/context.h"
#include "config/model/definitions/definitions.h"
#include "config/model/definitions/defrecords.h"
#include "config/model/tree/names.h"
#include "config/views/network/resdialogs.h"
#include "host/qxuiu/box.h"
#include "platform/base/format.h"

namespace {

// The fills stop at the end of their tables, so that a range read from a
// definition file never adds more entries than the values can take.
constexpr unsigned kBaudRates = 12;
// Unlike its two neighbours, this is the highest value itself and not a table size, so the
// data-bits fill passes it plus one as the end.
constexpr unsigned kMaxDataBits = 15;
constexpr unsigned kStopBitTexts = 4;

bool InRange(unsigned value, unsigned low, unsigned high) {
    return value >= low && value <= high;
}

// A null record skips the copy, and the decoder then works on the record as it was constructed.
ProtocolPart Protocol(const uint8_t* record) {
    DefinitionRecord r;
    if (record != nullptr)
        std::memcpy(r.bytes, record, kDefinitionRecordSize);
    return DecodeProtocol(r);
}

// Decoded again at each call, so a change of curTypeRecord takes effect in the next check or fill
// with no cached copy to refresh.
NetworkTypePart NetworkType() {
    return comContext != nullptr ? DecodeNetworkType(comContext->curTypeRecord) : NetworkTypePart{};
}

void Enable(ComboBox* combo, bool enable) {
    if (combo == nullptr)
        return;
    if (enable)
        combo->Enable();
    else
        combo->Disable();
}

void ShowText(ComboBox* combo, const std::string& text) {
    if (combo != nullptr)
        combo->SetText(text.c_str());
}

// Returning the refusal code lets a check show its message and leave in a single return statement.
int RefuseSerial(int message, BOX* dialog) {
    ShowMessageId(message, comContext != nullptr ? comContext->interactive : 0, dialog);
    return -1;
}

// Selects the entry showing `text` and keeps its index in the record field.
void SelectEntry(ComboBox* combo, const std::string& text, int32_t& field) {
    if (combo == nullptr)
        return;
    // The index goes into the record field as well as the combo because the Select methods read
    // the field, not the combo.
    field = combo->FindString(text.c_str(), 1);
    combo->ChangeCurrentIndex(field);
}

// Fills `combo` with the texts of the values `first` to `last` (below `end`, the
// end of the values' table) and selects the entry of `current`.
template <typename TextOf>
void FillRange(ComboBox* combo, unsigned first, unsigned last, unsigned end, TextOf text,
               unsigned current, int32_t& field) {
    if (combo == nullptr)
        return;
    combo->Clear();
    // With data bits 7 to 8 the loop adds "7" and "8", and a current value of 8 is looked up by
    // its text. If the definition gave 200 as the last value, the end of 16 would stop the loop
    // after 15.
    for (unsigned v = first; v <= last && v < end; ++v)
        combo->AddString(text(v).c_str());
    SelectEntry(combo, text(current), field);
}

// The value of the entry the dialog put in the record field: the range's first
// value plus the index; nothing without an entry.
void TakeEntry(uint16_t& value, unsigned first, int32_t index) {
    // A range starting at 5 with entry 2 gives the value 7. A negative index leaves the value as
    // it was.
    if (index >= 0)
        value = static_cast<uint16_t>(first + static_cast<unsigned>(index));
}

} // namespace

// The bounds start at 3 and -1, outside the real parities, so a type that allows none comes out
// empty. With even and odd allowed, parity 1 sets both bounds to 1 and parity 2 then moves only
// the last one, giving 1 to 2.
ParityRange ParityRangeOf(const DefinitionRecord& networkType) {
    NetworkTypePart t = DecodeNetworkType(networkType);
    const bool allowed[3] = {t.noParityAllowed == 1, t.evenAllowed == 1, t.oddAllowed == 1};
    ParityRange range;
    range.first = 3;
    range.last = -1;
    for (int p = 0; p < 3; ++p)
        if (allowed[p]) {
            range.first = p < range.first ? p : range.first;
            range.last = p;
        }
    return range;
}

// No bound is tested here, so the form's methods check for 0 to 2 before they ask for a text.
const char* ParityText(int parity) {
    return MesText10080(parity);
}

namespace serialbaud {

std::string Text(unsigned index) {
    if (comContext == nullptr || index >= kBaudRates)
        return std::string();
    char text[16];
    plat::FormatTo(text, sizeof text, "%d", static_cast<int>(comContext->baudRates[index]));
    return text;
}

// A zero in the protocol's setting or in either limit of the type means there is no serial rate to
// compare, which is answered before the range test. The setting 255 leaves the rate open and
// therefore fits; another setting must lie within the type's limits.
int Fits(const uint8_t* prot) {
    ProtocolPart p = Protocol(prot);
    NetworkTypePart t = NetworkType();
    if (p.baudSetting == 0 || t.minBaud == 0 || t.maxBaud == 0)
        return 1;
    return p.baudSetting == 255 || InRange(p.baudSetting, t.minBaud, t.maxBaud) ? 0 : -1;
}

// Settles the rate in one of two ways. A setting of 255 enables the combo and takes the protocol's
// default if the type allows it, else the type's highest rate; another setting is imposed and the
// combo is disabled. On a refusal `baud` keeps its former value, since it is written only after
// the tests.
int ApplyDefault(const uint8_t* prot, ComboBox* combo, uint16_t& baud, BOX* dialog) {
    ProtocolPart p = Protocol(prot);
    NetworkTypePart t = NetworkType();
    if (p.baudSetting == 0 || p.defaultBaud == 0 || t.maxBaud == 0 || t.minBaud == 0) {
        RefuseSerial(kMsgBaudZero, dialog);
        return RefuseSerial(kMsgBaudUnfit, dialog);
    }
    uint16_t rate = p.baudSetting;
    if (p.baudSetting == 255) {
        // With a type range of 3 to 7, a default of 5 is kept, while a default of 9 or 255 gives
        // 7.
        rate = p.defaultBaud != 255 && InRange(p.defaultBaud, t.minBaud, t.maxBaud) ? p.defaultBaud
                                                                                    : t.maxBaud;
        Enable(combo, true);
    } else {
        Enable(combo, false);
        if (!InRange(rate, t.minBaud, t.maxBaud))
            return RefuseSerial(kMsgBaudUnfit, dialog);
    }
    baud = rate;
    ShowText(combo, Text(rate));
    return 1;
}

// The fixed limit of 11 is needed besides the type's range, because a definition could name a
// maximum beyond the 12 entries of the rate table.
bool Valid(uint16_t baud) {
    NetworkTypePart t = NetworkType();
    return baud <= 11 && InRange(baud, t.minBaud, t.maxBaud);
}

// With a lowest rate of 3 and `baud` at 5, the wanted text is the third entry, so `entry` becomes
// 2 and Select computes 3 + 2 = 5 again. Filling therefore keeps a rate that is in the list.
void Fill(ComboBox* combo, uint16_t& baud, int32_t& entry) {
    NetworkTypePart t = NetworkType();
    FillRange(combo, t.minBaud, t.maxBaud, kBaudRates, Text, baud, entry);
    Select(combo, entry, baud);
}

// Without a combo the entry field says nothing about a choice, so -1 is passed and the rate stays
// unchanged.
void Select(const ComboBox* combo, int32_t entry, uint16_t& baud) {
    TakeEntry(baud, NetworkType().minBaud, combo != nullptr ? entry : -1);
}

} // namespace serialbaud

std::string FRES::BaudText(unsigned index) const {
    return serialbaud::Text(index);
}

std::string FRES::StopText(unsigned index) const {
    if (comContext == nullptr || index >= kStopBitTexts)
        return std::string();
    // The length is capped at 4 characters, so a table entry that fills its whole width needs no
    // terminating zero.
    return std::string(comContext->stopBits[index], strnlen(comContext->stopBits[index], 4));
}

void FRES::CreateBox(CWnd* parent) {
    CreateBoxOf<B302>(parent);
}

void FRES::DeleteBox() {
    // The pointers belong to controls of the dialog, so they are cleared with it; the helpers
    // above treat a null combo as nothing to do.
    baudCombo = dataBitsCombo = stopBitsCombo = parityCombo = nullptr;
    FBASE_RES::DeleteBox();
}

void FRES::BindControls() {
    FBASE_RES::BindControls();
    if (dialog == nullptr)
        return;
    // Each combo is looked up by the address of the record field it is tied to, so the field named
    // here must be the one the dialog was built with.
    baudCombo = dialog->COwnd(dialog->GetNumCO(&record.idvitesse));
    dataBitsCombo = dialog->COwnd(dialog->GetNumCO(&record.idbitdon));
    stopBitsCombo = dialog->COwnd(dialog->GetNumCO(&record.idbitstop));
    parityCombo = dialog->COwnd(dialog->GetNumCO(&record.idparite));
}

void FRES::SetDefaults() {
    FBASE_RES::SetDefaults();
    // Each of these protocols has one option of its own, preset here after the common defaults so
    // that the base cannot overwrite it.
    switch (ProtocolCode()) {
    case 226:
        record.data_parity = 0;
        break;
    case 244:
        record.N_bcc = 1;
        break;
    case 275:
        record.crc_bcc = 1;
        break;
    case 287:
        record.checksum = 0;
        break;
    default:
        break;
    }
}

void FRES::EnableControls() {
    FBASE_RES::EnableControls();
    if (dialog != nullptr) {
        uint16_t code = ProtocolCode();
        bool specAtt = code == 10 || code == 13 || code == 288 || InRange(code, 10000, 19999);
        ShowControl(record.Spec_Att, specAtt);
        // Pairs each option's field with the one protocol code that shows its radio group. For
        // code 244 the loop shows the N_bcc group and hides the other three.
        const struct {
            int32_t* field;
            uint16_t code;
        } radios[] = {{&record.data_parity, 226},
                      {&record.N_bcc, 244},
                      {&record.crc_bcc, 275},
                      {&record.checksum, 287}};
        for (const auto& radio : radios) {
            int i = dialog->GetNumRB(radio.field);
            if (code == radio.code)
                dialog->RBshow(i);
            else
                dialog->RBhide(i);
        }
    }
    if (editMode == 1) {
        ProtocolPart p = Protocol(protRecordPtr);
        // In this mode a combo is open only where the protocol leaves the value open. The mark for
        // that is 255 for rate, stop bits and parity, but 0 for data bits.
        Enable(baudCombo, p.baudSetting == 255);
        Enable(dataBitsCombo, p.dataBitsSetting == 0);
        Enable(stopBitsCombo, p.stopBitsSetting == 255);
        Enable(parityCombo, p.paritySetting == 255);
        ShowText(baudCombo, BaudText(serialIdx[0]));
        ShowText(dataBitsCombo, std::to_string(serialIdx[1]));
        ShowText(stopBitsCombo, StopText(serialIdx[2]));
        // The index can be 65535 when no parity is chosen, and the combo then shows an empty text.
        ShowText(parityCombo, serialIdx[3] <= 2 ? ParityText(serialIdx[3]) : "");
    }
    Family().TakeBackups();
}

int FRES::CheckBaudFits() {
    return serialbaud::Fits(protRecordPtr);
}

int FRES::CheckDataBitsFit() {
    ProtocolPart p = Protocol(protRecordPtr);
    NetworkTypePart t = NetworkType();
    return p.dataBitsSetting == 0 || InRange(p.dataBitsSetting, t.minDataBits, t.maxDataBits) ? 0
                                                                                              : -1;
}

int FRES::CheckStopBitsFit() {
    ProtocolPart p = Protocol(protRecordPtr);
    NetworkTypePart t = NetworkType();
    return p.stopBitsSetting == 255 || InRange(p.stopBitsSetting, t.minStopBits, t.maxStopBits)
               ? 0
               : -1;
}

int FRES::CheckParityFits() {
    ProtocolPart p = Protocol(protRecordPtr);
    if (p.paritySetting == 255)
        return 0;
    return ParityRangeOf(comContext->curTypeRecord).Holds(p.paritySetting) ? 0 : -1;
}

// Works through rate, data bits, stop bits and parity in that order and stops at the first refusal
// with -1. Values settled before that point stay in serialIdx, while the refused one and those
// after it keep their old contents.
int FRES::ApplyTypeDefaults() {
    FBASE_RES::ApplyTypeDefaults();
    ProtocolPart p = Protocol(protRecordPtr);
    NetworkTypePart t = NetworkType();
    if (serialbaud::ApplyDefault(protRecordPtr, baudCombo, serialIdx[0], dialog) != 1)
        return -1;
    // Data bits.
    uint16_t bits = p.dataBitsSetting;
    if (bits != 0) {
        Enable(dataBitsCombo, false);
        if (!InRange(bits, t.minDataBits, t.maxDataBits))
            return RefuseSerial(kMsgDataBitsUnfit, dialog);
    } else {
        // For a type range of 7 to 8, a default of 7 is kept, but a missing default (0) or one of
        // 5 gives the maximum, 8.
        bits = p.defaultDataBits != 0 && InRange(p.defaultDataBits, t.minDataBits, t.maxDataBits)
                   ? p.defaultDataBits
                   : t.maxDataBits;
        Enable(dataBitsCombo, true);
    }
    serialIdx[1] = bits;
    ShowText(dataBitsCombo, std::to_string(bits));
    // Stop bits.
    uint16_t stop = p.stopBitsSetting;
    if (stop == 255) {
        stop = p.defaultStopBits != 255 && InRange(p.defaultStopBits, t.minStopBits, t.maxStopBits)
                   ? p.defaultStopBits
                   : t.maxStopBits;
        Enable(stopBitsCombo, true);
    } else {
        Enable(stopBitsCombo, false);
        if (!InRange(stop, t.minStopBits, t.maxStopBits))
            return RefuseSerial(kMsgStopBitsUnfit, dialog);
    }
    serialIdx[2] = stop;
    ShowText(stopBitsCombo, StopText(stop));
    // Parity.
    ParityRange range = ParityRangeOf(comContext->curTypeRecord);
    uint16_t parity = p.paritySetting;
    // An open parity takes the protocol's default if the range holds it, else the highest allowed:
    // default 0 with a range of 1 to 2 gives 2. An empty range has no highest value to fall back
    // on, hence its own case.
    if (parity == 255) {
        // A type that allows no parity leaves none chosen: the validation
        // refuses the network until another type is chosen.
        if (range.Empty())
            parity = 65535;
        else
            parity =
                range.Holds(p.defaultParity) ? p.defaultParity : static_cast<uint16_t>(range.last);
        Enable(parityCombo, true);
    } else {
        Enable(parityCombo, false);
        if (!range.Holds(parity))
            return RefuseSerial(kMsgParityUnfit, dialog);
    }
    serialIdx[3] = parity;
    ShowText(parityCombo, parity <= 2 ? ParityText(parity) : "");
    return 1;
}

// Reports only the first value that fails. Each one meets both a fixed limit, which keeps it
// within its table or scale, and the range of the current type, which may have changed since the
// value was set. The unset parity 65535 fails the fixed limit.
int FRES::CheckSettings() {
    NetworkTypePart t = NetworkType();
    if (!serialbaud::Valid(serialIdx[0]))
        return RefuseSerial(kMsgBaudWrong, dialog);
    if (!InRange(serialIdx[1], 1, 15) || !InRange(serialIdx[1], t.minDataBits, t.maxDataBits))
        return RefuseSerial(kMsgDataBitsWrong, dialog);
    if (serialIdx[2] > 3 || !InRange(serialIdx[2], t.minStopBits, t.maxStopBits))
        return RefuseSerial(kMsgStopBitsWrong, dialog);
    if (serialIdx[3] > 2 || !ParityRangeOf(comContext->curTypeRecord).Holds(serialIdx[3]))
        return RefuseSerial(kMsgParityWrong, dialog);
    return 1;
}

void FRES::FillBaudCombo() {
    serialbaud::Fill(baudCombo, serialIdx[0], record.idvitesse);
}

void FRES::SelectBaud() {
    serialbaud::Select(baudCombo, record.idvitesse, serialIdx[0]);
}

void FRES::FillDataBitsCombo() {
    NetworkTypePart t = NetworkType();
    FillRange(
        dataBitsCombo, t.minDataBits, t.maxDataBits, kMaxDataBits + 1,
        [](unsigned v) { return std::to_string(v); }, serialIdx[1], record.idbitdon);
    SelectDataBits();
}

void FRES::SelectDataBits() {
    TakeEntry(serialIdx[1], NetworkType().minDataBits,
              dataBitsCombo != nullptr ? record.idbitdon : -1);
}

void FRES::FillStopBitsCombo() {
    NetworkTypePart t = NetworkType();
    FillRange(
        stopBitsCombo, t.minStopBits, t.maxStopBits, kStopBitTexts,
        [this](unsigned i) { return StopText(i); }, serialIdx[2], record.idbitstop);
    SelectStopBits();
}

void FRES::SelectStopBits() {
    TakeEntry(serialIdx[2], NetworkType().minStopBits,
              stopBitsCombo != nullptr ? record.idbitstop : -1);
}

// The empty range must be caught before the casts, where -1 would become a huge unsigned number.
// The fill would then add nothing, yet it would already have cleared the combo.
void FRES::FillParityCombo() {
    ParityRange range = ParityRangeOf(comContext->curTypeRecord);
    // A type that allows no parity leaves the combo as it is.
    if (range.Empty())
        return;
    FillRange(
        parityCombo, static_cast<unsigned>(range.first), static_cast<unsigned>(range.last), 3,
        [](unsigned p) { return std::string(p <= 2 ? ParityText(static_cast<int>(p)) : ""); },
        serialIdx[3], record.idparite);
    SelectParity();
}

// An empty range has 3 as its first value, which is no parity to count from, so the current value
// is kept.
void FRES::SelectParity() {
    ParityRange range = ParityRangeOf(comContext->curTypeRecord);
    if (!range.Empty())
        TakeEntry(serialIdx[3], static_cast<unsigned>(range.first),
                  parityCombo != nullptr ? record.idparite : -1);
}

void FRES2::CreateBox(CWnd* parent) {
    CreateBoxOf<B302B>(parent);
}

void FRES2::BindControls() {
    BindNameCombo(true);
}

int FRES2::Validate(int interactive) {
    return ShortValidate(kMsgNoNetworkNameShort, interactive);
}

// The line and the network type are reset after the common store, so that nothing it writes to
// them remains in the node.
void FRES2::StoreToNode() {
    FBASE_RES::StoreToNode();
    if (Eres* net = CurrentNetwork()) {
        TurnBuiltInLineOff(*net);
        ClearNetworkType(*net);
    }
}
