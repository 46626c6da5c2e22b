// The configuration editor end to end, as the host sees it: the library is
// loaded with dlopen and bound by name, started on a temporary copy of the
// example project, and its window is driven through vekConfigureEQT by the
// scripted user; what it sends out is read from the journal and the files it
// writes. Nothing here reaches a class of the library.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/journal/journal.h"
#include "host/journal/testing.h"
#include "host/qxcvmfc/cwnd.h"
#include "host/qxuiu/box.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxkrnl/testing.h"
#include "host/qxuiu/testing.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"
#include "tests/case_names.h"
#include "tools/qxhost/exports.h"

namespace {

using qxuiu::testing::User;
using qxuiu::testing::expect;
using Lines = std::vector<std::string>;

// The main window's buttons.
constexpr int kValidate = 134, kCancel = 135;
// The network, equipment and frame dialogs' delete, apply and close buttons.
constexpr int kNetDelete = 142, kNetApply = 143, kNetClose = 144;
constexpr int kEqtDelete = 147, kEqtApply = 148, kEqtClose = 149;
constexpr int kFrameDelete = 143, kFrameApply = 144, kFrameClose = 145;

// The library stays loaded for the whole program, as in the host.
void* library = nullptr;
qxhost::Exports exports{};

class EditorEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (library != nullptr)
            return;
        std::string error;
        ASSERT_TRUE(qxhost::LoadExports(QX_VEK_PATH, library, exports, error)) << error;
    }

    void SetUp() override {
        ASSERT_NE(nullptr, library);
        qxuiu::testing::ResetScript();
        qxuiu::testing::SetFailureSink([](const std::string& why) { ADD_FAILURE() << why; });
        kernel::testing::Reset();
        const std::string example = QX_EXAMPLE_DIR;
        ASSERT_TRUE(plat::CopyFile(example + "/COMM.DAT", project.File("COMM.DAT"), true));
        kernel::testing::SetDir(kDirProject, project.Path());
        kernel::testing::SetDir(kDirDefinitions, example);
        kernel::testing::SetDir(kDirSecondCopy, second.Path());
        kernel::testing::SetGblStr(43, "Etat");
        kernel::testing::SetGblStr(44, "EtatComp");
        qxuiu::testing::ClearMessages();
        ASSERT_TRUE(qxuiu::testing::LoadMessages(example + "/messages.txt"));
        journal::testing::Clear();
    }
    void TearDown() override {
        if (started)
            exports.vekStaticEnd();
        qxuiu::testing::VerifyScript();
        qxuiu::testing::SetFailureSink(nullptr);
        qxuiu::testing::ResetScript();
        qxuiu::testing::ClearMessages();
        kernel::testing::Reset();
        journal::testing::Clear();
    }

    void Start() {
        exports.vekStaticInit();
        exports.vekStartProject();
        started = true;
    }
    // Opens the window with `user` as its user; every handler and answer of
    // the run must be used by the time it returns.
    void Configure(qxuiu::testing::Handler user, bool byHandle = false) {
        expect("301", std::move(user));
        if (byHandle)
            exports.vekConfigureEQTHandle(window.GetSafeHwnd());
        else
            exports.vekConfigureEQTWindow(&window);
        qxuiu::testing::VerifyScript();
        EXPECT_EQ(0u, qxuiu::testing::PendingHandlers());
    }

    static Lines Channel(const char* channel) { return journal::testing::Texts(channel); }
    // The message boxes shown, the modal runs left out.
    static Lines Shown() {
        Lines shown;
        for (const std::string& b : Channel("box"))
            if (b.rfind("modal ", 0) != 0)
                shown.push_back(b);
        return shown;
    }
    static Lines Timers() {
        Lines timers;
        for (const std::string& h : Channel("host"))
            if (h.rfind("TiSetTimer", 0) == 0)
                timers.push_back(h);
        return timers;
    }
    static Lines ModalNames() {
        Lines names;
        for (const auto& run : qxuiu::testing::ModalRuns())
            names.push_back(run.name + " " + std::to_string(run.result));
        return names;
    }
    static std::string Read(const std::string& path) {
        std::string text;
        EXPECT_TRUE(plat::ReadWholeFile(path, text)) << path;
        return text;
    }
    // The line of `text` that starts with `head`.
    static std::string LineStarting(const std::string& text, const std::string& head) {
        size_t at = text.find(head);
        if (at == std::string::npos)
            return "";
        return text.substr(at, text.find('\n', at) - at);
    }
    // The columns of a COMM.DAT line: commas outside double quotes separate them.
    static size_t Columns(const std::string& line) {
        size_t columns = 1;
        bool quoted = false;
        for (char c : line) {
            quoted = c == '"' ? !quoted : quoted;
            columns += c == ',' && !quoted;
        }
        return columns;
    }

    // The user's part of a new network LIGNE2 on JBUS, an equipment POSTE5 on
    // it and a frame MESURES2 of ten words from address 100, each with
    // `comment`; the main window's user calls it.
    static void CreateThree(User& u, const std::string& comment) {
        expect("301A", [](User& chooser) {
            EXPECT_TRUE(chooser.pick("idprot", "JBUS"));
            EXPECT_TRUE(chooser.enter());
        });
        expect("302", [&](User& form) {
            EXPECT_TRUE(form.type("idnomres", "LIGNE2"));
            EXPECT_TRUE(form.type("Network_Comment", comment));
            EXPECT_TRUE(form.press(kNetApply));
            EXPECT_TRUE(form.press(kNetClose));
        });
        EXPECT_TRUE(u.open("idres", 0));
        // The list is filled again, with its first network selected.
        EXPECT_TRUE(u.pick("idres", "LIGNE2"));
        expect("303", [&](User& form) {
            EXPECT_TRUE(form.type("idnomuser", "POSTE5"));
            EXPECT_TRUE(form.type("Eqt_Comment", comment));
            EXPECT_TRUE(form.type("adresse", "5"));
            EXPECT_TRUE(form.press(kEqtApply));
            EXPECT_TRUE(form.press(kEqtClose));
        });
        EXPECT_TRUE(u.open("ideqt", 0));
        expect("304", [&](User& form) {
            EXPECT_TRUE(form.type("idnomuser", "MESURES2"));
            EXPECT_TRUE(form.type("Frame_Comment", comment));
            // The zone is chosen from the address field.
            expect("305", [](User& zone) {
                EXPECT_TRUE(zone.type("nbinfo", "10"));
                EXPECT_TRUE(zone.type("adrdeb", "100"));
                EXPECT_TRUE(zone.enter());
            });
            EXPECT_TRUE(form.activate("libadrdeb"));
            EXPECT_EQ("W0100", form.text("libadrdeb").substr(0, 5));
            EXPECT_TRUE(form.press(kFrameApply));
            EXPECT_TRUE(form.press(kFrameClose));
        });
        EXPECT_TRUE(u.open("idtrame", 0));
        EXPECT_EQ("LIGNE2.POSTE5.MESURES2", u.text(100));
    }

    plat::testing::TempDir project;
    plat::testing::TempDir second;
    CWnd window;
    bool started = false;
};

