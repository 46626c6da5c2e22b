// Handles and user attributes of the manager's objects.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "host/mx32/attributes.h"
#include "host/mx32/testing_attributes.h"
#include "tests/case_names.h"

namespace {

// Registers one object at each level: 1 network, 2 equipment, 3 frame. The whole attribute text
// and the list of single attributes are passed separately and must agree. The registry is shared
// by the process, so it is cleared before and after each test.
class AttributesTest : public ::testing::Test {
protected:
    void SetUp() override {
        mx32::testing::ClearObjects();
        mx32::testing::RegisterObject(1, "1.NET1", "A=1;B=2", {"A=1", "B=2"});
        mx32::testing::RegisterObject(2, "1.NET1.EQ1", "E=5", {"E=5"});
        mx32::testing::RegisterObject(3, "1.NET1.EQ1.F1", "F=long text", {"F=long text"});
    }
    void TearDown() override { mx32::testing::ClearObjects(); }
};

TEST_F(AttributesTest, ReadsByHandleAtEachLevel) {
    MxObjHandle net = 0, eqt = 0, frame = 0;
    ASSERT_EQ(kMxOk, MxGetNetworkHandle("1.NET1", &net));
    ASSERT_EQ(kMxOk, MxGetEquipmentHandle("1.NET1.EQ1", &eqt));
    ASSERT_EQ(kMxOk, MxGetFrameHandle("1.NET1.EQ1.F1", &frame));
    char out[32];
    EXPECT_EQ(kMxOk, MxGetNetworkUserAttributes_FromHandle(net, out, sizeof(out)));
    EXPECT_STREQ("A=1;B=2", out);
    // Single attributes are counted from 0, so 1 is the second, "B=2".
    EXPECT_EQ(kMxOk, MxGetNetworkUserAttribute_FromHandle(net, 1, out, sizeof(out)));
    EXPECT_STREQ("B=2", out);
    EXPECT_EQ(kMxOk, MxGetEquipmentUserAttributes_FromHandle(eqt, out, sizeof(out)));
    EXPECT_STREQ("E=5", out);
    EXPECT_EQ(kMxOk, MxGetEquipmentUserAttribute_FromHandle(eqt, 0, out, sizeof(out)));
    EXPECT_EQ(kMxOk, MxGetFrameUserAttributes_FromHandle(frame, out, sizeof(out)));
    EXPECT_STREQ("F=long text", out);
    EXPECT_EQ(kMxOk, MxGetFrameUserAttribute_FromHandle(frame, 0, out, sizeof(out)));
    EXPECT_STREQ("F=long text", out);
}

TEST_F(AttributesTest, FailuresGiveNonZeroAndAnEmptyBuffer) {
    // Starts at a value other than 0, to show that a failed lookup writes 0 and does not leave the
    // old handle in place.
    MxObjHandle handle = 99;
    EXPECT_NE(kMxOk, MxGetNetworkHandle("1.NET9", &handle));
    EXPECT_EQ(0u, handle);
    EXPECT_NE(kMxOk, MxGetEquipmentHandle("1.NET1", &handle)); // a network, not equipment
    // The failed lookups have overwritten `handle`, so the network's own is fetched again for the
    // checks below.
    MxGetNetworkHandle("1.NET1", &handle);
    char out[8];
    std::strcpy(out, "old");
    // The network has attributes 0 and 1, so 2 is just past the end. The "old" in the buffer must
    // give way to an empty text.
    EXPECT_NE(kMxOk, MxGetNetworkUserAttribute_FromHandle(handle, 2, out, sizeof(out)));
    EXPECT_STREQ("", out);
    EXPECT_NE(kMxOk, MxGetFrameUserAttributes_FromHandle(handle, out, sizeof(out)));
    // "A=1;B=2" needs 8 bytes: it fits 8 and not 7.
    EXPECT_EQ(kMxOk, MxGetNetworkUserAttributes_FromHandle(handle, out, 8));
    EXPECT_EQ(kMxTooSmall, MxGetNetworkUserAttributes_FromHandle(handle, out, 7));
    // A text that does not fit is not cut: the caller gets an empty string and kMxTooSmall.
    EXPECT_STREQ("", out);
    // 0 stands for no object, as the failed lookup above returns it.
    EXPECT_NE(kMxOk, MxGetNetworkUserAttributes_FromHandle(0, out, sizeof(out)));
}

TEST_F(AttributesTest, RegisteringAgainKeepsTheHandleAndReplacesTheAttributes) {
    MxObjHandle net = 0, again = 0;
    ASSERT_EQ(kMxOk, MxGetNetworkHandle("1.NET1", &net));
    // Registering a known name at the same level returns the handle it already has, so handles
    // held by callers stay good.
    EXPECT_EQ(net, mx32::testing::RegisterObject(1, "1.NET1", "C=3", {"C=3"}));
    ASSERT_EQ(kMxOk, MxGetNetworkHandle("1.NET1", &again));
    EXPECT_EQ(net, again);
    char out[32];
    EXPECT_EQ(kMxOk, MxGetNetworkUserAttributes_FromHandle(net, out, sizeof(out)));
    EXPECT_STREQ("C=3", out);
    // The new list replaces the old one and is not merged with it: index 1 was "B=2" and is now
    // past the end.
    EXPECT_NE(kMxOk, MxGetNetworkUserAttribute_FromHandle(net, 1, out, sizeof(out)));
    // The same name at another level is another object, with a handle of its
    // own.
    MxObjHandle frame = mx32::testing::RegisterObject(3, "1.NET1", "G", {"G"});
    // Objects are told apart by level and name together, so the frame's handle is refused by the
    // network call although the names are equal.
    EXPECT_NE(net, frame);
    EXPECT_NE(kMxOk, MxGetNetworkUserAttributes_FromHandle(frame, out, sizeof(out)));
    EXPECT_EQ(kMxOk, MxGetFrameUserAttributes_FromHandle(frame, out, sizeof(out)));
    EXPECT_STREQ("G", out);
}

// Many objects registered, some again, then every one looked up by name and
// read through its handle.
struct Registration {
    const char* name;
    int count;       // objects per level
    int levels;      // levels 1 to `levels`, each with the same names
    int again;       // 0: registered once; 1: again with new attributes; 2: again with none
    int reserve = 0; // room made first: 0 none, 1 for all at once, 2 for each object in turn
};

void PrintTo(const Registration& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "count", c.count, "levels", c.levels, "again", c.again,
                        "reserve", c.reserve);
}

