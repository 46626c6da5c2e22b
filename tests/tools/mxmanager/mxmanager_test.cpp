// mxmanager end to end: the example run and the exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/mx32/testing.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"
#include "tests/case_names.h"
#include "tests/command_line.h"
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

const std::string kExamples = std::string(SOURCE_DIR) + "/examples/mxmanager/";

// The addresses of the driver's objects in its traces change from run to run.
std::string WithoutPointers(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        size_t end = i + 2;
        if (text.compare(i, 2, "0x") == 0) {
            while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end])) &&
                   !std::isupper(static_cast<unsigned char>(text[end]))) {
                ++end;
            }
            if (end - i - 2 >= 6) {
                out += "0x...";
                i = end;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

struct Example {
    const char* name;
    const char* driver;
    const char* files; // <files>_network.txt, <files>_script.txt, <files>_expected.txt
};

void PrintTo(const Example& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "driver", c.driver, "files", c.files);
}

class MxManagerExample : public ::testing::TestWithParam<Example> {};

// Every kind of request of the examples, with the calls into the manager's library
// and the card's in the order made, as the expected output holds them.
TEST_P(MxManagerExample, PrintsItsExpectedOutput) {
    const Example& e = GetParam();
    std::string files = kExamples + e.files;
    std::string expected;
    ASSERT_TRUE(plat::ReadWholeFile(files + "_expected.txt", expected));
    Result r = RunTool(std::string(e.driver) + " " + files + "_network.txt " + files +
                       "_script.txt");
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_EQ(WithoutPointers(expected), WithoutPointers(r.out));
}

INSTANTIATE_TEST_SUITE_P(Examples, MxManagerExample,
                         ::testing::Values(Example{"WorldFip", FIP_DRIVER_PATH, "fip"},
                                           Example{"ModbusPlus", MBP_DRIVER_PATH, "mbp"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MxManagerRun, ExitStatuses) {
    plat::testing::TempDir dir;
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("bad.txt"), "network N\n\ncard x\n"));
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("badscript.txt"), "start\nread nothing\n"));
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("refused.txt"), "start\nread free\n"));
    std::string desc = kExamples + "fip_network.txt";
    // A driver that cannot be loaded or driven is a file that cannot be used.
    Result noDriver = RunTool(dir.File("none.so") + " " + desc + " " + dir.File("refused.txt"));
    EXPECT_EQ(1, noDriver.status) << noDriver.out;
    Result notDriver =
        RunTool(std::string(ENGINE_PATH) + " " + desc + " " + dir.File("refused.txt"));
    EXPECT_EQ(1, notDriver.status) << notDriver.out;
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

// A Modbus Plus run of the description desc.txt and the script script.txt in `dir`.
Result RunModbusPlus(const plat::testing::TempDir& dir) {
    return RunTool(std::string(MBP_DRIVER_PATH) + " " + dir.File("desc.txt") + " " +
                   dir.File("script.txt"));
}

// What a Modbus Plus run prints of refusals and failures: each refusal its own
// text, a station's exception by its name, and a write that failed leaves the
// frame's image as it was.
TEST(MxManagerRun, ModbusPlusFailuresSayWhatHappened) {
    plat::testing::TempDir dir;
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("desc.txt"), "eqt plc 5\n"
                                                         "mbframe regs plc 998 3\n"
                                                         "mbframe flags plc 0 125 bits\n"
                                                         "holding plc 998 0x11 0x22\n"));
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("script.txt"), "start\n"
                                                           "eqtstart plc\n"
                                                           "read regs count=2\n"
                                                           "write regs 0x77 0x88 0x99\n"
                                                           "write regs count=0\n"
                                                           "write flags count=1969 1\n"
                                                           "read regs count=2\n"));
    Result r = RunModbusPlus(dir);
    ASSERT_EQ(0, r.status) << r.out;
    // Registers 998 to 1000 run past the station's last: exception 2, as a station
    // answers a write of registers it does not have.
    EXPECT_NE(std::string::npos,
              r.out.find("= done 1 status 46 detail 4098 (illegal data address)"))
        << r.out;
    EXPECT_NE(std::string::npos, r.out.find("request of no item refused - type 3 sub 1")) << r.out;
    EXPECT_NE(std::string::npos,
              r.out.find("request beyond the protocol's limit - type 1 sub 1 count 1969"))
        << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("too large for the buffer")) << r.out;
    // The values of the failed write were never the frame's.
    EXPECT_EQ(std::string::npos, r.out.find("frame regs data 77")) << r.out;
    size_t lastRead = r.out.rfind("> read regs count=2");
    ASSERT_NE(std::string::npos, lastRead);
    EXPECT_NE(std::string::npos, r.out.find("frame regs data 11 00 22 00", lastRead)) << r.out;
}

