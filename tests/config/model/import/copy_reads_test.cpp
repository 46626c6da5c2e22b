// A copy of COMM.DAT that is no regular file within the bound (a FIFO, a link
// to a device, a folder, a file larger than any project) refuses the import
// and the online import at once, with an error-log entry naming it, and
// neither copy is replaced.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>

#include "config/model/checks/commdat_checks.h"
#include "config/model/import/cfgimport.h"
#include "config/model/import/onlineimport.h"
#include "tests/case_names.h"
#include "tests/config/model/import/fixture.h"
#include "tests/config/model/writer/copy_steps.h"

namespace {

enum class Obstacle { kFifo, kDevZeroLink, kFolder, kOverBound };
enum class Entry { kImport, kOnlineImport };

struct CopyReadCase {
    std::string name;
    Obstacle obstacle;
    bool second; // the second copy, else the project copy
    Entry entry;
};

void PrintTo(const CopyReadCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "obstacle", static_cast<int>(c.obstacle), "second",
                        c.second, "entry", static_cast<int>(c.entry));
}

// What a path is, without reading what it points to: its kind, its link's
// target, its size, its inode and its time of change, and a regular file's
// bytes when it is small.
std::string Fingerprint(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return "<missing>";
    std::string print = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                        std::to_string(st.st_ino) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                        std::to_string(st.st_mtim.tv_nsec);
    if (S_ISLNK(st.st_mode)) {
        char target[256] = {};
        if (readlink(path.c_str(), target, sizeof target - 1) > 0)
            print += std::string(" -> ") + target;
    } else if (S_ISREG(st.st_mode) && st.st_size < (1 << 20)) {
        std::string content;
        plat::ReadWholeFile(path, content);
        print += " " + content;
    }
    return print;
}

class CopyReadTest : public ProjectFixture, public ::testing::WithParamInterface<CopyReadCase> {
protected:
    void PlaceObstacle(const std::string& copy) {
        ASSERT_EQ(0, unlink(copy.c_str()));
        switch (GetParam().obstacle) {
        case Obstacle::kFifo:
            ASSERT_EQ(0, mkfifo(copy.c_str(), 0600));
            break;
        case Obstacle::kDevZeroLink:
            ASSERT_EQ(0, symlink("/dev/zero", copy.c_str()));
            break;
        case Obstacle::kFolder:
            ASSERT_EQ(0, mkdir(copy.c_str(), 0700));
            break;
        case Obstacle::kOverBound:
            // A sparse file one byte over the bound: nothing of it is read.
            ASSERT_TRUE(plat::ReplaceWhole(copy, "BOARD,0,1,40,0,0,0,0,,,0,0,\"\"\r\n"));
            ASSERT_EQ(0, truncate(copy.c_str(), static_cast<off_t>(kMaxCommDatBytes + 1)));
            break;
        }
    }
};

TEST_P(CopyReadTest, RefusesAtOnceAndReplacesNothing) {
    const CopyReadCase& c = GetParam();
    StartExample();
    const std::string copy = c.second ? SecondCopy() : ProjectCopy();
    PlaceObstacle(copy);
    const std::string file = dir.File("import.dat");
    ASSERT_TRUE(plat::CopyFile(std::string(QX_EXAMPLE_PROJECT) + "/COMM.DAT", file, true));
    const std::string projectBefore = Fingerprint(ProjectCopy());
    const std::string secondBefore = Fingerprint(SecondCopy());
    journal::testing::Clear();

    // A reader held by the copy would never return: the call runs beside the
    // test, which gives up on it after a while rather than hang.
    Message message;
    message.text = "MX_ONLINE_IMPORT\r\nDEQT,1.JBUS1.AUTO2\r\n";
    auto call = std::async(std::launch::async, [&] {
        return c.entry == Entry::kImport ? vekImportNewConfiguration(file.c_str())
                                         : DoVEKCommand(&message);
    });
    if (call.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "the import still reads the copy";
        std::_Exit(1);
    }
    const int result = call.get();
    if (c.entry == Entry::kImport) {
        EXPECT_EQ(c.second ? -3 : -4, result);
    } else {
        EXPECT_EQ(1, result);
        EXPECT_STREQ("ERROR", message.answer.c_str());
    }
    EXPECT_EQ(projectBefore, Fingerprint(ProjectCopy()));
    EXPECT_EQ(secondBefore, Fingerprint(SecondCopy()));
    EXPECT_EQ(Lines{}, qxtest::CopyLeftovers(ProjectDir()));
    EXPECT_EQ(Lines{}, qxtest::CopyLeftovers(SecondDir()));
    Lines errlog = Journal("errlog");
    ASSERT_EQ(1u, errlog.size()) << ::testing::PrintToString(errlog);
    EXPECT_NE(std::string::npos, errlog[0].find("\"" + copy + "\"")) << errlog[0];
    // Nothing was applied, declared or validated.
    EXPECT_EQ(Lines{}, Journal("manager"));
    EXPECT_NE(nullptr, comContext->arbre->arbre.Get("1.JBUS1.AUTO2"));
}

std::vector<CopyReadCase> AllCases() {
    std::vector<CopyReadCase> cases;
    static const std::pair<Obstacle, const char*> kObstacles[] = {
        {Obstacle::kFifo, "Fifo"},
        {Obstacle::kDevZeroLink, "DevZeroLink"},
        {Obstacle::kFolder, "Folder"},
        {Obstacle::kOverBound, "OverBound"}};
    for (auto [obstacle, obstacleName] : kObstacles)
        for (bool second : {false, true})
            for (Entry entry : {Entry::kImport, Entry::kOnlineImport}) {
                cases.push_back({std::string(second ? "Second" : "Project") + obstacleName +
                                     (entry == Entry::kImport ? "Import" : "OnlineImport"),
                                 obstacle, second, entry});
            }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Copies, CopyReadTest, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return info.param.name; });

} // namespace
