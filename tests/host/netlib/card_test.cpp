// The simulated Modbus Plus card.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/netlib/testing.h"
#include "platform/base/testing.h"
#include "tests/case_names.h"

namespace {

using namespace netlib::testing;

// The simulated card keeps its scripts and its record of calls outside the test object, so Reset
// must run before each test body.
class CardTest : public ::testing::Test {
protected:
    CardTest() { Reset(); }
};

TEST_F(CardTest, AdapterInitialisationFollowsItsScriptAndIsRecorded) {
    // Adapter 1 is scripted to answer 7. Adapter 0 keeps its default of success, and 2 is refused
    // without a script. The record holds the adapter followed by the result, hence {1, 7} for the
    // second call.
    ScriptInitAdapter(1, 7);
    EXPECT_EQ(ncb_init_adapter(0), 0);
    EXPECT_EQ(ncb_init_adapter(1), 7);
    EXPECT_NE(ncb_init_adapter(2), 0);
    auto calls = CallsNamed("ncb_init_adapter");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].args, (std::vector<int64_t>{1, 7}));
}

// The observer hears each call once, in order, and may read the record meanwhile:
// it is told outside the card's lock.
std::vector<std::string> heard;
// The observer captures nothing, so what it learns is left at namespace scope; the test clears the
// names first and overwrites this count.
size_t recordedWhenTold = 0;

TEST_F(CardTest, ObserverHearsEachCallOnceOutsideTheLock) {
    heard.clear();
    SetCallObserver([](const Call& c) {
        heard.push_back(c.name);
        // Overwritten at each call, so the last value is the one seen during ncb_close_path. Being
        // 3, it shows that a call is already in the record when the observer is told of it.
        recordedWhenTold = Calls().size();
    });
    NCB_HANDLE h = ncb_open_path("DM.5.0.0.0.0", 0);
    uint8_t message[6] = {5, 3, 0, 0, 0, 1};
    ncb_send(h, sizeof message, message, 10);
    ncb_close_path(h);
    // Taken off before the last call, which therefore must not appear among the names heard.
    SetCallObserver(nullptr);
    ncb_init_adapter(0);
    EXPECT_EQ(heard, (std::vector<std::string>{"ncb_open_path", "ncb_send", "ncb_close_path"}));
    EXPECT_EQ(recordedWhenTold, 3u);
}

} // namespace

namespace {

using namespace netlib::testing;

class PathTest : public ::testing::Test {
protected:
    PathTest() { Reset(); }
    // Declared before the scope that installs it, so it is built first and destroyed last;
    // swapping the two members would leave the installed clock dangling during teardown.
    plat::testing::ManualClock clock_;
    plat::testing::ScopedClock scoped_{clock_};
};

TEST_F(PathTest, PathsAreSmallHandlesFoundByHandle) {
    NCB_HANDLE a = ncb_open_path("DM.5.0.0.0.0", 0);
    // The same route on another adapter is a separate path, told apart by its handle.
    NCB_HANDLE b = ncb_open_path("DM.5.0.0.0.0", 1);
    ASSERT_NE(a, nullptr);
    EXPECT_LE(reinterpret_cast<uintptr_t>(b), 0xFFFFFFFFu);
    OpenPath p;
    ASSERT_TRUE(FindPath(b, &p));
    EXPECT_EQ(p.adapter, 1);
    EXPECT_EQ(p.route, "DM.5.0.0.0.0");
    EXPECT_EQ(ncb_close_path(a), 0);
    // The output may be null when just the existence of a path matters. A closed handle is
    // forgotten, so closing it again fails.
    EXPECT_FALSE(FindPath(a, nullptr));
    EXPECT_NE(ncb_close_path(a), 0);
    StationScript refused;
    refused.refuseOpen = true;
    ScriptStation(0, "DM.9.0.0.0.0", refused);
    EXPECT_EQ(ncb_open_path("DM.9.0.0.0.0", 0), nullptr);
    // The refusal was scripted for adapter 0; this open fails because of the adapter number.
    EXPECT_EQ(ncb_open_path("DM.9.0.0.0.0", 2), nullptr);
}

TEST_F(PathTest, StationsAnswerAsScripted) {
    StationScript s;
    s.behaviour = Behaviour::AfterReceives;
    // Two receives after the send report 5, and the third delivers the answer. The receive made
    // before the send does not use up one of them.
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
    // A new script applies to the path already open; the station need not be reopened.
    ScriptStation(0, "DM.5.0.0.0.0", s);
    ncb_send(h, 6, msg, 10);
    EXPECT_EQ(ncb_receive(h, buffer), 5);
    // Time is the manual clock's, so the answer becomes due exactly here, without a real wait.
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
    // One byte longer than the 256 that ncb_receive may fill. It is given no size, so the last
    // byte serves as a guard: the 300-byte answer is cut, still reported as success, and must
    // leave 0x55 in place.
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

void PrintTo(const CodeCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "behaviour", c.behaviour, "code", c.code, "expected", c.expected);
}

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
    // Receiving again gives the same code: a failure does not use up the exchange.
    EXPECT_EQ(ncb_receive(h, buffer), GetParam().expected);
}

