// Handles and user attributes of the manager's objects.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "host/mx32/attributes.h"
#include "host/mx32/testing_attributes.h"

namespace {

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
    MxObjHandle handle = 99;
    EXPECT_NE(kMxOk, MxGetNetworkHandle("1.NET9", &handle));
    EXPECT_EQ(0u, handle);
    EXPECT_NE(kMxOk, MxGetEquipmentHandle("1.NET1", &handle)); // a network, not equipment
    MxGetNetworkHandle("1.NET1", &handle);
    char out[8];
    std::strcpy(out, "old");
    EXPECT_NE(kMxOk, MxGetNetworkUserAttribute_FromHandle(handle, 2, out, sizeof(out)));
    EXPECT_STREQ("", out);
    EXPECT_NE(kMxOk, MxGetFrameUserAttributes_FromHandle(handle, out, sizeof(out)));
    // "A=1;B=2" needs 8 bytes: it fits 8 and not 7.
    EXPECT_EQ(kMxOk, MxGetNetworkUserAttributes_FromHandle(handle, out, 8));
    EXPECT_EQ(kMxTooSmall, MxGetNetworkUserAttributes_FromHandle(handle, out, 7));
    EXPECT_STREQ("", out);
    EXPECT_NE(kMxOk, MxGetNetworkUserAttributes_FromHandle(0, out, sizeof(out)));
}

TEST_F(AttributesTest, RegisteringAgainKeepsTheHandleAndReplacesTheAttributes) {
    MxObjHandle net = 0, again = 0;
    ASSERT_EQ(kMxOk, MxGetNetworkHandle("1.NET1", &net));
    EXPECT_EQ(net, mx32::testing::RegisterObject(1, "1.NET1", "C=3", {"C=3"}));
    ASSERT_EQ(kMxOk, MxGetNetworkHandle("1.NET1", &again));
    EXPECT_EQ(net, again);
    char out[32];
    EXPECT_EQ(kMxOk, MxGetNetworkUserAttributes_FromHandle(net, out, sizeof(out)));
    EXPECT_STREQ("C=3", out);
    EXPECT_NE(kMxOk, MxGetNetworkUserAttribute_FromHandle(net, 1, out, sizeof(out)));
    // The same name at another level is another object, with a handle of its
    // own.
    MxObjHandle frame = mx32::testing::RegisterObject(3, "1.NET1", "G", {"G"});
    EXPECT_NE(net, frame);
    EXPECT_NE(kMxOk, MxGetNetworkUserAttributes_FromHandle(frame, out, sizeof(out)));
    EXPECT_EQ(kMxOk, MxGetFrameUserAttributes_FromHandle(frame, out, sizeof(out)));
    EXPECT_STREQ("G", out);
}

TEST(AttributeOrdinalsTest, TableNamesEachCallOnce) {
    std::set<int> ordinals;
    for (const auto& entry : kMxAttributeOrdinals)
        EXPECT_TRUE(ordinals.insert(entry.ordinal).second) << entry.name;
    EXPECT_EQ(9u, ordinals.size());
    EXPECT_STREQ("MxGetNetworkHandle", kMxAttributeOrdinals[0].name);
    EXPECT_EQ(2427, kMxAttributeOrdinals[0].ordinal);
}

} // namespace
