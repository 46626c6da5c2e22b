/*
 * Moves a frame's settings between tree node, edit record and dialog for three forms built on
 * FBASE_TRAME. The first keeps a local start and end beside the zone, the second hangs on a link
 * number kept unique in the first environment, and the third adds a time-stamp mark with a loss
 * value. Loading runs the base step first and then overwrites what the form treats differently;
 * validation does its own checks before the base's. The node words niv2_1, niv2_2 and niv2_3 mean
 * different things from form to form, so a form's load and store must agree on their layout.
 */
#include "config/editor/frame/ftrame_legacy.h"

#include <cstring>
#include <vector>

#include "config/editor/kit/levelparams.h"
#include "config/editor/registry.h"
#include "config/editor/zone/fbase_adr.h"
#include "config/model/checks/config_checks.h"
#include "config/model/commdat_codec/commdat_fields.h"
#include "config/model/commdat_codec/decimal.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/context/hostmessages.h"
#include "config/model/context/sharedops.h"
#include "config/model/tree/elements.h"
#include "config/model/tree/names.h"
#include "config/views/frame/tramedialogs.h"
#include "host/qxcvmfc/controls.h"
#include "host/qxuiu/messages.h"
#include "platform/base/format.h"

namespace {

// The address form variants: the one of the equipment type, and the local
// address of a remote frame.
constexpr uint16_t kByEqtType = 2;
// Passed to RunAdrForm and GetAdrForm as the variant, so it is unrelated to the equipment type of
// the same value below.
constexpr uint16_t kLocalAddress = 1;
// The equipment types whose frames these forms treat apart.
constexpr uint16_t kLocalEqtType = 1;
constexpr uint16_t kSubscriberEqtType = 3;
constexpr uint16_t kWriteOnlyEqtType = 0;
constexpr uint16_t kNoStampEqtType = 2;
// The same number as kSubscriberEqtType: FTRAME2 reads type 3 as the subscriber type, FTRAME8 as
// the one with a hexadecimal loss.
constexpr uint16_t kHexLossEqtType = 3;
// The address coding of a new protocol-211 frame.
constexpr uint16_t kDefaultZoneCoding = 2;
// Room for the dotted name of the overlapping frame.
constexpr size_t kOverlapNameRoom = 96;
// Event numbers below this are given out; below 256 they count as used.
constexpr int kEventNumbers = 255;
// One more than the numbers given out: a frame holding 255 is marked as used, but the search in
// FTRAME2::StoreToNode stops at 254.
constexpr int kEventNumbersCounted = 256;
// Subscriber addresses below this; the network's word gives 2048 per address.
constexpr int32_t kSubscriberAddresses = 32;
// Divides the network's specifiq in FTRAME2::Validate to get the highest subscriber address
// accepted.
constexpr int32_t kSubscribersPerStep = 2048;
// The loss value's bounds.
constexpr uint64_t kLossMax = 65535;

// Takes the array by reference, so the bound is the field's real size; a plain pointer does not
// compile here.
template <size_t N> void DecimalText(char (&text)[N], int64_t value) {
    plat::FormatTo(text, N, "%lld", static_cast<long long>(value));
}

// The decimal number a local address text holds, or -1 for none.
template <size_t N> int32_t DecimalOf(const char (&text)[N]) {
    // The field may be filled to its last byte without a terminator, so the text is parsed from a
    // copy that is cut at N - 1 characters.
    char copy[N];
    std::memcpy(copy, text, N);
    copy[N - 1] = '\0';
    return ParseNumber(copy, kRadixDecimal);
}

// Runs `f` on every frame of the first environment, in tree order.
template <class F> void EachFrame(F&& f) {
    Eenv* env = FirstEnvironment();
    // Without an environment `f` is never run, so the searches built on this walk find every link
    // number and event number free.
    if (env == nullptr)
        return;
    EachChild<Eres>(*env, [&](Eres& net) {
        EachChild<Eeqt>(net, [&](Eeqt& eqt) { EachChild<Etrame>(eqt, f); });
    });
}

// The link numbers the frames of the tree hold.
std::vector<bool> LinkNumbersTaken() {
    // One mark for each 16-bit value, so a link number can index it directly. The whole tree is
    // walked on every call; keep the result when testing several numbers, as FTRAME2::InitRecord
    // does.
    std::vector<bool> taken(65536, false);
    EachFrame([&](Etrame& frame) {
        if (frame.lienPtr != nullptr)
            taken[frame.lienPtr->lienNumber] = true;
    });
    return taken;
}

// Whether a frame of the tree has `number` as its link number; compared in
// 32 bits, so that no number beyond 16 bits matches a wrapped one.
bool IsLinkNumberTaken(int32_t number) {
    // The range test must stay in front: it keeps a negative or too large number from indexing
    // outside the 65536 marks.
    return number >= 0 && number <= 65535 && LinkNumbersTaken()[static_cast<size_t>(number)];
}

// The value of `text` when it is made of digits of radix 10 or 16 only (an
// empty text gives 0): false on any other character. The value saturates
// past 16 bits, so that a long text can never wrap into range.
bool ParseDigits(const char* text, bool hex, uint64_t& value) {
    // The cap is 65536, one above the largest loss, so "70000" comes back as a value the callers'
    // range test still refuses. Reading stops at the first character that is no digit: "1f" is 31
    // in radix 16, but in radix 10 it stops at the "f" and the function returns false.
    const Digits digits = ReadDigits(text, hex ? 16 : 10, kLossMax + 1);
    value = static_cast<uint64_t>(digits.value);
    return text[digits.length] == '\0';
}

} // namespace

