// The redundant-connection machinery on a form of its own: the path list
// rules (appended, removed and shifted, first-store order, growth past the
// list's room, a repeated number), the loading of a list, the numbering of
// the paths against the record, and the change test over the kept fields.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "config/equipment/redundancy.h"
#include "config/model/tree/elements.h"
#include "config/views/equipment/eqtdialogs.h"
#include "tests/case_names.h"

namespace {

using redundancy::PathField;

// The change test looks at the fields named in these three lists. A path's enable flag is in none
// of them, yet ExtraRecords expects a change to it to count as well.
constexpr int32_t EqtOptRecord::*kKeptOptions[] = {&EqtOptRecord::wReconnectPeriod};
constexpr int32_t EqtRedRecord::*kKeptExtras[] = {&EqtRedRecord::wNbRetry};
constexpr PathField kKeptPathFields[] = {redundancy::kTcp2};
const eqtkit::Descriptor kDescriptor{};
// A list made for an element that has none gets six entries, one more than the five paths, so it
// holds blank entries even with every path in use.
const redundancy::Setup kSetup{.pathCount = 5,
                             .initialEntries = 6,
                             .keptOptions = kKeptOptions,
                             .keptExtras = kKeptExtras,
                             .keptPathFields = kKeptPathFields};

// A form whose entries carry the path's second byte in the entry's second word.
class PathForm final : public FEQT_REDUNDANT {
public:
    PathForm() : FEQT_REDUNDANT(kDescriptor, timestamp::kFeqt16, kSetup) {}
    const char* ClassName() const override { return "PathForm"; }
    using FEQT_REDUNDANT::LoadPaths;
    using FEQT_REDUNDANT::StorePaths;
    // Marks the path as in use and sets its second byte. In a fresh form the paths not passed here
    // stay out of use, which is how a case drops an entry from the list.
    void Use(int path, int32_t tcp2) {
        redRecord.*redundancy::PathOf(path).enable = 1;
        Number(path, redundancy::kTcp2) = tcp2;
    }

protected:
    BOX* NewOptionsBox(CWnd* parent) override { return new B311(parent); }
    BOX* NewRedundancyBox(CWnd* parent) override { return new B312(parent); }
    void LoadRecords(const Eeqt& eqt) override { LoadPaths(eqt); }
    void StoreRecords(Eeqt& eqt) override { StorePaths(eqt); }
    // Must read the same word that FillEntry writes, or a stored path would come back with another
    // value.
    void LoadEntry(int path, const RedPath& entry) override {
        Number(path, redundancy::kTcp2) = entry.pathWords[1];
    }
    // The record holds 32-bit numbers and the entry 16-bit words, so a value above 65535 would
    // lose its high bits here.
    void FillEntry(int path, RedPath& entry) override {
        entry.pathWords[1] = static_cast<uint16_t>(Number(path, redundancy::kTcp2));
    }
    // The tests call the load, store and change functions directly and open no dialog, so the two
    // dialog hooks have nothing to do.
    void SwitchPathOn(int) override {}
    void PrepareRedundancyBox() override {}
};

// An element entry: its path number and second word.
struct Entry {
    int path;
    int word;
    // Lets EXPECT_EQ compare whole vectors, order included.
    bool operator==(const Entry&) const = default;
};

// googletest finds this by argument-dependent lookup, so a failed comparison shows entries as 3:30
// instead of raw bytes.
void PrintTo(const Entry& e, std::ostream* os) {
    *os << e.path << ":" << e.word;
}

struct ListCase {
    const char* name;
    // The element's list (empty: none), all in use; then its spare room.
    std::vector<Entry> before;
    // Blank entries added past the counted ones. With 0 the list is full, and one more path has to
    // make it grow.
    size_t spare;
    // The paths in use when storing, with the second byte each gets.
    std::vector<Entry> inUse;
    std::vector<Entry> after;
};

void PrintTo(const ListCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name);
}

class PathList : public ::testing::TestWithParam<ListCase> {};

