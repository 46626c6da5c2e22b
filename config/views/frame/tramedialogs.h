/*
 * Names the frame dialogs once, in a list macro that this header expands into their classes and
 * tramedialogs.cpp hands on beside their builders, so that both work from the same list.
 */
#pragma once
// The frame dialogs.
#include "config/views/frame/trameops.h"
#include "config/views/viewclass.h"

// Kept in template order: B304 has template 2500 and each next entry two more, up to 2516 for
// B304H.
#define QX_TRAME_DIALOGS(X)                                                                        \
    X(B304)                                                                                        \
    X(B304A)                                                                                       \
    X(B304B)                                                                                       \
    X(B304C)                                                                                       \
    X(B304D)                                                                                       \
    X(B304E)                                                                                       \
    X(B304F)                                                                                       \
    X(B304G)                                                                                       \
    X(B304H)

QX_VIEW_DIALOG_CLASSES(QX_TRAME_DIALOGS)