// ---------------------------------------------------------------- FTRAME1

void FTRAME1::CreateBox(CWnd* parent) {
    CreateBoxOf<B304A>(parent);
}

// zoneCoding is a member of the form and not of the record, so it is set here for both modes: from
// the node when modifying, from the default for a new frame. StoreToNode writes it back to niv2_2.
void FTRAME1::InitRecord() {
    FBASE_TRAME::InitRecord();
    Etrame* frame = CurrentFrame();
    if (editMode == 1 && frame != nullptr)
        zoneCoding = frame->niv2_2;
    else if (editMode == 0)
        zoneCoding = kDefaultZoneCoding;
}

// Reads the text as shown in the dialog; -1 means it holds no number, which EditZone turns into 0.
int32_t FTRAME1::LocalStart() const {
    return DecimalOf(record.libadrdeb_loc);
}

// The end depends on the record's idtype and nbinfo and on zoneType, so these must be up to date
// before the call; call it again whenever one of them or the start changes.
void FTRAME1::SetLocalEnd(int32_t start) {
    DecimalText(record.libadrfin_loc, ZoneEndAddress(start, static_cast<uint16_t>(record.idtype),
                                                     zoneType, record.nbinfo));
}

void FTRAME1::LoadFromNode() {
    FBASE_TRAME::LoadFromNode();
    Etrame* frame = CurrentFrame();
    if (frame == nullptr)
        return;
    // For the local type the zone and the local zone are the same, so the local texts are copies
    // of the zone's texts. adrdeb_loc still gets the bare number, because Validate and StoreToNode
    // parse that field.
    if (EqtType() == kLocalEqtType) {
        SetField(record.libadrdeb_loc, record.libadrdeb);
        SetField(record.libadrfin_loc, record.libadrfin);
        DecimalText(record.adrdeb_loc, frame->niv2_1);
        return;
    }
    // For the other types niv2_1 is the local start itself. The end is not kept in the node but
    // worked out again from the start, which needs the type and count in the record, hence after
    // the base load.
    const int32_t start = frame->niv2_1;
    SetLocalEnd(start);
    DecimalText(record.libadrdeb_loc, start);
    DecimalText(record.adrdeb_loc, start);
}

