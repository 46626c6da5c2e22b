// The simulated Modbus Plus card.
#include <gtest/gtest.h>

#include "host/netlib/testing.h"
#include "platform/base/testing.h"

namespace {

using namespace netlib::testing;

class CardTest : public ::testing::Test {
protected:
    CardTest() { Reset(); }
};

TEST_F(CardTest, AdapterInitialisationFollowsItsScriptAndIsRecorded) {
    ScriptInitAdapter(1, 7);
    EXPECT_EQ(ncb_init_adapter(0), 0);
    EXPECT_EQ(ncb_init_adapter(1), 7);
    EXPECT_NE(ncb_init_adapter(2), 0);
    auto calls = CallsNamed("ncb_init_adapter");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].args, (std::vector<int64_t>{1, 7}));
}

} // namespace

namespace {

using namespace netlib::testing;

class PathTest : public ::testing::Test {
protected:
    PathTest() { Reset(); }
    plat::testing::ManualClock clock_;
    plat::testing::ScopedClock scoped_{clock_};
};

TEST_F(PathTest, PathsAreSmallHandlesFoundByHandle) {
    NCB_HANDLE a = ncb_open_path("DM.5.0.0.0.0", 0);
    NCB_HANDLE b = ncb_open_path("DM.5.0.0.0.0", 1);
    ASSERT_NE(a, nullptr);
    EXPECT_LE(reinterpret_cast<uintptr_t>(b), 0xFFFFFFFFu);
    OpenPath p;
    ASSERT_TRUE(FindPath(b, &p));
    EXPECT_EQ(p.adapter, 1);
    EXPECT_EQ(p.route, "DM.5.0.0.0.0");
    EXPECT_EQ(ncb_close_path(a), 0);
    EXPECT_FALSE(FindPath(a, nullptr));
    EXPECT_NE(ncb_close_path(a), 0);
    StationScript refused;
    refused.refuseOpen = true;
    ScriptStation(0, "DM.9.0.0.0.0", refused);
    EXPECT_EQ(ncb_open_path("DM.9.0.0.0.0", 0), nullptr);
    EXPECT_EQ(ncb_open_path("DM.9.0.0.0.0", 2), nullptr);
}

TEST_F(PathTest, StationsAnswerAsScripted) {
    StationScript s;
    s.behaviour = Behaviour::AfterReceives;
    s.receives = 2;
    s.answer = {5, 3, 0};
    ScriptStation(0, "DM.5.0.0.0.0", s);
    NCB_HANDLE h = ncb_open_path("DM.5.0.0.0.0", 0);
    uint8_t buffer[256] = {};
    EXPECT_EQ(ncb_receive(h, buffer), 5); // nothing sent
    const uint8_t msg[6] = {5, 3, 0, 0, 0, 1};
    EXPECT_EQ(ncb_send(h, 6, msg, 10), 0);
    EXPECT_EQ(ncb_receive(h, buffer), 5);
    EXPECT_EQ(ncb_receive(h, buffer), 5);
    EXPECT_EQ(ncb_receive(h, buffer), 0);
    EXPECT_EQ(buffer[1], 3);
    EXPECT_EQ(CallsNamed("ncb_send").at(0).args.at(2), 10);

    s.behaviour = Behaviour::AfterTime;
    s.milliseconds = 100;
    ScriptStation(0, "DM.5.0.0.0.0", s);
    ncb_send(h, 6, msg, 10);
    EXPECT_EQ(ncb_receive(h, buffer), 5);
    clock_.Advance(100);
    EXPECT_EQ(ncb_receive(h, buffer), 0);

    ncb_send(h, 6, msg, 10);
    EXPECT_EQ(ncb_abandon(h), 0);
    EXPECT_EQ(ncb_receive(h, buffer), 5);
}

TEST_F(PathTest, ReceiveNeverWritesMoreThanTheBuffer) {
    StationScript s;
    s.answer.assign(300, 0xAA);
    ScriptStation(0, "DM.5.0.0.0.0", s);
    NCB_HANDLE h = ncb_open_path("DM.5.0.0.0.0", 0);
    uint8_t buffer[257];
    buffer[256] = 0x55;
    const uint8_t msg[1] = {5};
    ncb_send(h, 1, msg, 10);
    EXPECT_EQ(ncb_receive(h, buffer), 0);
    EXPECT_EQ(buffer[255], 0xAA);
    EXPECT_EQ(buffer[256], 0x55);
}

struct CodeCase {
    Behaviour behaviour;
    int32_t code;
    int32_t expected;
};

class ReceiveCodeTest : public PathTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(ReceiveCodeTest, GivesTheScriptedCode) {
    StationScript s;
    s.behaviour = GetParam().behaviour;
    s.code = GetParam().code;
    ScriptStation(1, "DM.1.2.0.0.0", s);
    NCB_HANDLE h = ncb_open_path("DM.1.2.0.0.0", 1);
    const uint8_t msg[1] = {1};
    ncb_send(h, 1, msg, 10);
    uint8_t buffer[256];
    EXPECT_EQ(ncb_receive(h, buffer), GetParam().expected);
    EXPECT_EQ(ncb_receive(h, buffer), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Codes, ReceiveCodeTest,
                         ::testing::Values(CodeCase{Behaviour::Silent, 0, 5},
                                           CodeCase{Behaviour::NoListener, 0, 18},
                                           CodeCase{Behaviour::Error, 44, 44}));

} // namespace
