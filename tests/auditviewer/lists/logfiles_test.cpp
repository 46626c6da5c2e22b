/*
 * Checks what the list boxes do with their log files. Constructing a list moves the older logs one
 * place up and opens a new current log; destroying it writes the buffer and records a log that
 * lost lines, which TakeLostLogs then hands over. The tests lay out files first, let a list live
 * inside a block, and look at the folder afterwards. Trouble found at the start is read from the
 * recorded message boxes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "auditviewer/listboxes.h"
#include "platform/base/file.h"
#include "tests/auditviewer/lists/fixture.h"
#include "tests/case_names.h"

namespace mxaudit {
namespace {

using LogFiles = testing::ViewerFiles;

struct RotationCase {
    const char* label;
    const char* current;
    // A digit is appended for the older logs: "MXAUDIT.TR" gives "MXAUDIT.TR1" and so on, the
    // lowest being the newest.
    const char* prefix;
};

void PrintTo(const RotationCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "current", c.current, "prefix", c.prefix);
}

class Rotation : public testing::ViewerFiles, public ::testing::WithParamInterface<RotationCase> {
protected:
    void Put(const std::string& name, const std::string& content) {
        ASSERT_TRUE(plat::ReplaceWhole(temp_.File(name), content));
    }
};

// The logs 1 and 3 go to 2 and 4, and the current one to 1. A missing number does not stop the
// shift of those on either side of it.
TEST_P(Rotation, ShiftsTheOlderLogsOverGaps) {
    const RotationCase& c = GetParam();
    std::string p = c.prefix;
    Put(c.current, "current");
    Put(p + "1", "one");
    Put(p + "3", "three"); // 2 and 4 missing
    // Each list lives for its one statement. Construction alone rotates, and with no line added
    // the new current log stays empty.
    if (std::string(c.label) == "Trace")
        CListTraceBox list;
    else
        CListAuditBox list;
    EXPECT_EQ(Log(c.current), "");
    EXPECT_EQ(Log(p + "1"), "current");
    EXPECT_EQ(Log(p + "2"), "one");
    EXPECT_FALSE(plat::FileExists(temp_.File(p + "3"))) << "moved on; the missing 2 left a gap";
    EXPECT_EQ(Log(p + "4"), "three");
}

INSTANTIATE_TEST_SUITE_P(Kinds, Rotation,
                         ::testing::Values(RotationCase{"Trace", "MxAudit.TRC", "MXAUDIT.TR"},
                                           RotationCase{"Audit", "MxAudit.AUD", "MXAUDIT.AU"}),
                         [](const auto& info) { return std::string(info.param.label); });

// A current log that cannot be rotated is kept as it was and takes no line: it is
// named at the start, and counts as lost at the end.
struct KeptCase {
    const char* label;
    std::function<void(const std::string& folder)> lay; // in place of the plain logs
    const char* cause; // FOLDER stands for the log folder
};

// The label stands for the whole case, as a std::function has no readable value to print.
void PrintTo(const KeptCase& c, std::ostream* os) {
    *os << c.label;
}

class KeptLog : public testing::ViewerFiles, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(KeptLog, IsNamedTakesNoLineAndCountsAsLost) {
    const std::string folder = FullPath(temp_.Path());
    GetParam().lay(folder);
    // Tells for three of the names whether a regular file is there. lstat does not follow links,
    // so a link to a device gives false, as do a FIFO, a directory and a missing file.
    const auto kinds = [&] {
        std::vector<bool> regular;
        for (const char* name : {"MxAudit.TRC", "MXAUDIT.TR1", "MXAUDIT.TR4"}) {
            struct stat st {};
            regular.push_back(::lstat(temp_.File(name).c_str(), &st) == 0 && S_ISREG(st.st_mode));
        }
        return regular;
    };
    const auto before = kinds();
    // Empties the record of lost logs, so that the one entry expected at the end comes from this
    // list and not from an earlier test.
    TakeLostLogs();
    std::string cause = GetParam().cause;
    // Searches from the start after each replacement, so a cause may name the folder twice, as the
    // last case does. The loop ends because the folder's own path does not contain the word.
    for (size_t at; (at = cause.find("FOLDER")) != std::string::npos;)
        cause.replace(at, 6, folder);
    {
        CListTraceBox trace;
        auto calls = boxes_.Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].text, "the trace log " + folder + "/MxAudit.TRC is kept as it was (" +
                                     cause + "): trace lines will not be logged");
        trace.CreateWindow();
        std::string t = testing::Payload(1, 1, "shown, not logged\r\n");
        // Losing the log does not stop the display: the line still gets index 0.
        EXPECT_EQ(trace.AddTraceLine(t.data()), 0);
        EXPECT_EQ(trace.GetCount(), 1);
    }
    EXPECT_EQ(kinds(), before) << "nothing was moved, truncated or made";
    // Asked for after the block, because the loss is recorded when the list is destroyed with
    // lines it could not log.
    std::vector<LostLog> lost = TakeLostLogs();
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].path, folder + "/MxAudit.TRC");
    EXPECT_EQ(lost[0].cause, cause);
}

// Opening a FIFO for reading normally blocks until a writer comes, so a list that opened it
// without checking its type would hang the test.
void MakeFifo(const std::string& path) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
}

// The target comes first, in the order of symlink itself: path becomes a link that names target.
void Link(const std::string& target, const std::string& path) {
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
}

// In the first two cases the current log itself is at fault; /dev/zero never ends, so copying it
// would not finish. In the last the current log is sound, but log 3 has nowhere to go, and the
// current log is then kept although place 2 is free.
INSTANTIATE_TEST_SUITE_P(
    Logs, KeptLog,
    ::testing::Values(
        KeptCase{"AFifo", [](const std::string& f) { MakeFifo(f + "/MxAudit.TRC"); },
                 "FOLDER/MxAudit.TRC is not a regular file"},
        KeptCase{"ALinkToADevice", [](const std::string& f) { Link("/dev/zero", f + "/MxAudit.TRC"); },
                 "FOLDER/MxAudit.TRC is not a regular file"},
        // An older log that cannot move on would be overwritten by the one below it.
        KeptCase{"AnOlderLogThatCannotMoveOn",
                 [](const std::string& f) {
                     ASSERT_TRUE(plat::ReplaceWhole(f + "/MxAudit.TRC", "current"));
                     ASSERT_TRUE(plat::ReplaceWhole(f + "/MXAUDIT.TR1", "one"));
                     ASSERT_TRUE(plat::ReplaceWhole(f + "/MXAUDIT.TR3", "three"));
                     // A regular file cannot take the place of a directory, which blocks the move
                     // of log 3 and gives the system text in the cause.
                     ASSERT_EQ(::mkdir((f + "/MXAUDIT.TR4").c_str(), 0700), 0);
                 },
                 "FOLDER/MXAUDIT.TR3 cannot be moved to FOLDER/MXAUDIT.TR4: Is a directory"}),
    [](const auto& info) { return std::string(info.param.label); });

// Here the odd file is an older log and lies outside the moves that are needed: 1 goes to the free
// place 2, and the current log to 1. The FIFO is passed over with a message and the trace log is
// usable, unlike in the KeptLog cases.
TEST_F(LogFiles, AnOlderLogThatIsNotARegularFileIsNamedAndNotCopied) {
    ASSERT_TRUE(plat::ReplaceWhole(temp_.File("MxAudit.TRC"), "current"));
    ASSERT_TRUE(plat::ReplaceWhole(temp_.File("MXAUDIT.TR1"), "one"));
    MakeFifo(temp_.File("MXAUDIT.TR3"));
    { CListTraceBox trace; }
    auto calls = boxes_.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, FullPath(temp_.Path()) + "/MXAUDIT.TR3 is not a regular file: it is "
                                                       "not rotated");
    EXPECT_EQ(Log("MxAudit.TRC"), "");
    EXPECT_EQ(Log("MXAUDIT.TR1"), "current");
    EXPECT_EQ(Log("MXAUDIT.TR2"), "one");
    EXPECT_FALSE(plat::FileExists(temp_.File("MXAUDIT.TR4"))) << "nothing copied from the FIFO";
}

// Content moves through the links while the links stay where they are. "one" ends up in
// MXAUDIT.TR2, "current" in the file behind the TR1 link, and the new line in the file behind the
// current link.
TEST_F(LogFiles, ALinkedLogIsRotatedThroughItsLink) {
    ASSERT_EQ(::mkdir(temp_.File("elsewhere").c_str(), 0700), 0);
    ASSERT_TRUE(plat::ReplaceWhole(temp_.File("elsewhere/current"), "current"));
    ASSERT_TRUE(plat::ReplaceWhole(temp_.File("elsewhere/one"), "one"));
    Link(temp_.File("elsewhere/current"), temp_.File("MxAudit.TRC"));
    Link(temp_.File("elsewhere/one"), temp_.File("MXAUDIT.TR1"));
    {
        CListTraceBox trace;
        trace.CreateWindow();
        std::string t = testing::Payload(1, 1, "new");
        trace.AddTraceLine(t.data());
    }
    EXPECT_TRUE(boxes_.Calls().empty());
    // The links stay links; what they name moved one place up.
    struct stat st {};
    ASSERT_EQ(::lstat(temp_.File("MxAudit.TRC").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::lstat(temp_.File("MXAUDIT.TR1").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Log("elsewhere/current"), testing::Payload(1, 1, "new"));
    EXPECT_EQ(Log("elsewhere/one"), "current");
    EXPECT_EQ(Log("MXAUDIT.TR2"), "one");
}

// The byte E9 is an e with acute accent in the Windows ANSI code page and 82 in the OEM one. One
// byte replaces one byte, so the length stays the same.
TEST_F(LogFiles, AnsiTextIsWrittenAsOem) {
    {
        CListTraceBox list;
        list.CreateWindow();
        std::string text = testing::Payload(1, 1, "caf\xE9\r\n");
        list.AddTraceLine(text.data());
    }
    EXPECT_EQ(Log("MxAudit.TRC"), testing::Payload(1, 1, "caf\x82\r\n"));
}

// The files are removed after the constructors have made them and before the buffers are written.
// The trace log is then made anew, while the audit log is not and its text is dropped. The audit
// list needs no window to buffer.
TEST_F(LogFiles, ARemovedTraceLogIsCreatedAgainAndARemovedAuditLogDropsWrites) {
    {
        CListTraceBox trace;
        CListAuditBox audit;
        trace.CreateWindow();
        ASSERT_TRUE(plat::RemoveFile(temp_.File("MxAudit.TRC")));
        ASSERT_TRUE(plat::RemoveFile(temp_.File("MxAudit.AUD")));
        std::string t = testing::Payload(1, 1, "again");
        trace.AddTraceLine(t.data());
        std::string a = "1.NET1";
        audit.AddAuditLine(a.data());
    }
    EXPECT_EQ(Log("MxAudit.TRC"), testing::Payload(1, 1, "again"));
    EXPECT_FALSE(plat::FileExists(temp_.File("MxAudit.AUD")));
}

TEST_F(LogFiles, ALogThatCannotBeCreatedIsNamedAndTheListGoesOn) {
    // The folder is never created, so opening either log fails with ENOENT.
    SetLogFolder(temp_.File("missing-folder"));
    TakeLostLogs();
    const std::string folder = FullPath(temp_.Path()) + "/missing-folder";
    {
        CListTraceBox trace;
        auto calls = boxes_.Calls();
        // The trace list reports twice, first the bare system error and then the log with the
        // consequence. The audit list below adds one box, which brings the total to 3.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].caption, "GetLastError");
        EXPECT_EQ(calls[0].text, "No such file or directory");
        EXPECT_EQ(calls[0].icon, plat::mfc::MB_ICONINFORMATION);
        // The log by its full path, and what that means.
        EXPECT_EQ(calls[1].caption, "MxAudit");
        EXPECT_EQ(calls[1].text, "the trace log " + folder +
                                     "/MxAudit.TRC cannot be created (No such file or directory): "
                                     "trace lines will not be logged");
        trace.CreateWindow();
        std::string t = testing::Payload(1, 1, "shown");
        EXPECT_EQ(trace.AddTraceLine(t.data()), 0);
        EXPECT_EQ(trace.GetCount(), 1);
        CListAuditBox audit; // no system error for the audit log, but named all the same
        calls = boxes_.Calls();
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[2].text, "the audit log " + folder +
                                     "/MxAudit.AUD cannot be created (No such file or directory): "
                                     "audit lines will not be logged");
    }
    // Once the lists are gone, both logs count as lost, with their cause.
    std::vector<LostLog> lost = TakeLostLogs();
    // The audit list was declared after the trace list, so it is destroyed first and its entry
    // comes first.
    ASSERT_EQ(lost.size(), 2u);
    EXPECT_EQ(lost[0].kind, "audit");
    EXPECT_EQ(lost[0].path, folder + "/MxAudit.AUD");
    EXPECT_EQ(lost[1].kind, "trace");
    EXPECT_EQ(lost[1].path, folder + "/MxAudit.TRC");
    EXPECT_EQ(lost[1].error, ENOENT);
}

// Being lost is judged per log: the audit text finds its file gone and is recorded with ENOENT,
// while the trace log, written in full by the same block, leaves no entry.
TEST_F(LogFiles, ALogWhoseWriteIsDroppedIsLostAndOneWrittenWholeIsNot) {
    TakeLostLogs();
    {
        CListTraceBox trace;
        CListAuditBox audit;
        trace.CreateWindow();
        audit.CreateWindow();
        std::string t = testing::Payload(1, 1, "kept");
        trace.AddTraceLine(t.data());
        // The audit log removed meanwhile: its writes are dropped.
        ASSERT_TRUE(plat::RemoveFile(temp_.File("MxAudit.AUD")));
        std::string a = "1.NET1";
        audit.AddAuditLine(a.data());
    }
    // Both buffers are written as the block ends, so the record is complete here.
    std::vector<LostLog> lost = TakeLostLogs();
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].kind, "audit");
    EXPECT_EQ(lost[0].error, ENOENT);
    EXPECT_EQ(Log("MxAudit.TRC"), testing::Payload(1, 1, "kept"));
}

} // namespace
} // namespace mxaudit
