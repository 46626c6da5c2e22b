/*
 * Adapts the base frame form to several protocols through two tables searched by class name: one
 * says how a zone's addresses are written, the other when a time stamp may be set and where it is
 * kept. FrameDataForm looks its rows up once, at construction, and a missing row switches that
 * part off. Its load and store run the base first and then handle the extra fields the rows call
 * for. FTRAME12 adds a mnemonic text, and the remaining classes here choose their dialog.
 */
#include "config/editor/frame/ftrame_data.h"

#include <cstring>

#include "config/model/commdat_codec/commdat_fields.h"
#include "config/model/context/context.h"
#include "config/model/definitions/defrecords.h"
#include "config/model/tree/elements.h"
#include "config/model/tree/names.h"
#include "config/views/frame/tramedialogs.h"
#include "platform/base/cstring.h"
#include "platform/base/format.h"

namespace {

// The width of every address text.
constexpr uint32_t kAddressWidth = 21;

} // namespace

// Both ends of a range belong to it: with {0, 5} and {8, 15}, codes 5 and 8 are held and 6 is not.
// The limit of 6 keeps the loop inside the array whatever the count says.
bool CodeSet::Holds(uint32_t code) const {
    for (uint8_t i = 0; i < count && i < 6; ++i)
        if (code >= ranges[i].first && code <= ranges[i].last)
            return true;
    return false;
}

// The codes in a row are compared with the zone code or with the zone type, as its condition says;
// a zone outside them gets the ordinary address text.
const AddressTextRow kAddressTextRows[5] = {
    {"FTRAME9", FrameAddressText::DataNumber, AddressCondition::ZoneCode,
     {{{1, 2}, {5, 5}, {11, 11}}, 3}},
    {"FTRAME11", FrameAddressText::DataNumber, AddressCondition::ZoneType,
     {{{1, 1}, {32, 32}}, 2}},
    {"FTRAME13", FrameAddressText::Point, AddressCondition::ZoneType, {{{2, 6}}, 1}},
    {"FTRAME14", FrameAddressText::Channel, AddressCondition::ZoneType, {{{0, 128}}, 1}},
    {"FTRAME16", FrameAddressText::DataNumber, AddressCondition::ZoneType,
     {{{1, 1}, {32, 32}}, 2}},
};

// The final value tells whether the node receives the equipment's own word or a plain 1. Classes
// that also write a data number into niv2_1 keep their stamp in niv2_3, so the two do not
// overwrite each other; keep to this when adding a row.
const TimeStampRow kTimeStampRows[6] = {
    {"FTRAME10", StampEqtWord::HasConnOptions, {{{0, 5}, {8, 15}}, 2}, StampNodeWord::Niv2_3, true},
    {"FTRAME11", StampEqtWord::EqtFlags, {{{1, 4}}, 1}, StampNodeWord::Niv2_3, true},
    {"FTRAME16", StampEqtWord::EqtFlags, {{{1, 4}}, 1}, StampNodeWord::Niv2_3, true},
    {"FTRAME17", StampEqtWord::EqtFlags,
     {{{67, 67}, {70, 70}, {73, 73}, {79, 79}, {82, 82}, {84, 84}}, 6}, StampNodeWord::Niv2_1,
     false},
    {"FTRAME18", StampEqtWord::EqtFlags,
     {{{67, 67}, {70, 70}, {73, 73}, {79, 79}, {82, 82}, {84, 84}}, 6}, StampNodeWord::Niv2_1,
     false},
    {"FTRAME19", StampEqtWord::EqtFlags, {{{0, 7}}, 1}, StampNodeWord::Niv2_1, false},
};

// Names must match exactly. The result points into the constant table, so it stays valid and must
// not be freed; null means the class has no row.
const AddressTextRow* FindAddressTextRow(const char* className) {
    for (const AddressTextRow& row : kAddressTextRows)
        if (std::strcmp(row.className, className) == 0)
            return &row;
    return nullptr;
}

const TimeStampRow* FindTimeStampRow(const char* className) {
    for (const TimeStampRow& row : kTimeStampRows)
        if (std::strcmp(row.className, className) == 0)
            return &row;
    return nullptr;
}

