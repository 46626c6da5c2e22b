/*
 * Supplies the extra fields that some zone types need beside the address, each form reading and
 * writing them in the frame form's shared record. When a zone type is taken interactively,
 * ShowOwnFields loads the values of the frame element being modified, or blanks, and shows or
 * enables the controls by zone code. Validation calls CheckExtraFields before the count and the
 * start, and a 0 from it stops there. OwnName and CheckBeforeStore act later, at the store, and
 * rely on the zone code still being that of the chosen type.
 */
#include "config/editor/zone/fadr_point.h"

#include <cstring>
#include <string>
#include <string_view>

#include "config/editor/frame/ftrame_data.h"
#include "config/editor/kit/levelparams.h"
#include "config/editor/kit/lostcharacters.h"
#include "config/editor/kit/projectmessages.h"
#include "config/model/tree/elements.h"
#include "config/views/zone/adrdialogs.h"
#include "host/qxcvmfc/controls.h"
#include "host/qxuiu/box.h"
#include "platform/base/format.h"

namespace {

// The characters a FRAME column's first sub-field cannot hold: the column
// and sub-field separators, the quote that opens a quoted column, the line
// ends.
constexpr std::string_view kMnemonicRefused = ",\r\n\"#";
// The point offset lands in a byte of the frame element.
constexpr int32_t kByteTop = 255;
constexpr int32_t kChannelTop = 999;

} // namespace

void FADR12::CreateBox(CWnd* parent) {
    CreateBoxOf<B305H>(parent);
}

void FADR12::ShowOwnFields() {
    if (zone.zoneCode >= 10) {
        Etrame* frame = StoredFrame();
        plat::FormatTo(record->mnemonic, sizeof record->mnemonic, "%s",
                       frame != nullptr ? frame->trameText.c_str() : "");
        SetEdit(record->mnemonic, true, true);
    } else {
        // CheckExtraFields examines the mnemonic whatever the zone code, so a text left from a
        // previously chosen zone type could block a zone that takes none.
        record->mnemonic[0] = '\0';
        SetEdit(record->mnemonic, true, false);
    }
    ShowField(record->mnemonic);
}

int FADR12::CheckExtraFields() {
    if (record == nullptr)
        return 0;
    // Checked as the frame will keep it, upper-cased: a character the file's
    // code page holds may have an upper case it lacks (0xFF, whose upper
    // case is 0x9F). A refusal names the character as it was typed.
    const CString stored = FTRAME12::StoredMnemonic(record->mnemonic, sizeof record->mnemonic);
    const std::string_view text(stored.c_str(), static_cast<size_t>(stored.GetLength()));
    if (text.find_first_of(kMnemonicRefused) != std::string_view::npos ||
        HasControlCharacter(stored.c_str())) {
        ShowMessageId(kMsgMnemonicRefused, InteractiveFlag(), MessageWindow());
        ShowAndFocus(record->mnemonic);
        return 0;
    }
    // A character the project file's code page lacks would be saved as '?'.
    if (RefuseLostCharacterAsStored(kMsgFieldMnemonic, record->mnemonic, stored.c_str(),
                                    InteractiveFlag(), MessageWindow())) {
        ShowAndFocus(record->mnemonic);
        return 0;
    }
    return 1;
}

void FADR13::CreateBox(CWnd* parent) {
    CreateBoxOf<B305I>(parent);
}

// Code 1 has a point but keeps the base address names, because HasOwnNames starts at 2; codes 0
// and 7 have no point at all.
bool FADR13::HasPoint() const {
    return currentZoneType != nullptr && zone.zoneCode >= 1 && zone.zoneCode <= 6;
}

void FADR13::ShowOwnFields() {
    const bool point = HasPoint();
    Etrame* frame = point ? StoredFrame() : nullptr;
    record->ucPointType = frame != nullptr ? frame->ucPointType : 0;
    record->ucPointOffset = frame != nullptr ? frame->ucPointOffset : 0;
    // A new point starts with direction 1, a modified one with its stored direction, and a zone
    // without a point holds 0.
    record->ucDirection = frame != nullptr ? frame->ucDirection : (point ? 1 : 0);
    SetEdit(&record->ucPointType, true, point);
    SetEdit(&record->ucPointOffset, true, point);
    if (dialog != nullptr) {
        const int direction = dialog->GetNumRB(&record->ucDirection);
        if (point) {
            dialog->RBenable(direction);
            dialog->RBshow(direction);
        } else {
            dialog->RBdisable(direction);
        }
    }
}

// The range counts only for zones with a point: 255 passes, while 256 or -1 is refused, since
// neither fits the byte. Elsewhere the offset is ignored and the check succeeds.
int FADR13::CheckExtraFields() {
    if (record == nullptr)
        return 0;
    // Compared as typed: the element keeps a byte of it.
    if (!HasPoint() || (record->ucPointOffset >= 0 && record->ucPointOffset <= kByteTop))
        return 1;
    ShowMessageId(kMsgPointOffsetAboveByte, InteractiveFlag(), MessageWindow());
    ShowAndFocus(&record->ucPointOffset);
    return 0;
}