void FTRAME1::EnableControls() {
    FBASE_TRAME::EnableControls();
    if (dialog == nullptr)
        return;
    // Controls are looked up by the address of the record field they show. Both local texts are
    // read-only here, since they change through the address forms only.
    const int localStart = dialog->GetNumED(record.libadrdeb_loc);
    const int localEnd = dialog->GetNumED(record.libadrfin_loc);
    dialog->EDdisable(localStart);
    dialog->EDdisable(localEnd);
    if (EqtType() == kLocalEqtType) {
        // The zone is edited as the local one: the remote texts go.
        ShowEditAndLabel(record.libadrdeb, false, true);
        ShowEditAndLabel(record.libadrfin, false);
    } else if (editMode == 0) {
        // A new remote frame has no local end to show yet; EditZone brings the field back once a
        // zone has been chosen.
        ShowEditAndLabel(record.libadrfin_loc, false);
    }
}

void FTRAME1::EditZone() {
    // A result of 0 leaves the record, the flags and the dialog as they were.
    if (RunAdrForm(EqtType(), kByEqtType) == 0)
        return;
    if (editMode == 0)
        ShowEditAndLabel(record.libadrfin_loc, true);
    int32_t start = LocalStart();
    // Covers both a start of 0 and the -1 of a text without a number. The two start fields are set
    // together, because one is shown and the other is what gets stored.
    if (start <= 0) {
        start = 0;
        SetField(record.adrdeb_loc, "0");
        SetField(record.libadrdeb_loc, "0");
    }
    // The zone form may have changed the type or the count, so the end is recomputed even when the
    // local start is the same; s_to_box then shows the new texts.
    SetLocalEnd(start);
    if (dialog != nullptr)
        dialog->s_to_box(0);
    zoneEdited = 1;
    zoneToCheck = 1;
}

void FTRAME1::EditLocalZone() {
    const bool local = EqtType() == kLocalEqtType;
    if (RunAdrForm(EqtType(), local ? kByEqtType : kLocalAddress) == 0)
        return;
    // Only for the local type does this edit change the frame's own zone, so only then are the
    // copies renewed and the zone marked as edited and due for a check. A remote frame's local
    // address leaves both flags alone.
    if (local) {
        SetField(record.libadrdeb_loc, record.libadrdeb);
        SetField(record.libadrfin_loc, record.libadrfin);
        zoneEdited = 1;
        zoneToCheck = 1;
    }
    if (dialog != nullptr)
        dialog->s_to_box(0);
}

int FTRAME1::Validate(int interactive) {
    const uint16_t protocol = NetProtocol();
    const uint16_t eqtType = EqtType();
    int ok = 1;
    // The local type has its zone checked by the form of its equipment type, any other type its
    // local address by the local form. When no local form exists, `ok` keeps its 1 and the check
    // passes.
    if (eqtType == kLocalEqtType) {
        ok = CheckZoneWith(GetAdrForm(protocol, eqtType, kByEqtType));
    } else if (FBASE_ADR* form = GetAdrForm(protocol, eqtType, kLocalAddress)) {
        ok = form->ValidateOnly(*this, editMode);
        // A refusal may have put the local start back: the dialog shows that
        // start and its end, so that what it shows is what a later apply stores.
        if (ok != 1) {
            const int32_t start = DecimalOf(record.adrdeb_loc);
            DecimalText(record.libadrdeb_loc, start < 0 ? 0 : start);
            SetLocalEnd(start < 0 ? 0 : start);
            if (interactive == 1 && dialog != nullptr)
                dialog->s_to_box(0);
        }
    }
    if (ok != 1)
        return 0;
    // A new frame is none of the tree's: the frame shown before it takes
    // part in the search.
    Etrame* self = editMode == 1 ? CurrentFrame() : nullptr;
    char other[kOverlapNameRoom] = {};
    const int first = DecimalOf(record.adrdeb_loc);
    // Compares the local start, not the zone's own address, with the other frames of the
    // equipment. An overlap is reported with the other frame's name but refuses nothing: the base
    // validation still decides the result.
    if (FindOverlappingFrame(CurrentEquipment(), self, static_cast<uint16_t>(record.idtype),
                             zoneType, first, record.nbinfo, other) == 1) {
        char title[kMesBoxSize];
        char format[kMesBoxSize];
        char message[kMesBoxSize];
        MesBox(kMsgOverlapTitle, title);
        MesBox(kMsgLocalOverlap, format);
        ComposeWithName(message, sizeof message, format, other);
        boitepb(title, message, dialog);
    }
    return FBASE_TRAME::Validate(interactive);
}

