/*
 * Keeps the dialog names in one X-macro list, which makes the classes here and is passed again in
 * adrdialogs.cpp, so that both work from the same names.
 */
#pragma once
// The address-zone dialogs.
#include "config/views/zone/adrops.h"
#include "config/views/viewclass.h"

// A name added here goes with a function in adrdialogs.cpp called Build plus that name, as B305A
// has BuildB305A. The names follow the template numbers upward, from 2518 for B305 to 2544 for
// B305M.
#define QX_ADR_DIALOGS(X)                                                                          \
    X(B305)                                                                                        \
    X(B305A)                                                                                       \
    X(B305B)                                                                                       \
    X(B305C)                                                                                       \
    X(B305D)                                                                                       \
    X(B305E)                                                                                       \
    X(B305F)                                                                                       \
    X(B305G)                                                                                       \
    X(B305H)                                                                                       \
    X(B305I)                                                                                       \
    X(B305J)                                                                                       \
    X(B305L)                                                                                       \
    X(B305M)

// The list is passed by its name alone, so that the receiving macro can apply an X of its own to
// each entry.
QX_VIEW_DIALOG_CLASSES(QX_ADR_DIALOGS)
