// A save killed on the way (in a child process, at one of its steps) is
// finished or undone by the next start: both copies are whole and of one
// save, the leftovers are gone and one error-log entry says which was done.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "config/model/writer/commdat_writer.h"
#include "tests/case_names.h"
#include "tests/config/model/loader/fixture.h"
#include "tests/config/model/writer/copy_steps.h"

namespace {

using Lines = std::vector<std::string>;

struct KillCase {
    const char* name;
    CopyStep step; // the save dies as this step would begin
    bool finished; // the start finishes the save, else undoes it
};

void PrintTo(const KillCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "step", static_cast<int>(c.step), "finished",
                        c.finished);
}

CopyStep killedAt = CopyStep::kRenameProject;

int KillAtStep(CopyStep step) {
    if (step == killedAt)
        _exit(0);
    return 0;
}

class InterruptedSaveTest : public ProjectFixture, public ::testing::WithParamInterface<KillCase> {
protected:
    // Saves the tree in a child process that dies at the case's step.
    void SaveKilled() {
        killedAt = GetParam().step;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SetCopyStepHook(&KillAtStep);
            SaveCommDat();
            _exit(1); // the step never came
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
};

TEST_P(InterruptedSaveTest, TheNextStartMakesBothCopiesOneSaveAgain) {
    const KillCase& c = GetParam();
    Start(ExampleCommDat());
    ASSERT_TRUE(SaveCommDat());
    const std::string oldProject = ProjectCopy();
    const std::string oldSecond = SecondCopy();
    Get<Etrame>("1.JBUS1.AUTO1.ETATS")->comment[0] = 'X';
    SaveKilled();
    ASSERT_FALSE(qxtest::CopyLeftovers(dir.Path()).empty());

    vekStopProject();
    journal::testing::Clear();
    vekStartProject();
    Lines errlog = Channel("errlog");
    ASSERT_EQ(1u, errlog.size()) << ::testing::PrintToString(errlog);
    const std::string said =
        c.finished ? "sauvegarde interrompue termin\\x82e" : "sauvegarde interrompue annul\\x82e";
    EXPECT_NE(std::string::npos, errlog[0].find(said)) << errlog[0];
    EXPECT_NE(std::string::npos, errlog[0].find("\"" + dir.File("COMM.DAT") + "\"")) << errlog[0];
    EXPECT_EQ(Lines{}, qxtest::CopyLeftovers(dir.Path()));
    EXPECT_EQ(Lines{}, qxtest::CopyLeftovers(second.Path()));
    const std::string project = ProjectCopy();
    EXPECT_EQ("VERSION,1,0\r\n" + project, SecondCopy());
    if (c.finished) {
        EXPECT_NE(oldProject, project);
        EXPECT_EQ('X', Get<Etrame>("1.JBUS1.AUTO1.ETATS")->comment[0]);
    } else {
        EXPECT_EQ(oldProject, project);
        EXPECT_EQ(oldSecond, SecondCopy());
    }

    // Nothing is left for a later start to do.
    vekStopProject();
    journal::testing::Clear();
    vekStartProject();
    EXPECT_EQ(Lines{}, Channel("errlog"));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, InterruptedSaveTest,
    ::testing::Values(KillCase{"WhileWritingTheTemporaries", CopyStep::kCreateSecondTemp, false},
                      KillCase{"BeforeTheFirstRename", CopyStep::kRenameSecond, false},
                      KillCase{"BetweenTheTwoRenames", CopyStep::kRenameProject, true}),
    [](const auto& info) { return std::string(info.param.name); });

class StaleTemporariesTest : public ProjectFixture {};

// Temporaries of killed saves that no record names (a save killed before
// its record was written) are removed from the project folder at the start;
// files of other names stay.
TEST_F(StaleTemporariesTest, AreRemovedAtTheStart) {
    WriteProject(ExampleCommDat());
    const Lines stale{"COMM.DAT.newAb12Cd", "COMM.DAT.newAb12Cd.tmpEf34Gh", "COMM.DAT.oldIj56Kl",
                      "COMM.DAT.save.tmpMn78Op", "COMM.DAT.tmpQr90St"};
    const Lines kept{"COMM.DAT.new", "COMM.DAT.notes", "COMM.DAT.oldest"};
    for (const auto& names : {stale, kept})
        for (const std::string& name : names)
            ASSERT_TRUE(plat::ReplaceWhole(dir.File(name), "x"));
    journal::testing::Clear();
    vekStartProject();
    EXPECT_EQ(kept, qxtest::CopyLeftovers(dir.Path()));
    EXPECT_EQ(Lines{}, Channel("errlog"));
    EXPECT_NE(nullptr, Find("1.JBUS1.AUTO1.ETATS"));
}

} // namespace
