/*
 * Checks and names zones addressed by a block number plus an address inside the block, over the
 * general zone form's logic. Binding the controls finds the block caption, which the later steps
 * show, hide or reword, so it must come before them. Validation then tests the block where it
 * applies, the count and the start, stopping at the first refusal; a successful pass leaves the
 * accepted start in `start`. Applying the zone writes its names and, for long decimal zones,
 * relies on that start. FADR1 decides from protocol, equipment and zone type whether a block is
 * used, while FADR4 uses one for every zone.
 */
#include "config/editor/zone/fadr1.h"

#include <cstring>

#include "config/editor/frame/fbase_trame.h"
#include "config/editor/kit/levelparams.h"
#include "config/model/commdat_codec/commdat_fields.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/context/hostmessages.h"
#include "config/model/tree/elements.h"
#include "config/views/zone/adrdialogs.h"
#include "host/qxcvmfc/controls.h"
#include "host/qxuiu/box.h"
#include "host/qxuiu/messages.h"
#include "platform/base/format.h"

namespace {

// Zone 21 holds long decimal starts below this one.
constexpr int64_t kLongStartEnd = 368000;
constexpr uint16_t kLongZoneCode = 21;

} // namespace

// The block forms' common part.

void FBASE_ADR_DB::CreateBox(CWnd* parent) {
    CreateBoxOf<B305A>(parent);
}

void FBASE_ADR_DB::DeleteBox() {
    FBASE_ADR::DeleteBox();
    blockCaption = nullptr;
}

int FBASE_ADR_DB::Interactive() const {
    return comContext != nullptr ? comContext->interactive : 0;
}

// The caption is cleared first, so the early return cannot leave a pointer from an earlier dialog.
// It is found by position, one text after fantome's own caption, so reordering the dialog's texts
// would bind another one. A negative caption index leaves it null, and the users of blockCaption
// test for that.
void FBASE_ADR_DB::BindBlock() {
    blockCaption = nullptr;
    if (dialog == nullptr || record == nullptr)
        return;
    const int flag = dialog->GetNumED(&record->fantome);
    dialog->EDdisable(flag);
    dialog->EDhide(flag);
    const int caption = dialog->EDlabel(flag);
    blockCaption = caption >= 0 ? dialog->FTwnd(caption + 1) : nullptr;
}

void FBASE_ADR_DB::ShowBlock(bool on) {
    if (dialog == nullptr || record == nullptr)
        return;
    const int edit = dialog->GetNumED(&record->db);
    if (on) {
        dialog->EDshow(edit);
        dialog->EDenable(edit);
        if (blockCaption != nullptr)
            blockCaption->Show();
    } else {
        dialog->EDhide(edit);
        dialog->EDdisable(edit);
        if (blockCaption != nullptr)
            blockCaption->Hide();
    }
}

// Gives 0 when there is no context, no selection or no current frame.
int32_t FBASE_ADR_DB::StoredBlock() const {
    ComWindow* sel = comContext != nullptr ? comContext->cfgcom : nullptr;
    Etrame* frame = sel != nullptr ? sel->curFrame : nullptr;
    if (frame == nullptr)
        return 0;
    // The frame store keeps the block in niv2_1 on protocol 275, else in paraspe.
    return NetProtocol() == 275 ? frame->niv2_1 : frame->paraspe;
}

// With db 12 and an address rendered as "40", the name is "12-40".
void FBASE_ADR_DB::BlockNames() {
    PatternNames([this](const char* address, char* text, size_t size) {
        plat::FormatTo(text, size, "%d-%s", static_cast<int>(record->db), address);
    });
}

// Both bounds are inclusive. The refused value is replaced in the record before ShowAndFocus, so
// the edit is given the restored block and not the one just typed.
int FBASE_ADR_DB::CheckBlockRange(int32_t low, int32_t high, int message, int32_t fresh) {
    if (record->db >= low && record->db <= high)
        return 1;
    ShowMessageId(message, Interactive(), MessageWindow());
    record->db = editMode == 1 ? StoredBlock() : fresh;
    ShowAndFocus(&record->db);
    return 0;
}

// FADR1

bool FADR1::BlockZoneOf211() const {
    return NetProtocol() == 211 && EqtType() == 3 &&
           OneOf(zone.zoneCode, {1, 5, 14, 15, 16, 17, 18});
}

// On protocol 211 the answer depends on the equipment: definition code 10 takes a block for every
// zone type, type 3 only for the listed zone codes. On the other protocols zone codes 1 and 5
// alone decide.
bool FADR1::ShowsBlock() const {
    if (NetProtocol() == 211) {
        ComWindow* sel = comContext != nullptr ? comContext->cfgcom : nullptr;
        const bool type10 =
            sel != nullptr && sel->curEqt != nullptr && sel->curEqt->eqtDefRecord.Code() == 10;
        return type10 || BlockZoneOf211();
    }
    return zone.zoneCode == 1 || zone.zoneCode == 5;
}

