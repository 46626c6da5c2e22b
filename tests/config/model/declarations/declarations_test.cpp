// Declarations and deletions on a hand-built tree.
#include <algorithm>

#include "config/model/declarations/declarations.h"
#include "tests/config/model/declarations/fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Environment 1: NET1 (210) with EQ1 (frames for each access-mode row) and
// EQ2 (no frames); NET2 (7) without equipment. Environment 2: NETX.
class DeclarationsTest : public TreeFixture {
protected:
    // The third argument of AddFrame is the frame number and the last four are the flags that
    // select the access mode. The mode noted beside each frame is the last field expected in its
    // OBJ line: FA, number 1 and mode 2, gives "FA,1,2". FE has no flag set and so stands for a
    // frame that cannot be declared.
    void SetUp() override {
        TreeFixture::SetUp();
        env = Add<Eenv>(&Tree().GetRoot(), "1");
        net1 = Add<Eres>(&env->GetChildren(), "NET1");
        net1->protocol = 210;
        eq1 = Add<Eeqt>(&net1->GetChildren(), "EQ1");
        fa = AddFrame(eq1, "FA", 1, 1, 1, 0, 0); // mode 2
        fb = AddFrame(eq1, "FB", 2, 1, 0, 1, 1); // mode 0
        fc = AddFrame(eq1, "FC", 3, 0, 0, 1, 1); // mode 1
        fd = AddFrame(eq1, "FD", 4, 0, 0, 0, 1); // mode 0
        fe = AddFrame(eq1, "FE", 5, 0, 0, 0, 0); // no mode
        eq2 = Add<Eeqt>(&net1->GetChildren(), "EQ2");
        net2 = Add<Eres>(&env->GetChildren(), "NET2");
        net2->protocol = 7;
        env2 = Add<Eenv>(&Tree().GetRoot(), "2");
        Add<Eres>(&env2->GetChildren(), "NETX");
    }
    // Shortcuts into the tree. After a test deletes a branch, its pointers must not be used; look
    // the node up by name with Tree().Get instead.
    Eenv *env, *env2;
    Eres *net1, *net2;
    Eeqt *eq1, *eq2;
    Etrame *fa, *fb, *fc, *fd, *fe;
};

// DeclareNetworks walks depth first, each network before its equipment and each equipment before
// its frames, but only announces the frames. DeclareFrames then makes a second pass that sends OBJ
// to the variable manager before FRAME to the manager. FE is announced in the first pass, but in
// the second it yields an error log entry and neither line. NETX never appears because it belongs
// to the second environment.
TEST_F(DeclarationsTest, DeclaresTheFirstEnvironmentInOrder) {
    kernel::testing::SetGblInt(19, 8); // no variables: keeps the journal short
    DeclareNetworks();
    DeclareFrames();
    EXPECT_EQ((Lines{"manager RES,1.NET1,210\\r\\n",
                     "eqtintf announce 1 0 1.NET1",
                     "manager EQT,1.NET1.EQ1\\r\\n",
                     "eqtintf announce 2 0 1.NET1.EQ1",
                     "eqtintf announce 3 0 1.NET1.EQ1.FA",
                     "eqtintf announce 3 0 1.NET1.EQ1.FB",
                     "eqtintf announce 3 0 1.NET1.EQ1.FC",
                     "eqtintf announce 3 0 1.NET1.EQ1.FD",
                     "eqtintf announce 3 0 1.NET1.EQ1.FE",
                     "manager EQT,1.NET1.EQ2\\r\\n",
                     "eqtintf announce 2 0 1.NET1.EQ2",
                     "manager RES,1.NET2,7\\r\\n",
                     "eqtintf announce 1 0 1.NET2",
                     "varmgr OBJ,1.NET1.EQ1.FA,1,2\\r\\n",
                     "manager FRAME,1.NET1.EQ1.FA,1\\r\\n",
                     "varmgr OBJ,1.NET1.EQ1.FB,2,0\\r\\n",
                     "manager FRAME,1.NET1.EQ1.FB,2\\r\\n",
                     "varmgr OBJ,1.NET1.EQ1.FC,3,1\\r\\n",
                     "manager FRAME,1.NET1.EQ1.FC,3\\r\\n",
                     "varmgr OBJ,1.NET1.EQ1.FD,4,0\\r\\n",
                     "manager FRAME,1.NET1.EQ1.FD,4\\r\\n",
                     "errlog 9000 60 \"Mode d'acc\\x8As incorrect sur la trame \" "
                     "\"1.NET1.EQ1.FE\""}),
              JournalLines());
    // The flag records that a variable was really created, so it stays 0 when variables are
    // switched off.
    EXPECT_EQ(0, net1->hasStateVar);
}