void FormatSpecialAddress(const AddressTextRow& row, const TrameRecord& record, uint32_t address,
                          int radix, char* text, size_t size) {
    // Hexadecimal in lower case, as the zone forms write these texts: a
    // reopened frame shows the addresses its zone dialog gave.
    char number[12];
    plat::FormatTo(number, sizeof number, radix == 16 ? "%x" : "%u", address);
    switch (row.pattern) {
    case FrameAddressText::DataNumber:
        // Data number 4 and address 31 in hexadecimal give "4-1f".
        plat::FormatTo(text, size, "%d-%s", record.datanumber, number);
        break;
    case FrameAddressText::Point:
        plat::FormatTo(text, size, "%d-%d %s", record.ucPointType, record.ucPointOffset, number);
        break;
    case FrameAddressText::Channel:
        // Channel 3 with a number of 2 starts the text "3/5-"; with a number of 0 it starts "3-".
        // The sum is made in 64 bits so that it cannot overflow.
        if (record.usNumberOfChannel != 0)
            plat::FormatTo(text, size, "%d/%lld-%s", record.usChannelNumber,
                           static_cast<long long>(record.usChannelNumber) +
                               record.usNumberOfChannel,
                           number);
        else
            plat::FormatTo(text, size, "%d-%s", record.usChannelNumber, number);
        break;
    }
}

FrameDataForm::FrameDataForm(const char* className)
    : className_(className), address_(FindAddressTextRow(className)),
      stamp_(FindTimeStampRow(className)) {}

// Answers 0 for a missing equipment or row as well as for an empty word, and TimeStampOffered
// treats these cases alike.
uint16_t FrameDataForm::EqtStampWord() const {
    const Eeqt* eqt = CurrentEquipment();
    if (eqt == nullptr || stamp_ == nullptr)
        return 0;
    return stamp_->eqtWord == StampEqtWord::HasConnOptions ? eqt->hasConnOptions : eqt->eqtFlags;
}

// Requires a time-stamp row; the callers test stamp_ first.
uint16_t* FrameDataForm::StampWord(Etrame& frame) const {
    return stamp_->nodeWord == StampNodeWord::Niv2_1 ? &frame.niv2_1 : &frame.niv2_3;
}

// The null test comes first because the last condition reads the row.
bool FrameDataForm::TimeStampOffered() const {
    return stamp_ != nullptr && EqtStampWord() != 0 && stamp_->zoneTypes.Holds(zoneType);
}

// Rewrites the two address texts the base has produced, in the pattern of this class. Requires an
// address row and the first and last addresses already computed.
void FrameDataForm::RebuildAddressTexts() {
    if (zoneTypeRecord == nullptr)
        return;
    const ZoneTypeFields zone = DecodeZoneType(*zoneTypeRecord);
    const int radix = zone.radix == 2 ? 16 : 10;
    const uint32_t first = static_cast<uint32_t>(zoneFirstAddress);
    // The base counts the last address from the first and the count.
    const uint32_t last = static_cast<uint32_t>(zoneLastAddress);
    const uint32_t condition = address_->on == AddressCondition::ZoneCode ? zone.zoneCode : zoneType;
    if (address_->suits.Holds(condition)) {
        // One byte more than the width, for the terminator.
        char text[kAddressWidth + 1];
        FormatSpecialAddress(*address_, record, first, radix, text, sizeof text);
        AppendName(zone.prefix, text, record.libadrdeb);
        FormatSpecialAddress(*address_, record, last, radix, text, sizeof text);
        AppendName(zone.prefix, text, record.libadrfin);
    } else {
        FormatNumberName(zone.prefix, first, radix, zone.lastAddress, record.libadrdeb,
                         kAddressWidth);
        FormatNumberName(zone.prefix, last, radix, zone.lastAddress, record.libadrfin,
                         kAddressWidth);
    }
}

void FrameDataForm::LoadFromNode() {
    // The base goes first: it fills the zone type and the first and last addresses that the texts
    // below are built from.
    FBASE_TRAME::LoadFromNode();
    Etrame* frame = CurrentFrame();
    // The conditions under which the base returned without loading; the record is then left alone
    // here too.
    if (frame == nullptr || CurrentNetwork() == nullptr || comContext == nullptr)
        return;
    if (address_ != nullptr) {
        switch (address_->pattern) {
        case FrameAddressText::DataNumber:
            record.datanumber = frame->niv2_1;
            break;
        case FrameAddressText::Point:
            record.ucPointType = frame->ucPointType;
            record.ucPointOffset = frame->ucPointOffset;
            record.ucDirection = frame->ucDirection;
            break;
        case FrameAddressText::Channel:
            record.usChannelNumber = frame->usChannelNumber;
            record.usNumberOfChannel = frame->usNumberOfChannel;
            record.usDepth = frame->usDepth;
            break;
        }
        // Comes after the fields above, since they are part of the texts.
        RebuildAddressTexts();
    }
    // The node may hold the equipment's word and not just 1, so a value such as 5 is reduced to a
    // ticked mark.
    if (stamp_ != nullptr)
        record.BoolenHorodate = *StampWord(*frame) != 0 ? 1 : 0;
}

