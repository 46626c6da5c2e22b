/*
 * Keeps the family's dialog names in one list, which feeds both the class macro here and the
 * family macro in cfgcomdialogs.cpp.
 */
#pragma once
// The main window and its three state panels.
#include "config/views/window/cfgcomops.h"
#include "config/views/viewclass.h"

// Each name has its builder in cfgcomdialogs.cpp, as B301B has BuildB301B.
#define QX_CFGCOM_DIALOGS(X)                                                                       \
    X(B301)                                                                                        \
    X(B301B)                                                                                       \
    X(B301C)                                                                                       \
    X(B301D)

QX_VIEW_DIALOG_CLASSES(QX_CFGCOM_DIALOGS)
