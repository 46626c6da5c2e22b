#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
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

TEST_P(Rotation, ShiftsTheOlderLogsOverGaps) {
    const RotationCase& c = GetParam();
    std::string p = c.prefix;
    Put(c.current, "current");
    Put(p + "1", "one");
    Put(p + "3", "three"); // 2 and 4 missing
    if (std::string(c.label) == "Trace")
        CListTraceBox list;
    else
        CListAuditBox list;
    EXPECT_EQ(Log(c.current), "");
    EXPECT_EQ(Log(p + "1"), "current");
    EXPECT_EQ(Log(p + "2"), "one");
    EXPECT_EQ(Log(p + "3"), "three") << "the missing 2 was skipped";
    EXPECT_EQ(Log(p + "4"), "three");
}

INSTANTIATE_TEST_SUITE_P(Kinds, Rotation,
                         ::testing::Values(RotationCase{"Trace", "MxAudit.TRC", "MXAUDIT.TR"},
                                           RotationCase{"Audit", "MxAudit.AUD", "MXAUDIT.AU"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(LogFiles, AnsiTextIsWrittenAsOem) {
    {
        CListTraceBox list;
        list.CreateWindow();
        std::string text = testing::Payload(1, 1, "caf\xE9\r\n");
        list.AddTraceLine(text.data());
    }
    EXPECT_EQ(Log("MxAudit.TRC"), testing::Payload(1, 1, "caf\x82\r\n"));
}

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
    SetLogFolder(temp_.File("missing-folder"));
    TakeLostLogs();
    const std::string folder = FullPath(temp_.Path()) + "/missing-folder";
    {
        CListTraceBox trace;
        auto calls = boxes_.Calls();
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
    ASSERT_EQ(lost.size(), 2u);
    EXPECT_EQ(lost[0].kind, "audit");
    EXPECT_EQ(lost[0].path, folder + "/MxAudit.AUD");
    EXPECT_EQ(lost[1].kind, "trace");
    EXPECT_EQ(lost[1].path, folder + "/MxAudit.TRC");
    EXPECT_EQ(lost[1].error, ENOENT);
}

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
    std::vector<LostLog> lost = TakeLostLogs();
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].kind, "audit");
    EXPECT_EQ(lost[0].error, ENOENT);
    EXPECT_EQ(Log("MxAudit.TRC"), testing::Payload(1, 1, "kept"));
}

} // namespace
} // namespace mxaudit
