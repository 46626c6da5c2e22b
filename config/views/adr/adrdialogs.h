#pragma once
// The address-zone dialogs.
#include "config/views/adr/adrops.h"
#include "config/views/viewclass.h"

#define QX_ADR_DIALOGS(X) X(B305)

QX_VIEW_DIALOG_CLASSES(QX_ADR_DIALOGS)