void FTRAME1::StoreToNode() {
    FBASE_TRAME::StoreToNode();
    Etrame* frame = CurrentFrame();
    if (frame == nullptr)
        return;
    // Runs after the base store. A local frame takes its local start from the node's zoneOffset, a
    // remote one from adrdeb_loc.
    if (EqtType() == kLocalEqtType) {
        frame->niv2_1 = frame->zoneOffset;
    } else {
        const int32_t start = DecimalOf(record.adrdeb_loc);
        // A text without a number gives -1, which would become 65535 in the 16-bit word; it is
        // stored as 0 instead.
        frame->niv2_1 = static_cast<uint16_t>(start < 0 ? 0 : start);
    }
    frame->niv2_2 = zoneCoding;
}

// ---------------------------------------------------------------- FTRAME2

int FTRAME2::Run(CWnd* parent, int mode) {
    // The base's result is dropped, so the returned 1 does not tell the caller how the run ended.
    FBASE_TRAME::Run(parent, mode);
    return 1;
}

void FTRAME2::CreateBox(CWnd* parent) {
    CreateBoxOf<B304B>(parent);
}

void FTRAME2::InitRecord() {
    FBASE_TRAME::InitRecord();
    const uint16_t eqtType = EqtType();
    if (editMode == 0) {
        record.per_sec = 1;
        // Proposes the lowest free link number: with 0, 1 and 3 taken, a new frame gets 2. The
        // marks are collected once, before the loop. The search ends at 65535 even if that one is
        // taken, and Validate then refuses it.
        const std::vector<bool> taken = LinkNumbersTaken();
        int32_t number = 0;
        while (number < 65535 && taken[static_cast<size_t>(number)])
            ++number;
        record.rep_station = number;
        if (eqtType == kWriteOnlyEqtType) {
            record.lec = 0;
            record.ecr = 1;
            record.cyclique = 0;
            record.lec_cyclique = 0;
        } else if (eqtType == kSubscriberEqtType) {
            record.cyclique = 0;
        }
    }
    // Set in both modes, after the base has filled the record, so it replaces whatever coding was
    // loaded.
    record.codage_info = 1;
}

void FTRAME2::LoadFromNode() {
    FBASE_TRAME::LoadFromNode();
    Etrame* frame = CurrentFrame();
    if (frame == nullptr)
        return;
    // niv2_1 packs two marks: bit 0 is the subscriber write, bit 1 the time stamp. A word of 7
    // loads as 1 and 1, a word of 1 as 1 and 0.
    record.ecr_abonne = frame->niv2_1 & 1;
    record.horodate = (frame->niv2_1 >> 1) & 1;
    record.adr_abonne = frame->niv2_2;
    // A frame without a link or memory descriptor keeps the values the base load left in the
    // record.
    if (frame->lienPtr != nullptr)
        record.rep_station = frame->lienPtr->lienNumber;
    if (frame->memPtr != nullptr)
        record.nbinfo = frame->memPtr->nbInfo;
    record.rep_autom = frame->zoneOffset;
    // The low four bits of paraspe, in the order StoreToNode packs them; changing a shift here
    // needs the same change there.
    record.descript = frame->paraspe & 1;
    record.rangement = (frame->paraspe >> 1) & 1;
    record.synchro = (frame->paraspe >> 2) & 1;
    record.emis_period = (frame->paraspe >> 3) & 1;
    record.per_min = TicksToMinutes(frame->specifiq);
    record.per_sec = TicksToSeconds(frame->specifiq);
    record.per_ms = TicksToMilliseconds(frame->specifiq);
    // In this form the two address texts show the link number and the zone offset rather than a
    // start and an end, so they are written over the base's texts. EditZone does the same after an
    // edit.
    DecimalText(record.libadrdeb, record.rep_station);
    DecimalText(record.libadrfin, record.rep_autom);
}

