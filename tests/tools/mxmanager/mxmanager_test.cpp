// mxmanager end to end: the example run and the exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/file.h"
#include "platform/base/testing.h"
#include "tools/mxmanager/reader.h"

namespace {

struct Result {
    int status;
    std::string out;
};

Result RunTool(const std::string& args) {
    std::string command = std::string(MXMANAGER_PATH) + " " + args + " 2>&1";
    Result r{-1, {}};
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) {
        return r;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) {
        r.out.append(buf, n);
    }
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// Each expected piece appears in `out`, in the order given.
template <size_t N> void ExpectInOrder(const std::string& out, const char* (&expected)[N]) {
    size_t at = 0;
    for (const char* e : expected) {
        size_t found = out.find(e, at);
        EXPECT_NE(std::string::npos, found) << "missing in order: " << e << "\n" << out;
        if (found != std::string::npos) {
            at = found;
        }
    }
}

const std::string kExamples = std::string(SOURCE_DIR) + "/examples/mxmanager/";

TEST(MxManagerRun, WorldFipExamplePrintsOutcomesDataAndTraces) {
    Result r = RunTool(std::string(FIP_DRIVER_PATH) + " " + kExamples + "fip_network.txt " +
                       kExamples + "fip_script.txt");
    EXPECT_EQ(0, r.status) << r.out;
    const char* expected[] = {
        "mx32 MxTrace 65536 1 [_FIP_Eqt::CreateProtFrame] Error Unknown type!!! "
        "usProtocolDataType=0008, usMxDataType=0003\n> start\n"
        "  mx32 MxTrace 65536 2 FIPNET::ConnectDriver - Try to load libFipEngin.so...\n",
        "  mx32 MxTrace 65536 2 FIPNET DOWNLOAD_CNF($BASE/C/plant.cnf) OK\n"
        "  mx32 MxTrace 65536 2 FIPNET START_COMMUNICATION(...) OK\n  = success\n",
        "> read free\n  mx32 MxTrace 65536 1024 FIPNET READ FREE_A usAccessKey\n"
        "  = data 11 22 33 44\n",
        "  = data 04 00 01 00 00 00 00 00 FE FF 00 00 05 00 03 00 34 12\n",
        "> write tco 5 2\n  mx32 MxTrace 65536 2048 TCO_A WRITE  usAccessKey 12\n"
        "  mx32 Sleep 500\n  = success\n",
        "  = data 03 00 00 00 00 00 02 01 14 1A 03 04 05\n"
        "  frame tco data 03 00 00 00 00 00 02 01 14 1A 03 04 05\n",
        "  mx32 MxTrace 65536 1 FIPNET FIP_READ_VAR(AccessKey: 10 ...) Promptness FALSE\n"
        "  = failure {1, 3, 4101}\n",
        "> stop\n  mx32 MxTrace 65536 2 FIPNET STOP_FIP_ENGINE(...) OK\n  = success\n"
        "> read free\n",
        "  = failure {1, 3, 4111}\n",
    };
    ExpectInOrder(r.out, expected);
    // The same run prints the same, pointers aside.
    Result again = RunTool(std::string(FIP_DRIVER_PATH) + " " + kExamples + "fip_network.txt " +
                           kExamples + "fip_script.txt");
    EXPECT_EQ(r.out.substr(r.out.find("> start")), again.out.substr(again.out.find("> start")));
}

TEST(MxManagerRun, ModbusPlusExamplePrintsOutcomesDataAndCardCalls) {
    std::string args = std::string(MBP_DRIVER_PATH) + " " + kExamples + "mbp_network.txt " +
                       kExamples + "mbp_script.txt";
    Result r = RunTool(args);
    EXPECT_EQ(0, r.status) << r.out;
    const char* expected[] = {
        "> start\n  netlib ncb_init_adapter 0 0\n  = done 1 status 0 detail 0\n",
        "> eqtstart plc\n",
        "  netlib ncb_open_path 0 1 DM.5.0.0.0.0\n  = done 1 status 0 detail 0\n",
        "> read regs\n",
        "  mx32 MxPutFrameData 256 0 1 34125600FF7F\n",
        "  = done 1 status 0 detail 0\n  frame regs data 34 12 56 00 FF 7F\n",
        "> write regs 0x0A0B 0x0C0D\n",
        "  = done 1 status 0 detail 0\n",
        "  frame regs data 0B 0A 0D 0C FF 7F\n",
        "> tick 1000\n",
        "> eqtstop plc\n",
        "  netlib ncb_close_path 1 0 DM.5.0.0.0.0\n",
        "> stop\n",
    };
    ExpectInOrder(r.out, expected);
    EXPECT_EQ(r.out, RunTool(args).out);
}

TEST(MxManagerRun, ExitStatuses) {
    plat::testing::TempDir dir;
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("bad.txt"), "network N\n\ncard x\n"));
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("badscript.txt"), "start\nread nothing\n"));
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("refused.txt"), "start\nread free\n"));
    std::string desc = kExamples + "fip_network.txt";
    Result noDriver = RunTool(dir.File("none.so") + " " + desc + " " + dir.File("refused.txt"));
    EXPECT_EQ(2, noDriver.status) << noDriver.out;
    Result notDriver =
        RunTool(std::string(ENGINE_PATH) + " " + desc + " " + dir.File("refused.txt"));
    EXPECT_EQ(2, notDriver.status) << notDriver.out;
    Result missing = RunTool(std::string(FIP_DRIVER_PATH) + " " + dir.File("no.txt") + " " +
                             dir.File("refused.txt"));
    EXPECT_EQ(1, missing.status);
    Result badLine = RunTool(std::string(FIP_DRIVER_PATH) + " " + dir.File("bad.txt") + " " +
                             dir.File("refused.txt"));
    EXPECT_EQ(1, badLine.status);
    EXPECT_NE(std::string::npos, badLine.out.find("bad.txt:3: card number")) << badLine.out;
    Result badScript =
        RunTool(std::string(FIP_DRIVER_PATH) + " " + desc + " " + dir.File("badscript.txt"));
    EXPECT_EQ(1, badScript.status);
    EXPECT_NE(std::string::npos, badScript.out.find("badscript.txt:2: no frame nothing"));
    // Requests that fail still exit 0: the engine file of card 9 lacks an entry point.
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("card2.txt"), "card 9\nframe free 1 A\n"));
    Result failed = RunTool(std::string(FIP_DRIVER_PATH) + " " + dir.File("card2.txt") + " " +
                            dir.File("refused.txt"));
    EXPECT_EQ(0, failed.status) << failed.out;
    EXPECT_NE(std::string::npos, failed.out.find("= failure {0, 4, 4110}")) << failed.out;
}

