/*
 * Moves the time-stamp settings of an equipment between the element's 16-bit words and the form's
 * record, driven by constant Group tables instead of code per form. Load derives the on/off box
 * from the words, Check bounds the addresses, and Store writes them back relying on a Check that
 * returned 1. No state is kept here: the record's BoolenHorodate, read through On, decides in each
 * operation whether the group counts. EnableByState only sets the controls, while Follow may also
 * clear the record's values.
 */
#include "config/equipment/timestamp_group.h"

#include "config/model/context/hostmessages.h"
#include "host/qxuiu/box.h"

namespace timestamp {

namespace {

using formkit::Policy;

constexpr int kTypeBit = 3;   // bTimeStampType
constexpr int kModbusBit = 4; // bModbusAddressing (FEQT16)
constexpr int32_t kWordMax = 65535;
constexpr int32_t kByteMax = 255;
constexpr int32_t kDeltaUnit = 60; // the element keeps the delta x 60

// AdresseErreur in `word`, 1 to 65535, emptied on refusal.
constexpr ErrorWord OneWord(uint16_t Eeqt::*word) {
    return {.field = &EqtRecord::AdresseErreur,
            .word = word,
            .marksOn = true,
            .bounds = {.field = &EqtRecord::AdresseErreur,
                       .low = 1,
                       .high = kWordMax,
                       .message = kMsgErrorAddress,
                       .policy = Policy::E}};
}

constexpr ErrorWord kInEqtFlags[] = {OneWord(&Eeqt::eqtFlags)};
constexpr ErrorWord kInConnOptions[] = {OneWord(&Eeqt::hasConnOptions)};

// AdresseErreur in hasConnOptions, 0 to 65535, set to "0" on refusal.
constexpr ErrorWord kAnyErrorAddress{.field = &EqtRecord::AdresseErreur,
                                     .word = &Eeqt::hasConnOptions,
                                     .marksOn = false,
                                     .bounds = {.field = &EqtRecord::AdresseErreur,
                                                .low = 0,
                                                .high = kWordMax,
                                                .message = kMsgErrorAddressWord,
                                                .policy = Policy::T,
                                                .text = "0"}};
// DBAdresseErreur in eqtFlags, which marks time stamping on; from 1 to
// `high`, set to "1" on refusal.
constexpr ErrorWord DbWord(int32_t high, int message) {
    return {.field = &EqtRecord::DBAdresseErreur,
            .word = &Eeqt::eqtFlags,
            .marksOn = true,
            .bounds = {.field = &EqtRecord::DBAdresseErreur,
                       .low = 1,
                       .high = high,
                       .message = message,
                       .policy = Policy::T,
                       .text = "1"}};
}
// The address that may be 0 does not mark the group; DBAdresseErreur, at least 1 once checked, is
// what makes the next Load find time stamping on.
constexpr ErrorWord kTwoWords255[] = {kAnyErrorAddress, DbWord(kByteMax, kMsgDataNumberByte)};
constexpr ErrorWord kTwoWords[] = {kAnyErrorAddress, DbWord(kWordMax, kMsgDataNumberWord292)};

constexpr TypeBit kType[] = {{&EqtRecord::bTimeStampType, kTypeBit}};
constexpr TypeBit kTypeAndModbus[] = {{&EqtRecord::bTimeStampType, kTypeBit},
                                      {&EqtRecord::bModbusAddressing, kModbusBit}};

bool On(const EqtRecord& r) {
    return r.BoolenHorodate == 1;
}

// The control is looked up by the address of the record's field, so the caller must pass the very
// record the dialog is bound to. A negative number counts as not found: the edit field is tried
// first, then the check box, and a field with neither is skipped.
void Enable(BOX* dialog, const void* field, bool enable) {
    if (int e = dialog->GetNumED(field); e >= 0) {
        if (enable)
            dialog->EDenable(e);
        else
            dialog->EDdisable(e);
    } else if (int c = dialog->GetNumCB(field); c >= 0) {
        if (enable)
            dialog->CBenable(c);
        else
            dialog->CBdisable(c);
    }
}

// The group's controls in order: the error addresses, the type boxes, the delta.
void EnableAll(const Group& g, EqtRecord& r, BOX* dialog, bool enable) {
    if (dialog == nullptr)
        return;
    for (const ErrorWord& w : g.words)
        Enable(dialog, &(r.*w.field), enable);
    for (const TypeBit& b : g.bits)
        Enable(dialog, &(r.*b.field), enable);
    if (g.delta != Delta::kNone)
        Enable(dialog, &r.deltaTS, enable);
}

} // namespace

// The header's extern declarations give these constants external linkage; without that include,
// constexpr would keep them local to this unit. Their spans point at the static tables above.
constexpr Group kFeqt25{.words = kInEqtFlags, .bits = kType};
constexpr Group kFeqt26 = kFeqt25;
constexpr Group kFeqt30 = kFeqt25;
constexpr Group kFeqt16{.words = kInConnOptions, .bits = kTypeAndModbus, .flags = Flags::kRebuilt};
// With no type bits and a rebuilt word, Store leaves extraFlags at 0 here, so the form has to add
// its own bits after Store, not before.
constexpr Group kFeqt20{.words = kTwoWords255,
                        .bits = {},
                        .delta = Delta::kNone,
                        .flags = Flags::kRebuilt,
                        .clearWhenOff = false};
constexpr Group kFeqt27{
    .words = kTwoWords, .bits = kType, .delta = Delta::kZeroWhenOff, .flags = Flags::kRebuilt};

void Load(const Group& g, EqtRecord& r, const Eeqt& e) {
    r.BoolenHorodate = 0;
    for (const ErrorWord& w : g.words) {
        r.*w.field = e.*w.word;
        if (w.marksOn && e.*w.word != 0)
            r.BoolenHorodate = 1;
    }
    // The words must be read first, since On depends on them. When on, a flag word of 0x18 ticks
    // the boxes of bits 3 and 4; when off, they load as 0 whatever the word holds.
    for (const TypeBit& b : g.bits)
        r.*b.field = On(r) && (e.*g.flagWord >> b.bit & 1) != 0 ? 1 : 0;
    if (g.delta != Delta::kNone)
        r.deltaTS = e.deltaTS / kDeltaUnit;
}

void Store(const Group& g, const EqtRecord& r, Eeqt& e) {
    const bool on = On(r);
    // Check kept every error address within a word while on.
    for (const ErrorWord& w : g.words)
        e.*w.word = on ? static_cast<uint16_t>(r.*w.field) : 0;
    // A kept delta is written even while off; 5 in the record is stored as 300.
    if (g.delta == Delta::kKept || (g.delta == Delta::kZeroWhenOff && on))
        e.deltaTS = static_cast<uint16_t>(r.deltaTS * kDeltaUnit);
    else if (g.delta == Delta::kZeroWhenOff)
        e.deltaTS = 0;
    uint16_t bits = 0;
    for (const TypeBit& b : g.bits)
        if (on && r.*b.field != 0)
            bits = static_cast<uint16_t>(bits | 1u << b.bit);
    uint16_t& flags = e.*g.flagWord;
    // With only bit 3 ticked, 0x0041 becomes 0x0008 when rebuilt, but 0x0049 when the other bits
    // are kept.
    if (g.flags == Flags::kRebuilt)
        flags = bits;
    else
        flags = bits != 0 ? static_cast<uint16_t>(flags | bits) : 0;
}

int Check(const Group& g, EqtRecord& r, const EqtRecord& restore, int interactive,
          const formkit::Ui& ui) {
    // Off, the addresses go unchecked, as Store writes 0 for them whatever the record holds.
    if (!On(r))
        return 1;
    for (const ErrorWord& w : g.words)
        if (formkit::Check<EqtRecord>({&w.bounds, 1}, r, restore, interactive, ui) == 0)
            return 0;
    return 1;
}

void EnableByState(const Group& g, EqtRecord& r, BOX* dialog) {
    EnableAll(g, r, dialog, On(r));
}

void Follow(const Group& g, EqtRecord& r, BOX* dialog) {
    if (On(r)) {
        EnableAll(g, r, dialog, true);
        return;
    }
    // Values a group keeps reappear when the box is ticked again, yet Store still writes 0 for the
    // addresses while it is off.
    if (g.clearWhenOff) {
        for (const ErrorWord& w : g.words)
            r.*w.field = 0;
        if (g.delta != Delta::kNone)
            r.deltaTS = 0;
    }
    if (dialog != nullptr)
        dialog->s_to_box(0);
    EnableAll(g, r, dialog, false);
}

} // namespace timestamp
