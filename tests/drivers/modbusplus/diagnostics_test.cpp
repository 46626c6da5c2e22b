// The diagnostic sub-commands: counters read into the frame and cleared by a write,
// each request ended exactly once.
#include <gtest/gtest.h>

#include "tests/case_names.h"
#include "tests/drivers/modbusplus/loaded_driver.h"

namespace mbptest {
namespace {

using namespace mx32;
using namespace mx32::testing;

// Holds one equipment and one frame on a started network, and builds the diagnostic requests that
// the tests send. Command 6 reads the counters and 7 clears them; sub 12 addresses one equipment
// and 13 the whole table.
class DiagnosticsTest : public DriverTest {
protected:
    void SetUp() override {
        eqt_ = tables_.AddEqt(1);
        frame_ = tables_.AddFrame(eqt_, 0, 0, tables_.AddDef(2, 13));
        // The network is started last, when its tables already hold the equipment and the frame.
        Start();
    }
    // A diagnostic request of `sub`: words, `count` of them, at offset word 3.
    bloc_appli Diagnostic(uint16_t command, uint16_t sub, uint16_t count = 13) {
        bloc_appli b = tables_.Block(command, eqt_, frame_);
        SetBlockU16(b, bloc::kSub, sub);
        SetBlockU16(b, bloc::kDataType, 3);
        SetBlockU16(b, bloc::kCount, count);
        // The data lands at word 3 of the frame, which is why the tests read it back with
        // FrameData(frame_, 3).
        SetBlockU16(b, bloc::kOffsetWord, 3);
        return b;
    }
    static std::vector<uint16_t> Words(const std::vector<uint8_t>& bytes) {
        std::vector<uint16_t> w;
        // Takes the bytes in pairs. The bound i + 1 keeps the second byte inside the vector, so an
        // empty input gives no words and an odd last byte is dropped.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            w.push_back(GetU16(bytes.data() + i));
        }
        return w;
    }
    // Each run of command 2 counts as one tick, so Ticks(3) makes the tick counter read 3.
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            Run(tables_.Block(2));
        }
    }
    uint16_t eqt_ = 0, frame_ = 0;
};

TEST_F(DiagnosticsTest, ReadOfTheEquipmentsCountersPassesTwentySixBytes) {
    Ticks(3);
    bloc_appli b = Diagnostic(6, 12);
    driver_.Call(b);
    auto w = Words(FrameData(frame_, 3));
    // 13 words are the 26 bytes of the test's name: 8 for the equipment, with the route state
    // first, then 5 global ones. The ticks are therefore word 8.
    ASSERT_EQ(w.size(), 13u);
    // Route state 1 (standard), then the five global counters: 3 ticks.
    EXPECT_EQ(w, (std::vector<uint16_t>{1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0}));
    EXPECT_EQ(EndRequestCount(&b), 1);
    // The request is ended with 255 and the block carries the same value as its status.
    EXPECT_EQ(CallsNamed("MxEndRequest").back().args, (std::vector<int64_t>{255, 0}));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 255);
}

TEST_F(DiagnosticsTest, ReadOfTheWholeTablePassesEveryEquipmentThenTheGlobals) {
    Ticks(2);
    // 2053 words are 256 equipments of 8 words each, 2048 in all, and the 5 global counters after
    // them.
    bloc_appli b = Diagnostic(6, 13, 2053);
    driver_.Call(b);
    auto w = Words(FrameData(frame_, 3));
    ASSERT_EQ(w.size(), 2053u);
    EXPECT_EQ(w[0], 1); // route state of equipment 0, set by the read
    // The first word after the equipments is the tick counter, here 2.
    EXPECT_EQ(w[2048], 2);
    EXPECT_EQ(EndRequestCount(&b), 1);
}

TEST_F(DiagnosticsTest, WriteClearsEveryCounter) {
    Ticks(4);
    // Both kinds of write must clear the global counters too. The tick at the end of each pass
    // gives the next write something to clear.
    for (uint16_t sub : {12, 13}) {
        bloc_appli w = Diagnostic(7, sub);
        int before = EndRequestCount(&w); // the stack slot may have served before
        driver_.Call(w);
        EXPECT_EQ(EndRequestCount(&w) - before, 1);
        EXPECT_EQ(BlockU16(w, bloc::kStatus), 255);
        // A separate read shows the effect of the write, since the write's own block carries only
        // its status.
        bloc_appli r = Diagnostic(6, 12);
        driver_.Call(r);
        auto words = Words(FrameData(frame_, 3));
        EXPECT_EQ(words[8], 0) << "ticks after write sub " << sub;
        Ticks(1);
    }
    // Nothing else was ended or exchanged.
    EXPECT_TRUE(netlib::testing::CallsNamed("ncb_send").empty());
}