TEST_F(EditorEndToEnd, ASessionCreatesEditsAndDeletesOnEachLevelThenValidates) {
    Start();
    journal::testing::Clear();
    Lines networksBefore, manager, announced, confirmed;
    Configure([&](User& u) {
        networksBefore = u.entries("idres");
        CreateThree(u, "neuf");
        // Each is modified in its form: a box, and no line.
        expect("302", [](User& form) {
            EXPECT_EQ("neuf", form.text("Network_Comment"));
            EXPECT_TRUE(form.type("Network_Comment", "revu"));
            EXPECT_TRUE(form.press(kNetApply));
            EXPECT_TRUE(form.press(kNetClose));
        });
        EXPECT_TRUE(u.open("idres", "LIGNE2"));
        EXPECT_TRUE(u.pick("idres", "LIGNE2"));
        expect("303", [](User& form) {
            EXPECT_EQ("5", form.text("adresse"));
            EXPECT_TRUE(form.type("Eqt_Comment", "revu"));
            EXPECT_TRUE(form.press(kEqtApply));
            EXPECT_TRUE(form.press(kEqtClose));
        });
        EXPECT_TRUE(u.open("ideqt", "POSTE5"));
        expect("304", [](User& form) {
            EXPECT_TRUE(form.type("Frame_Comment", "revu"));
            EXPECT_TRUE(form.press(kFrameApply));
            EXPECT_TRUE(form.press(kFrameClose));
        });
        EXPECT_TRUE(u.open("idtrame", "MESURES2"));
        // Then deleted, the lowest level first; each delete ends its form.
        expect("304", [](User& form) {
            qxuiu::testing::QueueAnswers({true});
            EXPECT_TRUE(form.press(kFrameDelete));
        });
        EXPECT_TRUE(u.open("idtrame", "MESURES2"));
        expect("303", [](User& form) {
            qxuiu::testing::QueueAnswers({true});
            EXPECT_TRUE(form.press(kEqtDelete));
        });
        EXPECT_TRUE(u.open("ideqt", "POSTE5"));
        expect("302", [](User& form) {
            qxuiu::testing::QueueAnswers({true});
            EXPECT_TRUE(form.press(kNetDelete));
        });
        // The network shown after the delete has a form of its own.
        expect("302B", [](User& form) {
            EXPECT_EQ("TCP1", form.text("idnomres"));
            EXPECT_TRUE(form.close());
        });
        EXPECT_TRUE(u.open("idres", "LIGNE2"));
        EXPECT_EQ(networksBefore, u.entries("idres"));
        manager = Channel("manager");
        announced = Channel("eqtintf");
        for (const std::string& b : Shown())
            if (b.rfind("ok ", 0) == 0)
                confirmed.push_back(b);

        // The traffic timer is re-armed while the window is open.
        journal::testing::Clear();
        exports.vekUpdateFlowTuning();
        EXPECT_EQ(1u, Timers().size());
        journal::testing::Clear();
        qxuiu::testing::QueueAnswers({true});
        EXPECT_TRUE(u.press(kValidate));
        EXPECT_EQ(Lines{"VALIDCFGCOM_DYN\\r\\n"}, Channel("manager"));
        EXPECT_TRUE(u.close());
    });
    // Not once it is closed.
    journal::testing::Clear();
    exports.vekUpdateFlowTuning();
    EXPECT_TRUE(Timers().empty());

    EXPECT_EQ((Lines{"301A 3", "302 0", "303 0", "305 1", "304 0", "302 0", "303 0", "304 0",
                     "304 0", "303 0", "302 3", "302B 0", "301 0"}),
              ModalNames());
    // Every line of the session, in order: each creation declared, no line
    // for a change, each delete's line.
    ASSERT_EQ(6u, manager.size()) << ::testing::PrintToString(manager);
    EXPECT_EQ("RES,1.LIGNE2,210\\r\\n", manager[0]);
    EXPECT_EQ("EQT,1.LIGNE2.POSTE5\\r\\n", manager[1]);
    EXPECT_EQ(0u, manager[2].rfind("FRAME,1.LIGNE2.POSTE5.MESURES2,", 0)) << manager[2];
    EXPECT_EQ(0u, manager[3].rfind("DFRAME,1.LIGNE2.POSTE5.MESURES2", 0)) << manager[3];
    EXPECT_EQ("DEQT,1.LIGNE2.POSTE5\\r\\n", manager[4]);
    EXPECT_EQ("DRES,1.LIGNE2\\r\\n", manager[5]);
    EXPECT_EQ((Lines{"announce 1 0 1.LIGNE2", "announce 2 0 1.LIGNE2.POSTE5",
                     "announce 3 0 1.LIGNE2.POSTE5.MESURES2", "remove 3 0 1.LIGNE2.POSTE5.MESURES2",
                     "remove 2 0 1.LIGNE2.POSTE5", "remove 1 0 1.LIGNE2"}),
              announced);
    // Each creation and each change confirmed by its box.
    EXPECT_EQ((Lines{"ok \"Configuration\" \"R\\xE9seau LIGNE2 cr\\xE9\\xE9\"",
                     "ok \"Configuration\" \"Equipement POSTE5 cr\\xE9\\xE9\"",
                     "ok \"Configuration\" \"Trame MESURES2 cr\\xE9\\xE9e\"",
                     "ok \"Configuration\" \"R\\xE9seau LIGNE2 modifi\\xE9\"",
                     "ok \"Configuration\" \"Equipement POSTE5 modifi\\xE9\"",
                     "ok \"Configuration\" \"Trame MESURES2 modifi\\xE9e\""}),
              confirmed);
    // Both copies are written, equal but for the second's version line, for
    // their owner only.
    const std::string saved = Read(project.File("COMM.DAT"));
    EXPECT_EQ("VERSION,1,0\r\n" + saved, Read(second.File("COMM.DAT")));
    for (const std::string& path : {project.File("COMM.DAT"), second.File("COMM.DAT")}) {
        struct stat st {};
        ASSERT_EQ(0, stat(path.c_str(), &st)) << path;
        EXPECT_EQ(0600u, st.st_mode & 0777) << path;
    }
    EXPECT_EQ(std::string::npos, saved.find("LIGNE2"));
}

