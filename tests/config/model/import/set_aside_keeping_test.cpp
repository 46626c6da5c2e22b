// Whichever path first replaces the copies after a load that set lines aside
// (a save, an online import, an import) keeps the loaded file beside the
// project copy first, with an entry naming it; a kept file holding the same
// bytes is not made again. A copy that is a symbolic link is refused by the
// load and by every write path.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "config/model/import/cfgimport.h"
#include "config/model/import/onlineimport.h"
#include "config/model/loader/commdat_loader.h"
#include "config/model/writer/commdat_writer.h"
#include "tests/case_names.h"
#include "tests/config/edited_text.h"
#include "tests/config/model/import/fixture.h"
#include "tests/config/model/writer/copy_steps.h"

namespace {

enum class WritePath { kSave, kOnlineImport, kImport };

std::string Example() {
    std::string text;
    EXPECT_TRUE(plat::ReadWholeFile(std::string(QX_EXAMPLE_PROJECT) + "/COMM.DAT", text));
    return text;
}

using qxtest::Replaced;

class KeepingTest : public ProjectFixture {
protected:
    void StartOn(const std::string& text) {
        ASSERT_TRUE(plat::ReplaceWhole(ProjectCopy(), text));
        ASSERT_TRUE(plat::ReplaceWhole(SecondCopy(), "VERSION,1,0\r\n" + text));
        vekStartProject();
        journal::testing::Clear();
    }
    // Runs one write path; true when it answered that it replaced the copies.
    bool Replace(WritePath path) {
        switch (path) {
        case WritePath::kSave:
            return SaveCommDat();
        case WritePath::kOnlineImport: {
            Message message;
            message.text = "MX_ONLINE_IMPORT\r\n";
            DoVEKCommand(&message);
            return message.answer.str() == "OK";
        }
        case WritePath::kImport:
            EXPECT_TRUE(plat::ReplaceWhole(dir.File("import.dat"), Example()));
            return vekImportNewConfiguration(dir.File("import.dat").c_str()) == 0;
        }
        return false;
    }
    std::string Kept(int n = 0) const {
        return ProjectCopy() + ".refused" + (n == 0 ? "" : "." + std::to_string(n));
    }
    // The error-log entries that name `file`.
    static Lines EntriesNaming(const std::string& file) {
        Lines named;
        for (const std::string& entry : Journal("errlog"))
            if (entry.find("\"" + file + "\"") != std::string::npos)
                named.push_back(entry);
        return named;
    }
};

struct PathCase {
    const char* name;
    WritePath path;
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

const PathCase kPaths[] = {{"Save", WritePath::kSave},
                           {"OnlineImport", WritePath::kOnlineImport},
                           {"Import", WritePath::kImport}};

class EveryWritePathTest : public KeepingTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(EveryWritePathTest, KeepsTheLoadedFileBeforeTheFirstReplacement) {
    const std::string loaded = Replaced(Example(), ",COMPTEURS,", ",COMP#TEURS,");
    StartOn(loaded);
    ASSERT_EQ(1, LastLoadRefusals().lines);
    ASSERT_TRUE(Replace(GetParam().path));
    EXPECT_EQ(loaded, Read(Kept()));
    struct stat st {};
    ASSERT_EQ(0, stat(Kept().c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    Lines named = EntriesNaming(Kept());
    ASSERT_EQ(1u, named.size()) << ::testing::PrintToString(Journal("errlog"));
    EXPECT_NE(std::string::npos, named[0].find("conserv")) << named[0];
    EXPECT_NE(loaded, Read(ProjectCopy()));
}

// A file the load built nothing from is kept whole by the imports too (the
// editor's save of such a file is the validation's test: it needs a network
// made first).
class BuiltNothingTest : public KeepingTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(BuiltNothingTest, IsKeptWholeBeforeTheFirstReplacement) {
    const std::string loaded = Replaced(Example(), "BOARD,0,1,40,", "BOARD,0,1,0,");
    StartOn(loaded);
    ASSERT_TRUE(LastLoadRefusals().project);
    ASSERT_TRUE(Replace(GetParam().path));
    EXPECT_EQ(loaded, Read(Kept()));
    EXPECT_EQ(1u, EntriesNaming(Kept()).size()) << ::testing::PrintToString(Journal("errlog"));
}

INSTANTIATE_TEST_SUITE_P(Imports, BuiltNothingTest, ::testing::ValuesIn(kPaths + 1, kPaths + 3),
                         [](const auto& info) { return std::string(info.param.name); });

// A kept file holding the same bytes is named again, not made again.
TEST_P(EveryWritePathTest, AFileKeptAlreadyIsNotKeptTwice) {
    const std::string loaded = Replaced(Example(), ",COMPTEURS,", ",COMP#TEURS,");
    StartOn(loaded);
    ASSERT_TRUE(Replace(GetParam().path));
    vekStopProject();
    StartOn(loaded);
    ASSERT_TRUE(Replace(GetParam().path));
    EXPECT_FALSE(plat::FileExists(Kept(1)));
    EXPECT_EQ(1u, EntriesNaming(Kept()).size()) << ::testing::PrintToString(Journal("errlog"));
    // Other bytes are kept under the next name.
    vekStopProject();
    const std::string other = Replaced(Example(), ",ETATS,", ",ET.ATS,");
    StartOn(other);
    ASSERT_TRUE(Replace(GetParam().path));
    EXPECT_EQ(other, Read(Kept(1)));
    EXPECT_EQ(loaded, Read(Kept()));
}

// A copy that is a symbolic link is never replaced: the path refuses, with
// an entry naming the link, and the link and its target stay as they were.
TEST_P(EveryWritePathTest, RefusesACopyThatIsALink) {
    StartOn(Example());
    const std::string target = dir.File("elsewhere.dat");
    const std::string before = Read(SecondCopy());
    ASSERT_TRUE(plat::ReplaceWhole(target, before));
    ASSERT_EQ(0, unlink(SecondCopy().c_str()));
    ASSERT_EQ(0, symlink(target.c_str(), SecondCopy().c_str()));
    journal::testing::Clear();
    EXPECT_FALSE(Replace(GetParam().path));
    struct stat st {};
    ASSERT_EQ(0, lstat(SecondCopy().c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(before, Read(target));
    Lines named = EntriesNaming(SecondCopy());
    ASSERT_FALSE(named.empty()) << ::testing::PrintToString(Journal("errlog"));
    EXPECT_NE(std::string::npos, named[0].find("lien symbolique")) << named[0];
    EXPECT_EQ(Lines{}, qxtest::CopyLeftovers(ProjectDir()));
}

INSTANTIATE_TEST_SUITE_P(Paths, EveryWritePathTest, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });

// The load does not read a project copy that is a link.
TEST_F(KeepingTest, TheLoadRefusesAProjectCopyThatIsALink) {
    const std::string target = dir.File("elsewhere.dat");
    ASSERT_TRUE(plat::ReplaceWhole(target, Example()));
    ASSERT_EQ(0, symlink(target.c_str(), ProjectCopy().c_str()));
    journal::testing::Clear();
    vekStartProject();
    EXPECT_EQ(nullptr, comContext->arbre->arbre.Get("1.JBUS1"));
    Lines named = EntriesNaming(ProjectCopy());
    ASSERT_EQ(1u, named.size()) << ::testing::PrintToString(Journal("errlog"));
    EXPECT_NE(std::string::npos, named[0].find("projet non charg\\x82 (lien symbolique)"))
        << named[0];
    EXPECT_EQ(Example(), Read(target));
}

} // namespace
