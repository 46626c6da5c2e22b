/*
 * Implements two zone forms over FBASE_ADR, both working on the shared `record`. FADR2 takes a
 * local start address, checks that the whole frame fits below the highest local address and writes
 * the start and end texts. FADR3 has no address: it checks an item count, the station and
 * automaton numbers and, when periodic emission is on, the period. In both, Validate first stores
 * the interactive flag in comContext, and ApplyZone sets `result` to 1 only after Validate(1) has
 * passed.
 */
#include "config/editor/zone/fadr2.h"

#include <cstring>

#include "config/editor/frame/fbase_trame.h"
#include "config/editor/kit/levelparams.h"
#include "config/model/commdat_codec/commdat_fields.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/context/hostmessages.h"
#include "config/model/context/sharedops.h"
#include "config/model/tree/elements.h"
#include "config/views/zone/adrdialogs.h"
#include "host/qxcvmfc/controls.h"
#include "host/qxuiu/box.h"
#include "host/qxuiu/messages.h"
#include "platform/base/format.h"

namespace {

// Base of the unit names: SetCodingTexts adds 2 * idtype, so kind 3 is read from this number plus
// 6.
constexpr int kFirstKindMessage = kMsgKindBit;
constexpr uint16_t kReadWrite = 3;

// Without a context the checks run as not interactive.
int InteractiveFlag() {
    return comContext != nullptr ? comContext->interactive : 0;
}

// Null when there is no context, no selection or no current network, so callers test the result.
Eres* CurrentNet() {
    ComWindow* sel = comContext != nullptr ? comContext->cfgcom : nullptr;
    return sel != nullptr ? sel->curNet : nullptr;
}

} // namespace

// FADR2

void FADR2::CreateBox(CWnd* parent) {
    CreateBoxOf<B305B>(parent);
}

// The base runs first, so the "0" written here for edit mode 0 is what remains in the field.
void FADR2::InitRecord() {
    FBASE_ADR::InitRecord();
    if (editMode == 0 && record != nullptr)
        std::strcpy(record->adrdeb_loc, "0");
}

void FADR2::BindControls() {
    if (dialog != nullptr && record != nullptr)
        zoneList = dialog->LBwnd(dialog->GetNumLB(&record->idadr));
}

void FADR2::FillZoneList() {
    if (record == nullptr || comContext == nullptr || comContext->interactive != 1)
        return;
    // The list gets a single line, so the selection is index 0, even when the list control is
    // missing.
    record->idadr = 0;
    if (zoneList == nullptr)
        return;
    zoneList->Clear();
    // The one line: from 0 to the highest local address, read and write.
    char highest[16];
    plat::FormatTo(highest, sizeof highest, "%u", static_cast<unsigned>(MaxLocalAddress()));
    char first[26];
    char last[26];
    AppendName("  ", "0", first);
    AppendName("   ", highest, last);
    char line[160];
    ComposeLine(first, last, kReadWrite, line, sizeof line);
    zoneList->AddString(line);
}

// For the kinds above 0 the ceilings all come to 128 words by the conversion in ComputeZone: 256
// items of kind 1 are halved, 64 of kinds 3 and 4 are doubled, and 128 of the others count as they
// are.
uint32_t FADR2::MaxItems() {
    if (record == nullptr)
        return 0;
    switch (record->idtype) {
    case 0:
        return 2048;
    case 1:
        return 256;
    case 3:
    case 4:
        return 64;
    default:
        return 128;
    }
}

// Kind 0 reaches 0x7FFF on any network. The other kinds do so only when the network's niv2_1 is
// not 0; with no network at all they stop at 31999.
uint32_t FADR2::MaxLocalAddress() {
    Eres* net = CurrentNet();
    if (record != nullptr && record->idtype == 0)
        return 0x7FFF;
    return net != nullptr && net->niv2_1 != 0 ? 0x7FFF : 31999;
}