TEST_P(PathList, StoresTheEntriesInUseInFirstStoreOrder) {
    const ListCase& c = GetParam();
    Eeqt eqt;
    for (const Entry& e : c.before) {
        RedPath path;
        path.pathNumber = static_cast<uint16_t>(e.path);
        path.pathWords[1] = static_cast<uint16_t>(e.word);
        eqt.redPaths.push_back(path);
    }
    // The count is taken from the case, not from the vector, so the entries added by the resize
    // below are room and not paths.
    eqt.nbRedPaths = static_cast<int16_t>(c.before.size());
    eqt.redPaths.resize(eqt.redPaths.size() + c.spare);
    PathForm form;
    for (const Entry& e : c.inUse)
        form.Use(e.path, e.word);
    form.StorePaths(eqt);
    // Stops the test before the loop below could index past the vector. A negative count fails
    // too, as the cast makes it huge.
    ASSERT_GE(eqt.redPaths.size(), static_cast<size_t>(eqt.nbRedPaths));
    std::vector<Entry> stored;
    for (int k = 0; k < eqt.nbRedPaths; ++k)
        stored.push_back({eqt.redPaths[k].pathNumber, eqt.redPaths[k].pathWords[1]});
    // For ARemovedPathShiftsTheOthersDown, 1, 3, 2 with path 1 out of use becomes 3, 2 with a
    // count of 2, and the third entry must then be blank.
    EXPECT_EQ(c.after, stored);
    if (c.before.empty()) {
        EXPECT_EQ(6u, eqt.redPaths.size());
    }
    // The spare entries are blank.
    for (size_t k = static_cast<size_t>(eqt.nbRedPaths); k < eqt.redPaths.size(); ++k)
        EXPECT_EQ(0, eqt.redPaths[k].pathNumber) << k;
}

