#pragma once
// The new-network dialog: the card and protocol chooser.
#include "config/views/window/cfgcarteops.h"
#include "config/views/viewclass.h"

#define QX_CFGCARTE_DIALOGS(X) X(B301A)

QX_VIEW_DIALOG_CLASSES(QX_CFGCARTE_DIALOGS)