// A read of part of a frame, answered at once or parked until a tick, stores the words
// read at their place in the frame: the frame's other words keep their values.
TEST(MxManagerRun, APartialReadKeepsTheFramesOtherWords) {
    plat::testing::TempDir dir;
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("desc.txt"), "eqt plc 5\n"
                                                         "mbframe speed plc 100 4\n"
                                                         "holding plc 100 1 2 3 4\n"));
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("script.txt"),
                                   "start\n"
                                   "eqtstart plc\n"
                                   "image speed 0x11 0x11 0x22 0x22 0x33 0x33 0x44 0x44\n"
                                   "read speed offset=2 count=2\n"
                                   "image speed 0x11 0x11 0x22 0x22 0x33 0x33 0x44 0x44\n"
                                   "read speed offset=2 count=2 nowait\n"
                                   "tick 100\n"
                                   "image speed 0x11 0x11 0x22 0x22 0x33 0x33 0x44 0x44\n"
                                   "read speed offset=1 count=1\n"));
    Result r = RunModbusPlus(dir);
    ASSERT_EQ(0, r.status) << r.out;
    size_t blocking = r.out.find("> read speed offset=2 count=2\n");
    size_t parked = r.out.find("> read speed offset=2 count=2 nowait");
    size_t tick = r.out.find("> tick 100");
    size_t single = r.out.find("> read speed offset=1 count=1");
    ASSERT_NE(std::string::npos, single) << r.out;
    ASSERT_TRUE(blocking < parked && parked < tick && tick < single) << r.out;
    auto printed = [&](size_t from, size_t to) { return r.out.substr(from, to - from); };
    const std::string kept = "frame speed data 11 11 22 22 03 00 04 00";
    EXPECT_NE(std::string::npos, printed(blocking, parked).find(kept)) << r.out;
    // The parked read's words reach the frame at the tick that finishes it.
    EXPECT_EQ(std::string::npos, printed(parked, tick).find("frame speed data 03")) << r.out;
    EXPECT_NE(std::string::npos, printed(tick, single).find(kept)) << r.out;
    EXPECT_NE(std::string::npos,
              printed(single, r.out.size()).find("frame speed data 11 11 02 00 33 33 44 44"))
        << r.out;
}

// A parked read that covers part of the frame: writes first give the words around
// it values of their own (the station's registers 100 to 103 hold 1 to 4 where no
// write reached them); at the tick that finishes the read, its words take the
// station's values at their place and the words before and after it keep theirs.
struct ParkedPartialRead {
    const char* name;
    const char* writes; // script lines before the read
    const char* read;
    const char* after;  // the frame as the tick leaves it
};

void PrintTo(const ParkedPartialRead& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "read", c.read, "after", c.after);
}

class MxManagerParkedPartialRead : public ::testing::TestWithParam<ParkedPartialRead> {};