class ManyObjects : public ::testing::TestWithParam<Registration> {
protected:
    void SetUp() override { mx32::testing::ClearObjects(); }
    void TearDown() override { mx32::testing::ClearObjects(); }
};

using Lookup = uint16_t (*)(const char*, MxObjHandle*);
using ReadAll = uint16_t (*)(MxObjHandle, char*, int);
using ReadOne = uint16_t (*)(MxObjHandle, uint16_t, char*, int);
// The three tables are indexed by level - 1 and must keep the same order: network, equipment,
// frame.
constexpr Lookup kLookups[] = {MxGetNetworkHandle, MxGetEquipmentHandle, MxGetFrameHandle};
constexpr ReadAll kReadAll[] = {MxGetNetworkUserAttributes_FromHandle,
                                MxGetEquipmentUserAttributes_FromHandle,
                                MxGetFrameUserAttributes_FromHandle};
constexpr ReadOne kReadOne[] = {MxGetNetworkUserAttribute_FromHandle,
                                MxGetEquipmentUserAttribute_FromHandle,
                                MxGetFrameUserAttribute_FromHandle};

// The last part carries i itself, so no two names are equal, while the parts before it repeat: 15
// gives "1.NET1.EQ2.F15" and 8 gives "1.NET1.EQ1.F8".
std::string ObjectName(int i) {
    return "1.NET" + std::to_string(i % 7) + ".EQ" + std::to_string(i / 7) + ".F" +
           std::to_string(i);
}

