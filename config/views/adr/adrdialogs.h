/*
 * Names the family's dialogs once, in an X-macro expanded here for their classes and in
 * adrdialogs.cpp for the family's list, so that both follow the same names and order.
 */
#pragma once
// The address-zone dialogs.
#include "config/views/adr/adrops.h"
#include "config/views/viewclass.h"

#define QX_ADR_DIALOGS(X)                                                                          \
    X(B305)                                                                                        \
    X(B305A)                                                                                       \
    X(B305B)                                                                                       \
    X(B305C)                                                                                       \
    X(B305F)

QX_VIEW_DIALOG_CLASSES(QX_ADR_DIALOGS)
