// A project folder that another host holds: the start is refused with an
// entry naming the folder, nothing is read, declared or written, and the
// exports that import or save refuse as on a closed project.
#include <cerrno>

#include "config/model/definitions/projectlock.h"
#include "config/model/import/cfgimport.h"
#include "config/model/import/onlineimport.h"
#include "config/model/writer/commdat_writer.h"
#include "tests/config/model/import/fixture.h"
#include "tests/config/model/writer/copy_steps.h"

namespace {

class ProjectLockTest : public ProjectFixture {
protected:
    // The example in both copies, and the WORK.DAT of the host that holds it.
    void HeldByAnotherHost() {
        const std::string example = std::string(QX_EXAMPLE_PROJECT) + "/COMM.DAT";
        ASSERT_TRUE(plat::CopyFile(example, ProjectCopy(), true));
        ASSERT_TRUE(plat::CopyFile(example, SecondCopy(), true));
        ASSERT_TRUE(plat::ReplaceWhole(ProjectDir() + "/WORK.DAT", ""));
        ASSERT_EQ(plat::FolderLock::Result::kLocked, other.TryLock(ProjectDir()));
        projectBefore = Read(ProjectCopy());
        secondBefore = Read(SecondCopy());
    }
    void ExpectNothingTouched() {
        EXPECT_EQ(projectBefore, Read(ProjectCopy()));
        EXPECT_EQ(secondBefore, Read(SecondCopy()));
        EXPECT_TRUE(plat::FileExists(ProjectDir() + "/WORK.DAT"));
        EXPECT_EQ(Lines{}, qxtest::CopyLeftovers(ProjectDir()));
        EXPECT_EQ(Lines{}, qxtest::CopyLeftovers(SecondDir()));
    }

    plat::FolderLock other; // the other host's lock
    std::string projectBefore, secondBefore;
};

TEST_F(ProjectLockTest, AStartOnAProjectInUseIsRefused) {
    HeldByAnotherHost();
    vekStartProject();
    EXPECT_EQ(Lines{"errlog 9000 60 \"" + std::string(kProjectInUseEntry) + "\" \"" + ProjectDir() +
                    "/\""},
              Journal("errlog"));
    EXPECT_EQ(Lines{}, Journal("manager"));
    EXPECT_EQ(Lines{}, Journal("varmgr"));
    EXPECT_EQ(Lines{}, Journal("shrdcfg"));
    EXPECT_EQ(0, comContext->arbre->arbre.GetRoot().GetNb());

    // The exports that would write refuse; the stop leaves the other host's
    // WORK.DAT.
    journal::testing::Clear();
    Message message;
    message.text = "MX_ONLINE_IMPORT\r\nDEQT,1.JBUS1.AUTO2\r\n";
    EXPECT_EQ(1, DoVEKCommand(&message));
    EXPECT_STREQ("ERROR", message.answer.c_str());
    EXPECT_EQ(-3, vekImportNewConfiguration(ProjectCopy().c_str()));
    vekStopProject();
    ExpectNothingTouched();
    EXPECT_EQ(Lines{}, Journal("manager"));

    // Once the other host lets go, the project starts.
    other.Unlock();
    journal::testing::Clear();
    vekStartProject();
    EXPECT_EQ(Lines{}, Journal("errlog"));
    EXPECT_NE(nullptr, comContext->arbre->arbre.Get("1.JBUS1.AUTO2"));
}

TEST_F(ProjectLockTest, TheStartedProjectHoldsItsFolderUntilItStops) {
    StartExample();
    plat::FolderLock second;
    EXPECT_EQ(plat::FolderLock::Result::kBusy, second.TryLock(ProjectDir()));
    // Started again by its own host, it stays held and loads.
    vekStartProject();
    EXPECT_EQ(Lines{}, Journal("errlog"));
    EXPECT_EQ(plat::FolderLock::Result::kBusy, second.TryLock(ProjectDir()));
    vekStopProject();
    EXPECT_EQ(plat::FolderLock::Result::kLocked, second.TryLock(ProjectDir()));
}

TEST_F(ProjectLockTest, ASaveOnASecondCopyFolderInUseFailsAtOnce) {
    StartExample();
    const std::string secondBefore = Read(SecondCopy());
    const std::string projectBefore = Read(ProjectCopy());
    plat::FolderLock other;
    ASSERT_EQ(plat::FolderLock::Result::kLocked, other.TryLock(SecondDir()));
    journal::testing::Clear();
    EXPECT_FALSE(SaveCommDat());
    EXPECT_EQ(secondBefore, Read(SecondCopy()));
    EXPECT_EQ(projectBefore, Read(ProjectCopy()));
    Lines errlog = Journal("errlog");
    ASSERT_FALSE(errlog.empty());
    EXPECT_NE(std::string::npos, errlog[0].find("\"" + SecondDir() + "/\"")) << errlog[0];
    other.Unlock();
    EXPECT_TRUE(SaveCommDat());
}

} // namespace
