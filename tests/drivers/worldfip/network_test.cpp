// The WorldFIP network through the loaded driver: exports, start with its parameters
// and the engine library, the refusals, stop and restart.
#include <algorithm>
#include <utility>

#include "tests/case_names.h"
#include "tests/drivers/worldfip/loaded_fip.h"

using fiptest::LoadedFip;
using mx32::testing::TracesWithCategory;
using Traces = std::vector<std::pair<uint32_t, std::string>>;

namespace {

// The harness is a fixture member, so it is built before the LoadedFip in a test body and outlives
// it.
class FipNetwork : public ::testing::Test {
protected:
    mx32::testing::Harness harness_;
};

TEST_F(FipNetwork, VersionRecordAndExports) {
    LoadedFip fip;
    FipProtocolVersion v = fip.Version();
    EXPECT_EQ(2, v.major);
    EXPECT_EQ(1, v.minor);
    EXPECT_EQ(0u, v.reserved);
    // The rest of the array is zero, so comparing all 255 bytes checks the padding after the name
    // as well as the name itself.
    char expected[255] = "TORKFIP";
    EXPECT_EQ(0, std::memcmp(expected, v.name, sizeof expected));
    // Nothing else is visible: not the classes, not the engine's names.
    EXPECT_EQ(nullptr, dlsym(fip.Handle(), "_ZN12_FIP_Network5StartEP9MxRequest"));
    EXPECT_EQ(nullptr, dlsym(fip.Handle(), "FIP_READ_VAR"));
    EXPECT_EQ(0, fip.Network()->Reserved());
}

// With no parameters set, the start falls back to card 1, the unnumbered engine file and
// fipconfig.cnf. The full trace list fixes the order: load the library, start the engine, download
// the configuration, start communication.
TEST_F(FipNetwork, StartWithoutParametersLoadsCardOneAndDefaultFile) {
    LoadedFip fip;
    EXPECT_EQ("success", fip.Start());
    std::string path = fip.BaseDir() + "/C/fipconfig.cnf";
    Traces expected = {
        {2, "FIPNET::ConnectDriver - Try to load libFipEngin.so..."},
        {2, "All pointers to libFipEngin.so functions loaded"},
        {2, "FIPNET START_FIP_ENGINE(1) OK"},
        {2, "FIPNET DOWNLOAD_CNF(" + path + ") OK"},
        {2, "FIPNET START_COMMUNICATION(...) OK"},
    };
    EXPECT_EQ(expected, TracesWithCategory());
    // Looks at the raw calls as well, because the pairs compared above hold only category and
    // text.
    for (const auto& c : mx32::testing::CallsNamed("MxTrace")) {
        EXPECT_EQ(0x10000, c.args.at(0));
    }
    // The driver already has this file loaded, so the test's dlopen yields the same image, and its
    // control entry reports what the driver's start did to it.
    const FipEngineControl* engine = fip.Engine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(1, engine->StartedCard());
    char downloaded[1100];
    engine->DownloadedPath(downloaded, sizeof downloaded);
    EXPECT_EQ(path, downloaded);
    // Whatever records and parameter sets the start obtained from the manager must have been given
    // back by now.
    EXPECT_EQ(0, fip.MxNetwork().LiveRecords());
    EXPECT_EQ(0, fip.MxNetwork().OpenSets());
}

// One combination of parameters and the library and configuration file it must lead to. Both the
// -1 and the null leave the parameter unset, which is a different case from card 0 or an empty
// name.
struct StartCase {
    const char* name;
    int32_t card;     // -1: no card parameter
    const char* file; // null: no file parameter
    const char* library;
    const char* downloaded;
};

// Found by gtest through the argument's type, so a failing case prints its fields instead of raw
// bytes.
void PrintTo(const StartCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "card", c.card, "file", c.file, "library", c.library,
                        "downloaded", c.downloaded);
}

class FipStartParameters : public FipNetwork, public ::testing::WithParamInterface<StartCase> {};

