/*
 * Keeps the list of network dialogs in one place and makes their classes from it. The list is a
 * macro that applies the macro it is given to each class name in turn. The class macro receives it
 * here and the family macro receives it in the source file, so both work from the same names.
 */
#pragma once
// The network dialogs.
#include "config/views/network/resops.h"
#include "config/views/viewclass.h"

// Each name goes with a Build function in network/resdialogs.cpp, in the same order: X(B302A) with
// BuildB302A. A new dialog needs both. B3020 ends in a zero, not a letter.
#define QX_RES_DIALOGS(X)                                                                          \
    X(B302)                                                                                        \
    X(B302A)                                                                                       \
    X(B302B)                                                                                       \
    X(B302C)                                                                                       \
    X(B302D)                                                                                       \
    X(B302E)                                                                                       \
    X(B302F)                                                                                       \
    X(B302H)                                                                                       \
    X(B302I)                                                                                       \
    X(B302J)                                                                                       \
    X(B302K)                                                                                       \
    X(B302G)                                                                                       \
    X(B302L)                                                                                       \
    X(B302M)                                                                                       \
    X(B302N)                                                                                       \
    X(B3020)                                                                                       \
    X(B302P)

// Must follow the list, since the preprocessor expands it at this point.
QX_VIEW_DIALOG_CLASSES(QX_RES_DIALOGS)
