/*
 * Builds and destroys the form objects a ComContext points to, and registers both operations as
 * hooks so that other layers can call them without knowing the form classes. A static initialiser
 * installs the editor and fills formHooks at load time; no form exists until CreateForms runs on a
 * context. The context owns the objects through its slots, and DeleteForms frees and nulls them,
 * which makes a later CreateForms possible. A slot may be null after creation, so its users have
 * to test it.
 */
#include "config/library/forms.h"

#include <new>

#include "config/editor/install.h"
#include "config/library/allforms.h"
#include "config/model/context/context.h"
#include "config/model/context/formhooks.h"

// The form instances: one of every class, in class-number order.
namespace {

// An instance that cannot be allocated leaves its slot null.
template <class T> T* Make() {
    // The nothrow form turns only a failed allocation of the object into null; an exception thrown
    // by T's constructor still reaches the caller of CreateForms.
    return new (std::nothrow) T;
}

} // namespace

void CreateForms(ComContext& context) {
    // A main controller already in place is kept. The slots below are overwritten without being
    // freed, so on a context that has its forms, DeleteForms must come first.
    if (context.cfgcom == nullptr)
        context.cfgcom = Make<CFGCOM>();
    context.cfgcarte = Make<CFGCARTE>();
    context.resForms[0] = Make<FRES>();
    context.resForms[1] = Make<FRES1>();
    context.resForms[2] = Make<FRES2>();
    context.resForms[3] = Make<FRES3>();
    context.resForms[4] = Make<FRES4>();
    context.resForms[5] = Make<FRES5>();
    context.resForms[6] = Make<FRES6>();
    context.resForms[7] = Make<FRES7>();
    context.resForms[8] = Make<FRES8>();
    context.resForms[9] = Make<FRES9>();
    context.resForms[10] = Make<FRES10>();
    context.resForms[11] = Make<FRES11>();
    context.resForms[12] = Make<FRES12>();
    context.resForms[13] = Make<FRES13>();
    context.resForms[14] = Make<FRES14>();
    context.resForms[15] = Make<FRES15>();
    context.resForms[16] = Make<FRES16>();
    context.resForms[17] = Make<FRES17>();
    context.resForms[18] = Make<FRES18>();
    // Slot and class number agree in this family, from FEQT in slot 0 to FEQT37 in slot 37.
    context.eqtForms[0] = Make<FEQT>();
    context.eqtForms[1] = Make<FEQT1>();
    context.eqtForms[2] = Make<FEQT2>();
    context.eqtForms[3] = Make<FEQT3>();
    context.eqtForms[4] = Make<FEQT4>();
    context.eqtForms[5] = Make<FEQT5>();
    context.eqtForms[6] = Make<FEQT6>();
    context.eqtForms[7] = Make<FEQT7>();
    context.eqtForms[8] = Make<FEQT8>();
    context.eqtForms[9] = Make<FEQT9>();
    context.eqtForms[10] = Make<FEQT10>();
    context.eqtForms[11] = Make<FEQT11>();
    context.eqtForms[12] = Make<FEQT12>();
    context.eqtForms[13] = Make<FEQT13>();
    context.eqtForms[14] = Make<FEQT14>();
    context.eqtForms[15] = Make<FEQT15>();
    context.eqtForms[16] = Make<FEQT16>();
    context.eqtForms[17] = Make<FEQT17>();
    context.eqtForms[18] = Make<FEQT18>();
    context.eqtForms[19] = Make<FEQT19>();
    context.eqtForms[20] = Make<FEQT20>();
    context.eqtForms[21] = Make<FEQT21>();
    context.eqtForms[22] = Make<FEQT22>();
    context.eqtForms[23] = Make<FEQT23>();
    context.eqtForms[24] = Make<FEQT24>();
    context.eqtForms[25] = Make<FEQT25>();
    context.eqtForms[26] = Make<FEQT26>();
    context.eqtForms[27] = Make<FEQT27>();
    context.eqtForms[28] = Make<FEQT28>();
    context.eqtForms[29] = Make<FEQT29>();
    context.eqtForms[30] = Make<FEQT30>();
    context.eqtForms[31] = Make<FEQT31>();
    context.eqtForms[32] = Make<FEQT32>();
    context.eqtForms[33] = Make<FEQT33>();
    context.eqtForms[34] = Make<FEQT34>();
    context.eqtForms[35] = Make<FEQT35>();
    context.eqtForms[36] = Make<FEQT36>();
    context.eqtForms[37] = Make<FEQT37>();
    context.trameForms[0] = Make<FTRAME>();
    context.trameForms[1] = Make<FTRAME1>();
    context.trameForms[2] = Make<FTRAME2>();
    context.trameForms[3] = Make<FTRAME3>();
    context.trameForms[4] = Make<FTRAME4>();
    context.trameForms[5] = Make<FTRAME5>();
    context.trameForms[6] = Make<FTRAME6>();
    context.trameForms[7] = Make<FTRAME7>();
    context.trameForms[8] = Make<FTRAME8>();
    context.trameForms[9] = Make<FTRAME9>();
    context.trameForms[10] = Make<FTRAME10>();
    context.trameForms[11] = Make<FTRAME11>();
    context.trameForms[12] = Make<FTRAME12>();
    context.trameForms[13] = Make<FTRAME13>();
    context.trameForms[14] = Make<FTRAME14>();
    // The numbering skips from FTRAME14 to FTRAME16, so from here on the slot is one below the
    // class number: FTRAME16 sits in slot 15 and FTRAME19 in slot 18. Code that picks a frame form
    // by number has to allow for this shift.
    context.trameForms[15] = Make<FTRAME16>();
    context.trameForms[16] = Make<FTRAME17>();
    context.trameForms[17] = Make<FTRAME18>();
    context.trameForms[18] = Make<FTRAME19>();
    context.adrForms[0] = Make<FADR>();
    context.adrForms[1] = Make<FADR1>();
    context.adrForms[2] = Make<FADR2>();
    context.adrForms[3] = Make<FADR3>();
    context.adrForms[4] = Make<FADR4>();
    context.adrForms[5] = Make<FADR5>();
    context.adrForms[6] = Make<FADR6>();
    context.adrForms[7] = Make<FADR7>();
    context.adrForms[8] = Make<FADR8>();
    context.adrForms[9] = Make<FADR9>();
    context.adrForms[10] = Make<FADR10>();
    context.adrForms[11] = Make<FADR11>();
    context.adrForms[12] = Make<FADR12>();
    context.adrForms[13] = Make<FADR13>();
    context.adrForms[14] = Make<FADR14>();
    context.adrForms[15] = Make<FADR15>();
    context.adrForms[16] = Make<FADR16>();
    context.adrForms[17] = Make<FADR17>();
}

