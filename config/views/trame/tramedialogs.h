/*
 * Generates the frame dialogs' declaration functions and view classes from one list.
 */
#pragma once
// The frame dialogs.
#include "config/views/trame/trameops.h"
#include "config/views/viewclass.h"

#define QX_TRAME_DIALOGS(X) X(B304) X(B304A) X(B304B) X(B304C)

QX_VIEW_DIALOG_CLASSES(QX_TRAME_DIALOGS)