TEST_P(FipStartParameters, CardAndFileChooseLibraryAndPath) {
    const StartCase& c = GetParam();
    std::vector<std::string> engines = {"libFipEngin.so", "libFipEngin_2.so"};
    // Compares text, not pointers. Card 2's file is already in the list, while card 3 adds
    // libFipEngin_3.so. Having several engines in the folder shows that the driver picks by card
    // number and does not take whichever file is there.
    if (std::find(engines.begin(), engines.end(), c.library) == engines.end()) {
        engines.push_back(c.library);
    }
    LoadedFip fip(engines);
    fip.WriteConfig("line2.cnf", fiptest::kConfig);
    if (c.card >= 0) {
        fip.MxNetwork().SetParameter(0, 1, c.card);
    }
    if (c.file != nullptr) {
        fip.MxNetwork().SetTextParameter(1, c.file);
    }
    EXPECT_EQ("success", fip.Start());
    auto traces = mx32::testing::Traces();
    ASSERT_FALSE(traces.empty());
    EXPECT_EQ(std::string("FIPNET::ConnectDriver - Try to load ") + c.library + "...", traces[0]);
    // Opens the library the case expects. Had the driver loaded another one, this image would be a
    // fresh one without the started card and path checked below.
    const FipEngineControl* engine = fip.Engine(c.library);
    ASSERT_NE(engine, nullptr);
    char downloaded[1100];
    engine->DownloadedPath(downloaded, sizeof downloaded);
    EXPECT_EQ(fip.BaseDir() + "/C/" + c.downloaded, downloaded);
    // Card 0, card 1 and no card at all start card 1; a higher number is passed on as it is, so
    // card 255 starts 255.
    EXPECT_EQ(c.card > 1 ? c.card : 1, engine->StartedCard());
    EXPECT_EQ(0, fip.MxNetwork().LiveRecords());
    EXPECT_EQ(0, fip.MxNetwork().OpenSets());
}

// Library names carry a suffix only from card 2 upwards. The last two cases show that an empty
// name and a name of one character are both treated as no name, giving fipconfig.cnf.
INSTANTIATE_TEST_SUITE_P(
    Cases, FipStartParameters,
    ::testing::Values(StartCase{"card0", 0, "line2.cnf", "libFipEngin.so", "line2.cnf"},
                      StartCase{"card1", 1, nullptr, "libFipEngin.so", "fipconfig.cnf"},
                      StartCase{"card2", 2, "line2.cnf", "libFipEngin_2.so", "line2.cnf"},
                      StartCase{"card3", 3, "line2.cnf", "libFipEngin_3.so", "line2.cnf"},
                      StartCase{"card255", 255, nullptr, "libFipEngin_255.so", "fipconfig.cnf"},
                      StartCase{"emptyName", 2, "", "libFipEngin_2.so", "fipconfig.cnf"},
                      StartCase{"oneCharacter", -1, "x", "libFipEngin.so", "fipconfig.cnf"}),
    [](const auto& info) { return std::string(info.param.name); });

// One start that must fail, with the exact outcome text and the traces that close it. A scripted
// entry makes the engine itself refuse; the other cases fail through the card number, the file
// name or the files present.
struct RefusalCase {
    const char* name;
    int32_t card;
    const char* file;
    int scriptedEntry; // -1: none
    int scriptedCode;
    std::vector<std::string> engines;
    std::string failure;
    Traces lastTraces; // the traces that end the start, in order; "@" = the base dir
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "card", c.card, "file", c.file, "scriptedEntry",
                        c.scriptedEntry, "scriptedCode", c.scriptedCode, "engines", c.engines,
                        "failure", c.failure, "lastTraces", c.lastTraces);
}

class FipStartRefusals : public FipNetwork, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(FipStartRefusals, TracedAndReportedWithTheRecord) {
    const RefusalCase& c = GetParam();
    LoadedFip fip(c.engines);
    fip.MxNetwork().SetParameter(0, 1, c.card);
    if (c.file != nullptr) {
        fip.MxNetwork().SetTextParameter(1, c.file);
    }
    if (c.scriptedEntry >= 0) {
        // The engine is opened before the start, and the fixture keeps the handle. The driver's
        // later load therefore joins the same image and meets the scripted refusal.
        const FipEngineControl* engine = fip.Engine();
        ASSERT_NE(engine, nullptr);
        engine->ScriptRefusal(c.scriptedEntry, c.scriptedCode);
    }
    // Outcomes print the code in decimal while the traces print it in hexadecimal: a scripted 0x55
    // gives 85 here and "Error 55" in the trace, and 513 is the 201 of the missing file.
    EXPECT_EQ(c.failure, fip.Start());
    Traces all = TracesWithCategory();
    ASSERT_GE(all.size(), c.lastTraces.size());
    // Only the tail is compared, so a case lists just the traces that matter to it. The size check
    // above keeps the iterator from running before the beginning.
    Traces last(all.end() - static_cast<long>(c.lastTraces.size()), all.end());
    Traces expected = c.lastTraces;
    // The temporary directory is known only at run time, so the mark is filled in here. One mark
    // per trace is replaced, which is as many as the cases use.
    for (auto& t : expected) {
        size_t at = t.second.find('@');
        if (at != std::string::npos) {
            t.second.replace(at, 1, fip.BaseDir());
        }
    }
    EXPECT_EQ(expected, last);
    // A failed start must release its records just as a successful one does.
    EXPECT_EQ(0, fip.MxNetwork().LiveRecords());
}