namespace {

// The array is taken by reference so that its size is deduced and a family that grows needs no
// change here. Slots left null by a failed allocation are harmless to delete. Objects of several
// classes go through one slot type, which therefore needs a virtual destructor.
template <class T, size_t N> void DeleteAll(T* (&slots)[N]) {
    for (T*& slot : slots) {
        delete slot;
        slot = nullptr;
    }
}

} // namespace

void DeleteForms(ComContext& context) {
    // Frees whatever controller the slot holds, including one that CreateForms found already
    // there; nulling it lets the next CreateForms make a new one, and makes a second DeleteForms
    // do nothing.
    delete context.cfgcom;
    context.cfgcom = nullptr;
    delete context.cfgcarte;
    context.cfgcarte = nullptr;
    DeleteAll(context.resForms);
    DeleteAll(context.eqtForms);
    DeleteAll(context.trameForms);
    DeleteAll(context.adrForms);
}

namespace {

// Put in place when the library is loaded, before any context is built.
const bool installed = [] {
    // This runs during static initialisation, whose order between units is not fixed: formHooks
    // must need no run-time initialisation of its own, or that could later wipe the pointers set
    // here.
    InstallEditor();
    formHooks.createForms = &CreateForms;
    formHooks.deleteForms = &DeleteForms;
    // The value only gives the constant something to be initialised with; the work is in the calls
    // above.
    return true;
}();

} // namespace
