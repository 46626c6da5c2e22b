// The library and project life cycle through the exports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/library/allforms.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/lifecycle/lifecycle.h"
#include "examples/defbuilder/defbuilder.h"
#include "host/journal/testing.h"
#include "host/qxShrdCfg/qxshrdcfg.h"
#include "host/qxShrdCfg/testing.h"
#include "host/qxkrnl/testing.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"
#include "tests/config/model/recording_window.h"

namespace {

using Lines = std::vector<std::string>;

// Drives the library through init, project start, project stop and end, and checks after each step
// what exists, what was emptied and what was logged. The host's kernel, journal and shared
// configuration are observed through their testing helpers, and each test has its own temporary
// folder. The tests also call exports out of order, such as before init or after the shared
// structure is gone, where they must do nothing or log an error. Most checks read the global
// comContext, which exists only between init and end.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        kernel::testing::Reset();
        // Project and definitions share one folder. It gets the two definition files but no
        // COMM.DAT, so a start here has no project file to load.
        kernel::testing::SetDir(kDirProject, dir.Path());
        kernel::testing::SetDir(kDirDefinitions, dir.Path());
        // The example project's definition files, so that a project opens.
        std::string error;
        ASSERT_TRUE(defbuilder::BuildFile(std::string(QX_EXAMPLE_PROJECT) + "/conflyn.txt",
                                          dir.File("CONFLYN.DAT"), error))
            << error;
        ASSERT_TRUE(plat::CopyFile(std::string(QX_EXAMPLE_PROJECT) + "/CONFLYN.PRM",
                                   dir.File("CONFLYN.PRM"), true));
        qxshrdcfg::testing::ResetLockErrors();
        journal::testing::Clear();
    }
    void TearDown() override {
        // Runs even when a test has already ended the library, so a second vekStaticEnd must be
        // harmless. It comes before the kernel reset, so the library ends with its folders still
        // set.
        vekStaticEnd();
        kernel::testing::Reset();
    }
    plat::testing::TempDir dir;
};

TEST_F(LifecycleTest, PassesThroughTheFourStates) {
    EXPECT_EQ(nullptr, comContext);
    EXPECT_EQ(nullptr, vekGetArbreCom());
    vekStaticInit();
    ASSERT_NE(nullptr, comContext);
    ASSERT_NE(nullptr, GetConfigStructure());
    EXPECT_EQ(&comContext->arbre->arbre, vekGetArbreCom());
    EXPECT_EQ(&comContext->arbre->arbre.GetRoot(), comContext->cfgcom->envList);
    // The order counts: the shared structure is prepared before the definitions are loaded into
    // it.
    EXPECT_EQ((Lines{"shrdcfg Prepare", "shrdcfg LoadConfLyn"}), [] {
        Lines lines;
        for (auto& e : journal::testing::Events())
            lines.push_back(e.Line());
        return lines;
    }());
    // Init must leave no writer registered on the shared structure.
    EXPECT_EQ(0, GetConfigStructure()->GetWriterCount());

    journal::testing::Clear();
    vekStartProject();
    // A second start without a stop between is allowed and does the whole work again, hence the
    // two identical pairs of events expected below.
    vekStartProject();
    EXPECT_EQ("shrdcfg Reset\nmanager VALIDCFGCOM\\r\\n\n"
              "shrdcfg Reset\nmanager VALIDCFGCOM\\r\\n\n",
              journal::testing::Text());

    // A project tree, then stop: everything goes, the root list stays.
    auto* env = new Eenv;
    env->eaName = "1";
    comContext->arbre->arbre.LinkEltEnd(env, &comContext->arbre->arbre.GetRoot());
    auto* net = new Eres;
    net->eaName = "NET1";
    comContext->arbre->arbre.LinkEltEnd(net, &env->GetChildren());
    auto* eqt = new Eeqt;
    eqt->eaName = "EQ1";
    eqt->redPaths.resize(2);
    eqt->nbRedPaths = 2;
    comContext->arbre->arbre.LinkEltEnd(eqt, &net->GetChildren());
    comContext->lienMemLists->lienList->LinkEnd(new Elien);
    comContext->networkLines->LinkEnd(new CHAINE("NETWORK,0,1,NET1"));
    // These three point into the tree built above. The stop empties that tree, so it must also set
    // them to null or they would dangle.
    comContext->cfgcom->curEnv = env;
    comContext->cfgcom->curNet = net;
    comContext->cfgcom->netList = &env->GetChildren();
    vekStopProject();
    EXPECT_EQ(0, comContext->arbre->arbre.GetRoot().GetNb());
    EXPECT_EQ(0, comContext->lienMemLists->lienList->GetNb());
    EXPECT_EQ(0, comContext->networkLines->GetNb());
    EXPECT_EQ(nullptr, comContext->cfgcom->curEnv);
    EXPECT_EQ(nullptr, comContext->cfgcom->curNet);
    EXPECT_EQ(nullptr, comContext->cfgcom->netList);
    // Unlike the other pointers, envList is not cleared: it refers to the root list itself, which
    // lives as long as the context.
    EXPECT_EQ(&comContext->arbre->arbre.GetRoot(), comContext->cfgcom->envList);

    vekStaticEnd();
    EXPECT_EQ(nullptr, comContext);
    EXPECT_EQ(nullptr, GetConfigStructure());
    EXPECT_EQ(nullptr, vekGetArbreCom());
    EXPECT_EQ(0, liveForms);
    EXPECT_EQ(0, qxshrdcfg::testing::LockErrors());
}