// Texts bound for COMM.DAT keep every column: the quote becomes an
// apostrophe, the comma stays inside the quoted text, and a restart reloads
// the validated tree.
TEST_F(EditorEndToEnd, ValidatedCommentsComeBackWithEveryColumnAfterARestart) {
    Start();
    const std::string comment = "a, \"b\", c";
    Lines networks;
    Configure([&](User& u) {
        CreateThree(u, comment);
        networks = u.entries("idres");
        qxuiu::testing::QueueAnswers({true});
        EXPECT_TRUE(u.press(kValidate));
        EXPECT_TRUE(u.close());
    });
    const std::string saved = Read(project.File("COMM.DAT"));
    for (const char* head : {"NETWORK,", "EQT,", "FRAME,"}) {
        const std::string first = LineStarting(saved, head);
        const std::string added = LineStarting(saved, std::string(head) == "NETWORK,"
                                                          ? "NETWORK,0,3,LIGNE2,"
                                                      : std::string(head) == "EQT,"
                                                          ? "EQT,0,3,"
                                                          : "FRAME,0,3,");
        ASSERT_NE("", added) << head << "\n" << saved;
        EXPECT_NE(std::string::npos, added.find("\"a, 'b', c\"")) << added;
        EXPECT_EQ(Columns(first), Columns(added)) << first << "\n" << added;
    }

    exports.vekStopProject();
    journal::testing::Clear();
    exports.vekStartProject();
    Lines declared = Channel("manager");
    EXPECT_NE(declared.end(), std::find(declared.begin(), declared.end(), "RES,1.LIGNE2,210\\r\\n"));
    EXPECT_NE(declared.end(),
              std::find(declared.begin(), declared.end(), "EQT,1.LIGNE2.POSTE5\\r\\n"));
    Configure([&](User& u) {
        EXPECT_EQ(networks, u.entries("idres"));
        EXPECT_TRUE(u.pick("idres", "LIGNE2"));
        EXPECT_EQ("LIGNE2.POSTE5.MESURES2", u.text(100));
        expect("302", [](User& form) {
            EXPECT_EQ("a, 'b', c", form.text("Network_Comment"));
            EXPECT_EQ("RS485", form.text("idport"));
            EXPECT_EQ("9600", form.text("idvitesse"));
            EXPECT_TRUE(form.close());
        });
        EXPECT_TRUE(u.open("idres", "LIGNE2"));
        EXPECT_TRUE(u.pick("idres", "LIGNE2"));
        expect("303", [](User& form) {
            EXPECT_EQ("a, 'b', c", form.text("Eqt_Comment"));
            EXPECT_EQ("5", form.text("adresse"));
            EXPECT_TRUE(form.close());
        });
        EXPECT_TRUE(u.open("ideqt", "POSTE5"));
        expect("304", [](User& form) {
            EXPECT_EQ("a, 'b', c", form.text("Frame_Comment"));
            EXPECT_EQ("W0100", form.text("libadrdeb").substr(0, 5));
            EXPECT_EQ("W0109", form.text("libadrfin").substr(0, 5));
            EXPECT_TRUE(form.close());
        });
        EXPECT_TRUE(u.open("idtrame", "MESURES2"));
        EXPECT_TRUE(u.close());
    }, true);
}