// Runs in three passes: register everything, register it again if the case asks for it, then look
// up each name and read it through its handle. The attributes expected in the last pass are
// computed afresh from level, index and round, not remembered.
TEST_P(ManyObjects, EachNameKeepsOneHandleAndItsLastAttributes) {
    const Registration& c = GetParam();
    // Every third object has attributes of its own; the others none.
    auto attributes = [](int level, int i, int round) -> std::vector<std::string> {
        if (i % 3 != 0)
            return {};
        // The level and the index make the first attribute differ between objects, and the round
        // in the second tells a new registration from the one it replaced.
        return {"L" + std::to_string(level) + "=" + std::to_string(i),
                "R=" + std::to_string(round)};
    };
    auto all = [](const std::vector<std::string>& single) {
        // Joins exactly two attributes, the number that `attributes` gives whenever it gives any.
        return single.empty() ? std::string() : single[0] + ";" + single[1];
    };
    std::vector<MxObjHandle> handles;
    // The set shows repeated handles by being smaller than the vector. It is also ordered, so its
    // last element is the highest handle given, which the final check counts on from.
    std::set<MxObjHandle> distinct;
    // Reserving may change neither handles nor attributes: the same checks follow whether room was
    // made for all at once, for each object in turn or not at all.
    if (c.reserve == 1)
        mx32::testing::ReserveObjects(static_cast<size_t>(c.count * c.levels),
                                      static_cast<size_t>(c.count * c.levels) * 16);
    for (int level = 1; level <= c.levels; ++level)
        for (int i = 0; i < c.count; ++i) {
            if (c.reserve == 2)
                mx32::testing::ReserveObjects(1, ObjectName(i).size());
            auto single = attributes(level, i, 0);
            MxObjHandle h =
                mx32::testing::RegisterObject(level, ObjectName(i), all(single), single);
            handles.push_back(h);
            distinct.insert(h);
        }
    EXPECT_EQ(handles.size(), distinct.size());
    // 0 is what a failed lookup writes, so no object may have it as its handle.
    EXPECT_EQ(0u, distinct.count(0));
    for (int level = 1; c.again != 0 && level <= c.levels; ++level)
        for (int i = 0; i < c.count; ++i) {
            auto single = c.again == 1 ? attributes(level, i, 1) : std::vector<std::string>{};
            // The first pass stored the handles level by level, so an object is at (level - 1) *
            // count + i: with 5000 per level, object 7 of level 2 is at 5007.
            EXPECT_EQ(handles[static_cast<size_t>((level - 1) * c.count + i)],
                      mx32::testing::RegisterObject(level, ObjectName(i), all(single), single));
        }
    char out[64];
    for (int level = 1; level <= c.levels; ++level)
        for (int i = 0; i < c.count; ++i) {
            SCOPED_TRACE(ObjectName(i) + " at level " + std::to_string(level));
            MxObjHandle h = 0;
            ASSERT_EQ(kMxOk, kLookups[level - 1](ObjectName(i).c_str(), &h));
            EXPECT_EQ(handles[static_cast<size_t>((level - 1) * c.count + i)], h);
            // `again` serves as the round number here: 0 expects the first attributes, "R=0", and
            // 1 the replaced ones, "R=1". A value of 2 means that the second registration removed
            // them.
            auto single = c.again == 2 ? std::vector<std::string>{} : attributes(level, i, c.again);
            ASSERT_EQ(kMxOk, kReadAll[level - 1](h, out, sizeof(out)));
            EXPECT_EQ(all(single), out);
            // An object without attributes is still known: the whole text reads as empty with
            // kMxOk, and only asking for a single attribute fails.
            if (single.empty()) {
                EXPECT_EQ(kMxUnknown, kReadOne[level - 1](h, 0, out, sizeof(out)));
            } else {
                ASSERT_EQ(kMxOk, kReadOne[level - 1](h, 1, out, sizeof(out)));
                EXPECT_EQ(single[1], out);
                EXPECT_EQ(kMxUnknown, kReadOne[level - 1](h, 2, out, sizeof(out)));
            }
            // Read at another level, the handle is unknown.
            EXPECT_EQ(kMxUnknown, kReadAll[level % 3](h, out, sizeof(out)));
        }
    // Names never registered, and registered names at a level they are not at.
    MxObjHandle h = 1;
    EXPECT_EQ(kMxUnknown, MxGetFrameHandle(ObjectName(c.count).c_str(), &h));
    EXPECT_EQ(0u, h);
    // This is the beginning of the first name, "1.NET0.EQ0.F0": a lookup must match the whole
    // name, not a leading part.
    EXPECT_EQ(kMxUnknown, MxGetFrameHandle("1.NET0.EQ0", &h));
    // With three levels the same names are frames as well, and this lookup would succeed.
    if (c.levels < 3) {
        EXPECT_EQ(kMxUnknown, MxGetFrameHandle(ObjectName(0).c_str(), &h));
    }
    // The next object takes the handle after the last one.
    EXPECT_EQ(*distinct.rbegin() + 1,
              mx32::testing::RegisterObject(1, ObjectName(c.count), "", {}));
}