bool FADR13::HasOwnNames() const {
    return HasPoint() && zone.zoneCode >= 2;
}

// Point type 2, offset 5 and address "10" give "2-5 10".
void FADR13::OwnName(const char* address, char* text, size_t size) {
    plat::FormatTo(text, size, "%d-%d %s", static_cast<int>(record->ucPointType),
                   static_cast<int>(record->ucPointOffset), address);
}

void FADR14::CreateBox(CWnd* parent) {
    CreateBoxOf<B305J>(parent);
}

// Code 0 counts here, so the null test matters: with no zone type chosen, the emptied zone would
// otherwise pass as one with channels.
bool FADR14::HasChannels() const {
    return currentZoneType != nullptr && zone.zoneCode <= 128;
}

void FADR14::ShowOwnFields() {
    const bool channels = HasChannels();
    Etrame* frame = channels ? StoredFrame() : nullptr;
    record->usChannelNumber = frame != nullptr ? frame->usChannelNumber : 0;
    record->usNumberOfChannel = frame != nullptr ? frame->usNumberOfChannel : 0;
    record->usDepth = frame != nullptr ? frame->usDepth : 0;
    for (const int32_t* field :
         {&record->usChannelNumber, &record->usNumberOfChannel, &record->usDepth})
        SetEdit(field, true, channels);
}

// 999 passes and 1000 is refused. CheckExtraFields accepts any channel number, so this limit
// applies at the store and not during a plain validation.
int FADR14::CheckBeforeStore() {
    if (!HasChannels() || record->usChannelNumber <= kChannelTop)
        return 1;
    ShowMessageId(kMsgChannelAbove999, InteractiveFlag(), MessageWindow());
    ShowAndFocus(&record->usChannelNumber);
    return 0;
}

// Channel 3 at address "10" gives "3-10" when the number of channels is 0, and "3/7-10" when it is
// 4: the second figure is the sum, not the count.
void FADR14::OwnName(const char* address, char* text, size_t size) {
    const int channel = static_cast<int>(record->usChannelNumber);
    if (record->usNumberOfChannel == 0)
        plat::FormatTo(text, size, "%d-%s", channel, address);
    else
        plat::FormatTo(text, size, "%d/%d-%s", channel,
                       channel + static_cast<int>(record->usNumberOfChannel), address);
}

void FADR17::CreateBox(CWnd* parent) {
    CreateBoxOf<B305M>(parent);
}

bool FADR17::HasPointType() const {
    if (currentZoneType == nullptr)
        return false;
    const uint16_t code = zone.zoneCode;
    return (code >= 1 && code <= 6) || (code >= 110 && code <= 113);
}

// The group's caption has no field to be found by, so it is reached by its place just before the
// slot's label; moving the fixed texts in the dialog would hide the wrong one.
void FADR17::SetPointTypeGroup(bool shown) {
    if (dialog == nullptr)
        return;
    const int group = dialog->GetNumRB(&record->ucPointType);
    if (shown)
        dialog->RBshow(group);
    else
        dialog->RBhide(group);
    // Its caption is the fixed text before the slot's.
    const int slotCaption = dialog->EDlabel(dialog->GetNumED(&record->ucSlotNumber));
    if (FixedText* caption = slotCaption >= 1 ? dialog->FTwnd(slotCaption - 1) : nullptr) {
        if (shown)
            caption->Show();
        else
            caption->Hide();
    }
}

void FADR17::ShowOwnFields() {
    if (HasPointType()) {
        Etrame* frame = StoredFrame();
        record->ucPointType = frame != nullptr ? frame->ucPointType : 0;
        record->ucSlotNumber = frame != nullptr ? frame->ucSlotNumber : 0;
        record->ucBlockNumber = frame != nullptr ? frame->ucBlockNumber : 0;
        SetPointTypeGroup(true);
        // Called for its effect on the controls, not its result: with the record loaded, it leaves
        // visible just the field that the point type uses.
        CheckExtraFields();
        return;
    }
    SetPointTypeGroup(false);
    for (const int32_t* field : {&record->ucSlotNumber, &record->ucBlockNumber}) {
        SetEdit(field, false, true);
        SetEditCaption(field, false);
    }
}

// Refuses nothing but a missing record. Silent checks return before any control is touched, and so
// do zones without a point type, whose controls ShowOwnFields has already hidden.
int FADR17::CheckExtraFields() {
    if (record == nullptr)
        return 0;
    if (!Interactive() || !HasPointType())
        return 1;
    const bool slot = record->ucPointType == 1;
    const bool block = record->ucPointType == 2;
    SetEdit(&record->ucSlotNumber, slot, true);
    SetEditCaption(&record->ucSlotNumber, slot);
    SetEdit(&record->ucBlockNumber, block, true);
    SetEditCaption(&record->ucBlockNumber, block);
    return 1;
}