int FADR2::ComputeZone() {
    if (record == nullptr)
        return 0;
    const int64_t a = ParseField(record->adrdeb_loc, sizeof record->adrdeb_loc, kRadixDecimal);
    // The frame's size in words, in 64 bits like the bounds below.
    const int64_t items = record->nbinfo;
    // Kind 1 packs two items into a word and rounds up, so 5 items take 3 words. Kinds 3 and 4
    // take two words per item, and the remaining kinds one address per item.
    int64_t words = items;
    if (record->idtype == 1)
        words = (items + 1) / 2;
    else if (record->idtype == 3 || record->idtype == 4)
        words = items * 2;
    const int interactive = InteractiveFlag();
    Eres* net = CurrentNet();
    // Tested before the range, because this start can lie inside it and has a message of its own.
    // The typed text is left in the field.
    if (record->idtype != 0 && net != nullptr && a == net->niv2_2) {
        ShowMessageId(kMsgLocalStartIsLast, interactive, MessageWindow());
        ShowAndFocus(record->adrdeb_loc);
        return 0;
    }
    // An empty or invalid start (-1) is refused, and so is every start when
    // the frame is longer than the local range.
    const int64_t most = MaxLocalAddress();
    // With a top of 31999 and 64 items of kind 3, words is 128: the highest start is 31872 and its
    // frame ends exactly at 31999. The separate test against `most` matters when words is 0, where
    // the last bound alone would let through one address past the top.
    if (a >= 0 && a <= most && a <= most - words + 1) {
        std::memset(record->libadrdeb_loc, 0, sizeof record->libadrdeb_loc);
        std::memcpy(record->libadrdeb_loc, record->adrdeb_loc,
                    strnlen(record->adrdeb_loc, sizeof record->adrdeb_loc));
        // The end is inclusive, hence the - 1: start 100 with 10 words ends at 109. A frame
        // without items has no last address, so the end text is not touched.
        if (record->nbinfo != 0)
            plat::FormatTo(record->libadrfin_loc, sizeof record->libadrfin_loc, "%lld",
                           static_cast<long long>(a + words - 1));
        return 1;
    }
    ShowMessageId(kMsgLocalStartInvalid, interactive, MessageWindow());
    if (editMode == 0)
        std::strcpy(record->adrdeb_loc, "0");
    ShowAndFocus(record->adrdeb_loc);
    return 0;
}

// ComputeZone takes no argument and reads the flag back from comContext, so the flag has to be
// stored before the call.
int FADR2::Validate(int interactive) {
    if (comContext != nullptr)
        comContext->interactive = interactive;
    return ComputeZone();
}

int FADR2::ApplyZone() {
    if (Validate(1) != 1)
        return 0;
    // The frame form's own zone stays as it is.
    result = 1;
    return 1;
}

// FADR3

void FADR3::CreateBox(CWnd* parent) {
    CreateBoxOf<B305C>(parent);
}

void FADR3::InitRecord() {
    if (record == nullptr)
        return;
    // The defaults go in only for edit mode 0 while the frame form's zone is not marked as edited;
    // after that, a count already in the record survives another opening of the form. The count
    // starts at its maximum.
    if (editMode == 0 && (frameForm == nullptr || frameForm->zoneEdited == 0)) {
        if (EqtType() != 3 && record->idtype == 0)
            record->descript = 1;
        record->nbinfo = static_cast<int32_t>(MaxItems());
    }
    // Set in every mode, since the ceiling depends on nothing but the kind.
    record->zoneMax = static_cast<int32_t>(MaxItems());
}

void FADR3::BindControls() {
    if (dialog == nullptr || record == nullptr)
        return;
    // The unit texts are found by position: the fixed text after the count's caption belongs to
    // the count, the one before it to the maximum. Reordering the fixed texts in the dialog breaks
    // this. The second test asks for at least 1 so that index -1 is never requested.
    const int caption = dialog->EDlabel(dialog->GetNumED(&record->nbinfo));
    countUnitText = caption >= 0 ? dialog->FTwnd(caption + 1) : nullptr;
    maxUnitText = caption >= 1 ? dialog->FTwnd(caption - 1) : nullptr;
}

