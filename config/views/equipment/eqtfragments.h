#pragma once
// The blocks every equipment dialog is built from, each declared in its fixed
// order. The callback numbers follow from where a dialog places them.
#include <initializer_list>

#include "config/views/viewdecl.h"

namespace views::eqt {

// Group box gb_carte with the card, protocol and network names, the name combo
// (fill, select, limit to 12 characters) and the comment; group box carac with
// its title and the type combo (fill, select): callbacks 1 to 6.
void EqtShortHead(DialogBuilder& b);
// The short head, then in carac the virtual check box (callback 7) and the
// todr block: callbacks 1 to 10.
void EqtHead(DialogBuilder& b);
// In `group`: its title, then the second delay as minutes, seconds,
// milliseconds, each with its check.
void EqtTodr(DialogBuilder& b, const char* group);
// Group box mode: its title, the time-out as minutes, seconds, milliseconds
// (each with its check) and the active check box. A `lead` check box, when
// given, comes right after the group box, before the title; it has no callback.
void EqtMode(DialogBuilder& b, const IntField* lead = nullptr);
// What follows the group box (and lead) in EqtMode: the title, the time-out
// and the active check box, for a dialog whose mode group holds more first.
void EqtModeTimeout(DialogBuilder& b);

// Group box GBHorodate: the time-stamp check box (EnableTimeStampFields),
// the error address, the time-stamp type box and the delta; the two edits are
// read by the apply only.
void EqtTimeStamp(DialogBuilder& b);

// What a dialog's button row holds beyond the seven common buttons.
enum class RowKind {
    Common,
    // An options button (group mode) right after the parameters button.
    Options,
    // A label and the wait-before-reconnect edit (group mode) right after the
    // parameters button; the edit's callback does nothing.
    WaitEdit,
    // Every button of the row in group mode.
    AllInMode,
};
// The parameters button (group mode, level 2), then previous, next, delete,
// apply (the default button), close and new.
void EqtButtons(DialogBuilder& b, RowKind kind = RowKind::Common);

// The connexion group: each edit after its label, all checked by the apply
// only.
struct FieldEdit {
    IntField field;
    int max;
};
void ConnexionGroup(DialogBuilder& b, std::initializer_list<FieldEdit> edits);
// The address alone in the connexion group.
void AddressGroup(DialogBuilder& b);
// The head, the connexion group with `edits`, the mode group and the row.
DialogDecl FieldsDialog(const char* className, int templateNumber,
                        std::initializer_list<FieldEdit> edits);
// Group box connexion with the four IP bytes (adresse the first) under one
// label and the port under its own; checked by the apply only.
void IpAndPort(DialogBuilder& b);
// The telephone texts and their use-codes box, in the connexion group after
// the address (and the sub-address where the dialog has one).
void PhoneFields(DialogBuilder& b);

} // namespace views::eqt
