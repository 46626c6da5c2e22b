// Validate after a load that refused lines or the whole project: the editor
// says so when it opens, the question says what will not be written and where
// the loaded file is kept, and the save keeps that file whole beside the copy.
// And a validation whose write fails shows why and keeps the configuration
// modified.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "config/editor/window/cfgcarte.h"
#include "config/model/loader/commdat_loader.h"
#include "tests/case_names.h"
#include "tests/config/edited_text.h"
#include "tests/config/editor/window/mainwindow_fixture.h"
#include "tests/config/model/writer/copy_steps.h"

namespace {

using namespace windowforms;

// The new-network dialog's OK button.
constexpr int kOk = 104;

std::string Read(const std::string& path) {
    std::string text;
    if (!plat::ReadWholeFile(path, text))
        return "<missing>";
    return text;
}

const std::string kExample = Read(std::string(QX_EXAMPLE_PROJECT) + "/COMM.DAT");

using qxtest::Replaced;

std::string CrOnly(std::string text) {
    for (size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 1))
        text.erase(p + 1, 1);
    return text;
}

class ValidateTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        qxuiu::testing::SetMessage(93000, "T93000");
        qxuiu::testing::SetMessage(93001, "%d refused");
        qxuiu::testing::SetMessage(93002, "project refused");
        qxuiu::testing::SetMessage(93003, "%d not written, kept in %s");
        qxuiu::testing::SetMessage(93004, "not written, kept in %s");
        qxuiu::testing::SetMessage(93005, "T93005");
        qxuiu::testing::SetMessage(93006, "%s : %s");
    }
    void StartOn(const std::string& text) {
        ASSERT_TRUE(plat::ReplaceWhole(project.File("COMM.DAT"), text));
        Start(false);
    }
    // A JBUS network NET1, made through the new-network dialog.
    void NewNetwork() {
        qxuiu::testing::expect("302", [](User& form) {
            EXPECT_TRUE(form.type("idnomres", "NET1"));
            EXPECT_TRUE(form.press(143));
            EXPECT_TRUE(form.press(144));
        });
        qxuiu::testing::expect("301A", [](User& u) {
            EXPECT_TRUE(u.pick("idprot", "JBUS"));
            EXPECT_TRUE(u.press(kOk));
        });
        ASSERT_EQ(1, comContext->cfgcarte->Run(&parent, 0));
        ASSERT_NE(nullptr, Element<Eres>("1.NET1"));
    }
    // An edit of the first network's comment, as a form would apply it.
    void EditFirstNetwork() {
        Eenv* env = FirstEnvironment();
        ASSERT_NE(nullptr, env);
        auto* net = dynamic_cast<Eres*>(env->GetChildren().GetFirst());
        ASSERT_NE(nullptr, net);
        std::strcpy(net->comment, "edited");
        comContext->modified = 1;
    }
    std::string Kept(int n = 0) const {
        return project.File("COMM.DAT.refused") + (n == 0 ? "" : "." + std::to_string(n));
    }
    static Lines Entries() { return journal::testing::Texts("errlog"); }
};

// A load that refused lines of each kind, or the whole file.
struct RefusedCase {
    const char* name;
    std::string text;
    int lines; // the lines refused; 0 when the project was refused
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "lines", c.lines);
}

