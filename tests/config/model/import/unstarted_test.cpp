// Every export outside the started state (after vekStaticEnd, which leaves
// the library as it was before vekStaticInit): refused with its failure value
// and a trace naming it; nothing is sent, written or locked.
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>

#include "config/model/import/cfgimport.h"
#include "config/model/liveops/liveops.h"
#include "config/model/import/onlineimport.h"
#include "config/model/declarations/sysvars.h"
#include "tests/case_names.h"
#include "tests/config/model/import/fixture.h"

namespace {

// Calls a table of exports in states where they must refuse, and checks that the refusal is the
// only effect. Each row holds an export's name, a lambda that calls it and the value expected
// back. The first test makes the call after the library has ended; the second does so with the
// library up but its project stopped, for the acting exports only. Both compare the two project
// copies before and after, and want one trace line holding the row's name. Lambdas fold void
// results and output arguments into one long, so one comparison serves each row.
struct UnstartedCase {
    const char* name;
    std::function<long(const std::string& file)> call;
    long refused;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the row when a case
// fails, so it must stay in the namespace of UnstartedCase.
void PrintTo(const UnstartedCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "call", c.call, "refused", c.refused);
}

class UnstartedTest : public ProjectFixture, public ::testing::WithParamInterface<UnstartedCase> {};

// Counts calls of the mode callback. Nothing sets it back to zero, so one unwanted notification
// also fails the cases that run later in the same process.
int Mode0Notified = 0;
int CountMode(int) {
    return ++Mode0Notified;
}

// The library is started first so that vekStaticEnd has a real state to take down; the call then
// meets the library as it is after an end, not one never used.
TEST_P(UnstartedTest, ExportIsRefusedAndDoesNothing) {
    StartExample();
    vekStaticEnd();
    ASSERT_EQ(nullptr, comContext);
    // Both copies are read after the end, so that only changes made by the call under test can
    // show as a difference.
    const std::string projectBefore = Read(ProjectCopy());
    const std::string secondBefore = Read(SecondCopy());
    // The file handed to the import exists and holds a version line, so a refusal can't be put
    // down to a missing file.
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("other.dat"), "VERSION,1,0\r\n"));
    // Drops what the start and the end logged; without this the count of exactly one trace line
    // would include their entries.
    journal::testing::Clear();
    EXPECT_EQ(GetParam().refused, GetParam().call(dir.File("other.dat")));
    Lines trace = Journal("trace");
    // Fatal on purpose: the next line reads trace[0], which needs an entry to be there.
    ASSERT_EQ(1u, trace.size()) << ::testing::PrintToString(Journal());
    EXPECT_NE(std::string::npos, trace[0].find(GetParam().name)) << trace[0];
    // Only the trace, and the online import's answer.
    for (const auto& line : Journal())
        EXPECT_TRUE(line.rfind("trace ", 0) == 0 || line == "host AdResp ERROR") << line;
    EXPECT_EQ(projectBefore, Read(ProjectCopy()));
    EXPECT_EQ(secondBefore, Read(SecondCopy()));
    EXPECT_EQ(0, qxshrdcfg::testing::LockErrors());
    EXPECT_EQ(0, Mode0Notified);
}

// After vekStopProject, until the next vekStartProject, every export that
// edits, imports or sends to the manager is refused the same way; the reads
// (states, attributes, types) and the life cycle's own exports are not.
TEST_P(UnstartedTest, AfterTheStopAnExportThatActsIsRefused) {
    // The names must be spelled as in the table below. A row whose name is not found here returns
    // early and passes without a check, so a new acting export has to be added in both places.
    static const std::set<std::string> kActing = {
        "vekImportNewConfiguration", "vekApplyNewConfiguration", "DoVEKCommand",
        "ObjComModifPrm",            "ObjComSendMessage",        "ObjComStart",
        "ObjComStop",                "ObjFrameReadAfterWrite",   "ObjFrameScanMdf",
        "vekSetMoxlineMode",         "NotifyToChangeMoxlineMode", "vekUpdateFlowTuning",
        "vekConfigureEQT"};
    if (kActing.count(GetParam().name) == 0)
        return;
    StartExample();
    vekStopProject();
    // Installed before the call, so that a mode change which got through would raise the counter
    // checked at the end.
    vekSetMoxlineModeNotifyCallback(CountMode);
    const std::string projectBefore = Read(ProjectCopy());
    const std::string secondBefore = Read(SecondCopy());
    // Here the file is the whole example project, so an import that was not refused would have
    // real content to load.
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("other.dat"),
                                   Read(std::string(QX_EXAMPLE_PROJECT) + "/COMM.DAT")));
    journal::testing::Clear();
    EXPECT_EQ(GetParam().refused, GetParam().call(dir.File("other.dat")));
    Lines trace = Journal("trace");
    ASSERT_EQ(1u, trace.size()) << ::testing::PrintToString(Journal());
    EXPECT_NE(std::string::npos, trace[0].find(GetParam().name)) << trace[0];
    // The trace must also give the closed project as the reason, which the first test doesn't ask
    // for.
    EXPECT_NE(std::string::npos, trace[0].find("projet ferm")) << trace[0];
    for (const auto& line : Journal())
        EXPECT_TRUE(line.rfind("trace ", 0) == 0 || line == "host AdResp ERROR") << line;
    EXPECT_EQ(projectBefore, Read(ProjectCopy()));
    EXPECT_EQ(secondBefore, Read(SecondCopy()));
    EXPECT_EQ(0, Mode0Notified);
    // Takes the callback away before the project starts again, so that neither this start nor a
    // later case calls CountMode.
    vekSetMoxlineModeNotifyCallback(nullptr);
    // The next start opens the project again.
    vekStartProject();
    // Finding this element by its path shows that the stop was not final: the start has filled the
    // tree again.
    EXPECT_NE(nullptr, comContext->arbre->arbre.Get("1.JBUS1.AUTO2"));
}