TEST(MxManagerRun, EngineFileIsWrittenInsideTheProductFolderOnly) {
    plat::testing::TempDir dir;
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("desc.txt"), "file ../../escape.cnf\n"
                                                         "variable V 1 1 2 0\n"
                                                         "frame v 1 V\n"));
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("script.txt"), "start\n"));
    // The run's product folder is made under `dir`: the name would lead to dir/escape.cnf.
    const char* old = std::getenv("TMPDIR");
    std::string saved = old != nullptr ? old : "";
    setenv("TMPDIR", dir.Path().c_str(), 1);
    Result r = RunTool(std::string(FIP_DRIVER_PATH) + " " + dir.File("desc.txt") + " " +
                       dir.File("script.txt"));
    if (old != nullptr) {
        setenv("TMPDIR", saved.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_NE(std::string::npos,
              r.out.find("DOWNLOAD_CNF(../../escape.cnf) Error file name refused"))
        << r.out;
    EXPECT_FALSE(plat::FileExists(dir.File("escape.cnf")));
}

TEST(MxManagerReaders, RefuseWhatTheyCannotRead) {
    mxmanager::Description d;
    std::string error;
    ASSERT_TRUE(mxmanager::ReadDescription("frame a 1 V\nfile\n", d, error));
    EXPECT_TRUE(d.hasFile);
    EXPECT_EQ("", d.file);
    EXPECT_FALSE(mxmanager::ReadDescription("frame a 1 V\nframe a 2 W\n", d, error));
    EXPECT_EQ("2: frame a given twice", error);
    ASSERT_TRUE(mxmanager::ReadDescription("frame a 1 V\n", d, error));
    EXPECT_FALSE(mxmanager::ReadDescription("mbframe f nope 1 1\n", d, error));
    EXPECT_EQ("1: no equipment nope", error);
    EXPECT_FALSE(mxmanager::ReadDescription("eqt e 5\nholding e 999 1 2\n", d, error));
    EXPECT_EQ("2: 16-bit register values within 1000 expected", error);
    ASSERT_TRUE(mxmanager::ReadDescription("frame a 1 V\n", d, error));
    std::vector<mxmanager::Step> steps;
    const char* bad[] = {"write a 70000\n", "tick -1\n",   "engine refuse nope 1\n", "go\n",
                         "start now\n",     "eqtstart a\n"};
    for (const char* text : bad) {
        EXPECT_FALSE(mxmanager::ReadScript(text, d, steps, error)) << text;
        EXPECT_EQ("1: ", error.substr(0, 3)) << text;
    }
}

} // namespace
