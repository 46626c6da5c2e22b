// The shared configuration's access object and the stand-in's operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/journal/testing.h"
#include "host/qxShrdCfg/qxshrdcfg.h"
#include "host/qxShrdCfg/testing.h"
#include "host/qxkrnl/testing.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"

namespace {

using Lines = std::vector<std::string>;

class ShrdCfgTest : public ::testing::Test {
protected:
    void SetUp() override {
        kernel::testing::Reset();
        kernel::testing::SetDir(kDirProject, dir.Path());
        CreateSharedConfiguration(nullptr);
        qxshrdcfg::testing::ResetLockErrors();
        journal::testing::Clear();
    }
    void TearDown() override {
        DeleteSharedConfiguration(nullptr, true);
        kernel::testing::Reset();
    }
    static CMoxlineConfiguration& S() { return *GetConfigStructure(); }
    // NET1 (EQ1 with F1, F2), NET2 (flagged) with EQ2 (F3).
    static void LoadSmallTree(CMoxlineConfigurationAccess& a) {
        a.SetNetwork("NETWORK,0,1,NET1,210,x,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\"c\"\r\n");
        a.SetEquipment("EQT,0,1,1,EQ1,3,T\r\n");
        a.SetFrame("FRAME,0,1,1,1,F1,2\r\n");
        a.SetFrame("FRAME,0,1,1,2,F2,2\r\n");
        a.SetNetwork("NETWORK,0,2,NET2,210,x,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,\"c\"\r\n");
        a.SetEquipment("EQT,0,2,1,EQ2,3,T\r\n");
        a.SetFrame("FRAME,0,2,1,1,F3,2\r\n");
    }
    plat::testing::TempDir dir;
};

TEST_F(ShrdCfgTest, NestedWritersTakeTheLockOnce) {
    {
        CMoxlineConfigurationAccess outer(2);
        EXPECT_EQ(2, outer.mode);
        {
            CMoxlineConfigurationAccess inner(2);
            EXPECT_EQ(2, inner.mode);
            EXPECT_EQ(2, S().GetWriterCount());
        }
        EXPECT_EQ(1, S().GetWriterCount());
        EXPECT_TRUE(S().IsWriterActive());
        CMoxlineConfigurationAccess reader(1);
        EXPECT_EQ(1, reader.mode);
        EXPECT_EQ(0, reader.readerLocked);
        EXPECT_EQ(0, S().lock.GetReaderCount());
        reader.Unlock();
        EXPECT_EQ(1, S().GetWriterCount());
    }
    EXPECT_EQ(0, S().GetWriterCount());
    EXPECT_FALSE(S().IsWriterActive());
    CMoxlineConfigurationAccess reader(1);
    EXPECT_EQ(1, reader.readerLocked);
    EXPECT_EQ(1, S().lock.GetReaderCount());
    reader.Unlock();
    EXPECT_EQ(0, S().lock.GetReaderCount());
    reader.Unlock(); // a released access releases nothing more
    EXPECT_EQ(0, reader.mode);
}

TEST_F(ShrdCfgTest, EmptySlotHoldsNothing) {
    ASSERT_TRUE(DeleteSharedConfiguration(nullptr, false));
    EXPECT_EQ(nullptr, GetConfigStructure());
    CMoxlineConfigurationAccess writer(2), reader(1);
    EXPECT_EQ(0, writer.mode);
    EXPECT_EQ(0, reader.mode);
    writer.Unlock();
    EXPECT_FALSE(DeleteSharedConfiguration(nullptr, false));
    CreateSharedConfiguration(nullptr);
}

TEST_F(ShrdCfgTest, ReplacesAndRemovesByFullName) {
    CMoxlineConfigurationAccess a(2);
    LoadSmallTree(a);
    a.SetFrame("FRAME,0,1,1,1,F1,4\r\n");  // replaced in place
    a.SetFrame("FRAME2,0,1,1,3,F9,4\r\n"); // the second form adds
    EXPECT_EQ((Lines{"NETWORK,0,1,NET1,210,x,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\"c\"",
                     "EQT,0,1,1,EQ1,3,T", "FRAME,0,1,1,1,F1,4", "FRAME,0,1,1,2,F2,2",
                     "FRAME2,0,1,1,3,F9,4",
                     "NETWORK,0,2,NET2,210,x,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,\"c\"",
                     "EQT,0,2,1,EQ2,3,T", "FRAME,0,2,1,1,F3,2"}),
              qxshrdcfg::testing::HeldLines());
    EXPECT_TRUE(a.IsFrameExist("1.NET1.EQ1.F2"));
    EXPECT_FALSE(a.IsFrameExist("1.NET1.EQ1.F3"));
    a.RemoveFrameFromAd("DFRAME,1.NET1.EQ1.F2,2\r\n");
    EXPECT_FALSE(a.IsFrameExist("1.NET1.EQ1.F2"));
    a.RemoveNetworkFromAd("DNETWORK,1.NET2\r\n");
    EXPECT_FALSE(a.IsFrameExist("1.NET2.EQ2.F3"));
    a.RemoveEquipmentFromAd("DEQT,1.NET1.EQ1\r\n");
    EXPECT_EQ((Lines{"NETWORK,0,1,NET1,210,x,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\"c\""}),
              qxshrdcfg::testing::HeldLines());
    a.Reset();
    EXPECT_TRUE(qxshrdcfg::testing::HeldLines().empty());
    EXPECT_EQ(0, qxshrdcfg::testing::LockErrors());
}

// An equipment line goes to the first network of its number, as the
// networks stand when it comes: after a network is added, renumbered or
// removed.
TEST_F(ShrdCfgTest, EquipmentGoesToTheFirstNetworkOfItsNumber) {
    CMoxlineConfigurationAccess a(2);
    a.SetNetwork("NETWORK,0,5,NA\r\n");
    a.SetNetwork("NETWORK,0,5,NB\r\n");
    a.SetEquipment("EQT,0,5,1,E1\r\n"); // NA, the first of number 5
    a.SetNetwork("NETWORK,0,6,NA\r\n"); // NA renumbered: NB is the first of 5
    a.SetEquipment("EQT,0,5,2,E2\r\n");
    a.SetEquipment("EQT,0,6,3,E3\r\n");
    a.RemoveNetworkFromAd("DNETWORK,1.NA\r\n");
    a.SetNetwork("NETWORK,0,6,NC\r\n");
    a.SetEquipment("EQT,0,6,4,E4\r\n");               // NC, now the only network of 6
    EXPECT_EQ(0, a.SetEquipment("EQT,0,7,5,E5\r\n")); // no network of 7
    EXPECT_EQ((Lines{"NETWORK,0,5,NB", "EQT,0,5,2,E2", "NETWORK,0,6,NC", "EQT,0,6,4,E4"}),
              qxshrdcfg::testing::HeldLines());
}

TEST_F(ShrdCfgTest, SavesBothSplitsWithTheProjectBoardLine) {
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("COMM.DAT"), "VERSION,1,0\r\nBOARD,0,ENV,5,0,0,0,0,,"
                                                         ",0,0,\"b\"\r\nNETWORK,old\r\n"));
    CMoxlineConfigurationAccess a(2);
    LoadSmallTree(a);
    ASSERT_TRUE(a.Save(dir.File("copy.dat"), false));
    std::string copy;
    plat::ReadWholeFile(dir.File("copy.dat"), copy);
    EXPECT_EQ("VERSION,1,0\r\nBOARD,0,ENV,5,0,0,0,0,,,0,0,\"b\"\r\n"
              "NETWORK,0,1,NET1,210,x,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\"c\"\r\n"
              "EQT,0,1,1,EQ1,3,T\r\nFRAME,0,1,1,1,F1,2\r\nFRAME,0,1,1,2,F2,2\r\n"
              "EQT,0,2,1,EQ2,3,T\r\nFRAME,0,2,1,1,F3,2\r\n",
              copy);
    ASSERT_TRUE(a.Save(dir.File("COMM.DAT"), true));
    std::string project;
    plat::ReadWholeFile(dir.File("COMM.DAT"), project);
    EXPECT_EQ(0u, project.find("BOARD,0,ENV,5"));
    EXPECT_NE(std::string::npos, project.find("NETWORK,0,2,NET2"));
    EXPECT_EQ(std::string::npos, project.find("VERSION"));
    // A directory that cannot be written: failure, the old file whole.
    EXPECT_FALSE(a.Save(dir.File("missing/COMM.DAT"), true));
    EXPECT_EQ(0, qxshrdcfg::testing::LockErrors());
    auto texts = journal::testing::Texts("shrdcfg");
    EXPECT_EQ("Save 0 " + dir.File("copy.dat"), texts[texts.size() - 3]);
}