// Silence and a missing listener have fixed results, 5 and 18, whatever the scripted code; Error
// passes its own code through.
INSTANTIATE_TEST_SUITE_P(Codes, ReceiveCodeTest,
                         ::testing::Values(CodeCase{Behaviour::Silent, 0, 5},
                                           CodeCase{Behaviour::NoListener, 0, 18},
                                           CodeCase{Behaviour::Error, 44, 44}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             // The behaviour is not part of the name, so two cases with equal code
                             // and expected result would clash, and gtest requires unique names.
                             return qxtest::CaseName(c.code, c.expected);
                         });

} // namespace

namespace {

using namespace netlib::testing;

// The event-bloc area of a station, reached by Modbus messages on an open path.
class EventBlocTest : public ::testing::Test {
protected:
    EventBlocTest() {
        Reset();
        path_ = ncb_open_path("DM.5.0.0.0.0", 0);
        std::vector<StationEvent> events;
        for (uint16_t i = 0; i < 5; ++i) {
            // Addresses run from 100 to 104, so a test can tell which event it got. The 15 and 12
            // after the 26 travel in the opposite order, as the bytes checked in the first read
            // show.
            events.push_back(
                StationEvent{2, static_cast<uint16_t>(100 + i), 0, i, 26, 15, 12, 4, 30, 1000});
        }
        // Register 40 is where the bloc starts, and the messages below read and write at that
        // address.
        QueueEvents(0, "DM.5.0.0.0.0", 40, events);
    }
    std::vector<uint8_t> Exchange(std::vector<uint8_t> message) {
        EXPECT_EQ(ncb_send(path_, static_cast<uint32_t>(message.size()), message.data(), 10), 0);
        std::vector<uint8_t> answer(256, 0xEE);
        int32_t r = ncb_receive(path_, answer.data());
        EXPECT_EQ(r, 0);
        // The length of an answer is not returned by ncb_receive, so the recorded data is used: it
        // has the answer's exact size, where the local buffer is always 256 bytes.
        return CallsNamed("ncb_receive").back().data;
    }
    // A read of register 0 and room for `events` events.
    std::vector<uint8_t> Read(uint8_t events) {
        // One register for message number and count, then eight per event: three events ask for 25
        // registers. Fifteen is the practical top, as 121 registers still fit Modbus's limit of
        // 125 and sixteen events would need 129.
        return Exchange({5, 3, 0, 40, 0, static_cast<uint8_t>(1 + 8 * events)});
    }
    plat::testing::ManualClock clock_;
    plat::testing::ScopedClock scoped_{clock_};
    NCB_HANDLE path_ = nullptr;
};

TEST_F(EventBlocTest, ReadGivesRegisterZeroAndTheEventsItHasRoomFor) {
    auto a = Read(3);
    ASSERT_EQ(a.size(), 3u + 2 * 25);
    EXPECT_EQ(a[2], 50);
    EXPECT_EQ(a[3], 1); // message number
    EXPECT_EQ(a[4], 3); // count
    EXPECT_EQ(std::vector<uint8_t>(a.begin() + 5, a.begin() + 21),
              (std::vector<uint8_t>{2, 0, 0, 100, 0, 0, 0, 0, 0, 26, 12, 15, 4, 30, 0x03, 0xE8}));
    // Three header bytes and the two of register 0 come first, then 16 bytes per event; the third
    // event starts 32 further on, and its address has its low byte at offset 3.
    EXPECT_EQ(a[5 + 32 + 3], 102); // the third event's address
    // Room for more events than are queued: the count is what is there, zeros after.
    auto b = Read(15);
    EXPECT_EQ(b[4], 5);
    EXPECT_EQ(b.size(), 3u + 2 * 121);
    EXPECT_EQ(b.back(), 0);
}

// An acknowledgement is a single-register write to the bloc's first register with the message
// number in the high byte. Until it arrives, reads repeat the same message; then the three events
// sent are dropped, and message 2 carries the remaining two, from address 103.
TEST_F(EventBlocTest, AcknowledgedBlocIsDroppedAndTheNextMessageFollows) {
    Read(3);
    // A write that does not carry the message number acknowledges nothing.
    Exchange({5, 6, 0, 40, 2, 0});
    auto again = Read(3);
    EXPECT_EQ(again[3], 1);
    EXPECT_EQ(again[5 + 3], 100); // the same bloc is sent again
    auto echo = Exchange({5, 6, 0, 40, 1, 0});
    EXPECT_EQ(echo, (std::vector<uint8_t>{5, 6, 0, 40, 1, 0}));
    auto next = Read(3);
    EXPECT_EQ(next[3], 2);
    EXPECT_EQ(next[4], 2);
    EXPECT_EQ(next[5 + 3], 103);
    StationModel m = Model(0, "DM.5.0.0.0.0");
    EXPECT_EQ(m.bloc.acknowledged, 1);
    EXPECT_EQ(m.bloc.events.size(), 5u - 3);
}

TEST_F(EventBlocTest, StationCanClaimMoreEventsThanItSends) {
    StationModel m = Model(0, "DM.5.0.0.0.0");
    // The claim would be 2 + 300, but the count is one byte and stops at 255. The answer keeps the
    // size asked for, 17 registers, so a reader trusting the count would run past the data.
    m.bloc.extraClaimed = 300;
    SetModel(0, "DM.5.0.0.0.0", m);
    auto a = Read(2);
    EXPECT_EQ(a[4], 255);
    EXPECT_EQ(a.size(), 3u + 2 * 17);
    // Reads elsewhere still answer from the registers.
    auto other = Exchange({5, 3, 0, 41, 0, 1});
    EXPECT_EQ(other, (std::vector<uint8_t>{5, 3, 2, 0, 0}));
}

} // namespace