void FTRAME2::HideSubscriberAddress() {
    ShowEditAndLabel(&record.adr_abonne, false);
}

void FTRAME2::ShowSubscriberAddress() {
    ShowEditAndLabel(&record.adr_abonne, true);
}

// The address only matters for a subscriber write, so its field follows that mark; Validate
// likewise checks it only when the mark is 1.
void FTRAME2::SubscriberChanged() {
    if (record.ecr_abonne == 1)
        ShowSubscriberAddress();
    else
        HideSubscriberAddress();
}

void FTRAME2::EnableControls() {
    FBASE_TRAME::EnableControls();
    if (dialog == nullptr)
        return;
    const uint16_t eqtType = EqtType();
    const int read = dialog->GetNumCB(&record.lec);
    const int cyclic = dialog->GetNumCB(&record.cyclique);
    if (eqtType == kSubscriberEqtType) {
        dialog->CBhide(read);
        const int address = dialog->GetNumED(&record.adr_abonne);
        // The address field has a second caption, the fixed text numbered just before its label.
        // ShowEditAndLabel is not given it, so it is hidden separately.
        if (FixedText* caption = dialog->FTwnd(dialog->EDlabel(address) - 1))
            caption->Hide();
        dialog->CBhide(dialog->GetNumCB(&record.ecr));
        if (record.ecr_abonne == 0)
            HideSubscriberAddress();
        ShowEditAndLabel(record.libadrfin, false);
        dialog->CBhide(dialog->GetNumCB(&record.prioritaire));
        dialog->CBhide(cyclic);
        HidePeriodFields();
        return;
    }
    // Reached by the other types only, since the subscriber type has returned: they have neither
    // the subscriber mark nor its address.
    dialog->CBhide(dialog->GetNumCB(&record.ecr_abonne));
    HideSubscriberAddress();
    // Matches what InitRecord sets for this type: write only, not cyclic. Locking the controls
    // keeps the user from undoing that.
    if (eqtType == kWriteOnlyEqtType) {
        dialog->CBdisable(read);
        dialog->CBhide(cyclic);
        HidePeriodFields();
        dialog->RBdisable(dialog->GetNumRB(&record.lec_cyclique));
    }
}

void FTRAME2::EditZone() {
    // The zone form of protocol 16 serves every equipment type.
    if (RunAdrForm(static_cast<uint16_t>(-1), 0) == 0)
        return;
    DecimalText(record.libadrdeb, record.rep_station);
    DecimalText(record.libadrfin, record.rep_autom);
    if (dialog != nullptr)
        dialog->s_to_box(0);
    zoneEdited = 1;
    zoneToCheck = 1;
}

int FTRAME2::Validate(int interactive) {
    if (EqtType() == kSubscriberEqtType && record.ecr_abonne == 1) {
        // The fixed bound comes first: an address of 32 or more is refused with its own message,
        // however large the network's word is.
        if (record.adr_abonne < 0 || record.adr_abonne >= kSubscriberAddresses) {
            ShowMessageId(kMsgSubscriberAddress, interactive, dialog);
            FocusField(&record.adr_abonne, interactive);
            return 0;
        }
        Eres* net = CurrentNetwork();
        // Whole division, then one more: a word of 4096 gives 3, so address 3 passes and 4 is
        // refused. Without a network the word counts as 0 and the highest address is 1.
        const int32_t highest = (net != nullptr ? net->specifiq : 0) / kSubscribersPerStep + 1;
        if (record.adr_abonne > highest) {
            ShowMessageId(kMsgAboveLastSubscriber, interactive, dialog);
            FocusField(&record.adr_abonne, interactive);
            return 0;
        }
    }
    Etrame* frame = CurrentFrame();
    // The frame being modified is in the tree with its own number, so an unchanged number would be
    // found as taken. The search is therefore made only for a new frame, a frame without a link or
    // a number that differs.
    const bool changed = editMode == 0 || frame == nullptr || frame->lienPtr == nullptr ||
                         record.rep_station != frame->lienPtr->lienNumber;
    if (changed && IsLinkNumberTaken(record.rep_station)) {
        ShowMessageId(kMsgStationTaken, interactive, dialog);
        return 0;
    }
    return FBASE_TRAME::Validate(interactive);
}

