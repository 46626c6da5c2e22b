/*
 * Collects the dialogs of all families into one list. The family names stand once in an X-macro,
 * expanded first to declare each family's Dialogs() and then to call it, so adding a family takes
 * one line here and a definition in its own folder.
 */
#include "config/views/dialogs.h"

// The families of dialogs, one line each: a family `f` defines
// views::f::Dialogs() with QX_VIEW_FAMILY_DIALOGS (config/views/viewclass.h).
#define QX_VIEW_FAMILIES(X)                                                                        \
    X(res)                                                                                         \
    X(eqt)                                                                                         \
    X(trame)                                                                                       \
    X(level)                                                                                       \
    X(cfgcom)                                                                                      \
    X(adr)                                                                                         \
    X(cfgcarte)

namespace views {

// Declaring the functions here spares including the families' headers; a listed family that
// defines no Dialogs() fails at link time.
#define QX_VIEW_FAMILY_LIST(family)                                                                \
    namespace family {                                                                             \
    std::vector<const DialogDecl*> Dialogs();                                                      \
    }
QX_VIEW_FAMILIES(QX_VIEW_FAMILY_LIST)
#undef QX_VIEW_FAMILY_LIST

std::vector<const DialogDecl*> AllDialogs() {
    std::vector<const DialogDecl*> all;
// Becomes one loop per family, so the order of QX_VIEW_FAMILIES is the order of the result: res
// first, cfgcarte last. Only pointers are gathered; the declarations stay with their families.
#define QX_VIEW_FAMILY_GATHER(family)                                                              \
    for (const DialogDecl* decl : family::Dialogs())                                               \
        all.push_back(decl);
    QX_VIEW_FAMILIES(QX_VIEW_FAMILY_GATHER)
#undef QX_VIEW_FAMILY_GATHER
    return all;
}

} // namespace views