// Each ceiling is the largest count that fits in 247 bytes: 1976 bits, 247 items of one byte, 123
// of two bytes (246) or 61 of four (244).
uint32_t FADR3::MaxItems() {
    if (record == nullptr)
        return 0;
    switch (record->idtype) {
    case 0:
        return 1976;
    case 1:
        return 247;
    case 3:
    case 4:
        return 61;
    default:
        return 123;
    }
}

void FADR3::SetCodingTexts() {
    if (dialog == nullptr || record == nullptr)
        return;
    if (editMode == 1)
        dialog->EDdisable(dialog->GetNumED(&record->rep_station));
    const int stamp = dialog->GetNumCB(&record->horodate);
    if (EqtType() == 3) {
        // The remote group, its box included.
        HideGroup("distant");
        if (record->ecr_abonne == 0)
            dialog->CBhide(stamp);
    } else {
        // A frame that is not written has no use for rangement, so the value is cleared along with
        // disabling its box.
        if (record->ecr == 0) {
            record->rangement = 0;
            dialog->CBdisable(dialog->GetNumCB(&record->rangement));
        }
        if (record->lec == 0)
            dialog->CBdisable(dialog->GetNumCB(&record->emis_period));
        if (record->emis_period == 0)
            HidePeriodFields();
        dialog->CBhide(stamp);
    }
    // The kind becomes part of a message number, so one outside the known range leaves the unit
    // texts alone.
    if (record->idtype >= 0 && record->idtype < kFrameKindCount) {
        char name[kMesBoxSize];
        MesBox(kFirstKindMessage + 2 * record->idtype, name);
        char unit[kMesBoxSize + 1];
        // A count of 1 keeps the bare name and a higher one appends "s", which is why the buffer
        // is one character longer than the message.
        plat::FormatTo(unit, sizeof unit, "%s%s", name, record->nbinfo > 1 ? "s" : "");
        for (FixedText* t : {countUnitText, maxUnitText})
            if (t != nullptr)
                t->SetText(unit);
    }
    dialog->s_to_box(0);
}

void FADR3::RefreshPeriodFields() {
    if (record != nullptr && record->emis_period == 1)
        ShowPeriodFields();
    else
        HidePeriodFields();
}

void FADR3::ShowPeriodFields() {
    ShowPeriod(true);
}

void FADR3::HidePeriodFields() {
    ShowPeriod(false);
}

// Treats minutes, seconds and milliseconds alike, each with its caption; a field without a caption
// (negative index) just skips that part.
void FADR3::ShowPeriod(bool show) {
    if (dialog == nullptr || record == nullptr)
        return;
    for (const int32_t* field : {&record->per_min, &record->per_sec, &record->per_ms}) {
        const int edit = dialog->GetNumED(field);
        if (show)
            dialog->EDshow(edit);
        else
            dialog->EDhide(edit);
        const int caption = dialog->EDlabel(edit);
        if (FixedText* text = caption >= 0 ? dialog->FTwnd(caption) : nullptr) {
            if (show)
                text->Show();
            else
                text->Hide();
        }
    }
}