void FTRAME2::StoreToNode() {
    Etrame* frame = CurrentFrame();
    if (frame == nullptr)
        return;
    Elien* link = frame->lienPtr;
    // Read before the store overwrites eventFlag; the numbering at the end needs to know whether
    // the frame was stamped before this edit.
    const bool wasStamped = link != nullptr && link->eventFlag != 0;
    const bool subscriberType = EqtType() == kSubscriberEqtType;
    FBASE_TRAME::StoreNumericParams();
    if (subscriberType) {
        // A time stamp goes with a subscriber write only, so it is dropped before the word is
        // packed and before eventFlag is set from it.
        if (record.ecr_abonne != 1)
            record.horodate = 0;
        // A stamp sets bits 1 and 2 together: a stamped subscriber write is stored as 1 + 6 = 7,
        // an unstamped one as 1. LoadFromNode reads the stamp from bit 1.
        frame->niv2_1 = static_cast<uint16_t>((record.ecr_abonne & 1) |
                                              (record.horodate != 0 ? 6 : 0));
        frame->niv2_2 = static_cast<uint16_t>(record.adr_abonne);
        // The access marks are forced in the record before the base store runs, so that the base
        // works from the forced values.
        record.lec = 1;
        if (record.ecr_abonne == 1) {
            record.ecr = 1;
            record.cyclique = 0;
        }
    }
    // The memory descriptor carries the link number too.
    if (link != nullptr)
        link->lienNumber = static_cast<uint16_t>(record.rep_station);
    if (frame->memPtr != nullptr)
        frame->memPtr->memLienNumber = static_cast<uint16_t>(record.rep_station);
    FBASE_TRAME::StoreToNode();
    // Written after the base store, so that this form's meaning of zoneOffset, paraspe and
    // specifiq is what stays in the node.
    frame->zoneOffset = static_cast<uint16_t>(record.rep_autom);
    // One bit per mark. With descript, synchro and emis_period set and the others clear the word
    // is 1 + 4 + 8 = 13.
    frame->paraspe = static_cast<uint16_t>((record.descript & 1) | (record.rangement & 1) << 1 |
                                           (record.synchro & 1) << 2 |
                                           (record.emis_period & 1) << 3 |
                                           (record.prioritaire & 1) << 4);
    if (record.emis_period == 1) {
        // Summed in 64 bits so the products cannot overflow, then counted in 50 ms ticks: 1 min 2
        // s 500 ms is 62500 ms, stored as 1250. A remainder below 50 ms is lost. Without periodic
        // sending the word is 0.
        const int64_t ms = int64_t{record.per_min} * 60000 + int64_t{record.per_sec} * 1000 +
                           int64_t{record.per_ms};
        frame->specifiq = static_cast<uint16_t>(ms / 50);
    } else {
        frame->specifiq = 0;
    }
    if (subscriberType && link != nullptr) {
        // The flag must be set before the search below, which counts only links whose eventFlag is
        // not 0; that is how this frame's present number gets counted too.
        link->eventFlag = static_cast<uint16_t>(record.horodate);
        if (record.horodate == 0) {
            link->eventNumber = 0;
        } else if (editMode == 0 || !wasStamped) {
            // The frame counts with the number it holds now (0 when it had no
            // time stamp), so the first time-stamped frame gets 1.
            std::vector<bool> used(kEventNumbersCounted, false);
            EachFrame([&](Etrame& other) {
                const Elien* l = other.lienPtr;
                if (l != nullptr && l->eventFlag != 0 && l->eventNumber < kEventNumbersCounted)
                    used[l->eventNumber] = true;
            });
            // Takes the lowest unused number. If all of 0 to 254 are used, the link keeps the
            // number it has. A frame that was already stamped does not come here in modify mode,
            // so its number stays stable across edits.
            for (int n = 0; n < kEventNumbers; ++n)
                if (!used[static_cast<size_t>(n)]) {
                    link->eventNumber = static_cast<uint16_t>(n);
                    break;
                }
        }
    }
    frame->zoneType = static_cast<uint16_t>(record.idtype);
}

