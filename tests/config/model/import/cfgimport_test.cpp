// Import of a configuration file over both copies, and apply of the copy in
// place.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "config/model/checks/commdat_checks.h"

#include "config/model/import/cfgimport.h"
#include "tests/config/model/import/fixture.h"
#include "tests/config/model/recording_window.h"
#include "tests/config/model/writer/copy_steps.h"

namespace {

// Each test begins with the same one-line project in both copies and the example waiting in
// new.dat, so a refusal shows as kOld and a successful import as kNew. No project is loaded at
// this point: a test that needs declared networks calls StartExample, which overwrites both copies
// with the example.
class ConfigImportTest : public ProjectFixture {
protected:
    void SetUp() override {
        // The base creates the project and second-copy directories, so it has to run before the
        // copies are written into them.
        ProjectFixture::SetUp();
        ASSERT_TRUE(plat::ReplaceWhole(ProjectCopy(), kOld));
        ASSERT_TRUE(plat::ReplaceWhole(SecondCopy(), kOld));
        ASSERT_TRUE(plat::ReplaceWhole(dir.File("new.dat"), kNew));
        journal::testing::Clear();
    }
    // Checks the bytes of both copies and also that neither directory holds a leftover of an
    // interrupted copy.
    void ExpectCopiesUnchanged() {
        EXPECT_EQ(kOld, Read(ProjectCopy()));
        EXPECT_EQ(kOld, Read(SecondCopy()));
        EXPECT_EQ(Lines{}, qxtest::CopyLeftovers(ProjectDir()));
        EXPECT_EQ(Lines{}, qxtest::CopyLeftovers(SecondDir()));
    }
    // Two project files: an environment alone, and the example.
    const std::string kOld = "BOARD,0,1,40,0,0,0,0,,,0,0,\"\"\r\n";
    // Read while the fixture is constructed, hence before SetUp writes it to new.dat.
    const std::string kNew = Read(std::string(QX_EXAMPLE_PROJECT) + "/COMM.DAT");
};

TEST_F(ConfigImportTest, RefusesWhatIsNotAFile) {
    // An absent file, an empty path and a null path share -1, while a path that exists but is a
    // directory gives -2.
    EXPECT_EQ(-1, vekImportNewConfiguration(dir.File("absent.dat").c_str()));
    EXPECT_EQ(-1, vekImportNewConfiguration(""));
    EXPECT_EQ(-1, vekImportNewConfiguration(nullptr));
    EXPECT_EQ(-2, vekImportNewConfiguration(dir.Path().c_str()));
    ExpectCopiesUnchanged();
    EXPECT_EQ(Lines{}, Journal("manager"));
    // The journal is not cleared between the four calls, so this is their total.
    EXPECT_EQ(4u, Journal("errlog").size());
}

// Anything but a project file in a regular file within the bound fails at
// once, with an entry naming it, before either copy or the manager is touched.
TEST_F(ConfigImportTest, RefusesAnyFileThatIsNoProject) {
    // `why` is a fragment looked up in the error entry, not the whole message; `name` labels the
    // case in a failure trace.
    struct Case {
        const char* name;
        std::string path;
        const char* why;
    };
    const std::string fifo = dir.File("fifo.dat");
    // Opening a FIFO for reading normally blocks until a writer opens it, and none does here, so
    // an import that opened it that way would hang the test.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    const std::string huge = dir.File("huge.dat");
    {
        // One byte over the bound is the smallest size that must be refused as too large.
        int fd = open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_LE(0, fd);
        // Sparse: no block is written.
        ASSERT_EQ(0, ftruncate(fd, static_cast<off_t>(kMaxCommDatBytes + 1)));
        close(fd);
    }
    // Writes a case's file and returns its path, so the files exist before the loop starts. It
    // uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    auto file = [&](const char* name, const std::string& text) {
        EXPECT_TRUE(plat::ReplaceWhole(dir.File(name), text));
        return dir.File(name);
    };
    const Case cases[] = {
        {"ThreeBytes", file("three.dat", "abc"), "aucune ligne BOARD"},
        {"Empty", file("empty.dat", ""), "aucune ligne BOARD"},
        {"VersionOnly", file("version.dat", "VERSION,1,0\r\n"), "aucune ligne BOARD"},
        {"QuotedCommaInAName",
         file("comma.dat", kOld + "NETWORK,0,0,\"NE,T\",210,RS232,9600,8,EVEN,1,0,0,1,0,1,0,0,,,"
                                  "0#0#0#0#0,,,0,0,\"\",1,0,3,,,1\r\n"),
         "ligne 2 refus"},
        // The reader would take "N" and drop what follows its closing quote.
        {"QuotedNameHoldingAQuote",
         file("quote.dat", kOld + "NETWORK,0,0,\"N\"ET1\",210,RS232,9600,8,EVEN,1,0,0,1,0,1,0,0,,,"
                                  "0#0#0#0#0,,,0,0,\"\",1,0,3,,,1\r\n"),
         "guillemet dans la colonne 3"},
        {"QuotedCommaInAText",
         file("type.dat", kOld + "NETWORK,0,0,NET1,210,RS232,9600,8,EVEN,1,0,0,1,0,1,0,0,,,"
                                 "0#0#0#0#0,,,0,0,\"\",1,0,3,,,1\r\nEQT,0,0,0,EQ1,1,\"Automate, "
                                 "JBUS\",1,0,0,0,0,1,0,1,0,,0,,0,0,,,0,0,\"\",0\r\n"),
         "virgule dans la colonne 6"},
        // An OEM byte with no ANSI character would load as '?'.
        {"OemByteWithoutAnsiInAName",
         file("oem.dat", kOld + "NETWORK,0,0,NET\xB0,210,RS232,9600,8,EVEN,1,0,0,1,0,1,0,0,,,"
                                "0#0#0#0#0,,,0,0,\"\",1,0,3,,,1\r\n"),
         "octet 0xB0"},
        {"Utf8MarkBeforeALaterLine", file("mark.dat", kOld + "\xEF\xBB\xBFVERSION,1,0\r\n"),
         "marque UTF-8"},
        {"Fifo", fifo, "pas un fichier ordinaire"},
        {"DevZero", "/dev/zero", "pas un fichier ordinaire"},
        {"OverTheBound", huge, "trop grand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing on each pass makes the count of one entry below apply to this case alone.
        journal::testing::Clear();
        EXPECT_EQ(-3, vekImportNewConfiguration(c.path.c_str()));
        ExpectCopiesUnchanged();
        EXPECT_EQ(Lines{}, Journal("manager"));
        Lines errors = Journal("errlog");
        // Fatal, since the next two checks index errors[0].
        ASSERT_EQ(1u, errors.size());
        EXPECT_NE(std::string::npos, errors[0].find(c.why)) << errors[0];
        EXPECT_NE(std::string::npos, errors[0].find(c.path)) << errors[0];
    }
}

// JournalFrom keeps everything after its first match, so equality with a single line proves that
// the validation was sent once and that nothing was journaled after it. The journal shows the line
// end as the escaped text \r\n, hence the doubled backslashes.
TEST_F(ConfigImportTest, ImportReplacesBothCopiesAndValidates) {
    EXPECT_EQ(0, vekImportNewConfiguration(dir.File("new.dat").c_str()));
    EXPECT_EQ(kNew, Read(ProjectCopy()));
    EXPECT_EQ(kNew, Read(SecondCopy()));
    EXPECT_EQ(Lines{"manager VALIDCFGCOM_DYN\\r\\n"}, JournalFrom("manager VALIDCFGCOM_DYN"));
}

// A copy whose temporary cannot be created makes that copy fail.
TEST_F(ConfigImportTest, FailedCopyLeavesBothCopiesAsTheyWere) {
    // The result tells which copy failed: -3 for the second, -4 for the project. In both cases the
    // other copy must keep its old bytes too, so a failure on one side may not leave the two
    // copies different.
    for (auto [step, result] : {std::pair{CopyStep::kCreateSecondTemp, -3},
                                std::pair{CopyStep::kCreateProjectTemp, -4}}) {
        {
            // Scoped to the import call, so the failure object is gone before the copies are read
            // back.
            qxtest::FailCopyStep failure(step, ENOSPC);
            EXPECT_EQ(result, vekImportNewConfiguration(dir.File("new.dat").c_str()));
        }
        EXPECT_EQ(kOld, Read(ProjectCopy()));
        EXPECT_EQ(kOld, Read(SecondCopy()));
        EXPECT_EQ(Lines{}, qxtest::CopyLeftovers(ProjectDir()));
        EXPECT_EQ(Lines{}, qxtest::CopyLeftovers(SecondDir()));
    }
    EXPECT_EQ(Lines{}, Journal("manager"));
    // One entry per pass, added up because the journal is not cleared in the loop.
    EXPECT_EQ(2u, Journal("errlog").size());
}

TEST_F(ConfigImportTest, ApplyRefreshesTheOpenMainWindow) {
    RecordingWindow& window = InstallRecordingWindow();
    window.mainWindowOpen = true;
    EXPECT_EQ(0, vekApplyNewConfiguration());
    // The vector comparison fixes the order as well as the calls: controls are bound before
    // initialiser runs.
    EXPECT_EQ((std::vector<std::string>{"BindControls", "initialiser"}), window.calls);
    EXPECT_EQ(Lines{"manager VALIDCFGCOM_DYN\\r\\n"}, JournalFrom("manager VALIDCFGCOM_DYN"));
}

// Without an open main window the apply still returns 0 but makes no call on the window, and it
// leaves the project copy's bytes as they were.
TEST_F(ConfigImportTest, ApplyWithTheWindowClosedOnlyRebuilds) {
    RecordingWindow& window = InstallRecordingWindow();
    EXPECT_EQ(0, vekApplyNewConfiguration());
    EXPECT_TRUE(window.calls.empty());
    EXPECT_EQ(kOld, Read(ProjectCopy()));
}

// The example without its Ethernet network.
std::string WithoutTcpNetwork() {
    std::string example, kept;
    plat::ReadWholeFile(std::string(QX_EXAMPLE_PROJECT) + "/COMM.DAT", example);
    size_t start = 0;
    while (start < example.size()) {
        size_t end = example.find('\n', start);
        // `end` goes one past the newline so that kept lines retain their exact ending; a last
        // line without a newline runs to the end of the text. For "a\nb" the pieces are "a\n" and
        // "b".
        end = end == std::string::npos ? example.size() : end + 1;
        std::string line = example.substr(start, end - start);
        // The network's equipment and frame lines go with it, or they would refer to a network no
        // longer in the file. The comma closing each prefix keeps index 2 from matching 20.
        if (line.rfind("NETWORK,0,2,", 0) != 0 && line.rfind("EQT,0,2,", 0) != 0 &&
            line.rfind("FRAME,0,2,", 0) != 0)
            kept += line;
        start = end;
    }
    return kept;
}

// Starts from the loaded example and imports it without TCP1, so the journal shows both networks
// deleted but JBUS1 alone declared again.
TEST_F(ConfigImportTest, ImportDeletesThenDeclaresNetworksBeforeFrames) {
    StartExample();
    const std::string file = WithoutTcpNetwork();
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("new.dat"), file));
    EXPECT_EQ(0, vekImportNewConfiguration(dir.File("new.dat").c_str()));
    EXPECT_EQ(file, Read(ProjectCopy()));
    EXPECT_EQ(file, Read(SecondCopy()));
    EXPECT_EQ(nullptr, comContext->arbre->arbre.Get("1.TCP1"));
    Lines deleted, declared;
    Declarations(deleted, declared);
    EXPECT_EQ("manager DRES,1.JBUS1\\r\\n", deleted[First(deleted, "manager DRES,1.JBUS1")]);
    EXPECT_EQ("manager DRES,1.TCP1\\r\\n", deleted.back());
    EXPECT_EQ("manager RES,1.JBUS1,210\\r\\n", declared.front());
    // Last gives the list's size when nothing matches, which First can never exceed, so these
    // comparisons also fail if the left-hand kind of line is absent.
    EXPECT_LT(Last(declared, "manager EQT,"), First(declared, "varmgr OBJ,"));
    EXPECT_LT(Last(declared, "manager RES,"), First(declared, "manager FRAME,"));
    // First returning the size means that TCP1 is not declared again.
    EXPECT_EQ(declared.size(), First(declared, "manager RES,1.TCP1"));
    EXPECT_EQ("manager VALIDCFGCOM_DYN\\r\\n", declared.back());
}

