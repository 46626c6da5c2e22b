#pragma once
// The dialog classes. Each is a one-line subclass of the generic view over its
// declaration; the list below names every dialog declared so far.
#include "config/views/declaredbox.h"

// X(class name): one entry per declared dialog.
#define QX_VIEW_DIALOGS(X)                                                                         \
    X(B302)                                                                                        \
    X(B302B)                                                                                       \
    X(B310)

namespace views {

// The declaration of each dialog, built once.
#define QX_VIEW_DECL_FN(name) const DialogDecl& Decl##name();
QX_VIEW_DIALOGS(QX_VIEW_DECL_FN)
#undef QX_VIEW_DECL_FN

// Every declared dialog, in the list's order.
std::vector<const DialogDecl*> AllDialogs();

} // namespace views

#define QX_VIEW_CLASS(name)                                                                        \
    class name : public views::DeclaredBox {                                                       \
    public:                                                                                        \
        explicit name(Window* parent) : views::DeclaredBox(parent, views::Decl##name()) {}         \
    };
QX_VIEW_DIALOGS(QX_VIEW_CLASS)
#undef QX_VIEW_CLASS