// Brings the time-stamp mark into line with the equipment and the zone type, both in the record
// and on the screen.
void FrameDataForm::ApplyTimeStampRule() {
    if (stamp_ == nullptr)
        return;
    const bool offered = TimeStampOffered();
    // Cleared before it is hidden, so that a mark the user can no longer see does not stay set.
    if (!offered)
        record.BoolenHorodate = 0;
    if (dialog == nullptr)
        return;
    const int mark = dialog->GetNumCB(&record.BoolenHorodate);
    if (offered)
        dialog->CBshow(mark);
    else
        dialog->CBhide(mark);
    dialog->s_to_box(0);
}

void FrameDataForm::EnableControls() {
    FBASE_TRAME::EnableControls();
    ApplyTimeStampRule();
}

// A new zone can have another zone type, which may allow or forbid the time stamp.
void FrameDataForm::AfterZoneEdit() {
    ApplyTimeStampRule();
}

void FrameDataForm::StoreToNode() {
    // Must run before the stores below: the base writes niv2_1 from the level parameters, and the
    // data number or the time stamp has to replace that value.
    FBASE_TRAME::StoreToNode();
    Etrame* frame = CurrentFrame();
    if (frame == nullptr || CurrentNetwork() == nullptr || zoneTypeRecord == nullptr)
        return;
    // The zone forms have bounded the own fields to their node words' widths.
    if (address_ != nullptr) {
        switch (address_->pattern) {
        case FrameAddressText::DataNumber:
            frame->niv2_1 = static_cast<uint16_t>(record.datanumber);
            break;
        case FrameAddressText::Point:
            frame->ucPointType = static_cast<uint8_t>(record.ucPointType);
            frame->ucPointOffset = static_cast<uint8_t>(record.ucPointOffset);
            frame->ucDirection = static_cast<uint8_t>(record.ucDirection);
            break;
        case FrameAddressText::Channel:
            frame->usChannelNumber = static_cast<uint16_t>(record.usChannelNumber);
            frame->usNumberOfChannel = static_cast<uint16_t>(record.usNumberOfChannel);
            frame->usDepth = static_cast<uint16_t>(record.usDepth);
            break;
        }
    }
    // With storesEqtWord set, an equipment word of 5 is stored as 5; without it, the node gets 1.
    if (stamp_ != nullptr) {
        // A mark the equipment or the zone type does not allow is stored as 0,
        // whatever the record held.
        const bool stamped = record.BoolenHorodate == 1 && TimeStampOffered();
        *StampWord(*frame) = !stamped ? 0 : (stamp_->storesEqtWord ? EqtStampWord() : 1);
    }
}

void FTRAME12::LoadFromNode() {
    FrameDataForm::LoadFromNode();
    Etrame* frame = CurrentFrame();
    if (frame == nullptr || CurrentNetwork() == nullptr || comContext == nullptr)
        return;
    // At most 32 characters of the node's text are taken into the record.
    SetField(record.mnemonic, frame->trameText.Left(32).c_str());
}

void FTRAME12::StoreToNode() {
    FrameDataForm::StoreToNode();
    Etrame* frame = CurrentFrame();
    if (frame == nullptr || CurrentNetwork() == nullptr || zoneTypeRecord == nullptr)
        return;
    frame->trameText = StoredMnemonic(record.mnemonic, sizeof record.mnemonic);
}

// Reads at most size - 1 characters, so a field without a terminator is not overrun; `size` must
// be at least 1. The text "ab1  " is stored as "AB1".
CString FTRAME12::StoredMnemonic(const char* field, size_t size) {
    CString mnemonic(field, strnlen(field, size - 1));
    mnemonic.TrimRight();
    mnemonic.MakeUpper();
    return mnemonic;
}

// Several classes share a dialog, B304E and B304G among them; what differs between such forms
// comes from the tables and overrides above.
void FTRAME9::CreateBox(CWnd* parent) {
    CreateBoxOf<B304D>(parent);
}
void FTRAME10::CreateBox(CWnd* parent) {
    CreateBoxOf<B304E>(parent);
}
void FTRAME11::CreateBox(CWnd* parent) {
    CreateBoxOf<B304F>(parent);
}
void FTRAME12::CreateBox(CWnd* parent) {
    CreateBoxOf<B304G>(parent);
}
void FTRAME13::CreateBox(CWnd* parent) {
    CreateBoxOf<B304G>(parent);
}
void FTRAME14::CreateBox(CWnd* parent) {
    CreateBoxOf<B304G>(parent);
}
void FTRAME16::CreateBox(CWnd* parent) {
    CreateBoxOf<B304H>(parent);
}
void FTRAME17::CreateBox(CWnd* parent) {
    CreateBoxOf<B304E>(parent);
}
void FTRAME18::CreateBox(CWnd* parent) {
    CreateBoxOf<B304E>(parent);
}
void FTRAME19::CreateBox(CWnd* parent) {
    CreateBoxOf<B304E>(parent);
}
