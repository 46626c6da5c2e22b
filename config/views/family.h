#pragma once
// A family of dialogs: the record its dialogs bind, through the family's
// current-record pointer, and the controller its callbacks reach, through the
// look-up installed for the family's controller interface.
//
// The code that creates a dialog points the family's pointer at the record the
// dialog is to bind, just before it constructs the dialog; the dialog reads it
// once, in its constructor. The controller is looked up afresh at every
// callback, with the dialog's own look-up argument. The side that owns the
// controllers installs the look-up at start; tests may put another in its
// place. A look-up that finds nothing (or none installed) makes the dialog
// ignore the callbacks that need a controller.
#include <cstdint>

namespace views {

class IFormViewOps;

struct Family {
    // The family's name, in dumps and test failures.
    const char* name = "";
    // The family's current-record pointer, as bytes; null: the family binds no
    // record.
    uint8_t* (*currentRecord)() = nullptr;
    // The family's form for a dialog's look-up argument, as the operations
    // every form family shares; null: the family has no forms.
    IFormViewOps* (*formLookup)(int arg) = nullptr;
};

// Reads a current-record pointer as bytes: RecordOf<CurResRecord>.
template <auto& Pointer> uint8_t* RecordOf() {
    return reinterpret_cast<uint8_t*>(Pointer);
}

// The look-up of the controllers of interface `Ops`.
template <class Ops> class Controller {
public:
    using Lookup = Ops* (*)(int arg);

    // The controller for a dialog whose look-up argument is `arg`, or null.
    static Ops* Find(int arg) { return lookup_ != nullptr ? lookup_(arg) : nullptr; }
    // Puts `lookup` in place (null: none); returns the one it replaces.
    static Lookup Install(Lookup lookup) {
        Lookup previous = lookup_;
        lookup_ = lookup;
        return previous;
    }

private:
    static inline Lookup lookup_ = nullptr;
};

} // namespace views
