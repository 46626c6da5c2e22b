// WORK.DAT as the project starts: created empty, or the regular file there
// emptied; anything else at its name (a link, a FIFO, a folder, a second name
// of another file) refuses the start with an entry naming it, is never
// followed or waited on, and nothing is truncated.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "config/model/context/sharedops.h"
#include "tests/case_names.h"
#include "tests/config/model/loader/fixture.h"

namespace {

using Lines = std::vector<std::string>;

enum class Obstacle { kLinkToCommDat, kLinkOutside, kDanglingLink, kFifo, kFolder, kHardLink };

struct ObstacleCase {
    const char* name;
    Obstacle obstacle;
};

void PrintTo(const ObstacleCase& c, std::ostream* os) {
    *os << c.name;
}

class WorkFileTest : public ProjectFixture, public ::testing::WithParamInterface<ObstacleCase> {
protected:
    std::string WorkDat() const { return dir.File("WORK.DAT"); }
    std::string Outside() const { return second.File("outside.txt"); }
};

TEST_P(WorkFileTest, AnythingButARegularFileRefusesTheStart) {
    const std::string example = ExampleCommDat();
    WriteProject(example);
    ASSERT_TRUE(plat::ReplaceWhole(Outside(), "not the project's\r\n"));
    const std::string commDat = dir.File("COMM.DAT");
    switch (GetParam().obstacle) {
    case Obstacle::kLinkToCommDat:
        ASSERT_EQ(0, symlink(commDat.c_str(), WorkDat().c_str()));
        break;
    case Obstacle::kLinkOutside:
        ASSERT_EQ(0, symlink(Outside().c_str(), WorkDat().c_str()));
        break;
    case Obstacle::kDanglingLink:
        ASSERT_EQ(0, symlink(dir.File("nowhere").c_str(), WorkDat().c_str()));
        break;
    case Obstacle::kFifo:
        ASSERT_EQ(0, mkfifo(WorkDat().c_str(), 0600));
        break;
    case Obstacle::kFolder:
        ASSERT_EQ(0, mkdir(WorkDat().c_str(), 0700));
        break;
    case Obstacle::kHardLink:
        ASSERT_EQ(0, link(commDat.c_str(), WorkDat().c_str()));
        break;
    }
    journal::testing::Clear();
    vekStartProject();
    EXPECT_TRUE(comContext->projectClosed);
    EXPECT_EQ(nullptr, Find("1.JBUS1"));
    EXPECT_TRUE(Channel("manager").empty());
    Lines errlog = Channel("errlog");
    ASSERT_EQ(1u, errlog.size()) << ::testing::PrintToString(errlog);
    EXPECT_NE(std::string::npos, errlog[0].find("WORK.DAT n'est pas un fichier ordinaire"))
        << errlog[0];
    EXPECT_NE(std::string::npos, errlog[0].find("\"" + WorkDat() + "\"")) << errlog[0];
    EXPECT_EQ(example, ProjectCopy());
    EXPECT_EQ("not the project's\r\n", ReadFile(Outside()));
    // The stop leaves what stands there as it is.
    vekStopProject();
    struct stat st {};
    EXPECT_EQ(0, lstat(WorkDat().c_str(), &st));
    EXPECT_EQ(example, ProjectCopy());
}

INSTANTIATE_TEST_SUITE_P(Obstacles, WorkFileTest,
                         ::testing::Values(ObstacleCase{"LinkToCommDat", Obstacle::kLinkToCommDat},
                                           ObstacleCase{"LinkOutside", Obstacle::kLinkOutside},
                                           ObstacleCase{"DanglingLink", Obstacle::kDanglingLink},
                                           ObstacleCase{"Fifo", Obstacle::kFifo},
                                           ObstacleCase{"Folder", Obstacle::kFolder},
                                           ObstacleCase{"HardLinkToCommDat", Obstacle::kHardLink}),
                         [](const auto& info) { return std::string(info.param.name); });

using WorkFileLeftTest = ProjectFixture;

// A WORK.DAT left by a host that died is a regular file: emptied, and the
// project starts.
TEST_F(WorkFileLeftTest, ARegularFileLeftThereIsEmptiedAndTheProjectStarts) {
    WriteProject(ExampleCommDat());
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("WORK.DAT"), "left over\r\n"));
    vekStartProject();
    EXPECT_FALSE(comContext->projectClosed);
    EXPECT_NE(nullptr, Find("1.JBUS1"));
    EXPECT_EQ("", ReadFile(dir.File("WORK.DAT")));
    EXPECT_TRUE(Channel("errlog").empty());
    vekStopProject();
    EXPECT_FALSE(plat::FileExists(dir.File("WORK.DAT")));
}

} // namespace