void FADR1::InitRecord() {
    // For the long zone the base initialisation is skipped and the record keeps what it already
    // holds. The code is read from the frame form's zone type record, not from `zone`.
    if (frameForm != nullptr && frameForm->zoneTypeRecord != nullptr &&
        ZoneCode(*frameForm->zoneTypeRecord) == kLongZoneCode)
        return;
    FBASE_ADR::InitRecord();
}

void FADR1::BindControls() {
    FBASE_ADR::BindControls();
    BindBlock();
}

void FADR1::SetCodingTexts() {
    FBASE_ADR::SetCodingTexts();
    if (dialog == nullptr || record == nullptr)
        return;
    ComWindow* sel = comContext != nullptr ? comContext->cfgcom : nullptr;
    const uint16_t defCode =
        sel != nullptr && sel->curEqt != nullptr ? sel->curEqt->eqtDefRecord.Code() : 0;
    int caption = kMsgBlockCaption;
    if (NetProtocol() == 211 && defCode == 10) {
        caption = kMsgBlockCaptionType10;
        ShowBlock(true);
        // The equipment of type 10 addresses by block only.
        std::strcpy(record->adrdeb, "0");
        // The record and the edit both get "0" before the edit is disabled, so the text on screen
        // matches the start that validation will parse.
        const int start = dialog->GetNumED(record->adrdeb);
        if (Edit* edit = dialog->EDwnd(start))
            edit->SetText(record->adrdeb);
        dialog->EDdisable(start);
    } else if (NetProtocol() == 211 && EqtType() == 3) {
        caption = kMsgBlockCaption211;
    }
    char text[kMesBoxSize];
    if (blockCaption != nullptr)
        blockCaption->SetText(MesBox(caption, text));
}

// Category 0 hands the line to the base. With equipment type 3 on protocol 211, zones 15 and 18
// depend on the frame kind: idtype 0 gives 3 (blocks up to 8191), any other kind or a null record
// gives 4 (up to 32767). These limits must agree with those in CheckBlock.
int FADR1::LineCategory(const ZoneTypeFields& z) const {
    const uint16_t protocol = NetProtocol();
    if (protocol == 244)
        return z.zoneCode == 1 ? 2 : 0;
    if (protocol != 211)
        return 0;
    if (EqtType() == 3) {
        if (OneOf(z.zoneCode, {1, 5, 14, 16, 17}))
            return 1;
        if (z.zoneCode == 15 || z.zoneCode == 18)
            return record != nullptr && record->idtype == 0 ? 3 : 4;
        return 0;
    }
    return z.zoneCode == kLongZoneCode ? 5 : 0;
}

void FADR1::ZoneLine(const ZoneTypeFields& z, uint32_t highest, char* line, size_t size) {
    const int category = LineCategory(z);
    if (category == 0) {
        FBASE_ADR::ZoneLine(z, highest, line, size);
        return;
    }
    char firstText[40];
    char lastText[40];
    switch (category) {
    // Only this category takes its addresses from the zone type: first 0 and last 2047 give
    // "1-0/2047" and "255-0/2047". The other categories have fixed bounds, and `highest` is used
    // only by the base line.
    case 1:
        plat::FormatTo(firstText, sizeof firstText, "1-%u/%u", unsigned{z.firstAddress},
                       unsigned{z.lastAddress});
        plat::FormatTo(lastText, sizeof lastText, "255-%u/%u", unsigned{z.firstAddress},
                       unsigned{z.lastAddress});
        break;
    case 2:
        std::strcpy(firstText, "1-0/2047");
        std::strcpy(lastText, "255-0/2047");
        break;
    case 3:
        std::strcpy(firstText, "1-0/65535");
        std::strcpy(lastText, "8191-0/65535");
        break;
    case 4:
        std::strcpy(firstText, "1-0/65535");
        std::strcpy(lastText, "32767-0/65535");
        break;
    default:
        std::strcpy(firstText, "1");
        std::strcpy(lastText, "368000");
        break;
    }
    char first[26];
    char last[26];
    AppendName(z.prefix, firstText, first);
    AppendName(z.prefix, lastText, last);
    ComposeLine(first, last, z.direction, line, size);
}

void FADR1::ShowRanges() {
    // ShowsBlock is evaluated when the callback runs, not when it is passed, so it judges the zone
    // type current at that moment.
    ShowRangesWith(&record->db, 1, [this] { ShowBlock(ShowsBlock()); });
}

int FADR1::CheckBlock() {
    if (record == nullptr)
        return 0;
    // The limit is exclusive: 256 accepts blocks 1 to 255, 8192 accepts 1 to 8191 and 32768
    // accepts 1 to 32767.
    int32_t limit = 256;
    if (NetProtocol() == 211 && EqtType() == 3 && (zone.zoneCode == 15 || zone.zoneCode == 18))
        limit = record->idtype == 0 ? 8192 : 32768;
    return CheckBlockRange(1, limit - 1, kMsgBlockInvalid, 1);
}

int FADR1::Validate(int interactive) {
    // Stored before any check, because the refusal messages read it back through Interactive().
    if (comContext != nullptr)
        comContext->interactive = interactive;
    if (BlockZoneOf211() && CheckBlock() == 0)
        return 0;
    return CheckCount() != 0 && ComputeZone() != 0 ? 1 : 0;
}