// ---------------------------------------------------------------- FTRAME8

void FTRAME8::CreateBox(CWnd* parent) {
    // The dialog is created after the record is filled: the loss text the
    // load kept stays (a new frame's fill empties it).
    CreateBoxOf<B304C>(parent);
}

bool FTRAME8::HexLoss() const {
    return EqtType() == kHexLossEqtType;
}

void FTRAME8::InitRecord() {
    // In modify mode the base loads the node through this form's
    // LoadFromNode.
    FBASE_TRAME::InitRecord();
    const uint16_t eqtType = EqtType();
    char unit[kMesBoxSize] = {};
    // Type 2 has no time stamping, so its unit text stays empty; EnableControls hides the matching
    // controls.
    if (eqtType != kNoStampEqtType)
        MesBox(eqtType == kHexLossEqtType ? kMsgLossUnitType3 : kMsgLossUnit, unit);
    SetField(record.lossUnitText, unit);
    // lossText belongs to the form and outlives the record fill, so a new frame has to clear it,
    // or the loss of a frame shown earlier would come back when the mark is ticked.
    if (editMode == 0) {
        record.ecr_n = 0;
        record.mbphoro = 0;
        record.perte_info[0] = '\0';
        lossText[0] = '\0';
    }
}

void FTRAME8::LoadFromNode() {
    FBASE_TRAME::LoadFromNode();
    Etrame* frame = CurrentFrame();
    if (frame == nullptr)
        return;
    record.ecr_n = frame->niv2_2;
    // One word holds both mark and value: 0 means no time stamp, anything else is the loss. A word
    // of 255 is shown as "ff" for equipment type 3 and as "255" otherwise.
    if (frame->niv2_3 != 0) {
        record.mbphoro = 1;
        plat::FormatTo(record.perte_info, sizeof record.perte_info, HexLoss() ? "%x" : "%u",
                       static_cast<unsigned>(frame->niv2_3));
        SetField(lossText, record.perte_info);
    } else {
        record.mbphoro = 0;
        record.perte_info[0] = '\0';
        lossText[0] = '\0';
    }
}

void FTRAME8::ShowStampControls(bool show) {
    if (dialog == nullptr)
        return;
    const int edit = dialog->GetNumED(record.perte_info);
    FixedText* unit = dialog->TEwnd(dialog->GetNumTE(record.lossUnitText));
    for (const void* box : {static_cast<const void*>(&record.ecr_n),
                            static_cast<const void*>(&record.mbphoro)})
        show ? dialog->CBshow(dialog->GetNumCB(box)) : dialog->CBhide(dialog->GetNumCB(box));
    show ? dialog->EDshow(edit) : dialog->EDhide(edit);
    if (unit != nullptr)
        show ? unit->Show() : unit->Hide();
}

void FTRAME8::EnableLossTexts(bool enable) {
    if (dialog == nullptr)
        return;
    const int edit = dialog->GetNumED(record.perte_info);
    FixedText* unit = dialog->TEwnd(dialog->GetNumTE(record.lossUnitText));
    enable ? dialog->EDenable(edit) : dialog->EDdisable(edit);
    if (unit != nullptr)
        enable ? unit->Enable() : unit->Disable();
}

// Writing n needs modify mode and a set write access, and the loss field needs modify mode and the
// mark. A new frame therefore starts with both disabled; AccessChanged and TimeStampChanged enable
// them as the user ticks.
void FTRAME8::EnableControls() {
    FBASE_TRAME::EnableControls();
    if (dialog == nullptr)
        return;
    if (EqtType() == kNoStampEqtType) {
        ShowStampControls(false);
        return;
    }
    ShowStampControls(true);
    const int writeN = dialog->GetNumCB(&record.ecr_n);
    const bool modify = editMode == 1;
    modify && record.ecr == 1 ? dialog->CBenable(writeN) : dialog->CBdisable(writeN);
    EnableLossTexts(modify && record.mbphoro == 1);
}