// Apply declares in the opposite order to import: objects before equipment and frames before
// networks. The deletions still end with TCP1.
TEST_F(ConfigImportTest, ApplyDeclaresFramesBeforeNetworks) {
    StartExample();
    RecordingWindow& window = InstallRecordingWindow();
    window.mainWindowOpen = true;
    EXPECT_EQ(0, vekApplyNewConfiguration());
    Lines deleted, declared;
    Declarations(deleted, declared);
    EXPECT_EQ("manager DRES,1.TCP1\\r\\n", deleted.back());
    EXPECT_EQ("varmgr OBJ,1.JBUS1.AUTO1.ETATS,1,2\\r\\n", declared.front());
    EXPECT_LT(Last(declared, "manager FRAME,"), First(declared, "manager RES,"));
    EXPECT_LT(Last(declared, "varmgr OBJ,"), First(declared, "manager EQT,"));
    // The copies still contain TCP1, so unlike after the import it must be declared again.
    EXPECT_NE(declared.size(), First(declared, "manager RES,1.TCP1"));
    EXPECT_EQ("manager VALIDCFGCOM_DYN\\r\\n", declared.back());
    EXPECT_EQ((std::vector<std::string>{"BindControls", "initialiser"}), window.calls);
    EXPECT_NE(nullptr, comContext->arbre->arbre.Get("1.TCP1.SUPERV.ALARMES"));
}

} // namespace
