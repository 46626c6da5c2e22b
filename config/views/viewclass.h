#pragma once
// The dialog classes of a family. A family header lists its dialogs,
//     #define QX_RES_DIALOGS(X) X(B302) X(B302B)
//     QX_VIEW_DIALOG_CLASSES(QX_RES_DIALOGS)
// which declares views::Decl<name>() for each and the class <name>, a one-line
// subclass of the generic view over that declaration. The family's source
// defines each Build<name>() (returning the DialogDecl) in an unnamed
// namespace, then
//     QX_VIEW_FAMILY_DIALOGS(res, QX_RES_DIALOGS)
// which defines the declarations, built once, and views::res::Dialogs(), the
// family's list that AllDialogs() gathers.
#include <vector>

#include "config/views/declaredbox.h"

#define QX_VIEW_DECL_FN(name) const DialogDecl& Decl##name();
#define QX_VIEW_CLASS(name)                                                                        \
    class name : public views::DeclaredBox {                                                       \
    public:                                                                                        \
        explicit name(Window* parent) : views::DeclaredBox(parent, views::Decl##name()) {}         \
    };

#define QX_VIEW_DIALOG_CLASSES(LIST)                                                               \
    namespace views {                                                                              \
    LIST(QX_VIEW_DECL_FN)                                                                          \
    }                                                                                              \
    LIST(QX_VIEW_CLASS)

#define QX_VIEW_DECL_DEF(name)                                                                     \
    const DialogDecl& Decl##name() {                                                               \
        static const DialogDecl decl = Build##name();                                              \
        return decl;                                                                               \
    }
#define QX_VIEW_DECL_PTR(name) &Decl##name(),

#define QX_VIEW_FAMILY_DIALOGS(family, LIST)                                                       \
    namespace views {                                                                              \
    LIST(QX_VIEW_DECL_DEF)                                                                         \
    namespace family {                                                                             \
    std::vector<const DialogDecl*> Dialogs() {                                                     \
        return {LIST(QX_VIEW_DECL_PTR)};                                                           \
    }                                                                                              \
    }                                                                                              \
    }
