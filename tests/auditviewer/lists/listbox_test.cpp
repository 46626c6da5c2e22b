/*
 * Checks the trace and audit list boxes as controls and as buffers for their logs. A line that
 * passes goes two ways: into the control, where it may be stopped, cut or selected, and whole into
 * a buffer that is written when the next line no longer fits or when the list is destroyed. Tests
 * therefore close a block around the list before reading the log, or call AwaitLogWritten while it
 * lives.
 */
#include <gtest/gtest.h>

#include <string>

#include "auditviewer/listboxes.h"
#include "tests/auditviewer/lists/fixture.h"
#include "tests/case_names.h"

namespace mxaudit {
namespace {

class TraceList : public testing::ViewerFiles {
protected:
    // AddTraceLine takes a writable char*, so the payload is copied into a string that lives for
    // the call.
    int Add(CListTraceBox& list, const std::string& payload) {
        std::string text = payload;
        return list.AddTraceLine(text.data());
    }
};

// The masks are all ones here, so it is the missing window and not the filter that drops the line.
TEST_F(TraceList, WithoutAWindowNothingIsShownOrBuffered) {
    CListTraceBox list;
    EXPECT_EQ(Add(list, testing::Payload(1, 1, "text\r\n")), 0);
    EXPECT_EQ(list.bufferedLength, 0);
}

TEST_F(TraceList, BufferBoundaryOfAThousandCharacters) {
    {
        CListTraceBox list;
        list.CreateWindow();
        std::string first = testing::Payload(1, 1, std::string(980, 'a')); // 1000 characters
        ASSERT_EQ(first.size(), 1000u);
        Add(list, first);
        std::string fits = testing::Payload(1, 1, "bbb"); // 23 characters
        Add(list, fits);
        // 1000 + 23 characters stay together in the buffer; a further 24 would make 1047, so the
        // next line pushes these 1023 out first and then starts the buffer anew.
        EXPECT_EQ(list.bufferedLength, 1023);
        EXPECT_EQ(Log("MxAudit.TRC"), "") << "nothing written yet";
        std::string forces = testing::Payload(1, 1, "cccc"); // 24 characters
        Add(list, forces);
        list.AwaitLogWritten(); // the log's own writer has the buffer
        EXPECT_EQ(Log("MxAudit.TRC"), first + fits);
        EXPECT_EQ(list.bufferedLength, 24);
        EXPECT_STREQ(list.logBuffer, forces.c_str());
    }
    // The rest is written at destruction.
    EXPECT_EQ(Log("MxAudit.TRC").size(), 1047u);
}

struct CutCase {
    const char* text; // after the 20-character head
    const char* shown;
};

void PrintTo(const CutCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "text", c.text, "shown", c.shown);
}

class LineEndCut : public TraceList, public ::testing::WithParamInterface<CutCase> {};

// One line end is taken off for the display: "\r\n" or "\n", but not a lone "\r". In "a\r\nb\r\n"
// the inner line end stays. The log gets the payload unchanged, head included.
TEST_P(LineEndCut, ShowsTheTextWithoutItsLineEndAndLogsItWhole) {
    std::string payload = testing::Payload(1, 1, GetParam().text);
    {
        CListTraceBox list;
        list.displayOffset = 20;
        list.CreateWindow();
        EXPECT_EQ(Add(list, payload), 0) << "the first line has index 0";
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(list.GetText(0), GetParam().shown);
    }
    EXPECT_EQ(Log("MxAudit.TRC"), payload);
}

INSTANTIATE_TEST_SUITE_P(Ends, LineEndCut,
                         ::testing::Values(CutCase{"text\r\n", "text"}, CutCase{"text\n", "text"},
                                           CutCase{"text\r", "text\r"}, CutCase{"text", "text"},
                                           CutCase{"a\r\nb\r\n", "a\r\nb"}, CutCase{"\r\n", ""},
                                           CutCase{"", ""}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             return qxtest::CaseName(c.text, c.shown);
                         });

// The control holds up to 2049 lines. The next one empties it and becomes its sole line, so the
// count falls from 2049 to 1.
TEST_F(TraceList, TheTwoThousandFiftiethLineEmptiesTheControlFirst) {
    CListTraceBox list;
    list.CreateWindow();
    for (int i = 0; i < 2049; ++i)
        Add(list, testing::Payload(1, 1, "x"));
    EXPECT_EQ(list.GetCount(), 2049);
    Add(list, testing::Payload(1, 1, "last"));
    EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(TraceList, StopOnlyStopsTheDisplayAndStartShowsWhatFollows) {
    {
        CListTraceBox list;
        list.displayOffset = 20;
        list.CreateWindow();
        list.started = false;
        // A stopped list returns 0, which is also the index of a first line, so the result does
        // not tell whether the line was shown.
        EXPECT_EQ(Add(list, testing::Payload(1, 1, "missed\r\n")), 0);
        EXPECT_EQ(list.GetCount(), 0);
        list.started = true;
        Add(list, testing::Payload(1, 1, "a\r\n"));
        EXPECT_EQ(Add(list, testing::Payload(1, 1, "b\r\n")), 1);
        EXPECT_EQ(list.Lines(), (std::vector<std::string>{"a", "b"}));
        // Emptying the control keeps the buffer.
        int buffered = list.bufferedLength;
        // Clearing the display must not cost the log any lines that are still buffered.
        list.ResetContent();
        EXPECT_EQ(list.bufferedLength, buffered);
    }
    EXPECT_NE(Log("MxAudit.TRC").find("missed"), std::string::npos);
}

TEST_F(TraceList, AutoSelectSelectsEachNewLine) {
    CListTraceBox list;
    list.CreateWindow();
    Add(list, testing::Payload(1, 1, "a"));
    // Without autoSelect a new line leaves the control with no selection, which reads as LB_ERR.
    EXPECT_EQ(list.GetCurSel(), plat::mfc::LB_ERR);
    list.autoSelect = true;
    Add(list, testing::Payload(1, 1, "b"));
    EXPECT_EQ(list.GetCurSel(), 1);
}

// The long payload is 20 + 1500 characters, more than the buffer takes. The 26 characters of
// "before" are written out too, which leaves the buffer empty and 1546 characters in the file.
TEST_F(TraceList, AnOversizedPayloadGoesStraightToTheLog) {
    {
        CListTraceBox list;
        list.CreateWindow();
        Add(list, testing::Payload(1, 1, "before"));
        Add(list, testing::Payload(1, 1, std::string(1500, 'z')));
        EXPECT_EQ(list.bufferedLength, 0);
        list.AwaitLogWritten();
        EXPECT_EQ(Log("MxAudit.TRC").size(), 26u + 1520u);
    }
}

// Unlike the trace list, this one buffers a text that arrives before the window exists, so
// "1.NET1" is in the log but not in the control, and the next text still gets index 0. Texts have
// no head to skip, and the log adds no separator, so the three run together.
TEST_F(TraceList, TheAuditListBuffersWithoutAWindowAndShowsTextsWhole) {
    {
        CListAuditBox list;
        std::string a = "1.NET1";
        EXPECT_EQ(list.AddAuditLine(a.data()), 0);
        EXPECT_EQ(list.bufferedLength, 6);
        list.CreateWindow();
        std::string b = "1.NET1.EQUIPMENT_WITH_A_LONG_NAME";
        EXPECT_EQ(list.AddAuditLine(b.data()), 0);
        std::string c = "1";
        EXPECT_EQ(list.AddAuditLine(c.data()), 1);
        EXPECT_EQ(list.Lines(),
                  (std::vector<std::string>{"1.NET1.EQUIPMENT_WITH_A_LONG_NAME", "1"}));
        EXPECT_EQ(list.GetCurSel(), plat::mfc::LB_ERR);
    }
    EXPECT_EQ(Log("MxAudit.AUD"), "1.NET11.NET1.EQUIPMENT_WITH_A_LONG_NAME1");
}

} // namespace
} // namespace mxaudit
