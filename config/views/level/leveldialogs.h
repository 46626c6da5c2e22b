/*
 * Lists the family's one dialog, B310, for the class macro.
 */
#pragma once
// The level-parameter dialog.
#include "config/views/level/levelops.h"
#include "config/views/viewclass.h"

#define QX_LEVEL_DIALOGS(X) X(B310)

QX_VIEW_DIALOG_CLASSES(QX_LEVEL_DIALOGS)
