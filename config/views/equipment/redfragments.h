#pragma once
// The blocks the connection-options and redundancy dialogs are built from,
// and their families: the options dialogs bind the record CurEqtOptRecord
// points to, the redundancy dialogs the one CurEqtRedRecord points to. Their
// callbacks reach the equipment form as the equipment dialogs' do.
#include "config/views/equipment/eqtops.h"
#include "config/views/equipment/redrecord.h"
#include "config/views/viewdecl.h"

namespace views::eqt {

inline constexpr Family kOptFamily{"eqtopt", &RecordOf<CurEqtOptRecord>};
inline constexpr Family kRedFamily{"eqtred", &RecordOf<CurEqtRedRecord>};

// The controls of one path block, made with QX_RED_PATH_CONTROLS(Med2Eqt1).
struct RedPathControls {
    IntField enable;
    IntField tcp[4];
    IntField port;
    IntField slave;
    IntField hotCold;
};
#define QX_RED_PATH_CONTROLS(p)                                                                    \
    ::views::eqt::RedPathControls {                                                                \
        FLD(EqtRedRecord, w##p##_ENABLE_RED),                                                      \
            {FLD(EqtRedRecord, w##p##_TCP1), FLD(EqtRedRecord, w##p##_TCP2),                       \
             FLD(EqtRedRecord, w##p##_TCP3), FLD(EqtRedRecord, w##p##_TCP4)},                      \
            FLD(EqtRedRecord, w##p##_PORT), FLD(EqtRedRecord, w##p##_SLV_ADDR),                    \
            FLD(EqtRedRecord, w##p##_HOT_COLD)                                                     \
    }

// What ends a path block: the slave address (an edit) or the hot/cold
// choice (a radio group of two buttons, 1 and 2).
enum class PathEnd { Slave, HotCold };

// Group box connexion with the main connection: a label and the four
// address bytes, a label and the port, and with `withSlave` a label and the
// slave address; each edit has a callback that does nothing.
void RedMainBlock(DialogBuilder& b, bool withSlave);
// Group box connexion with one path: its enable check box (the form's
// EnableRedundantPath with `path`), a label and the four address bytes, a
// label and the port, a label, then the path's end; the edits and the radio
// group have callbacks that do nothing.
void RedPathBlock(DialogBuilder& b, const RedPathControls& c, int path, PathEnd end);
// The OK button (no group, style 0): ends the dialog with 1, no form looked up.
void RedOkButton(DialogBuilder& b);

} // namespace views::eqt