class RefusedLoadTest : public ValidateTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedLoadTest, TheLoadedFileIsKeptWholeBesideTheCopyAndTheUserIsTold) {
    const RefusedCase& c = GetParam();
    StartOn(c.text);
    const std::string refused =
        c.lines > 0 ? std::to_string(c.lines) + " refused" : std::string("project refused");
    const std::string note = c.lines > 0 ? std::to_string(c.lines) + " not written, kept in "
                                         : std::string("not written, kept in ");
    if (c.lines == 0)
        NewNetwork();
    journal::testing::Clear();
    Open([&](User& u) {
        EXPECT_EQ(Lines{"pb \"T93000\" \"" + refused + "\""}, Shown());
        if (c.lines > 0)
            EditFirstNetwork();
        journal::testing::Clear();
        qxuiu::testing::QueueAnswers({true});
        EXPECT_TRUE(u.press(kValidate));
        EXPECT_EQ(Lines{"okno \"M7066\" \"M7134//" + note + Kept() + "\" yes"}, Shown());
        EXPECT_EQ(0, comContext->modified);
        // Whole and byte for byte, readable by its owner only, and named by
        // an entry.
        EXPECT_EQ(c.text, Read(Kept()));
        struct stat st {};
        ASSERT_EQ(0, stat(Kept().c_str(), &st));
        EXPECT_EQ(0600u, st.st_mode & 0777);
        Lines entries = Entries();
        ASSERT_EQ(1u, entries.size()) << ::testing::PrintToString(entries);
        EXPECT_NE(std::string::npos, entries[0].find("conserv")) << entries[0];
        EXPECT_NE(std::string::npos, entries[0].find("\"" + Kept() + "\"")) << entries[0];
        // The copy holds the tree; the next validation keeps nothing more and
        // asks the plain question.
        const std::string saved = Read(project.File("COMM.DAT"));
        EXPECT_NE(c.text, saved);
        EXPECT_NE(std::string::npos, saved.find(c.lines > 0 ? "edited" : ",NET1,")) << saved;
        journal::testing::Clear();
        comContext->modified = 1;
        qxuiu::testing::QueueAnswers({true});
        EXPECT_TRUE(u.press(kValidate));
        EXPECT_EQ(Lines{"okno \"M7066\" \"M7134\" yes"}, Shown());
        EXPECT_FALSE(plat::FileExists(Kept(1)));
        EXPECT_TRUE(Entries().empty());
        EXPECT_TRUE(u.close());
    });
}

