#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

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

TEST_F(LogFiles, ATraceLogThatCannotBeCreatedShowsTheSystemErrorAndTheListGoesOn) {
    SetLogFolder(temp_.File("missing-folder"));
    CListTraceBox trace;
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Calls()[0].caption, "GetLastError");
    EXPECT_EQ(boxes_.Calls()[0].text, "No such file or directory");
    EXPECT_EQ(boxes_.Calls()[0].icon, plat::mfc::MB_ICONINFORMATION);
    trace.CreateWindow();
    std::string t = testing::Payload(1, 1, "shown");
    EXPECT_EQ(trace.AddTraceLine(t.data()), 0);
    EXPECT_EQ(trace.GetCount(), 1);
    CListAuditBox audit; // the audit log shows nothing
    EXPECT_EQ(boxes_.Count(), 1u);
}

} // namespace
} // namespace mxaudit
