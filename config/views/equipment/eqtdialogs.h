/*
 * Names the equipment family's dialogs once, as a macro list, and declares their classes from it.
 * The header hands the list to QX_VIEW_DIALOG_CLASSES, and eqtdialogs.cpp hands the same list to
 * QX_VIEW_FAMILY_DIALOGS under the family name eqt, so the two expansions cannot name different
 * dialogs. The controls are not described here: they come from builder functions named Build plus
 * the entry, as BuildB303C is for B303C.
 */
#pragma once
// The equipment dialogs.
#include "config/views/equipment/eqtops.h"
#include "config/views/viewclass.h"

// X is applied once to each name, so a name entered twice would be expanded twice. A new dialog
// needs its entry here and a matching Build function; BuildB303 sits in eqtdialogs.cpp itself,
// BuildB303G in addressdialogs.cpp. Every line but the last must end in a backslash, and a //
// comment between entries would swallow the entries after it, because lines are joined before
// comments are removed. The order is not strictly alphabetical: B303AC follows B312B.
#define QX_EQT_DIALOGS(X)                                                                          \
    X(B303)                                                                                        \
    X(B303A)                                                                                       \
    X(B303B)                                                                                       \
    X(B303C)                                                                                       \
    X(B303D)                                                                                       \
    X(B303E)                                                                                       \
    X(B303F)                                                                                       \
    X(B303G)                                                                                       \
    X(B303H)                                                                                       \
    X(B303I)                                                                                       \
    X(B303J)                                                                                       \
    X(B303K)                                                                                       \
    X(B303L)                                                                                       \
    X(B303M)                                                                                       \
    X(B303N)                                                                                       \
    X(B303O)                                                                                       \
    X(B303P)                                                                                       \
    X(B303Q)                                                                                       \
    X(B303R)                                                                                       \
    X(B303S)                                                                                       \
    X(B303T)                                                                                       \
    X(B303U)                                                                                       \
    X(B303V)                                                                                       \
    X(B303W)                                                                                       \
    X(B303X)                                                                                       \
    X(B303Y)                                                                                       \
    X(B303Z)                                                                                       \
    X(B303AA)                                                                                      \
    X(B303AB)                                                                                      \
    X(B311)                                                                                        \
    X(B312)                                                                                        \
    X(B311A)                                                                                       \
    X(B312A)                                                                                       \
    X(B312B)                                                                                       \
    X(B303AC)

// The list is passed by name, without an argument, so that the receiving macro can supply its own
// X. It expands at global scope, outside namespace views.
QX_VIEW_DIALOG_CLASSES(QX_EQT_DIALOGS)