// The text is set on the network alone, yet it turns up as the description of the frame's
// variables. Indexes 6 and 8 depend on the order of creation, so a variable added to a network or
// an equipment shifts them.
TEST_F(DeclarationsTest, VariableCreationSetsTheFlags) {
    std::strcpy(net1->attrText1, "Reseau principal");
    DeclareNetworks();
    EXPECT_EQ(1, net1->hasStateVar);
    EXPECT_EQ(1, net1->hasWord1Var);
    EXPECT_EQ(1, fa->hasWord1Var);
    auto sysvars = journal::testing::Texts("sysvar");
    EXPECT_EQ("digital \"@System.NET1.EQ1.FA\" \"Reseau principal\" -1.7976931348623157e+308 "
              "1.7976931348623157e+308 132 0",
              sysvars[6]);
    EXPECT_EQ("analog \"@System.NET1.EQ1.FA.EtatComp\" \"Reseau principal\" 0 65535 132 0",
              sysvars[8]);
}

TEST_F(DeclarationsTest, DeletingANetworkSendsChildrenFirst) {
    DeclareNetworks();
    DeclareFrames();
    // Taking FB out by hand sets up a frame that is still in the tree but no longer declared. This
    // has to come before the journal is cleared, or its own line would be counted below.
    GvVarCfg(0, 0, "DOBJ,1.NET1.EQ1.FB\r\n", 0); // the variable manager no longer holds FB
    journal::testing::Clear();
    ComWindow& sel = *comContext->cfgcom;
    sel.curEnv = env;
    sel.netList = &env->GetChildren();
    sel.curNet = net1;
    DeleteNetworkNode(net1);
    Lines lines = JournalLines();
    Lines manager, removed;
    // Splits the journal by prefix and keeps the order within each group, since that order is what
    // the test checks.
    for (const auto& l : lines) {
        if (l.rfind("manager ", 0) == 0 || l.rfind("varmgr ", 0) == 0)
            manager.push_back(l);
        if (l.rfind("sysvar delete", 0) == 0)
            removed.push_back(l);
    }
    // Each frame goes DOBJ first, then DFRAME, and an equipment or network goes only after
    // everything below it. FB and FE are missing because the variable manager does not hold them:
    // FB was removed above and FE was never declared.
    EXPECT_EQ((Lines{"varmgr DOBJ,1.NET1.EQ1.FA\\r\\n", "manager DFRAME,1.NET1.EQ1.FA,1\\r\\n",
                     "varmgr DOBJ,1.NET1.EQ1.FC\\r\\n", "manager DFRAME,1.NET1.EQ1.FC,3\\r\\n",
                     "varmgr DOBJ,1.NET1.EQ1.FD\\r\\n", "manager DFRAME,1.NET1.EQ1.FD,4\\r\\n",
                     "manager DEQT,1.NET1.EQ1\\r\\n", "manager DEQT,1.NET1.EQ2\\r\\n",
                     "manager DRES,1.NET1\\r\\n"}),
              manager);
    // System variables are deleted for all five frames, FB and FE included: they were created by
    // DeclareNetworks and do not depend on the frame being declared.
    EXPECT_EQ((Lines{"sysvar delete SYSTEM.NET1.EQ1.FA", "sysvar delete SYSTEM.NET1.EQ1.FB",
                     "sysvar delete SYSTEM.NET1.EQ1.FC", "sysvar delete SYSTEM.NET1.EQ1.FD",
                     "sysvar delete SYSTEM.NET1.EQ1.FE", "sysvar delete SYSTEM.NET1.EQ1",
                     "sysvar delete SYSTEM.NET1.EQ2", "sysvar delete SYSTEM.NET1"}),
              removed);
    // The interface is told of a removal only for a frame that was still declared, so FA has one
    // line and FB none.
    EXPECT_EQ(0, std::count(lines.begin(), lines.end(), "eqtintf remove 3 0 1.NET1.EQ1.FB"));
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "eqtintf remove 3 0 1.NET1.EQ1.FA"));
    EXPECT_EQ(0, comContext->lienMemLists->lienList->GetNb());
    EXPECT_EQ(0, comContext->lienMemLists->memList->GetNb());
    EXPECT_EQ(nullptr, sel.curEqt);
    EXPECT_EQ(nullptr, sel.curFrame);
    // Looked up by name because net1 is gone by now; the neighbouring network must survive.
    EXPECT_EQ(nullptr, Tree().Get("1.NET1"));
    EXPECT_NE(nullptr, Tree().Get("1.NET2"));
}

// The selection points to environment 2 on purpose: the names sent must still begin with 1, and
// environment 2 must stay in the tree. No frame was declared here, so the manager gets no DFRAME
// line, while equipment and networks are still sent, children first.
TEST_F(DeclarationsTest, DeleteTreeNamesTheFirstEnvironmentWhateverTheSelection) {
    ComWindow& sel = *comContext->cfgcom;
    sel.curEnv = env2;
    sel.netList = &env2->GetChildren();
    DeleteTree();
    Lines manager = journal::testing::Texts("manager");
    EXPECT_EQ((Lines{"DEQT,1.NET1.EQ1\\r\\n", "DEQT,1.NET1.EQ2\\r\\n", "DRES,1.NET1\\r\\n",
                     "DRES,1.NET2\\r\\n"}),
              manager);
    EXPECT_EQ(nullptr, sel.curNet);
    EXPECT_EQ(nullptr, Tree().Get("1"));
    EXPECT_NE(nullptr, Tree().Get("2.NETX"));
    EXPECT_EQ(0, comContext->lienMemLists->lienList->GetNb());
}

} // namespace
