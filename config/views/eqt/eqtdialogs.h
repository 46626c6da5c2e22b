/*
 * Lists five equipment dialogs and declares a class for each.
 */
#pragma once
// The equipment dialogs.
#include "config/views/eqt/eqtops.h"
#include "config/views/viewclass.h"

#define QX_EQT_DIALOGS(X) X(B303) X(B303D) X(B303M) \
    X(B303T) \
    X(B303W)

QX_VIEW_DIALOG_CLASSES(QX_EQT_DIALOGS)