namespace {

using namespace netlib::testing;

// A station's answer to a write of several items, as a Modbus station checks one:
// the quantity and the byte count first (exception 3, illegal data value), then the
// range against its registers or coils (exception 2, illegal data address).
struct WriteCase {
    const char* name;
    std::vector<uint8_t> message; // after the station byte
    std::vector<uint8_t> answer;  // after the station byte
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name);
}

class ModelWriteTest : public ::testing::TestWithParam<WriteCase> {
protected:
    ModelWriteTest() {
        Reset();
        // A default model has registers and coils 0 to 999: two items from 998 (0x03E6) fit, while
        // two from 999 (0x03E7) do not.
        SetModel(0, "DM.5.0.0.0.0", StationModel{});
    }
    plat::testing::ManualClock clock_;
    plat::testing::ScopedClock scoped_{clock_};
};

TEST_P(ModelWriteTest, AnswersAsAStationDoes) {
    const WriteCase& c = GetParam();
    NCB_HANDLE path = ncb_open_path("DM.5.0.0.0.0", 0);
    std::vector<uint8_t> message = {5};
    message.insert(message.end(), c.message.begin(), c.message.end());
    ASSERT_EQ(ncb_send(path, static_cast<uint32_t>(message.size()), message.data(), 10), 0);
    uint8_t buffer[256] = {};
    ASSERT_EQ(ncb_receive(path, buffer), 0);
    std::vector<uint8_t> expected = {5};
    expected.insert(expected.end(), c.answer.begin(), c.answer.end());
    // Just the expected length is compared, since the receive reports none; what follows in the
    // buffer is not checked.
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + expected.size()), expected);
}

// Appends the byte count and that many filler bytes, for coil writes too. The count is passed
// separately from the quantity in the head, so a case can make them disagree.
std::vector<uint8_t> Registers(std::vector<uint8_t> head, size_t bytes) {
    head.push_back(static_cast<uint8_t>(bytes));
    head.resize(head.size() + bytes, 0x11);
    return head;
}

// Exceptions return the function code with its high bit set, 0x90 for 16 and 0x8F for 15. The
// 124-register case has a matching count of 248 bytes, so it is refused for exceeding the limit of
// 123 registers; nine coils need two bytes, so one is wrong.
INSTANTIATE_TEST_SUITE_P(
    Writes, ModelWriteTest,
    ::testing::Values(
        WriteCase{"registersInside", Registers({16, 0x03, 0xE6, 0, 2}, 4), {16, 0x03, 0xE6, 0, 2}},
        WriteCase{"registersPastTheLast", Registers({16, 0x03, 0xE7, 0, 2}, 4), {0x90, 2}},
        WriteCase{"registersAtTheTop", Registers({16, 0xFF, 0xFF, 0, 1}, 2), {0x90, 2}},
        WriteCase{"registersWrongByteCount", Registers({16, 0, 0, 0, 2}, 3), {0x90, 3}},
        WriteCase{"registersNone", Registers({16, 0, 0, 0, 0}, 0), {0x90, 3}},
        WriteCase{"registersPastTheLimit", Registers({16, 0, 0, 0, 124}, 248), {0x90, 3}},
        WriteCase{"coilsInside", Registers({15, 0x03, 0xE6, 0, 2}, 1), {15, 0x03, 0xE6, 0, 2}},
        WriteCase{"coilsPastTheLast", Registers({15, 0x03, 0xE7, 0, 2}, 1), {0x8F, 2}},
        WriteCase{"coilsWrongByteCount", Registers({15, 0, 0, 0, 9}, 1), {0x8F, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