// Cases that give four values leave `reserve` at 0. The counts run from a single object to 40000,
// so both an almost empty and a large registry are looked up.
INSTANTIATE_TEST_SUITE_P(Cases, ManyObjects,
                         ::testing::Values(Registration{"OneObject", 1, 1, 0},
                                           Registration{"ManyFrames", 20000, 1, 0},
                                           Registration{"SameNamesAtThreeLevels", 3000, 3, 0},
                                           Registration{"AgainWithNewAttributes", 5000, 2, 1},
                                           Registration{"AgainWithNone", 5000, 3, 2},
                                           Registration{"RoomForAllFirst", 20000, 2, 1, 1},
                                           Registration{"RoomForEachInTurn", 5000, 3, 2, 2}),
                         [](const ::testing::TestParamInfo<Registration>& info) {
                             return qxtest::CaseName(info.param.name);
                         });

// Clearing removes the objects but does not start the handles over. A handle kept from before
// therefore cannot come to mean an object registered later.
TEST(ClearedObjectsTest, HandlesFromBeforeAreUnknownAndNotGivenAgain) {
    mx32::testing::ClearObjects();
    MxObjHandle before = mx32::testing::RegisterObject(3, "1.NET1.EQ1.F1", "A", {"A"});
    MxObjHandle other = mx32::testing::RegisterObject(3, "1.NET1.EQ1.F2", "B", {"B"});
    mx32::testing::ClearObjects();
    char out[8];
    EXPECT_EQ(kMxUnknown, MxGetFrameUserAttributes_FromHandle(before, out, sizeof(out)));
    EXPECT_EQ(kMxUnknown, MxGetFrameUserAttributes_FromHandle(other, out, sizeof(out)));
    MxObjHandle h = 0;
    EXPECT_EQ(kMxUnknown, MxGetFrameHandle("1.NET1.EQ1.F1", &h));
    MxObjHandle after = mx32::testing::RegisterObject(3, "1.NET1.EQ1.F1", "C", {"C"});
    EXPECT_NE(before, after);
    EXPECT_NE(other, after);
    // Asked again now that the same name is registered: the old handle must not lead to the new
    // object.
    EXPECT_EQ(kMxUnknown, MxGetFrameUserAttributes_FromHandle(before, out, sizeof(out)));
    ASSERT_EQ(kMxOk, MxGetFrameUserAttributes_FromHandle(after, out, sizeof(out)));
    EXPECT_STREQ("C", out);
    mx32::testing::ClearObjects();
}

TEST(AttributeOrdinalsTest, TableNamesEachCallOnce) {
    std::set<int> ordinals;
    // insert reports false in `second` for an ordinal already in the set, so a repeated one fails
    // here with the name of its entry.
    for (const auto& entry : kMxAttributeOrdinals)
        EXPECT_TRUE(ordinals.insert(entry.ordinal).second) << entry.name;
    // Three calls for each of the three levels: the handle, the whole text and a single attribute.
    EXPECT_EQ(9u, ordinals.size());
    EXPECT_STREQ("MxGetNetworkHandle", kMxAttributeOrdinals[0].name);
    EXPECT_EQ(2427, kMxAttributeOrdinals[0].ordinal);
}

} // namespace