void FTRAME8::TimeStampChanged() {
    // lossText is the last loaded or validated loss, so clearing the mark and setting it again
    // brings that value back. With 100 loaded and 200 typed but not validated, the field returns
    // to 100.
    if (record.mbphoro == 1)
        SetField(record.perte_info, lossText);
    else
        record.perte_info[0] = '\0';
    if (dialog != nullptr)
        dialog->s_to_box(0);
    EnableLossTexts(record.mbphoro == 1);
}

void FTRAME8::AccessChanged() {
    if (dialog == nullptr)
        return;
    const int writeN = dialog->GetNumCB(&record.ecr_n);
    if (record.ecr == 1) {
        dialog->CBenable(writeN);
        return;
    }
    // Writing n makes no sense without write access, so the mark is cleared in the record and on
    // screen before its box is disabled.
    record.ecr_n = 0;
    dialog->s_to_box(0);
    dialog->CBdisable(writeN);
}

int FTRAME8::Validate(int interactive) {
    // A new frame whose zone was never edited gets the base's refusal.
    if (editMode == 1 || zoneEdited == 1) {
        int refusal = 0;
        // Without the mark there is nothing to refuse. The zone type is tested before the read
        // access, so a stamped zone of type 4 without read gets the zone message.
        if (record.mbphoro == 1) {
            if (zoneType == 20)
                refusal = kMsgStampZone20;
            else if (zoneType == 4)
                refusal = kMsgStampZone4;
            else if (zoneType == 12 || zoneType == 5)
                refusal = kMsgStampZone5Or12;
            else if (record.lec != 1)
                refusal = kMsgStampWithoutRead;
        }
        if (refusal != 0) {
            ShowMessageId(refusal, interactive, dialog);
            // Only an interactive refusal takes the mark back; otherwise the record stays as it
            // was. lossText is not touched, so the value returns if the mark is set again on a
            // zone that allows it.
            if (interactive == 1 && dialog != nullptr) {
                record.mbphoro = 0;
                record.perte_info[0] = '\0';
                dialog->s_to_box(0);
                dialog->CBshow(dialog->GetNumCB(&record.mbphoro));
                EnableLossTexts(false);
            }
            return 0;
        }
        if (record.mbphoro == 1) {
            const bool hex = HexLoss();
            uint64_t value = 0;
            int message = 0;
            // Digits first, then the range: an empty text, 0 or a value past
            // 16 bits is a range refusal, never a wrapped word.
            if (!ParseDigits(record.perte_info, hex, value))
                message = hex ? kMsgLossDigitsHex : kMsgLossDigits;
            else if (value < 1 || value > kLossMax)
                message = hex ? kMsgLossRangeHex : kMsgLossRange;
            if (message != 0) {
                ShowMessageId(message, interactive, dialog);
                FocusField(record.perte_info, interactive);
                return 0;
            }
        }
        // Keeps the accepted text for TimeStampChanged, or empties it when the mark is off. This
        // happens before the base validation, whose refusal does not undo it.
        SetField(lossText, record.mbphoro == 1 ? record.perte_info : "");
    }
    return FBASE_TRAME::Validate(interactive);
}

void FTRAME8::StoreToNode() {
    FBASE_TRAME::StoreToNode();
    Etrame* frame = CurrentFrame();
    if (frame == nullptr)
        return;
    frame->niv2_2 = static_cast<uint16_t>(record.ecr_n);
    uint64_t value = 0;
    // Any case without a usable loss stores 0, which LoadFromNode reads as no time stamp; this is
    // why Validate refuses a loss of 0 while the mark is set. The text is read in the radix it was
    // shown in: "1f" is stored as 31 for equipment type 3.
    if (record.mbphoro != 1 || !ParseDigits(record.perte_info, HexLoss(), value) ||
        value > kLossMax)
        value = 0;
    frame->niv2_3 = static_cast<uint16_t>(value);
}
