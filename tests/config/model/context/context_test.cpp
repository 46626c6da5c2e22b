// The global context: construction, destruction, tables, forms and selection.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/library/allforms.h"
#include "config/library/forms.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "host/qxuiu/messages.h"
#include "host/qxuiu/testing.h"

namespace {

// Builds a ComContext against a small message table and checks what the constructor leaves in it:
// the form tables, the constant tables, the card names and an empty selection. The forms are
// counted through the global liveForms, so each test relies on the one before having destroyed its
// context. The last test takes the forms down and builds them again by hand to check that
// CreateForms respects a controller already in place.
class ContextTest : public ::testing::Test {
protected:
    // The messages must be in place before a test builds its context, because the constructor
    // copies their texts. The other card names are left out on purpose: a number without a text
    // reads as M followed by the number.
    void SetUp() override {
        qxuiu::testing::ClearMessages();
        qxuiu::testing::SetMessage(7070, "<Aucune selection en cours>");
        qxuiu::testing::SetMessage(12000, "Carte 1");
        qxuiu::testing::SetMessage(12058, "Carte trente au nom bien trop long pour tenir");
    }
    void TearDown() override { qxuiu::testing::ClearMessages(); }
};

// Counts the different objects in a table, skipping null slots. A result equal to the expected
// number of forms shows that no two slots share an object, which the destructor would otherwise
// delete twice.
template <class T, size_t N> size_t Distinct(T* const (&slots)[N]) {
    std::set<const void*> seen;
    for (T* slot : slots)
        if (slot)
            seen.insert(slot);
    return seen.size();
}

TEST_F(ContextTest, BuildsEveryFormOnceAndDeletesEachOnce) {
    ASSERT_EQ(0, liveForms);
    auto* context = new ComContext;
    EXPECT_EQ(19u, Distinct(context->resForms));
    EXPECT_EQ(38u, Distinct(context->eqtForms));
    EXPECT_EQ(19u, Distinct(context->trameForms));
    EXPECT_EQ(18u, Distinct(context->adrForms));
    EXPECT_EQ(19 + 38 + 19 + 18, liveForms);
    EXPECT_NE(nullptr, dynamic_cast<FRES*>(context->resForms[0]));
    EXPECT_NE(nullptr, dynamic_cast<FRES18*>(context->resForms[18]));
    EXPECT_NE(nullptr, dynamic_cast<FEQT37*>(context->eqtForms[37]));
    EXPECT_NE(nullptr, dynamic_cast<FTRAME14*>(context->trameForms[14]));
    // From slot 15 on, the class number runs one ahead of the index: slot 14 holds FTRAME14, but
    // slot 15 holds FTRAME16 and slot 18 holds FTRAME19.
    EXPECT_NE(nullptr, dynamic_cast<FTRAME16*>(context->trameForms[15]));
    EXPECT_NE(nullptr, dynamic_cast<FTRAME19*>(context->trameForms[18]));
    EXPECT_NE(nullptr, dynamic_cast<FADR17*>(context->adrForms[17]));
    ASSERT_NE(nullptr, context->cfgcom);
    EXPECT_NE(nullptr, context->cfgcarte);
    EXPECT_NE(nullptr, context->errorReporter);
    EXPECT_EQ(0, context->arbre->arbre.GetRoot().GetNb());
    delete context;
    // Anything but zero here means that a form was left alive or counted out twice.
    EXPECT_EQ(0, liveForms);
}

TEST_F(ContextTest, TablesHoldTheirValues) {
    ComContext context;
    EXPECT_EQ(19200, context.baudRates[10]);
    EXPECT_EQ(38400, context.baudRates[11]);
    EXPECT_STREQ("1.5", context.stopBits[2]);
    EXPECT_STREQ("B400", context.cardAddresses[4]); // no B000
    EXPECT_STREQ("D800", context.cardAddresses[12]);
    EXPECT_EQ(7, context.interrupts[3]);
    EXPECT_STREQ("2E0h", context.ioPorts[11]);
    EXPECT_STREQ("360h", context.ioPorts[16]);
    EXPECT_EQ(1u, context.itemBits[0]);
    EXPECT_EQ(32u, context.itemBits[4]);
    EXPECT_EQ(0u, context.itemBits[5]);
    EXPECT_EQ(10u, context.radixBase[1]);
    EXPECT_EQ(16u, context.radixBase[2]);
    EXPECT_STREQ("", context.cardNames[0]);
    // Card id n takes message 12000 + 2 * (n - 1): id 1 reads 12000, id 2 reads 12002 and id 30
    // reads 12058. Id 0 has an empty name.
    EXPECT_STREQ("Carte 1", context.cardNames[1]);
    EXPECT_STREQ("M12002", context.cardNames[2]);
    // Entry 30 is message 12058 cut to 30 characters, within its own field.
    EXPECT_STREQ("Carte trente au nom bien trop ", context.cardNames[30]);
    EXPECT_EQ(0, context.modified);
    EXPECT_EQ(0, context.interactive);
    EXPECT_EQ(0, context.errorCount);
    EXPECT_EQ(uiuGetMainWnd(), context.mainWnd);
    EXPECT_EQ(0u, context.prmOptions->cardListCount);
}

TEST_F(ContextTest, SelectionNamesHoldTheNoSelectionText) {
    ComContext context;
    ComWindow& selection = *context.cfgcom;
    // Each name is the 27-character text of message 7070 cut to its own field: 21 characters here,
    // then 8, 12 and 20. Changing a field's size changes the expected text.
    EXPECT_STREQ("<Aucune selection en ", selection.selEnvName);
    EXPECT_STREQ("<Aucune ", selection.selNetName);
    EXPECT_STREQ("<Aucune sele", selection.selEqtName);
    EXPECT_STREQ("<Aucune selection en", selection.selFrameName);
    EXPECT_EQ(nullptr, selection.curEnv);
    EXPECT_EQ(nullptr, selection.curNet);
    EXPECT_EQ(nullptr, selection.curEqt);
    EXPECT_EQ(nullptr, selection.curFrame);
    EXPECT_EQ(nullptr, selection.netList);
}

// CreateForms must not replace a controller that is already set, yet it still has to build all 94
// forms.
TEST_F(ContextTest, ExistingControllerIsKept) {
    ComContext context;
    DeleteForms(context);
    EXPECT_EQ(0, liveForms);
    EXPECT_EQ(nullptr, context.resForms[0]);
    auto* mine = new CFGCOM;
    context.cfgcom = mine;
    CreateForms(context);
    EXPECT_EQ(mine, context.cfgcom);
    EXPECT_EQ(19 + 38 + 19 + 18, liveForms);
}

} // namespace