TEST_F(LifecycleTest, ResetOnReloadForgetsLinesOfTheLastLoad) {
    vekStaticInit();
    {
        // The inner block destroys the access object before the project starts, so the start does
        // not run while it is still open.
        CMoxlineConfigurationAccess access(2);
        access.SetNetwork("NETWORK,0,1,GONE\r\n");
    }
    vekStartProject();
    EXPECT_TRUE(qxshrdcfg::testing::HeldLines().empty());
}

TEST_F(LifecycleTest, EditorEntriesDoNothingBeforeInitAndReachTheControllerAfter) {
    CWnd parent;
    // The calls before init have no context to work on; getting through them without a crash is
    // the check.
    vekConfigureEQT(&parent);
    vekConfigureEQT(parent.GetSafeHwnd());
    vekUpdateFlowTuning();
    vekStartProject();
    vekStopProject();
    vekStaticInit();
    RecordingWindow& window = InstallRecordingWindow();
    vekConfigureEQT(&parent);
    vekConfigureEQT(parent.GetSafeHwnd());
    vekUpdateFlowTuning();
    // Both overloads, by window object and by handle, must arrive as Configure. The list holds
    // just the three calls made after the window was installed.
    EXPECT_EQ((Lines{"Configure", "Configure", "UpdateFlowTuning"}), window.calls);
}

TEST_F(LifecycleTest, FrameExportsReadTheMemoryDescriptor) {
    EXPECT_EQ(6u, vekGetNbFrameFormat());
    Etrame frame;
    Emem memory;
    memory.dataType = 2;
    memory.nbWords = 10;
    EXPECT_EQ(0, vekGetFrameDataType(&frame)); // no descriptor
    EXPECT_EQ(0, vekGetFrameDataSize(&frame));
    frame.memPtr = &memory;
    EXPECT_EQ(2, vekGetFrameDataType(&frame));
    // The size is in bytes: 10 words of 2 bytes give 20.
    EXPECT_EQ(20, vekGetFrameDataSize(&frame));
    Eeqt notAFrame;
    // An element of another kind gives 0, as does a null pointer, so callers may pass any tree
    // element.
    EXPECT_EQ(0, vekGetFrameDataType(&notAFrame));
    EXPECT_EQ(0, vekGetFrameDataSize(&notAFrame));
    EXPECT_EQ(0, vekGetFrameDataType(nullptr));
    EXPECT_EQ(0, vekGetFrameDataSize(nullptr));
}

TEST_F(LifecycleTest, EndWithoutSharedStructureStillDeletesTheContext) {
    vekStaticInit();
    // Takes the shared structure away while the context still exists, a state the normal order of
    // calls doesn't reach.
    DeleteSharedConfiguration(nullptr, true);
    journal::testing::Clear();
    vekStartProject(); // reset skipped, logged
    // Exactly one error is logged and no shared configuration event follows, which shows the reset
    // was skipped rather than tried.
    EXPECT_EQ(1u, journal::testing::Texts("errlog").size());
    EXPECT_TRUE(journal::testing::Texts("shrdcfg").empty());
    vekStaticEnd();
    EXPECT_EQ(nullptr, comContext);
}

} // namespace
