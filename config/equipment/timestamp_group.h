#pragma once
// The time-stamp group of the equipment forms whose data may carry time
// stamps: a check box (BoolenHorodate) switches time stamping on; when on, the
// equipment has one or two error addresses, type bits in a flag word and,
// for most forms, a time-stamp delta. In the element the error addresses live
// in protocol words, and a non-zero error word is what marks time stamping as
// on when the equipment is loaded again.
//
// The group is one description per form (which words, which bits, whether
// the delta belongs to it, how the flag word is stored) and one set of
// operations over it: load, store, the checks of the error addresses, and the
// enabling of the group's controls (EnableControls and the check box's
// callback, EnableTimeStampFields).
#include <cstdint>
#include <span>

#include "config/editor/kit/formkit.h"
#include "config/model/context/hostmessages.h"
#include "config/model/tree/elements.h"
#include "config/views/equipment/eqtrecord.h"

class BOX;

namespace timestamp {

// An error address and the element word it goes to: the word is 0 while time
// stamping is off. `bounds` is its check, run only when time stamping is on.
struct ErrorWord {
    int32_t EqtRecord::*field = nullptr;
    uint16_t Eeqt::*word = nullptr;
    // Time stamping loads as on when this word is not 0.
    bool marksOn = true;
    formkit::BoundsRow<EqtRecord> bounds;
};

// A check box of the group kept as one bit of the flag word.
struct TypeBit {
    int32_t EqtRecord::*field = nullptr;
    int bit = 0;
};

// What the group does with deltaTS (the element keeps 60 times it).
enum class Delta {
    kNone,        // not part of the group (the base's copy only)
    kKept,        // part of the group; stored whatever the check box
    kZeroWhenOff, // part of the group; stored as 0 while time stamping is off
};

// How the flag word is stored.
enum class Flags {
    // With time stamping on and a type box ticked, its bit is set and the
    // other bits are kept; otherwise the whole word becomes 0.
    kBitKeepOthers,
    // The word is rebuilt from 0 with the group's bits; the form adds its own.
    kRebuilt,
};

struct Group {
    std::span<const ErrorWord> words;
    std::span<const TypeBit> bits;
    uint16_t Eeqt::*flagWord = &Eeqt::extraFlags;
    Delta delta = Delta::kKept;
    Flags flags = Flags::kBitKeepOthers;
    // Unticking the box sets the error addresses (and the delta) to 0.
    bool clearWhenOff = true;
};

// The groups of the six forms that have one.
// FEQT25 (290, 304), FEQT26 (226), FEQT30 (300): AdresseErreur in eqtFlags,
// bit 3 of extraFlags kept with the others.
extern const Group kFeqt25;
extern const Group kFeqt26;
extern const Group kFeqt30;
// FEQT16 (263, 301): AdresseErreur in hasConnOptions, bits 3 and 4
// (bModbusAddressing) of a rebuilt extraFlags.
extern const Group kFeqt16;
// FEQT20 (279): AdresseErreur in hasConnOptions and DBAdresseErreur in
// eqtFlags (which marks it on); no type bit, no delta; unticking keeps the
// values.
extern const Group kFeqt20;
// FEQT27 (292): as FEQT20 with bit 3 and the delta, stored as 0 when off.
extern const Group kFeqt27;

// After the base's load: BoolenHorodate from the marking word, the error
// addresses from their words; the type bits when on (0 when off); the delta.
void Load(const Group& g, EqtRecord& r, const Eeqt& e);
// After the base's store: the error words (0 when off), the delta and the
// group's bits of the flag word. Call it once Check passed.
void Store(const Group& g, const EqtRecord& r, Eeqt& e);
// With time stamping on, the error addresses' bounds in order: 1 when all
// pass, else 0 (the first refusal has shown its message and done its policy).
int Check(const Group& g, EqtRecord& r, const EqtRecord& restore, int interactive,
          const formkit::Ui& ui);
// EnableControls' step: the group's controls are enabled with time stamping
// on and disabled with it off, so that they follow the element shown (after
// Previous, Next or a delete) and not the one shown before it.
void EnableByState(const Group& g, EqtRecord& r, BOX* dialog);
// The check box's rule (EnableTimeStampFields): on, the controls are enabled;
// off, the error addresses and the delta become 0 (unless the group keeps
// them), the dialog shows the record again and the controls are disabled.
void Follow(const Group& g, EqtRecord& r, BOX* dialog);

} // namespace timestamp