TEST_F(ShrdCfgTest, LockCheckRecordsCallsWithoutTheLock) {
    {
        CMoxlineConfigurationAccess reader(1);
        reader.SetNetwork("NETWORK,0,1,NET1\r\n");
        EXPECT_FALSE(reader.IsFrameExist("1.NET1.EQ1.F1"));
    }
    CMoxlineConfigurationAccess none(1);
    none.Unlock();
    none.IsFrameExist("1.NET1.EQ1.F1");
    EXPECT_EQ(2, qxshrdcfg::testing::LockErrors());
    EXPECT_EQ((Lines{"lockerror SetNetwork", "SetNetwork NETWORK,0,1,NET1\\r\\n",
                     "lockerror IsFrameExist"}),
              journal::testing::Texts("shrdcfg"));
}

TEST_F(ShrdCfgTest, CommandLinesGoToTheManager) {
    CMoxlineConfigurationAccess::InvokeEqtCfg(0, 0, "RES,1.NET1,210\r\n");
    CMoxlineConfigurationAccess::InvokeEqtCfg(7, 0, "MODIFY,1,1.NET1,3,x,0\r\n");
    EXPECT_EQ("manager RES,1.NET1,210\\r\\n\nmanager [7] MODIFY,1,1.NET1,3,x,0\\r\\n\n",
              journal::testing::Text());
}

} // namespace