// Three groups of codes appear. Engine refusals pass the engine's own code through, such as 0x66
// as 102. A library that is missing and one that lacks an entry point both end in 4110 with the
// same traces. A file name that is absolute or climbs to a parent folder, with either kind of
// slash, gives 4112, and this happens after the engine has been started, as the parentPart traces
// show.
INSTANTIATE_TEST_SUITE_P(
    Cases, FipStartRefusals,
    ::testing::Values(
        RefusalCase{"startEngine",
                    1,
                    nullptr,
                    kFipStart,
                    0x55,
                    {"libFipEngin.so"},
                    "failure {0, 4, 85}",
                    {{1, "FIPNET START_FIP_ENGINE(1) Error 55"}}},
        RefusalCase{"downloadMissingFile",
                    1,
                    "none.cnf",
                    -1,
                    0,
                    {"libFipEngin.so"},
                    "failure {0, 4, 513}",
                    {{2, "FIPNET START_FIP_ENGINE(1) OK"},
                     {1, "FIPNET DOWNLOAD_CNF(@/C/none.cnf) Error 201"}}},
        RefusalCase{"startCommunication",
                    1,
                    nullptr,
                    kFipStartCommunication,
                    0x66,
                    {"libFipEngin.so"},
                    "failure {0, 4, 102}",
                    {{2, "FIPNET DOWNLOAD_CNF(@/C/fipconfig.cnf) OK"},
                     {1, "FIPNET START_COMMUNICATION(...) Error 66"}}},
        RefusalCase{"missingLibrary",
                    3,
                    nullptr,
                    -1,
                    0,
                    {"libFipEngin.so"},
                    "failure {0, 4, 4110}",
                    {{2, "FIPNET::ConnectDriver - Try to load libFipEngin_3.so..."},
                     {1, "Cannot load libFipEngin_3.so"},
                     {1, "Make sure that the location of libFipEngin_3.so is in PATH environment "
                         "variable"},
                     {1, "FIPNET LoadLibraryError"}}},
        RefusalCase{"lackingEntryPoint",
                    9,
                    nullptr,
                    -1,
                    0,
                    {"libFipEngin_9.so"},
                    "failure {0, 4, 4110}",
                    {{2, "FIPNET::ConnectDriver - Try to load libFipEngin_9.so..."},
                     {1, "Cannot load libFipEngin_9.so"},
                     {1, "Make sure that the location of libFipEngin_9.so is in PATH environment "
                         "variable"},
                     {1, "FIPNET LoadLibraryError"}}},
        RefusalCase{"parentPart",
                    1,
                    "../../etc/x.cnf",
                    -1,
                    0,
                    {"libFipEngin.so"},
                    "failure {0, 4, 4112}",
                    {{2, "FIPNET START_FIP_ENGINE(1) OK"},
                     {1, "FIPNET DOWNLOAD_CNF(../../etc/x.cnf) Error file name refused"}}},
        RefusalCase{"absoluteName",
                    1,
                    "/etc/passwd",
                    -1,
                    0,
                    {"libFipEngin.so"},
                    "failure {0, 4, 4112}",
                    {{1, "FIPNET DOWNLOAD_CNF(/etc/passwd) Error file name refused"}}},
        RefusalCase{"backslashParent",
                    1,
                    "sub\\..\\..\\x.cnf",
                    -1,
                    0,
                    {"libFipEngin.so"},
                    "failure {0, 4, 4112}",
                    {{1, "FIPNET DOWNLOAD_CNF(sub\\..\\..\\x.cnf) Error file name refused"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A stop before any start has no engine to call and fails with 4111. A refusal by the engine
// instead carries the engine's code, here 0x77 as 119.
TEST_F(FipNetwork, StopRefusedAndStopWithoutStart) {
    LoadedFip fip;
    EXPECT_EQ("failure {0, 4, 4111}", fip.Stop());
    EXPECT_EQ("success", fip.Start());
    const FipEngineControl* engine = fip.Engine();
    engine->ScriptRefusal(kFipStop, 0x77);
    // Drops the traces of the start, so the comparison below sees those of the stop alone.
    mx32::testing::Reset();
    EXPECT_EQ("failure {0, 4, 119}", fip.Stop());
    EXPECT_EQ((Traces{{1, "FIPNET STOP_FIP_ENGINE(...) Error 77"}}), TracesWithCategory());
    // The refused stop keeps the entry points: the next stop goes through.
    mx32::testing::Reset();
    EXPECT_EQ("success", fip.Stop());
    EXPECT_EQ((Traces{{2, "FIPNET STOP_FIP_ENGINE(...) OK"}}), TracesWithCategory());
}

// The counts go from L and U to L+1 and U after the start, stay there over the stop, and reach L+2
// and U+1 after the second start. The test never calls Engine, because a handle of its own would
// keep the file loaded and hide the unload.
TEST_F(FipNetwork, RestartLoadsTheLibraryAgainAfterClosingTheOldHandle) {
    LoadedFip fip;
    long loads = fiptest::EnvCount(kFipLoadsVariable);
    long unloads = fiptest::EnvCount(kFipUnloadsVariable);
    EXPECT_EQ("success", fip.Start());
    EXPECT_EQ("success", fip.Stop());
    // Stop keeps the library loaded.
    EXPECT_TRUE(fip.EngineResident());
    EXPECT_EQ(loads + 1, fiptest::EnvCount(kFipLoadsVariable));
    EXPECT_EQ(unloads, fiptest::EnvCount(kFipUnloadsVariable));

    mx32::testing::Reset();
    // The base directory is set again after the reset, because the second start builds the
    // configuration path from it.
    mx32::testing::SetBaseDir(fip.BaseDir());
    EXPECT_EQ("success", fip.Start());
    EXPECT_EQ("FIPNET::ConnectDriver - Try to load libFipEngin.so...",
              mx32::testing::Traces().at(0));
    // The old handle was the only one: closing it unloaded the file before it was loaded
    // again.
    EXPECT_EQ(loads + 2, fiptest::EnvCount(kFipLoadsVariable));
    EXPECT_EQ(unloads + 1, fiptest::EnvCount(kFipUnloadsVariable));
}

// Opened by a relative path, the driver still loads the engine of its own folder
// once another folder, holding an engine file of the same name, is current.
TEST_F(FipNetwork, EngineComesFromTheDriversOwnFolderWhateverFolderIsCurrent) {
    LoadedFip fip({"libFipEngin.so"}, true);
    plat::testing::TempDir elsewhere;
    // The planted file is card 9's engine, which lacks an entry point: loaded, it
    // would fail the start.
    ASSERT_TRUE(plat::CopyFile(fiptest::LibDir() + "/libFipEngin_9.so",
                               elsewhere.File("libFipEngin.so"), false));
    // Start runs while the other folder is current. The outcome and the loaded state are stored
    // first and checked after the folder is put back.
    std::string before = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere.Path());
    std::string outcome = fip.Start();
    // Asks by full path whether the planted file is loaded, without loading it. A successful start
    // alone would not tell which file was used.
    bool plantedLoaded = [&] {
        void* h = dlopen(elsewhere.File("libFipEngin.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (h != nullptr) {
            dlclose(h);
        }
        return h != nullptr;
    }();
    std::filesystem::current_path(before);
    EXPECT_EQ("success", outcome);
    EXPECT_FALSE(plantedLoaded);
    EXPECT_TRUE(fip.EngineResident());
}

// The count is read before the inner block and again after it, when the destructor has deleted the
// network. No stop is called, so deletion alone must close the library.
TEST_F(FipNetwork, DeletingTheNetworkClosesTheLibrary) {
    long unloads = fiptest::EnvCount(kFipUnloadsVariable);
    {
        LoadedFip fip;
        EXPECT_EQ("success", fip.Start());
        EXPECT_TRUE(fip.EngineResident());
    }
    EXPECT_EQ(unloads + 1, fiptest::EnvCount(kFipUnloadsVariable));
}

// Types 1 to 7 are accepted and 8 is the first one refused. One trace is expected per frame, so
// index 6 belongs to type 7, and rfind with position 0 tests that the text begins with the given
// words.
TEST_F(FipNetwork, EquipmentBuildsFramesByType) {
    LoadedFip fip;
    for (uint16_t type = 1; type <= 7; ++type) {
        EXPECT_NE(nullptr, fip.AddFrame(type, "FREE_A")) << type;
    }
    auto traces = TracesWithCategory();
    ASSERT_EQ(7u, traces.size());
    EXPECT_EQ(2u, traces[0].first);
    EXPECT_EQ(0u, traces[6].second.rfind("[_FIP_Eqt::CreateProtFrame] Data Type 7 - ", 0));

    mx32::testing::Reset();
    // The trace shows both numbers in hexadecimal: the refused protocol type 8 and the manager's
    // data type 3, which AddFrame passes for every frame.
    EXPECT_EQ(nullptr, fip.AddFrame(8, "FREE_A"));
    EXPECT_EQ((Traces{{1, "[_FIP_Eqt::CreateProtFrame] Error Unknown type!!! "
                          "usProtocolDataType=0008, usMxDataType=0003"}}),
              TracesWithCategory());
}

} // namespace