TEST_P(MxManagerParkedPartialRead, KeepsTheFramesOtherWords) {
    const ParkedPartialRead& c = GetParam();
    plat::testing::TempDir dir;
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("desc.txt"), "eqt plc 5\n"
                                                         "mbframe speed plc 100 4\n"
                                                         "holding plc 100 1 2 3 4\n"));
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("script.txt"), std::string("start\n"
                                                                       "eqtstart plc\n") +
                                                               c.writes + c.read +
                                                               "\ntick 100\n"));
    Result r = RunModbusPlus(dir);
    ASSERT_EQ(0, r.status) << r.out;
    size_t parked = r.out.find(std::string("> ") + c.read);
    size_t tick = r.out.find("> tick 100");
    ASSERT_TRUE(parked != std::string::npos && tick != std::string::npos && parked < tick)
        << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("status 46")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find(std::string("frame speed data ") + c.after, tick))
        << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Reads, MxManagerParkedPartialRead,
    ::testing::Values(
        ParkedPartialRead{"endingBeforeTheFramesEnd", "write speed offset=2 0x5533 0x5544\n",
                          "read speed offset=0 count=2 nowait", "01 00 02 00 33 55 44 55"},
        ParkedPartialRead{"insideTheFrame",
                          "write speed 0x6611\n"
                          "write speed offset=2 0x6633 0x6644\n",
                          "read speed offset=1 count=1 nowait", "11 66 02 00 33 66 44 66"}),
    [](const auto& info) { return std::string(info.param.name); });

// The command line: --help on standard output with status 0; an unknown option or
// a bad argument named on one line of standard error, then the hint, status 2.
using qxtest::CommandLineCase;

class MxManagerCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(MxManagerCommandLine, FollowsTheProgramsConvention) {
    qxtest::ExpectCommandLine(MXMANAGER_PATH, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, MxManagerCommandLine,
    ::testing::Values(
        CommandLineCase{"help", "--help", 0, "usage: mxmanager DRIVER DESCRIPTION SCRIPT\n", ""},
        CommandLineCase{"helpAmongFiles", "a b --help", 0, "usage: mxmanager ", ""},
        CommandLineCase{"unknownOption", "--xyz a b c", 2, "",
                        "mxmanager: unknown option '--xyz'\nTry 'mxmanager --help'.\n"},
        CommandLineCase{"shortUnknownOption", "a b c -v", 2, "",
                        "mxmanager: unknown option '-v'\nTry 'mxmanager --help'.\n"},
        CommandLineCase{"noArgument", "", 2, "",
                        "mxmanager: bad argument count: 0 given, 3 expected\n"
                        "Try 'mxmanager --help'.\n"},
        CommandLineCase{"fourFiles", "a b c d", 2, "",
                        "mxmanager: bad argument count: 4 given, 3 expected\n"
                        "Try 'mxmanager --help'.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MxManagerCommandLineHelp, SummarisesTheOptionsAndTheScriptLanguage) {
    Result r = RunTool("--help");
    ASSERT_EQ(0, r.status);
    for (const char* word : {"--help", "mbframe", "eqtstart EQT", "engine refuse ENTRY CODE",
                             "tick MS", "nowait", "exit status"}) {
        EXPECT_NE(std::string::npos, r.out.find(word)) << word;
    }
}

// A read or write line whose items reach past its frame's end is refused, whatever
// the kind of the frame and the request's data type; one that ends at the frame's end
// is read. Parameter texts and the diagnostic counters carry no items of the frame.
struct FrameEndLine {
    const char* line;
    const char* error; // empty: read
};

void PrintTo(const FrameEndLine& c, std::ostream* os) {
    qxtest::PrintFields(os, "line", c.line, "error", c.error);
}

class MxManagerFrameEnd : public ::testing::TestWithParam<FrameEndLine> {};

TEST_P(MxManagerFrameEnd, RefusesALinePastTheFrame) {
    const FrameEndLine& c = GetParam();
    mxmanager::Description d;
    std::string error;
    ASSERT_TRUE(mxmanager::ReadDescription("eqt plc 5\n"
                                           "mbframe w plc 100 2\n"
                                           "mbframe b plc 200 1 bytes\n"
                                           "mbframe c plc 300 1 bits\n"
                                           "mbframe d plc 400 4 dwords\n"
                                           "mbframe t plc 0 1 bloc\n",
                                           d, error))
        << error;
    std::vector<mxmanager::Step> steps;
    bool read = mxmanager::ReadScript(std::string("start\n") + c.line + "\n", d, steps, error);
    if (c.error[0] == 0) {
        EXPECT_TRUE(read) << error;
    } else {
        EXPECT_FALSE(read);
        EXPECT_EQ(error, std::string("2: ") + c.error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MxManagerFrameEnd,
    ::testing::Values(
        FrameEndLine{"read w offset=1 count=1", ""},
        FrameEndLine{"read w offset=1 count=2",
                     "read past the end of frame w: offset 1 count 2, the frame holds 2"},
        FrameEndLine{"read w offset=1",
                     "read past the end of frame w: offset 1 count 2, the frame holds 2"},
        FrameEndLine{"write w offset=1 1", ""},
        FrameEndLine{"write w offset=1 1 2",
                     "write past the end of frame w: offset 1 count 2, the frame holds 2"},
        FrameEndLine{"write b offset=1 0x77", ""},
        FrameEndLine{"write b offset=2 0x77",
                     "write past the end of frame b: offset 2 count 1, the frame holds 2"},
        FrameEndLine{"write c offset=10 1 1 1 1 1 1", ""},
        FrameEndLine{"write c offset=10 1 1 1 1 1 1 1 1",
                     "write past the end of frame c: offset 10 count 8, the frame holds 16"},
        FrameEndLine{"write c sub=15 offset=10 count=7 1",
                     "write past the end of frame c: offset 10 count 7, the frame holds 16"},
        FrameEndLine{"read c words count=1", ""},
        FrameEndLine{"read c words offset=1",
                     "read past the end of frame c: offset 1 count 1, the frame holds 1"},
        FrameEndLine{"read d offset=1 count=1", ""},
        FrameEndLine{"write d offset=1 1 2",
                     "write past the end of frame d: offset 1 count 2, the frame holds 2"},
        FrameEndLine{"read t", ""}, FrameEndLine{"read w sub=12 count=13", ""},
        FrameEndLine{"read w sub=5 bytes count=40", ""}),
    [](const auto& info) { return qxtest::CaseName(info.param.line); });

// The description of `eqts` equipment and `frames` word frames (spread over them).
std::string NetworkOf(int eqts, int frames) {
    std::string text;
    for (int i = 0; i < eqts; ++i) {
        text += "eqt e" + std::to_string(i) + " " + std::to_string(1 + i % 64) + "\n";
    }
    for (int i = 0; i < frames; ++i) {
        text += "mbframe f" + std::to_string(i) + " e" + std::to_string(i % eqts) + " " +
                std::to_string(i % 1000) + " 1\n";
    }
    return text;
}

// The manager's tables take a network of the largest size: 256 equipment and as many
// frames as their window holds. One more of either is refused at its line, never an
// abort.
TEST(MxManagerRun, TakesANetworkOfTheLargestSize) {
    const int most = mx32::testing::kMostFrames;
    EXPECT_EQ(most, 1125);
    plat::testing::TempDir dir;
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("script.txt"), "start\n"
                                                           "eqtstart e255\n"
                                                           "read f" +
                                                               std::to_string(most - 1) + "\n"));
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("desc.txt"), NetworkOf(256, most)));
    Result r = RunModbusPlus(dir);
    ASSERT_EQ(0, r.status) << r.out.substr(0, 2000);
    size_t started = r.out.find("> eqtstart e255");
    ASSERT_NE(std::string::npos, started) << r.out.substr(0, 2000);
    EXPECT_NE(std::string::npos, r.out.find("= done 1 status 0 detail 0", started));
    std::string lastRead = "> read f" + std::to_string(most - 1);
    size_t at = r.out.find(lastRead);
    ASSERT_NE(std::string::npos, at) << r.out.substr(0, 2000);
    EXPECT_NE(std::string::npos, r.out.find("= done 1 status 0 detail 0", at));

    ASSERT_TRUE(plat::ReplaceWhole(dir.File("desc.txt"), NetworkOf(257, 1)));
    r = RunModbusPlus(dir);
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.out.find("desc.txt:257: at most 256 equipment")) << r.out;
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("desc.txt"), NetworkOf(256, 0) + "global g 9\n"));
    r = RunModbusPlus(dir);
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.out.find("desc.txt:257: at most 256 equipment")) << r.out;
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("desc.txt"), NetworkOf(256, most + 1)));
    r = RunModbusPlus(dir);
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos,
              r.out.find("desc.txt:" + std::to_string(256 + most + 1) + ": at most 1125 frames"))
        << r.out;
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
