/*
 * Extends the base zone form with zones addressed by channel, rack, card and rank. IsChannelZone
 * makes the decision from a zone's decoded fields, and other zones keep the base behaviour. For a
 * channel zone the rank stands in for the start address: InitRecord turns the stored start into
 * rank text, and ComputeZone parses that text back into `start`. Once the base validation has
 * passed, Validate works channel, rack and card into the name prefix.
 */
#include "config/editor/zone/fadr5.h"

#include <cstring>

#include "config/editor/frame/fbase_trame.h"
#include "config/editor/kit/levelparams.h"
#include "config/model/commdat_codec/commdat_fields.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/tree/elements.h"
#include "config/views/zone/adrdialogs.h"
#include "host/qxuiu/box.h"
#include "platform/base/format.h"

void FADR5::CreateBox(CWnd* parent) {
    CreateBoxOf<B305>(parent);
}

// Only variant 0 qualifies, with zone codes 0 and 1 on protocol 219 or 20 and 21 on protocol 222;
// on any other protocol no zone does.
bool FADR5::IsChannelZone(const ZoneTypeFields& fields) const {
    if (fields.variant != 0)
        return false;
    const uint16_t protocol = NetProtocol();
    if (protocol == 219)
        return fields.zoneCode == 0 || fields.zoneCode == 1;
    if (protocol == 222)
        return fields.zoneCode == 20 || fields.zoneCode == 21;
    return false;
}

void FADR5::InitRecord() {
    // Only modify mode has a stored zone to read back. In the other cases the method returns
    // without running the base initialisation.
    if (editMode != 1 || record == nullptr || frameForm == nullptr ||
        frameForm->zoneTypeRecord == nullptr)
        return;
    // The decision rests on the frame form's stored zone type, not on `zone`, which the other
    // overrides consult.
    const ZoneTypeFields stored = DecodeZoneType(*frameForm->zoneTypeRecord);
    if (!IsChannelZone(stored)) {
        FBASE_ADR::InitRecord();
        return;
    }
    // The rank is written in the zone type's radix, and ComputeZone parses it in the radix of
    // `zone`.
    start = StoredStart();
    AddressText(start, stored.radix, record->rang, sizeof record->rang);
}

void FADR5::SetCodingTexts() {
    FBASE_ADR::SetCodingTexts();
    // The rank goes to 0 only for a zone in edit mode 0 that is not yet marked as edited, so a
    // rank already entered is kept.
    if (record == nullptr || editMode != 0 || frameForm == nullptr || frameForm->zoneEdited != 0 ||
        currentZoneType == nullptr || !IsChannelZone(zone))
        return;
    std::strcpy(record->rang, "0");
    // The record is set in any case, the control only while the form is interactive.
    if (dialog != nullptr && comContext != nullptr && comContext->interactive == 1)
        if (Edit* rank = FieldEdit(record->rang))
            rank->SetText(record->rang);
}

void FADR5::ShowRanges() {
    FBASE_ADR::ShowRanges();
    if (record == nullptr || dialog == nullptr || comContext == nullptr ||
        comContext->interactive != 1 || currentZoneType == nullptr)
        return;
    const bool channel = IsChannelZone(zone);
    auto show = [this](int edit, bool on) {
        if (on)
            dialog->EDshow(edit);
        else
            dialog->EDhide(edit);
    };
    // The start address and the four channel fields exclude each other: one side is shown exactly
    // when the other is hidden.
    show(dialog->GetNumED(record->adrdeb), !channel);
    for (const void* field : {static_cast<const void*>(&record->canal),
                              static_cast<const void*>(&record->rack),
                              static_cast<const void*>(&record->carte),
                              static_cast<const void*>(record->rang)})
        show(dialog->GetNumED(field), channel);
}

int FADR5::ComputeZone() {
    if (record == nullptr)
        return 0;
    if (!IsChannelZone(zone))
        return FBASE_ADR::ComputeZone();
    const int64_t parsed = ParseField(record->rang, sizeof record->rang, zone.radix);
    ComputeSizes();
    const int interactive = comContext != nullptr ? comContext->interactive : 0;
    // Racks run from 0 to 5. A refused one is set back to 0, yet the call still fails, so the user
    // has to confirm the new value.
    if (record->rack < 0 || record->rack > 5) {
        ShowMessageId(kMsgRackInvalid, interactive, MessageWindow());
        record->rack = 0;
        ShowAndFocus(&record->rack);
        return 0;
    }
    // An empty or invalid rank (-1) is refused as well.
    if (parsed < 0 || parsed > 31) {
        ShowMessageId(kMsgRankInvalid, interactive, MessageWindow());
        std::strcpy(record->rang, "0");
        ShowAndFocus(record->rang);
        return 0;
    }
    // Reached only with a rank from 0 to 31, so the cast loses nothing and a refused rank never
    // gets into `start`.
    start = static_cast<uint32_t>(parsed);
    return 1;
}

int FADR5::Validate(int interactive) {
    if (FBASE_ADR::Validate(interactive) != 1)
        return 0;
    if (currentZoneType == nullptr || !IsChannelZone(zone))
        return 1;
    // The names become prefix, channel, rack, card, hyphen, rank. The prefix
    // field holds 15 characters: the zone type's own prefix is cut to leave
    // room for the digits.
    char digits[3 * 12 + 2];
    // Channel 1, rack 2 and card 3 give "123-". The buffer has room for three integers of any
    // value with their signs.
    plat::FormatTo(digits, sizeof digits, "%1d%1d%1d-", static_cast<int>(record->canal),
                   static_cast<int>(record->rack), static_cast<int>(record->carte));
    constexpr size_t kLongest = defoffsets::kPrefixSize - 1;
    const size_t added = std::strlen(digits) < kLongest ? std::strlen(digits) : kLongest;
    // The digits take precedence: "123-" uses 4 of the 15 characters, so at most 11 of the zone
    // type's prefix are kept.
    const size_t kept = std::strlen(zone.prefix) < kLongest - added ? std::strlen(zone.prefix)
                                                                    : kLongest - added;
    char prefix[defoffsets::kPrefixSize] = {};
    std::memcpy(prefix, zone.prefix, kept);
    std::memcpy(prefix + kept, digits, added);
    // The decoded fields and the raw zone record both carry the prefix, so both are rewritten. The
    // zero-filled local array also clears what a longer old prefix left behind.
    std::memset(zone.prefix, 0, sizeof zone.prefix);
    std::memcpy(zone.prefix, prefix, sizeof prefix);
    std::memcpy(currentZoneType->zoneRecord.bytes + defoffsets::kPrefix, prefix, sizeof prefix);
    return 1;
}