INSTANTIATE_TEST_SUITE_P(
    Loads, RefusedLoadTest,
    ::testing::Values(
        RefusedCase{"NameWithAHash", Replaced(kExample, ",COMPTEURS,", ",COMP#TEURS,"), 1},
        // A refused network takes its equipment and frames with it: 4 lines.
        RefusedCase{"QuotedNameHoldingAQuote", Replaced(kExample, ",MODBUS1,", ",\"MOD\"BUS1\","),
                    4},
        RefusedCase{
            "TwoRefusedLines",
            Replaced(Replaced(kExample, ",ETATS,", ",ET.ATS,"), ",OCTETS,", ",\"OCT,ETS\","), 2},
        RefusedCase{"LineTooLong",
                    kExample +
                        "FRAME,0,2,3,8,HUGE,2,4,2,W,0,W,3,0,0,0,0,0,0#0#0#0#0,0,9,1,,,0,0,\"" +
                        std::string(1 << 20, 'x') + "\"\r\n",
                    1},
        RefusedCase{"Utf8MarkBeforeALine",
                    Replaced(kExample, "NETWORK,0,1,MODBUS1", "\xEF\xBB\xBFNETWORK,0,1,MODBUS1"),
                    4},
        // Lines that build nothing without a refusal, and the children of a
        // line set aside, count as well.
        RefusedCase{"AProtocolTheCardLacks",
                    Replaced(kExample, "NETWORK,0,2,TCP1,263,", "NETWORK,0,2,TCP1,999,"), 4},
        RefusedCase{"LettersInTheProtocolColumn",
                    Replaced(kExample, "NETWORK,0,2,TCP1,263,", "NETWORK,0,2,TCP1,TCP,"), 4},
        RefusedCase{"AnEquipmentOfNoNetwork",
                    Replaced(kExample, "EQT,0,2,3,SUPERV,", "EQT,0,7,3,SUPERV,"), 3},
        RefusedCase{"ARefusedEquipmentWithItsFrames", Replaced(kExample, ",AUTO1,", ",AU.TO1,"),
                    4},
        RefusedCase{"ASecondBoardLine", kExample + "BOARD,0,2,40,0,0,0,0,,,0,0,\"\"\r\n", 1},
        RefusedCase{"CardCodeZero", Replaced(kExample, "BOARD,0,1,40,", "BOARD,0,1,0,"), 0},
        RefusedCase{"ACardTheDefinitionsLack",
                    Replaced(kExample, "BOARD,0,1,40,", "BOARD,0,1,77,"), 0},
        RefusedCase{"CrOnlyLineEnds", CrOnly(kExample), 0},
        RefusedCase{"NoBoardLine", kExample.substr(kExample.find("\r\n") + 2), 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A kept file is never written over: the next free number is taken.
TEST_F(ValidateTest, AKeptFileAlreadyThereIsLeftAndTheNextNumberTaken) {
    ASSERT_TRUE(plat::ReplaceWhole(Kept(), "older\r\n"));
    const std::string text = Replaced(kExample, ",COMPTEURS,", ",COMP#TEURS,");
    StartOn(text);
    Open([&](User& u) {
        EditFirstNetwork();
        journal::testing::Clear();
        qxuiu::testing::QueueAnswers({true});
        EXPECT_TRUE(u.press(kValidate));
        EXPECT_EQ(Lines{"okno \"M7066\" \"M7134//1 not written, kept in " + Kept(1) + "\" yes"},
                  Shown());
        EXPECT_TRUE(u.close());
    });
    EXPECT_EQ("older\r\n", Read(Kept()));
    EXPECT_EQ(text, Read(Kept(1)));
}

// A validation whose write fails: a box names the cause with the system's
// reason, and the file as a clean path, the manager is told nothing and the
// configuration stays modified.
enum class Obstacle { kStep, kUnreadableLine, kSecondFolderInUse };

struct FailureCase {
    const char* name;
    Obstacle obstacle;
    CopyStep step;     // the step that fails, for kStep
    const char* cause; // what the box says before the file, as the journal escapes it
    bool secondCopy;   // the box names the second copy (or its folder), else the project copy
    int error = 0;     // the step's system error, for kStep
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedValidationTest : public ValidateTest,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedValidationTest, ShowsABoxAndKeepsTheConfigurationModified) {
    const FailureCase& c = GetParam();
    Start(true);
    const std::string before = Read(project.File("COMM.DAT"));
    std::string file = c.secondCopy ? second.File("COMM.DAT") : project.File("COMM.DAT");
    std::optional<qxtest::FailCopyStep> failure;
    plat::FolderLock otherHost;
    switch (c.obstacle) {
    case Obstacle::kStep:
        failure.emplace(c.step, c.error);
        break;
    case Obstacle::kUnreadableLine: {
        auto* eqt = Element<Eeqt>("1.JBUS1.AUTO1");
        ASSERT_NE(nullptr, eqt);
        eqt->eqtTypeName.Set("Automate, JBUS");
        file = "AUTO1";
        break;
    }
    case Obstacle::kSecondFolderInUse:
        ASSERT_EQ(plat::FolderLock::Result::kLocked, otherHost.TryLock(second.Path()));
        // The folder, without the '/' that would run into the box's "//".
        file = second.Path();
        break;
    }
    Open([&](User& u) {
        comContext->modified = 1;
        journal::testing::Clear();
        qxuiu::testing::QueueAnswers({true});
        EXPECT_TRUE(u.press(kValidate));
        Lines shown = Shown();
        ASSERT_EQ(2u, shown.size()) << ::testing::PrintToString(shown);
        EXPECT_EQ("pb \"T93005\" \"" + std::string(c.cause) + " : " + file + "\"", shown[1]);
        EXPECT_EQ(1, comContext->modified);
        EXPECT_TRUE(journal::testing::Texts("manager").empty());
        EXPECT_TRUE(u.Box().Running());
        comContext->modified = 0;
        EXPECT_TRUE(u.close());
    });
    EXPECT_EQ(before, Read(project.File("COMM.DAT")));
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, FailedValidationTest,
    ::testing::Values(
        FailureCase{"SecondCopyCannotBeCreated", Obstacle::kStep, CopyStep::kCreateSecondTemp,
                    "COMM.DAT : cr\\xE9"
                    "ation impossible (No space left on device)",
                    true, ENOSPC},
        FailureCase{"ProjectCopyCannotBeCreated", Obstacle::kStep, CopyStep::kCreateProjectTemp,
                    "COMM.DAT : cr\\xE9"
                    "ation impossible (Permission denied)",
                    false, EACCES},
        FailureCase{"ProjectCopyCannotBeReplaced", Obstacle::kStep, CopyStep::kRenameProject,
                    "COMM.DAT : remplacement impossible (No space left on device)", false,
                    ENOSPC},
        FailureCase{"SecondCopyCannotBeReplaced", Obstacle::kStep, CopyStep::kRenameSecond,
                    "COMM.DAT : remplacement impossible (Read-only file system)", true, EROFS},
        FailureCase{"ALineThatDoesNotReadBack", Obstacle::kUnreadableLine,
                    CopyStep::kCreateSecondTemp,
                    "COMM.DAT : ligne non relisible (28 colonnes au lieu de 27)", false},
        FailureCase{"SecondCopyFolderInUse", Obstacle::kSecondFolderInUse,
                    CopyStep::kCreateSecondTemp,
                    "Dossier de la seconde copie en cours d'utilisation", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