// The cancel button, or Escape, which goes through the same cancel.
class Cancel : public EditorEndToEnd, public ::testing::WithParamInterface<bool> {};

TEST_P(Cancel, AfterAFurtherChangeReloadsTheValidatedTreeAndCloses) {
    const bool escape = GetParam();
    Start();
    Lines validated;
    Configure([&](User& u) {
        CreateThree(u, "neuf");
        qxuiu::testing::QueueAnswers({true});
        EXPECT_TRUE(u.press(kValidate));
        validated = u.entries("idres");
        // A further change, then cancel.
        expect("302", [](User& form) {
            EXPECT_TRUE(form.type("Network_Comment", "perdu"));
            EXPECT_TRUE(form.press(kNetApply));
            EXPECT_TRUE(form.press(kNetClose));
        });
        EXPECT_TRUE(u.open("idres", "LIGNE2"));
        std::ofstream(project.File("RQVAR.DAT")) << "x";
        journal::testing::Clear();
        qxuiu::testing::QueueAnswers({true});
        EXPECT_TRUE(escape ? u.close() : u.press(kCancel));
        EXPECT_FALSE(u.Box().Running());
    });
    EXPECT_EQ(0, qxuiu::testing::ModalRuns().back().result);
    EXPECT_FALSE(plat::FileExists(project.File("RQVAR.DAT")));
    // Reloaded without declaring anything.
    EXPECT_EQ(Lines{"DELCFGCOM\\r\\n"}, Channel("manager"));
    EXPECT_TRUE(Channel("eqtintf").empty());
    Configure([&](User& u) {
        EXPECT_EQ(validated, u.entries("idres"));
        expect("302", [](User& form) {
            EXPECT_EQ("neuf", form.text("Network_Comment"));
            EXPECT_TRUE(form.close());
        });
        EXPECT_TRUE(u.open("idres", "LIGNE2"));
        EXPECT_TRUE(u.close());
    });
}