int FADR1::ComputeZone() {
    if (record == nullptr)
        return 0;
    if (!IsLongZone())
        return FBASE_ADR::ComputeZone();
    // The long start is typed in decimal; the sizes are this run's, so the
    // store never takes those of an earlier computation. An empty or invalid
    // start (-1) is refused, and the bound is signed: a count above it
    // refuses every start.
    const int64_t parsed = ParseField(record->adrdeb, sizeof record->adrdeb, kRadixDecimal);
    ComputeSizes();
    // The zone may end on 368000 itself. A count of 100 gives 368001 - 100 = 367901 as the last
    // start, covering 367901 to 368000. A count of 1 gives 368000, but the separate test against
    // kLongStartEnd still stops at 367999.
    const int64_t last = kLongStartEnd + 1 - static_cast<int64_t>(record->nbinfo);
    if (parsed >= 0 && parsed < kLongStartEnd && parsed <= last) {
        start = static_cast<uint32_t>(parsed);
        return 1;
    }
    ShowMessageId(kMsgLocalStartInvalid, Interactive(), MessageWindow());
    if (editMode == 0)
        std::strcpy(record->adrdeb, "0");
    ShowAndFocus(record->adrdeb);
    return 0;
}

// The block test comes first, so a zone 21 that shows a block gets block names, not the long
// decimal ones.
int FADR1::ApplyZone() {
    return StoreZone([this] {
        if (ShowsBlock()) {
            BlockNames();
        } else if (IsLongZone()) {
            // Both names from the decimal start, whatever the radix of the
            // level parameters.
            AppendName(zone.prefix, record->adrdeb, record->libadrdeb);
            char last[24];
            // The last name is inclusive: start 100 with a count of 10 ends at 109. The start is
            // widened first so the sum is not made in 32 bits.
            plat::FormatTo(last, sizeof last, "%lld",
                           static_cast<long long>(start) + record->nbinfo - 1);
            AppendName(zone.prefix, last, record->libadrfin);
        } else {
            // A zone without a block stores 0, so a number left from another zone type does not
            // stay in the record.
            record->db = 0;
            BaseNames(HighestAddress());
        }
    });
}

// FADR4

void FADR4::SetCodingTexts() {
    FBASE_ADR::SetCodingTexts();
    // Must precede the text below, since this call is what sets blockCaption; without a dialog it
    // stays null and no text is written.
    BindBlock();
    char text[kMesBoxSize];
    if (blockCaption != nullptr)
        blockCaption->SetText(MesBox(kMsgBlockCaption999, text));
}

int FADR4::CheckBlock() {
    if (record == nullptr)
        return 0;
    // Block 0 is valid here, and it is also the value put back outside modify mode.
    return CheckBlockRange(0, 999, kMsgBlock999Invalid, 0);
}

int FADR4::Validate(int interactive) {
    if (comContext != nullptr)
        comContext->interactive = interactive;
    return CheckBlock() != 0 && CheckCount() != 0 && ComputeZone() != 0 ? 1 : 0;
}

int FADR4::ComputeZone() {
    if (record == nullptr)
        return 0;
    const int64_t parsed = ParseField(record->adrdeb, sizeof record->adrdeb, zone.radix);
    ComputeSizes();
    // The zone type's own last address, raised by 15000 for bit frames; the
    // last valid start in 16 bits.
    const uint32_t highest = zone.lastAddress + (record->idtype == 0 ? 15000u : 0u);
    // With a last address of 999 and 16 padded addresses, the last start is 1000 - 16 = 984, or
    // 15984 for idtype 0.
    lastValidStart = static_cast<uint16_t>(highest + 1 - paddedAddresses);
    // The typed value is judged before the 16-bit cut: a start that does not
    // fit the frame's 16-bit zone offset is refused rather than wrapped.
    const bool inRange = parsed >= 0 && parsed < 415030 && parsed <= 0xFFFF;
    // Base offset 100, first address 10 and step 2 place start 15 at 100 + 5 * 2 = 110; a step of
    // 0 counts as 1. The test against firstAddress keeps the unsigned subtraction from wrapping,
    // and the product is made in 64 bits so that a large step cannot overflow before the
    // comparison. The 0 for other starts is only a filler, as the next test refuses them anyway.
    const uint64_t offset =
        inRange && static_cast<uint32_t>(parsed) >= zone.firstAddress
            ? zone.baseOffset + static_cast<uint64_t>(static_cast<uint32_t>(parsed) -
                                                      zone.firstAddress) *
                                    (zone.offsetStep != 0 ? zone.offsetStep : 1)
            : 0;
    // The whole padded zone must fit, not just its start: with 16 addresses and a highest of 999,
    // 984 ends exactly on 999 and passes, while 985 is refused.
    if (inRange && zone.firstAddress <= static_cast<uint32_t>(parsed) &&
        static_cast<uint64_t>(parsed) + paddedAddresses - 1 <= highest && offset <= 0xFFFF) {
        start = static_cast<uint16_t>(parsed);
        return 1;
    }
    return RefuseStart();
}

int FADR4::ApplyZone() {
    return StoreZone([this] { BlockNames(); });
}