struct RouteStateCase {
    uint32_t state;
    uint16_t expected;
};

void PrintTo(const RouteStateCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "state", c.state, "expected", c.expected);
}

class RouteStateTest : public DiagnosticsTest,
                       public ::testing::WithParamInterface<RouteStateCase> {};

TEST_P(RouteStateTest, IsSetWhenTheCountersAreRead) {
    // Written after SetUp has started the network, because a start clears the upper bits of the
    // state and the case would be lost.
    tables_.Eqt(eqt_).SetU32(eqt::kState, GetParam().state);
    bloc_appli b = Diagnostic(6, 12);
    driver_.Call(b);
    EXPECT_EQ(Words(FrameData(frame_, 3)).at(0), GetParam().expected);
}

// The word starts at 1; bit 0x1000 adds 1 and bit 0x0001 adds 2, so 0x1001 gives 4.
INSTANTIATE_TEST_SUITE_P(States, RouteStateTest,
                         ::testing::Values(RouteStateCase{0x0000, 1}, RouteStateCase{0x1000, 2},
                                           RouteStateCase{0x0001, 3}, RouteStateCase{0x1001, 4}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             return qxtest::CaseName(c.state, c.expected);
                         });

// A network has at most 256 equipment records: when the manager's table grows past
// them after the network's start, a request of an equipment beyond them is refused
// with 46/133, and nothing is counted or handed over for it.
TEST(DiagnosticsBeyondTheTable, EquipmentNumberAboveTheCountersIsRefused) {
    Harness harness;
    netlib::testing::Reset();
    Tables tables(300);
    uint16_t last = 0;
    // The network starts with exactly 256 records, the largest number accepted, so the refusal
    // further down can only come from the growth afterwards.
    for (int i = 0; i < 256; ++i) {
        last = tables.AddEqt(static_cast<uint16_t>(i));
    }
    uint16_t counted = tables.AddFrame(last, 0, 0, tables.AddDef(2, 13));
    LoadedDriver driver;
    bloc_appli start = tables.Block(1);
    driver.Call(start);
    ASSERT_EQ(BlockU16(start, bloc::kStatus), 0);
    // 44 more records are added while the network is running; last then names record 299.
    for (int i = 256; i < 300; ++i) {
        last = tables.AddEqt(static_cast<uint16_t>(i));
    }
    uint16_t beyond = tables.AddFrame(last, 0, 0, tables.AddDef(2, 13));
    for (uint16_t frame : {counted, beyond}) {
        // last has moved on to record 299, so the last equipment with counters is found by its
        // index, 255.
        bloc_appli b = tables.Block(6, frame == counted ? tables.EqtOffset(255) : last, frame);
        SetBlockU16(b, bloc::kSub, 12);
        SetBlockU16(b, bloc::kDataType, 3);
        SetBlockU16(b, bloc::kCount, 13);
        driver.Call(b);
        if (frame == counted) {
            // No offset word is set in this block, so the 13 words are read back from offset 0.
            EXPECT_EQ(FrameData(frame, 0).size(), 26u);
            continue;
        }
        EXPECT_EQ(BlockU16(b, bloc::kStatus), 46);
        EXPECT_EQ(BlockU16(b, bloc::kDetail), 133);
        // The refusal comes before any data is passed to the frame.
        EXPECT_TRUE(FrameData(frame, 0).empty());
    }
}

} // namespace
} // namespace mbptest

namespace mbptest {
namespace {

// Each request asks for one word too many, 14 instead of 13 and 2054 instead of 2053, and must be
// refused with 35 as a whole, not cut down to what exists.
TEST_F(DiagnosticsTest, ReadAskingForMoreThanTheCountersIsRefused) {
    bloc_appli b = Diagnostic(6, 12, 14);
    driver_.Call(b);
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 35);
    EXPECT_TRUE(CallsNamed("MxPutFrameData").empty());
    b = Diagnostic(6, 13, 2054);
    driver_.Call(b);
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 35);
    EXPECT_TRUE(CallsNamed("MxPutFrameData").empty());
}

} // namespace
} // namespace mbptest