INSTANTIATE_TEST_SUITE_P(Editor, Cancel, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Escape" : "CancelButton";
                         });

// Every level refuses a name holding a separator of COMM.DAT's lines or the
// dot of the full names with 10270, whatever setting 16 says, and sends
// nothing. (A control character cannot be typed: the user's edit refuses it.)
struct NameCase {
    const char* name;
    const char* bad;
    int setting16;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "bad", c.bad, "setting16", c.setting16);
}

class RefusedNames : public EditorEndToEnd, public ::testing::WithParamInterface<NameCase> {};

TEST_P(RefusedNames, OnEveryLevelWithTheirMessageAndNoLine) {
    const NameCase& c = GetParam();
    kernel::testing::SetGblInt(16, c.setting16);
    Start();
    journal::testing::Clear();
    const std::string refused =
        "pb \"Fichiers de d\\xE9finition\" \"Nom incorrect : caract\\xE8res interdits\"";
    Configure([&](User& u) {
        expect("301A", [](User& chooser) {
            EXPECT_TRUE(chooser.pick("idprot", "JBUS"));
            EXPECT_TRUE(chooser.enter());
        });
        expect("302", [&](User& form) {
            EXPECT_TRUE(form.type("idnomres", c.bad));
            EXPECT_TRUE(form.press(kNetApply));
            EXPECT_TRUE(form.Box().Running());
            EXPECT_TRUE(form.press(kNetClose));
        });
        EXPECT_TRUE(u.open("idres", 0));
        EXPECT_TRUE(u.pick("idres", "JBUS1"));
        expect("303", [&](User& form) {
            EXPECT_TRUE(form.type("idnomuser", c.bad));
            EXPECT_TRUE(form.type("adresse", "9"));
            EXPECT_TRUE(form.press(kEqtApply));
            EXPECT_TRUE(form.Box().Running());
            // The typed address is a change to lose: the close asks.
            qxuiu::testing::QueueAnswers({true});
            EXPECT_TRUE(form.press(kEqtClose));
        });
        EXPECT_TRUE(u.open("ideqt", 0));
        EXPECT_TRUE(u.pick("ideqt", "AUTO1"));
        expect("304", [&](User& form) {
            EXPECT_TRUE(form.type("idnomuser", c.bad));
            EXPECT_TRUE(form.press(kFrameApply));
            EXPECT_TRUE(form.Box().Running());
            EXPECT_TRUE(form.press(kFrameClose));
        });
        EXPECT_TRUE(u.open("idtrame", 0));
        EXPECT_TRUE(u.close());
    });
    EXPECT_TRUE(Channel("manager").empty()) << ::testing::PrintToString(Channel("manager"));
    Lines refusals;
    for (const std::string& b : Shown())
        if (b.rfind("pb ", 0) == 0)
            refusals.push_back(b);
    EXPECT_EQ((Lines{refused, refused, refused}), refusals) << ::testing::PrintToString(Shown());
}

INSTANTIATE_TEST_SUITE_P(
    Editor, RefusedNames,
    ::testing::Values(NameCase{"Comma", "A,B", 0}, NameCase{"CommaSetting16", "A,B", 1},
                      NameCase{"Dot", "A.B", 0}, NameCase{"DotSetting16", "A.B", 1},
                      NameCase{"Quote", "A\"B", 0}, NameCase{"QuoteSetting16", "A\"B", 1},
                      NameCase{"Hash", "A#B", 0}, NameCase{"HashSetting16", "A#B", 1}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

} // namespace