// Gives writable text to the exports that take a char*, which a string literal can't be passed to.
// The buffer is static, so the pointer outlives this function, but the next call writes over it.
char* Text(const char* text) {
    static std::string buffer;
    buffer = text;
    return buffer.data();
}

// The last argument names each case after its export, so names must be unique and made only of
// characters GoogleTest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(
    Exports, UnstartedTest,
    ::testing::Values(
        UnstartedCase{"vekImportNewConfiguration",
                      [](const std::string& f) { return vekImportNewConfiguration(f.c_str()); },
                      -3},
        UnstartedCase{"vekApplyNewConfiguration",
                      [](const std::string&) { return vekApplyNewConfiguration(); }, -1},
        UnstartedCase{"DoVEKCommand",
                      [](const std::string&) {
                          Message message;
                          message.text = "MX_ONLINE_IMPORT\r\nNETWORK,0,1,NET1\r\n";
                          long result = DoVEKCommand(&message);
                          // The answer text is checked through the result: if it is not ERROR the
                          // lambda gives -100, which differs from the expected 1 and fails the
                          // case.
                          return message.answer == "ERROR" ? result : -100;
                      },
                      1},
        UnstartedCase{"vekStartProject",
                      [](const std::string&) {
                          // A void export gives a fixed 0, so the comparison of results can't fail
                          // here; the trace and the unchanged files carry the check.
                          vekStartProject();
                          return 0L;
                      },
                      0},
        UnstartedCase{"vekStopProject",
                      [](const std::string&) {
                          vekStopProject();
                          return 0L;
                      },
                      0},
        UnstartedCase{"ObjComModifPrm",
                      [](const std::string&) {
                          return ObjComModifPrm(Text("JBUS1"), 7, Text("1"), 0, 0);
                      },
                      -1},
        UnstartedCase{"ObjComSendMessage",
                      [](const std::string&) { return ObjComSendMessage("", "stop", 0); }, -1},
        UnstartedCase{"ObjComGetConfiguration",
                      [](const std::string&) {
                          // Starts as "x" so that an empty string afterwards proves the export
                          // cleared the buffer; if it were left alone, the lambda would give -100
                          // instead of -1.
                          char out[16] = "x";
                          long result = ObjComGetConfiguration("JBUS1", 7, 0, out, sizeof(out));
                          return out[0] == '\0' ? result : -100;
                      },
                      -1},
        UnstartedCase{"ObjComStart",
                      [](const std::string&) { return ObjComStart(Text("JBUS1.ALL")); }, -1},
        UnstartedCase{"ObjComStop",
                      [](const std::string&) { return ObjComStop(Text("JBUS1")); }, -1},
        UnstartedCase{"ObjComGetState",
                      [](const std::string&) { return ObjComGetState(Text("JBUS1")); }, -1},
        UnstartedCase{"ObjComGetCpterrech",
                      [](const std::string&) {
                          // The refused value is 0, which alone could pass for a count of zero.
                          // The flag starts at 0 and must come back as 1 to tell the two apart.
                          int notFound = 0;
                          long result = ObjComGetCpterrech(Text("JBUS1"), notFound);
                          return notFound == 1 ? result : -100;
                      },
                      0},
        UnstartedCase{"ObjComGetStateMoxline",
                      [](const std::string&) { return ObjComGetStateMoxline(); }, -1},
        UnstartedCase{"ObjFrameReadAfterWrite",
                      [](const std::string&) {
                          return ObjFrameReadAfterWrite("JBUS1.AUTO1.ETATS", 1);
                      },
                      0},
        UnstartedCase{"ObjFrameScanMdf",
                      [](const std::string&) {
                          return ObjFrameScanMdf(Text("JBUS1.AUTO1.ETATS"), 2.5);
                      },
                      -1},
        UnstartedCase{"vekGetObjComType",
                      [](const std::string&) { return vekGetObjComType("1.JBUS1"); }, -1},
        UnstartedCase{"vekSetMoxlineMode",
                      [](const std::string&) {
                          vekSetMoxlineMode(0);
                          return 0L;
                      },
                      0},
        UnstartedCase{"NotifyToChangeMoxlineMode",
                      [](const std::string&) {
                          // The first test installs no callback, so the row does it itself;
                          // otherwise a notification that got through would go uncounted.
                          vekSetMoxlineModeNotifyCallback(CountMode);
                          NotifyToChangeMoxlineMode(1);
                          vekSetMoxlineModeNotifyCallback(nullptr);
                          return 0L;
                      },
                      0},
        UnstartedCase{"vekRcvAckWatchState",
                      [](const std::string&) {
                          ObjStateAck ack;
                          ack.name = "1.JBUS1";
                          vekRcvAckWatchState(&ack);
                          return 0L;
                      },
                      0},
        UnstartedCase{"vekUpdateFlowTuning",
                      [](const std::string&) {
                          vekUpdateFlowTuning();
                          return 0L;
                      },
                      0},
        // The editor's window is not opened: no dialog runs (the scripted user
        // would fail the test on a modal run it does not expect).
        UnstartedCase{"vekConfigureEQT",
                      [](const std::string&) {
                          // The cast picks the HWND overload; a bare nullptr would fit the CWnd
                          // pointer overload just as well and not compile.
                          vekConfigureEQT(static_cast<HWND>(nullptr));
                          return 0L;
                      },
                      0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