// Relies on Validate having tested `record`. Each refusal returns 0, even where valid values have
// just been put back, so the form has to be confirmed again.
int FADR3::CheckEmissionPeriod(int interactive) {
    // A tick is 50 ms, so milliseconds run from 0 to 950 in steps of 50 and the division below
    // loses nothing.
    if (record->per_ms < 0 || record->per_ms > 950 || record->per_ms % 50 != 0) {
        ShowMessageId(kMsgMillisecondsWrong, interactive, MessageWindow());
        ShowAndFocus(&record->per_ms);
        return 0;
    }
    // The ticks in 64 bits: a 16-bit cut would turn 65536 ticks into 0.
    const int64_t ms = static_cast<int64_t>(record->per_min) * 60000 +
                       static_cast<int64_t>(record->per_sec) * 1000 + record->per_ms;
    // 1 min 2 s 150 ms is 62150 ms, or 1243 ticks. The limit of 65535 ticks is 54 min 36 s 750 ms.
    const int64_t ticks = ms / 50;
    // Negative minutes or seconds are kept out of this branch, although they can also bring the
    // ticks to 0 or below; the next one refuses them and resets the fields.
    if (ticks <= 0 && record->per_min >= 0 && record->per_sec >= 0) {
        ShowMessageId(kMsgEmissionPeriodZero, interactive, MessageWindow());
        return 0;
    }
    if (ticks > 65535 || record->per_min < 0 || record->per_sec < 0) {
        ShowMessageId(kMsgEmissionPeriodTooLong, interactive, MessageWindow());
        ComWindow* sel = comContext != nullptr ? comContext->cfgcom : nullptr;
        Etrame* frame = sel != nullptr ? sel->curFrame : nullptr;
        // Modify mode goes back to the frame's stored period, any other case to one second.
        if (editMode == 1 && frame != nullptr) {
            // The stored emission period, in ticks.
            record->per_min = TicksToMinutes(frame->specifiq);
            record->per_sec = TicksToSeconds(frame->specifiq);
            record->per_ms = TicksToMilliseconds(frame->specifiq);
        } else {
            record->per_min = 0;
            record->per_sec = 1;
            record->per_ms = 0;
        }
        if (interactive == 1 && dialog != nullptr)
            dialog->s_to_box(0);
        return 0;
    }
    return 1;
}

int FADR3::Validate(int interactive) {
    if (comContext != nullptr)
        comContext->interactive = interactive;
    if (record == nullptr || CheckCount() == 0)
        return 0;
    const int32_t station = record->rep_station;
    // Stations 1000, 1001 and 1002 only raise a notice and the checks go on; any other number
    // outside 0 to 499 is refused.
    if (station == 1000) {
        ShowMessageId(kMsgStationMaster, interactive, MessageWindow());
    } else if (station == 1001 || station == 1002) {
        ShowMessageId(kMsgStationBroadcast, interactive, MessageWindow());
    } else if (station < 0 || station > 499) {
        ShowMessageId(kMsgStationInvalid, interactive,
                      frameForm != nullptr ? frameForm->dialog : MessageWindow());
        return 0;
    }
    // Equipment type 3 returns from inside this block, so the automaton and period checks below
    // never apply to it.
    if (EqtType() == 3) {
        if (record->horodate != 1)
            return 1;
        const int64_t items = record->nbinfo;
        int64_t bytes = items;
        // A stamped frame must be exactly 32 bytes: 256 bits, 32 items of kind 1, 16 of kind 2 or
        // 8 of kinds 3 and 4. Bits that do not fill whole bytes count as 0 and are refused;
        // otherwise 257 would divide down to 32 and pass.
        if (record->idtype == 0)
            bytes = items % 8 == 0 ? items / 8 : 0;
        else if (record->idtype == 2)
            bytes = items * 2;
        else if (record->idtype == 3 || record->idtype == 4)
            bytes = items * 4;
        if (bytes == 32)
            return 1;
        ShowMessageId(kMsgStampedFrameSize, interactive, MessageWindow());
        return 0;
    }
    if (record->rep_autom < 0 || record->rep_autom > 499) {
        ShowMessageId(kMsgAutomatonInvalid, interactive, MessageWindow());
        return 0;
    }
    if (record->emis_period == 1)
        return CheckEmissionPeriod(interactive);
    return 1;
}

int FADR3::ApplyZone() {
    if (record == nullptr || frameForm == nullptr || Validate(1) != 1)
        return 0;
    // No zone type, offset or names: the station zone is its items only.
    StoreSizes(static_cast<uint32_t>(record->nbinfo));
    result = 1;
    return 1;
}