// Existing entries keep their place and new paths go to the end: 5, 1 stored from a form using 1
// and 5 stays 5, 1. Of two entries numbered 2, the first takes the new 8 while the second keeps
// its 5 and still counts. Number 9 matches none of the five paths, so its entry is left alone and
// path 1 follows it.
INSTANTIATE_TEST_SUITE_P(
    Redundancy, PathList,
    ::testing::Values(
        ListCase{"NoListMakesSixEntries", {}, 0, {{2, 7}}, {{2, 7}}},
        ListCase{"ANewPathIsAppended", {{3, 1}, {2, 1}}, 1, {{3, 1}, {2, 1}, {1, 9}},
                 {{3, 1}, {2, 1}, {1, 9}}},
        ListCase{"ARemovedPathShiftsTheOthersDown", {{1, 1}, {3, 3}, {2, 2}}, 0,
                 {{3, 3}, {2, 2}}, {{3, 3}, {2, 2}}},
        ListCase{"FirstStoreOrderIsKeptOverPathNumbers", {{5, 1}, {1, 2}}, 0,
                 {{1, 4}, {5, 3}}, {{5, 3}, {1, 4}}},
        ListCase{"AFifthPathGrowsAFullList", {{1, 1}, {2, 2}, {3, 3}}, 0,
                 {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}},
                 {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        ListCase{"TheFirstOfARepeatedNumberIsUpdated", {{2, 1}, {2, 5}}, 0, {{2, 8}},
                 {{2, 8}, {2, 5}}},
        ListCase{"EveryPathOutOfUseEmptiesTheList", {{4, 1}, {1, 1}}, 2, {}, {}},
        ListCase{"AnUnknownNumberStays", {{9, 1}}, 0, {{1, 2}}, {{9, 1}, {1, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PathListLoad, TakesTheFirstEntryOfANumberAndClearsThePathsLeftOut) {
    Eeqt eqt;
    for (Entry e : std::vector<Entry>{{3, 30}, {1, 10}, {3, 99}, {7, 70}}) {
        RedPath path;
        path.pathNumber = static_cast<uint16_t>(e.path);
        path.pathWords[1] = static_cast<uint16_t>(e.word);
        eqt.redPaths.push_back(path);
    }
    // The fourth entry is spare: not loaded.
    eqt.redPaths[3].pathNumber = 2;
    // Three of the four entries count. The fourth was renumbered to 2, a valid path, so reading
    // past the count would show up as path 2 in use with 70.
    eqt.nbRedPaths = 3;
    PathForm form;
    // Path 2 starts in use with a byte and a host name, so the checks below prove that loading
    // wipes what an earlier equipment left.
    form.Use(2, 55);
    std::strcpy(form.redRecord.szMed1Eqt2_HOST, "old");
    form.LoadPaths(eqt);
    EXPECT_TRUE(form.PathInUse(1));
    EXPECT_FALSE(form.PathInUse(2));
    EXPECT_TRUE(form.PathInUse(3));
    // Path 3 appears twice in the list but counts once.
    EXPECT_EQ(2, form.PathsInUse());
    // Paths by number against the record's blocks.
    EXPECT_EQ(10, form.redRecord.wMed2Eqt1_TCP2);
    // 30 comes from the first entry numbered 3; 99 would mean that the later one had overwritten
    // it.
    EXPECT_EQ(30, form.redRecord.wMed2Eqt2_TCP2);
    EXPECT_EQ(0, form.redRecord.wMed1Eqt2_TCP2);
    EXPECT_STREQ("", form.redRecord.szMed1Eqt2_HOST);
}

// Path numbers and record layout disagree: path 1 is Med2Eqt1, but Med1Eqt2, path 2, lies first in
// the record. Code that walks one order must not assume the other.
TEST(PathNumbers, FollowTheDisplayOrderAgainstTheRecordOrder) {
    const char* names[] = {"M1E1", "Med2Eqt1", "Med1Eqt2", "Med2Eqt2", "Cnx4", "Cnx5"};
    for (int p = 0; p <= 5; ++p)
        EXPECT_STREQ(names[p], redundancy::PathOf(p).name) << p;
    EXPECT_EQ(&EqtRedRecord::wMed1Eqt2_ENABLE_RED, redundancy::PathOf(2).enable);
    EXPECT_EQ(&EqtRedRecord::wCnx5_SLV_ADDR, redundancy::PathOf(5).numbers[redundancy::kSlave]);
    // A path may lack a field, and its member pointer is then null, so it has to be tested before
    // use.
    EXPECT_EQ(nullptr, redundancy::PathOf(0).numbers[redundancy::kHotCold]);
    // Record order: Med1Eqt2 first.
    EXPECT_LT(offsetof(EqtRedRecord, wMed1Eqt2_ENABLE_RED),
              offsetof(EqtRedRecord, wMed2Eqt1_ENABLE_RED));
    EXPECT_EQ(2, redundancy::kRecordOrder[0]);
}

// A fresh form reads as unchanged, which gives the later checks their baseline.
TEST(ExtraRecords, ChangeOnlyThroughTheFieldsTheFormKeeps) {
    PathForm form;
    EXPECT_EQ(0, form.ExtraRecordsChanged());
    // Not kept: the main connection's copy, an option, a path number.
    form.redRecord.wM1E1_TCP1 = 10;
    form.optRecord.wSharingGroup = 4;
    form.redRecord.wCnx4_PORT = 80;
    form.redRecord.szCnx4_HOST[0] = 'x';
    EXPECT_EQ(0, form.ExtraRecordsChanged());
    // The unary plus turns each lambda into a plain function pointer, giving the list a single
    // element type.
    for (auto change : {+[](PathForm& f) { f.optRecord.wReconnectPeriod = 11; },
                        +[](PathForm& f) { f.redRecord.wNbRetry = 3; },
                        +[](PathForm& f) { f.redRecord.wCnx5_ENABLE_RED = 1; },
                        +[](PathForm& f) { f.redRecord.wMed2Eqt2_TCP2 = 1; }}) {
        // A new form for each change, so that one detected change cannot hide another that is
        // missed.
        PathForm changed;
        change(changed);
        EXPECT_EQ(1, changed.ExtraRecordsChanged());
    }
}

} // namespace
