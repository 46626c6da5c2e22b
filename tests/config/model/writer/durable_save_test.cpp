// A save that survives a power cut or a kill at any step: the temporaries
// are on the disk before they are renamed, each folder after its rename, in
// the order that leaves old or new copies whole; and every file a save makes
// is named by its record before it is made, so that the next start leaves
// nothing behind in either folder.
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "config/model/writer/commdat_writer.h"
#include "platform/base/testing.h"
#include "tests/config/model/loader/fixture.h"
#include "tests/config/model/writer/copy_steps.h"

namespace {

using Lines = std::vector<std::string>;
using plat::testing::DurableStep;

// The steps seen, each as "<step> <path>[ <to>]".
Lines seen;

void Record(DurableStep step, const std::string& path, const std::string& to) {
    const char* name = step == DurableStep::kSyncFile     ? "sync"
                       : step == DurableStep::kSyncFolder ? "syncdir"
                                                          : "rename";
    seen.push_back(std::string(name) + " " + path + (to.empty() ? "" : " " + to));
}

class DurableSaveTest : public ProjectFixture {
protected:
    void TearDown() override {
        plat::testing::SetDurableObserver(nullptr);
        ProjectFixture::TearDown();
    }
    // The folder's path as the save names it, with its closing slash.
    static std::string Folder(const plat::testing::TempDir& d) { return d.Path() + "/"; }
};

// `text` with each temporary's six unique characters taken out.
std::string WithoutUnique(std::string text) {
    for (const char* mark : {".new", ".old"})
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
            text.erase(at + 4, 6);
    return text;
}

TEST_F(DurableSaveTest, SyncsTheTemporariesThenEachFolderAfterItsRename) {
    Start(ExampleCommDat());
    ASSERT_TRUE(SaveCommDat()); // a second copy to replace
    seen.clear();
    plat::testing::SetDurableObserver(&Record);
    ASSERT_TRUE(SaveCommDat());
    plat::testing::SetDurableObserver(nullptr);
    Lines steps;
    for (const std::string& step : seen)
        steps.push_back(WithoutUnique(step));
    const std::string p = Folder(dir), s = Folder(second);
    EXPECT_EQ((Lines{
                  "syncdir " + p, // the record, naming the second copy's temporary before it is made
                  "sync " + s + "COMM.DAT.new",
                  "sync " + p + "COMM.DAT.new",
                  "syncdir " + p, // the record, naming the old second copy's second name
                  "syncdir " + s, // that name, made
                  "rename " + s + "COMM.DAT.new " + s + "COMM.DAT",
                  "syncdir " + s,
                  "rename " + p + "COMM.DAT.new " + p + "COMM.DAT",
                  "syncdir " + p,
                  "syncdir " + s, // the second name, gone before the record goes
              }),
              steps);
}

// The save dies as its n-th step (as seen through the platform layer)
// begins: the next start makes both copies one save's again, and leaves
// nothing in either folder.
int killAt = 0;
int stepsSeen = 0;

void KillAtStep(DurableStep, const std::string&, const std::string&) {
    if (++stepsSeen == killAt)
        _exit(0);
}

TEST_F(DurableSaveTest, AKillAtEveryStepLeavesNothingTheStartDoesNotClean) {
    Start(ExampleCommDat());
    ASSERT_TRUE(SaveCommDat());
    for (killAt = 1;; ++killAt) {
        SCOPED_TRACE("killed at step " + std::to_string(killAt));
        const std::string oldProject = ProjectCopy();
        Get<Etrame>("1.JBUS1.AUTO1.ETATS")->comment[0] = static_cast<char>('A' + killAt);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            stepsSeen = 0;
            plat::testing::SetDurableObserver(&KillAtStep);
            _exit(SaveCommDat() ? 2 : 1); // 2: the save ran to its end
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        ASSERT_TRUE(WIFEXITED(status)) << status;
        ASSERT_NE(1, WEXITSTATUS(status));
        vekStopProject();
        vekStartProject();
        EXPECT_EQ(Lines{}, qxtest::CopyLeftovers(dir.Path()));
        EXPECT_EQ(Lines{}, qxtest::CopyLeftovers(second.Path()));
        EXPECT_EQ("VERSION,1,0\r\n" + ProjectCopy(), SecondCopy());
        ASSERT_NE(nullptr, Get<Etrame>("1.JBUS1.AUTO1.ETATS"));
        if (WEXITSTATUS(status) == 2)
            break; // every step was killed once
        ASSERT_LT(killAt, 40);
    }
    EXPECT_EQ(11, killAt);
}

} // namespace
