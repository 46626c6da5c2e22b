// Every stored text of the sweep projects longer than the edit that shows it
// survives the applies of its element, and the forms that load only their
// head keep the stored comment.
#include <gtest/gtest.h>

#include <string>

#include "tests/config/endtoend/modifysweep.h"

namespace modifysweep {
namespace {

// The column where a line of `kind` keeps its protocol's texts.
size_t SpecificColumn(const std::string& kind) {
    return kind == "FRAME" ? 18 : kind == "NETWORK" || kind == "EQT" ? 19 : 0;
}

// `text` made `n` characters longer and still of its kind: a folder by "/."
// steps, which name the same folder; any other text by letters.
std::string Longer(const std::string& text, size_t n) {
    std::string longer = text;
    for (size_t k = 0; k < n; ++k)
        longer += text[0] == '/' ? (k % 2 == 0 ? '/' : '.') : 'x';
    return longer;
}

// The text sub-fields that cannot be made longer and stay a text of their
// kind: the sweep of stored texts longer than an edit passes them by.
const Listed kNoLonger[] = {
    {"EQT", "E293", 0,
     "protocol 293 takes an IPv4 address in dotted numbers, at most 15 characters, which its "
     "edit holds whole"},
};

// Each text sub-field of the protocol columns of a sweep project, made as
// long as its column takes (the reader keeps 250 characters of it), survives
// an unchanged and a comment-only apply of its element: no form cuts a
// stored text to its edit.
TEST_P(ControlSweep, EveryStoredTextOfItsColumnsFullLengthSurvivesTheApplies) {
    const SweepProject& p = *GetParam();
    StartProject(p);
    Save();
    const Lines saved = SplitLines(Saved());
    constexpr size_t kColumnRead = 250;
    int swept = 0;
    for (size_t i = 1; i < saved.size(); ++i) {
        const Lines columns = Columns(saved[i]);
        const size_t column = SpecificColumn(columns[0]);
        if (column == 0 || column >= columns.size())
            continue;
        const Lines parts = SubFields(columns[column]);
        for (size_t j = 0; j < parts.size(); ++j) {
            if (parts[j].empty() ||
                parts[j].find_first_not_of("0123456789") == std::string::npos ||
                IsListed(kNoLonger, columns, j))
                continue;
            Lines longer = parts;
            longer[j] = Longer(parts[j], kColumnRead - columns[column].size());
            std::string joined;
            for (size_t k = 0; k < longer.size(); ++k)
                joined += (k == 0 ? "" : "#") + longer[k];
            Lines changedColumns = columns;
            changedColumns[column] = joined;
            std::string line;
            for (size_t k = 0; k < changedColumns.size(); ++k)
                line += (k == 0 ? "" : ",") + changedColumns[k];
            std::string project;
            for (size_t k = 0; k < saved.size(); ++k)
                project += (k == i ? line : saved[k]) + "\r\n";
            SCOPED_TRACE(line);
            vekStaticEnd();
            started = false;
            Start(project);
            Save();
            const std::string before = Saved();
            const std::string beforeSecond = SavedSecond();
            // The reader keeps the text longer than it stood: the column holds it.
            if (SplitLines(before)[i].size() <= saved[i].size())
                continue;
            ++swept;
            const Element e = Elements().at(i - 1);
            EXPECT_EQ(Lines{}, Open(e, [](User&) {}));
            Save();
            EXPECT_EQ(before, Saved());
            EXPECT_EQ(beforeSecond, SavedSecond());
            EXPECT_EQ(Lines{}, Open(e, [&](User& u) {
                          EXPECT_TRUE(u.type(kCommentEdit[e.level], "Revu " + e.name));
                      }));
            Save();
            ExpectOnlyTheCommentOf(before, Saved(), i);
            // The second copy opens with its version line.
            ExpectOnlyTheCommentOf(beforeSecond, SavedSecond(), i + 1);
        }
    }
    if (p.lines.size() > 10) {
        EXPECT_LT(0, swept);
    }
}

// The network forms that load only their head and their own columns show
// the stored comment too: an apply that changes another field keeps it.
class NetworkCommentKept : public ProjectStart,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(NetworkCommentKept, ThroughAnApplyOfAnotherField) {
    StartProject(kMixedBoard);
    const std::string name = GetParam();
    for (const Element& e : Elements()) {
        if (e.level != 1 || e.name != name)
            continue;
        const std::string before = e.net->comment.c_str();
        ASSERT_FALSE(before.empty());
        std::string shown;
        EXPECT_EQ(Lines{}, Open(e, [&](User& u) {
                      shown = u.text("Network_Comment");
                      EXPECT_TRUE(u.untick("activeres"));
                  }));
        EXPECT_EQ(before, shown);
        EXPECT_EQ(0, e.net->activeres);
        EXPECT_EQ(before, e.net->comment.c_str());
        return;
    }
    FAIL() << "no network " << name;
}

INSTANTIATE_TEST_SUITE_P(HeadOnlyForms, NetworkCommentKept,
                         ::testing::Values("N215", "N224", "N240", "N259"));

} // namespace
} // namespace modifysweep
