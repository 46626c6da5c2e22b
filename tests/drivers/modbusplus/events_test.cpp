// Time-stamped event blocs: the events of a bloc answer queued, then handed to the
// manager with their stamps on the following ticks.
#include <gtest/gtest.h>

#include "tests/case_names.h"
#include "tests/drivers/modbusplus/exchange_fixture.h"

namespace mbptest {
namespace {

using Bytes = std::vector<uint8_t>;

// One event as a station would send it. The defaults give a full date, so a test names only what
// it checks. `ms` carries seconds and milliseconds together: 12345 is 12.345 s, and the default
// stamp is traced as 15/12/26 04:30:12.345.
struct Ev {
    uint8_t type;
    uint16_t address;
    uint16_t high, low;
    uint8_t year = 26, day = 15, month = 12, hour = 4, minute = 30;
    uint16_t ms = 12345;
};

// A station's answer to a bloc read of `slots` events: register 0, then the events.
Bytes Bloc(uint8_t message, const std::vector<Ev>& events, int slots = 15, int claimed = -1) {
    // The byte count covers register 0 and 16 bytes a slot: 15 slots give 2 + 240 = 242. It has to
    // fit one byte, so 15 is the largest `slots`; 16 would wrap to 2. Register 0 holds the message
    // number in its high byte and the event count in its low byte. A negative `claimed` means the
    // true count.
    Bytes a = {5, 3, static_cast<uint8_t>(2 + 16 * slots), message,
               static_cast<uint8_t>(claimed < 0 ? events.size() : claimed)};
    // Slots past the last event carry type, address and value 0 but still the default date. Events
    // past `slots` are left out of the answer.
    for (int i = 0; i < slots; ++i) {
        Ev e = i < static_cast<int>(events.size()) ? events[i] : Ev{0, 0, 0, 0};
        netlib::testing::AppendEvent(
            a, {e.type, e.address, e.high, e.low, e.year, e.day, e.month, e.hour, e.minute, e.ms});
    }
    return a;
}

// `b` made a bloc read of `count` events.
bloc_appli BlocRead(bloc_appli b, uint16_t count = 15, bool blocking = false) {
    // `b` is a copy, so the caller must use the returned block. Sub 20 is the number the bloc
    // frames are added with; the fixture's word reads use 1.
    SetBlockU16(b, bloc::kSub, 20);
    SetBlockU16(b, bloc::kDataType, 3);
    SetBlockU16(b, bloc::kCount, count);
    SetBlockU16(b, bloc::kBlocking, blocking ? 1 : 0);
    return b;
}

// Station 5 with two frames beside the one AddEquipment makes: the bloc area at register 0 and the
// words its events refer to. Tests fill the driver's queue with ReadBloc and empty it with Tick,
// 50 events at most each time.
class EventTest : public ExchangeTest {
protected:
    void SetUp() override {
        q_ = AddEquipment({5}, 0);
        tables_.Eqt(q_.eqt).SetU32(eqt::kState, 0x40);
        // 121 words are register 0 plus 15 events of 8 words.
        bloc_ = tables_.AddFrame(q_.eqt, 20, 0, tables_.AddDef(2, 121));
        // Covers addresses 100 to 109, so an event at 103 has index 3.
        words_ = tables_.AddFrame(q_.eqt, 2, 100, tables_.AddDef(2, 10));
        // The frames have to be in the tables before the start. The flags are set after it,
        // because an equipment start clears the bits in 0xC0.
        StartAll();
        // Bloc reading started: the first read has set the year basis.
        tables_.Eqt(q_.eqt).SetU16(eqt::kFlags, 0x40);
    }
    // A bloc read of `count` events, answered at once.
    bloc_appli ReadBloc(Bytes answer, uint16_t count = 15) {
        // The read is blocking, so the answer is taken and its events are queued before Call
        // returns. They wait there until a later hand-over, usually the next Tick.
        Script(q_, Answering(std::move(answer)));
        bloc_appli b = BlocRead(tables_.Block(6, q_.eqt, bloc_), count, true);
        driver_.Call(b);
        return b;
    }
    std::vector<Call> Puts() const { return CallsNamed("MxPutTimestampedValue"); }
    Equipment q_{};
    uint16_t bloc_ = 0, words_ = 0;
};

TEST_F(EventTest, BlocIsQueuedThenHandedOverWithItsStamp) {
    ReadBloc(Bloc(7, {Ev{2, 103, 0, 0x1234}, Ev{2, 105, 0, 0x0042, 26, 1, 2, 3, 4, 5006}}));
    EXPECT_TRUE(Traced("Received 2 events in mess 0x07"));
    // Acknowledged with the message number to register 0 of the bloc.
    EXPECT_TRUE(Traced("WriteBlocHdate 0x0700"));
    // Function 6 writes 0x0700 to register 0: the message number goes back in the high byte.
    EXPECT_EQ(netlib::testing::CallsNamed("ncb_send").back().data, (Bytes{5, 6, 0, 0, 7, 0}));
    EXPECT_TRUE(Traced("Type2, @:0x0067 (4660) 15/12/26 04:30:12.345"));
    EXPECT_TRUE(Puts().empty());
    bloc_appli t = tables_.Block(2);
    // A leftover value that the tick has to overwrite: the word is 0 once the hand-over is done.
    SetBlockU16(t, bloc::kTsDelivered, 9);
    driver_.Call(t);
    auto puts = Puts();
    ASSERT_EQ(puts.size(), 2u);
    // Index 3 is 103 - 100. The value 0x1234 reaches the manager low byte first.
    EXPECT_EQ(puts[0].args, (std::vector<int64_t>{words_, 1, 3, 0, 1}));
    EXPECT_EQ(puts[0].data, (Bytes{0x34, 0x12}));
    // Word 76 = 1, day, month, year, hour, minute, then the milliseconds.
    EXPECT_EQ(puts[1].stamp, (Bytes{1, 0, 1, 2, 26, 3, 4, 0, 0x8E, 0x13}));
    EXPECT_EQ(BlockU16(t, bloc::kTsActive), 0);
    EXPECT_EQ(BlockU16(t, bloc::kTsDelivered), 0);
    EXPECT_TRUE(Traced("Ev>Qx, @:0x0069 (66) 01/02/26 03:04:05.006"));
}

// `year` is the two-digit year a station sends and `stamped` the one handed over, counted from
// 1980: 99 is 1999 and gives 19, 5 is 2005 and gives 25, 80 gives 0.
struct YearCase {
    uint8_t year;
    uint8_t stamped;
};

void PrintTo(const YearCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "year", c.year, "stamped", c.stamped);
}

class YearBasisTest : public EventTest, public ::testing::WithParamInterface<YearCase> {};

TEST_P(YearBasisTest, YearsOnThe1900Or2000BasisCountFrom1980) {
    // Replaces the 0x40 of SetUp, under which year 26 is handed over as 26. With both bits of 0xC0
    // set the driver converts the year.
    tables_.Eqt(q_.eqt).SetU16(eqt::kFlags, 0xC0);
    Ev e{2, 101, 0, 1};
    e.year = GetParam().year;
    ReadBloc(Bloc(1, {e}));
    Tick();
    ASSERT_EQ(Puts().size(), 1u);
    EXPECT_EQ(Puts()[0].stamp[4], GetParam().stamped);
}

INSTANTIATE_TEST_SUITE_P(Years, YearBasisTest,
                         ::testing::Values(YearCase{99, 19}, YearCase{5, 25}, YearCase{80, 0}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             return qxtest::CaseName(c.year, c.stamped);
                         });

// On a bloc frame the option word is the year basis, not a trigger address: the
// bloc is read again and again.
TEST_F(EventTest, BlocFrameOnThe1900Or2000BasisIsNeverStopped) {
    // On a word frame the word at offset 4 is a trigger address and the one at offset 6 the
    // stopped mark, which has to stay 0 here through both reads.
    tables_.Frame(bloc_).SetU16(trame::kPresNiv2 + 4, 1);
    tables_.Eqt(q_.eqt).SetU16(eqt::kFlags, 0xC0);
    // Two rounds are needed: a frame stopped by its first event would show only in the second
    // read, which would then send nothing.
    for (uint8_t message = 1; message <= 2; ++message) {
        bloc_appli b = ReadBloc(Bloc(message, {Ev{2, 101, 0, message}}));
        EXPECT_EQ(BlockU16(b, bloc::kStatus), 0);
    }
    EXPECT_FALSE(Traced("refreshed and stopped"));
    EXPECT_EQ(tables_.Frame(bloc_).U16(trame::kPresNiv2 + 6), 0);
    EXPECT_EQ(netlib::testing::CallsNamed("ncb_send").size(), 4u); // two reads, two acks
}

TEST_F(EventTest, EventCoveredByTwoFramesGoesToTheLater) {
    // Covers 102 to 105, inside the 100 to 109 of `words_`, so address 103 belongs to both. Index
    // 1 is 103 - 102; `words_` would have given 3.
    uint16_t later = tables_.AddFrame(q_.eqt, 2, 102, tables_.AddDef(2, 4));
    ReadBloc(Bloc(1, {Ev{2, 103, 0, 5}}));
    Tick();
    ASSERT_EQ(Puts().size(), 1u);
    EXPECT_EQ(Puts()[0].args[0], later);
    EXPECT_EQ(Puts()[0].args[2], 1); // index from the later frame's start
}

TEST_F(EventTest, EventWithoutFrameIsDropped) {
    // 500 lies outside the frames. 101 lies inside `words_`, but type 1 does not match its
    // definition of type 2, so the type counts as well as the address.
    ReadBloc(Bloc(1, {Ev{2, 500, 0, 5}, Ev{1, 101, 0, 5}}));
    Tick();
    EXPECT_TRUE(Puts().empty());
    EXPECT_TRUE(Traced("No Page found addr=1F4 type=2"));
    EXPECT_TRUE(Traced("No Page found addr=65 type=1"));
}

TEST_F(EventTest, BlocWithoutEventsQueuesNothing) {
    // The answer has 15 slots but claims 0 events. Such a bloc is not acknowledged, so no write
    // follows the read.
    ReadBloc(Bloc(1, {}));
    EXPECT_FALSE(Traced("WriteBlocHdate"));
    EXPECT_TRUE(Traced("No event in bloc"));
    Tick();
    EXPECT_TRUE(Puts().empty());
}

TEST_F(EventTest, FiftyEventsAreHandedOverATick) {
    std::vector<Ev> events;
    for (uint16_t i = 0; i < 15; ++i) {
        events.push_back(Ev{2, static_cast<uint16_t>(100 + i % 10), 0, i});
    }
    for (int k = 0; k < 4; ++k) {
        ReadBloc(Bloc(static_cast<uint8_t>(k), events));
    }
    // Four blocs queue 60 events. The first tick hands over 50 and the second the last 10.
    Tick();
    EXPECT_EQ(Puts().size(), 50u);
    Tick();
    EXPECT_EQ(Puts().size(), 60u);
}

TEST_F(EventTest, RefusedHandOverAbortsAndKeepsTheEventAtTheHead) {
    ReadBloc(Bloc(1, {Ev{2, 101, 0, 7}, Ev{2, 102, 0, 8}}));
    // Only the first hand-over is refused; the calls after it succeed again.
    ScriptResults("MxPutTimestampedValue", {0});
    bloc_appli t = tables_.Block(2);
    int before = EndRequestCount(&t);
    driver_.Call(t);
    EXPECT_TRUE(Traced("***HdateTransfert ABORT err = 0"));
    EXPECT_EQ(CallsNamed("MxEndRequest").back().args[0], 255);
    EXPECT_EQ(EndRequestCount(&t) - before, 1);
    // The tick stops at the refusal and does not try the second event. The next tick starts over
    // at the first, hence 1 + 2 = 3 calls.
    EXPECT_EQ(Puts().size(), 1u);
    Tick();
    auto puts = Puts();
    ASSERT_EQ(puts.size(), 3u);
    EXPECT_EQ(puts[1].data, (Bytes{7, 0})); // the same event again
    EXPECT_EQ(puts[2].data, (Bytes{8, 0}));
}

TEST_F(EventTest, SlotsOfAStoppedEquipmentAreDropped) {
    ReadBloc(Bloc(1, {Ev{2, 101, 0, 7}, Ev{2, 102, 0, 8}}));
    // Command 5 stops the equipment while its two events are queued. The tick then hands over
    // neither and leaves one trace for each.
    Run(tables_.Block(5, q_.eqt));
    Tick();
    EXPECT_TRUE(Puts().empty());
    EXPECT_EQ(TraceCount("DATA BLOC NS"), 2);
}

TEST_F(EventTest, BlocClaimingMoreEventsThanItHoldsQueuesThoseItHolds) {
    // Two slots with five events claimed. The driver goes by what the answer holds, so the claim
    // of 5 is cut to 2.
    ReadBloc(Bloc(1, {Ev{2, 101, 0, 1}, Ev{2, 102, 0, 2}}, 2, 5), 2);
    EXPECT_TRUE(Traced("Bloc claims 5 events, 2 kept"));
    EXPECT_TRUE(Traced("Received 2 events in mess 0x01"));
    Tick();
    EXPECT_EQ(Puts().size(), 2u);
}

TEST_F(EventTest, BitEventOfOneAtTheTriggerAddressRestartsTheFrame) {
    uint16_t bits = tables_.AddFrame(q_.eqt, 2, 200, tables_.AddDef(0, 1));
    // Sets the trigger address and the stopped mark, as if the frame had been refreshed already.
    // The event at 203 with value 1 clears the mark.
    tables_.Frame(bits).SetU16(trame::kPresNiv2 + 4, 203).SetU16(trame::kPresNiv2 + 6, 1);
    ReadBloc(Bloc(1, {Ev{0, 203, 0, 1}}));
    Tick();
    EXPECT_EQ(tables_.Frame(bits).U16(trame::kPresNiv2 + 6), 0);
    EXPECT_TRUE(Traced("restarted to be refreshed"));
    ASSERT_EQ(Puts().size(), 1u);
    // The event that restarts the frame is still handed over, with index 203 - 200 = 3.
    EXPECT_EQ(Puts()[0].args[2], 3);
}

TEST_F(EventTest, FullQueueRefusesTheWholeBlocAndLosesNothing) {
    std::vector<Ev> events(15, Ev{2, 101, 0, 1});
    // 33 blocs of 15 make 495 entries. The 34th would bring 510, past the limit of 500, and none
    // of its events are kept, not even the five that would fit.
    for (int k = 0; k < 34; ++k) {
        ReadBloc(Bloc(static_cast<uint8_t>(k), events));
    }
    EXPECT_EQ(TraceCount("Internal TSBloc Fifo full"), 1);
    // Ten ticks of 50 are enough for 495; the two more would reveal surplus events.
    for (int k = 0; k < 12; ++k) {
        Tick();
    }
    EXPECT_EQ(Puts().size(), 495u);
}

} // namespace
} // namespace mbptest

namespace mbptest {
namespace {

TEST_F(EventTest, RefreshedAndStoppedFrameEndsOnceWithoutBeingSent) {
    tables_.Eqt(q_.eqt).SetU16(eqt::kFlags, 0x40);
    // The temporary Equipment only carries `words_` as its frame, so that the fixture's helpers
    // act on it instead of `q_.frame`. The two words give the frame a trigger address and mark it
    // stopped.
    Frame(Equipment{q_.eqt, words_, {5}})
        .SetU16(trame::kPresNiv2 + 4, 1)
        .SetU16(trame::kPresNiv2 + 6, 1);
    size_t sends = netlib::testing::CallsNamed("ncb_send").size();
    bloc_appli b = ReadBlock(Equipment{q_.eqt, words_, {5}}, 2, true);
    int before = EndRequestCount(&b);
    driver_.Call(b);
    EXPECT_EQ(EndRequestCount(&b) - before, 1);
    EXPECT_EQ(CallsNamed("MxEndRequest").back().args, (std::vector<int64_t>{0, 0}));
    // After a restart of the equipment: (46, 5), and the frame polls again.
    tables_.Eqt(q_.eqt).SetU32(eqt::kState, 0x41);
    // With bit 0 of the state set, the read ends with (46, 5) and clears the stopped mark. It
    // sends nothing itself; polling resumes with a later read.
    before = EndRequestCount(&b);
    driver_.Call(b);
    EXPECT_EQ(EndRequestCount(&b) - before, 1);
    EXPECT_EQ(CallsNamed("MxEndRequest").back().args, (std::vector<int64_t>{46, 5}));
    EXPECT_EQ(BlockU16(b, bloc::kDetail), 5);
    EXPECT_EQ(tables_.Frame(words_).U16(trame::kPresNiv2 + 6), 0);
    EXPECT_EQ(netlib::testing::CallsNamed("ncb_send").size(), sends);
}

TEST_F(EventTest, WriteOfABlocEndsOnceWithoutWriting) {
    bloc_appli b = tables_.Block(7, q_.eqt, bloc_);
    SetBlockU16(b, bloc::kSub, 20);
    int before = EndRequestCount(&b);
    size_t sends = netlib::testing::CallsNamed("ncb_send").size();
    driver_.Call(b);
    EXPECT_EQ(EndRequestCount(&b) - before, 1);
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 255);
    EXPECT_TRUE(Traced("Try to write TS"));
    EXPECT_EQ(netlib::testing::CallsNamed("ncb_send").size(), sends);
}

TEST_F(EventTest, EquipmentStartEndsOnceWithoutTimeStampedFramesAndClearsTheBlocFlags) {
    Equipment plain = AddEquipment({6}, 0);
    bloc_appli b = tables_.Block(4, plain.eqt);
    int before = EndRequestCount(&b);
    driver_.Call(b);
    EXPECT_EQ(EndRequestCount(&b) - before, 1);
    EXPECT_EQ(Eqt(plain).U16(eqt::kPathOpen) & 1, 1); // the start still opens its path
    tables_.Eqt(q_.eqt).SetU16(eqt::kFlags, 0xC0);
    bloc_appli s = tables_.Block(4, q_.eqt);
    before = EndRequestCount(&s);
    driver_.Call(s);
    // Unlike the start of `plain`, whose state lacks 0x40, this one does not end inside the call.
    // It clears both bits of 0xC0, so a first bloc read has to set the year basis again.
    EXPECT_EQ(EndRequestCount(&s) - before, 0);
    EXPECT_EQ(tables_.Eqt(q_.eqt).U16(eqt::kFlags) & 0xC0, 0);
}

} // namespace
} // namespace mbptest

namespace mbptest {
namespace {

TEST_F(EventTest, FirstBlocReadSetsTheYearBasisAndEndsOnce) {
    // Back to the flags an equipment start leaves: with both bits clear, the next bloc read only
    // settles the year basis. The 1 at offset 4 of the bloc frame selects the 1900 or 2000 basis,
    // marked by 0xC0.
    tables_.Eqt(q_.eqt).SetU16(eqt::kFlags, 0);
    tables_.Frame(bloc_).SetU16(trame::kPresNiv2 + 4, 1);
    size_t sends = netlib::testing::CallsNamed("ncb_send").size();
    bloc_appli b = BlocRead(tables_.Block(6, q_.eqt, bloc_));
    int before = EndRequestCount(&b);
    driver_.Call(b);
    EXPECT_EQ(EndRequestCount(&b) - before, 1);
    EXPECT_EQ(CallsNamed("MxEndRequest").back().args[0], 255);
    EXPECT_EQ(tables_.Eqt(q_.eqt).U16(eqt::kFlags) & 0xC0, 0xC0);
    EXPECT_TRUE(Traced("Start TS from 1900 or 2000"));
    // The read is answered with zeros without asking the station: two bytes for each of the 15
    // requested.
    EXPECT_EQ(LastRequestData(), Bytes(30, 0));
    EXPECT_EQ(netlib::testing::CallsNamed("ncb_send").size(), sends);
    // The next read is sent and parked, and ends once with 0.
    Script(q_, Answering({}, Behaviour::Silent));
    before = EndRequestCount(&b);
    driver_.Call(b);
    EXPECT_EQ(EndRequestCount(&b) - before, 1);
    EXPECT_EQ(CallsNamed("MxEndRequest").back().args, (std::vector<int64_t>{0, 0}));
    EXPECT_TRUE(Traced("Request new TS frame"));
    EXPECT_EQ(netlib::testing::CallsNamed("ncb_send").size(), sends + 1);
}

TEST_F(EventTest, BlocReadWaitsWhileTheQueueHoldsMoreThan485) {
    std::vector<Ev> events(15, Ev{2, 101, 0, 1});
    for (int k = 0; k < 33; ++k) {
        ReadBloc(Bloc(static_cast<uint8_t>(k), events));
    }
    size_t sends = netlib::testing::CallsNamed("ncb_send").size();
    size_t puts = Puts().size();
    // 33 blocs leave 495 entries. Above 485 another 15 would pass 500, so the read sends nothing
    // and hands over 50 events itself, without a tick.
    bloc_appli b = BlocRead(tables_.Block(6, q_.eqt, bloc_));
    int before = EndRequestCount(&b);
    driver_.Call(b);
    EXPECT_EQ(EndRequestCount(&b) - before, 1);
    EXPECT_EQ(netlib::testing::CallsNamed("ncb_send").size(), sends);
    EXPECT_EQ(Puts().size(), puts + 50);
    EXPECT_TRUE(Traced("Internal TSBloc Fifo full"));
}

} // namespace
} // namespace mbptest

namespace mbptest {
namespace {

using netlib::testing::StationEvent;

// Stations that keep their own event-bloc area at register 0 and answer bloc reads
// from it: the driver's acknowledgement moves them to their next bloc.
class StationBlocTest : public ExchangeTest {
protected:
    // `route` is the text under which the simulated card keeps the station's model, such as
    // DM.5.0.0.0.0.
    struct Station {
        Equipment q;
        uint16_t bloc = 0;
        std::string route;
    };
    void SetUp() override {
        for (uint8_t n : {5, 6}) {
            Equipment q = AddEquipment({n}, 0);
            tables_.Eqt(q.eqt).SetU32(eqt::kState, 0x40);
            uint16_t bloc = tables_.AddFrame(q.eqt, 20, 0, tables_.AddDef(2, 121));
            tables_.AddFrame(q.eqt, 2, 100, tables_.AddDef(2, 10));
            stations_.push_back(Station{q, bloc, RouteText({n})});
        }
        StartAll();
        for (const Station& s : stations_) {
            tables_.Eqt(s.q.eqt).SetU16(eqt::kFlags, 0x40);
        }
    }
    // The low word is a running number from `first`, so a test can tell which event was delivered.
    // Addresses cycle through 100 to 109, inside the word frame.
    static std::vector<StationEvent> Events(int n, uint16_t first = 0) {
        std::vector<StationEvent> v;
        for (int i = 0; i < n; ++i) {
            v.push_back(StationEvent{2, static_cast<uint16_t>(100 + i % 10), 0,
                                     static_cast<uint16_t>(first + i), 26, 15, 12, 4, 30, 0});
        }
        return v;
    }
    void Queue(const Station& s, int n, uint16_t first = 0) {
        netlib::testing::QueueEvents(0, s.route, 0, Events(n, first));
    }
    // A bloc read that must end exactly once.
    void ReadOnce(const Station& s, bool blocking) {
        bloc_appli b = BlocRead(tables_.Block(6, s.q.eqt, s.bloc), 15, blocking);
        int before = EndRequestCount(&b);
        driver_.Call(b);
        EXPECT_EQ(EndRequestCount(&b) - before, 1);
    }
    // Returns a copy, so each check has to call it again to see the station's latest bloc.
    netlib::testing::EventBloc Area(const Station& s) const {
        return netlib::testing::Model(0, s.route).bloc;
    }
    size_t Puts() const { return CallsNamed("MxPutTimestampedValue").size(); }
    std::vector<Station> stations_;
};

TEST_F(StationBlocTest, StationBlocIsAcknowledgedAndTheStationMovesToItsNextBloc) {
    const Station& a = stations_[0];
    // 20 events are a bloc of 15 and one of 5. The station drops a bloc when its number is written
    // back, then offers the next number with the events left.
    Queue(a, 20);
    ReadOnce(a, true);
    EXPECT_TRUE(Traced("Received 15 events in mess 0x01"));
    EXPECT_EQ(netlib::testing::CallsNamed("ncb_send").back().data, (Bytes{5, 6, 0, 0, 1, 0}));
    EXPECT_EQ(Area(a).acknowledged, 1);
    EXPECT_EQ(Area(a).message, 2);
    EXPECT_EQ(Area(a).events.size(), 5u);
    ReadOnce(a, true);
    EXPECT_TRUE(Traced("Received 5 events in mess 0x02"));
    EXPECT_TRUE(Traced("WriteBlocHdate 0x0200"));
    EXPECT_TRUE(Area(a).events.empty());
    // Nothing left: the next bloc holds no event and is not acknowledged.
    ReadOnce(a, true);
    EXPECT_TRUE(Traced("No event in bloc"));
    EXPECT_EQ(Area(a).acknowledged, 2);
    Tick();
    EXPECT_EQ(Puts(), 20u);
}

TEST_F(StationBlocTest, ParkedBlocIsAnsweredAndAcknowledgedInTheLoop) {
    const Station& a = stations_[0];
    Queue(a, 3);
    // The non-blocking read only sends the request. The first tick takes the answer and
    // acknowledges it; a tick hands over before it serves the loop, so the events go out on the
    // second.
    ReadOnce(a, false);
    EXPECT_EQ(Area(a).acknowledged, 0);
    Tick();
    EXPECT_TRUE(Traced("Received 3 events in mess 0x01"));
    EXPECT_EQ(Area(a).acknowledged, 1);
    EXPECT_TRUE(Area(a).events.empty());
    Tick();
    EXPECT_EQ(Puts(), 3u);
}

TEST_F(StationBlocTest, StationClaimingMoreEventsThanItSendsIsClamped) {
    const Station& a = stations_[0];
    Queue(a, 4);
    // The model is copied, changed and put back. It then claims 4 + 200 = 204 events, while the
    // answer has 15 slots.
    netlib::testing::StationModel m = netlib::testing::Model(0, a.route);
    m.bloc.extraClaimed = 200;
    netlib::testing::SetModel(0, a.route, m);
    ReadOnce(a, true);
    EXPECT_TRUE(Traced("Bloc claims 204 events, 15 kept"));
    // The 11 empty slots the answer holds are kept too, and found no frame.
    Tick();
    EXPECT_EQ(Puts(), 4u);
    EXPECT_EQ(TraceCount("No Page found addr=0 type=0"), 11);
}

// Two blocs in flight while the queue is nearly full: the second does not fit, is
// refused whole and not acknowledged, and the station sends it again later.
TEST_F(StationBlocTest, StationSendsARefusedBlocAgain) {
    const Station& a = stations_[0];
    const Station& b = stations_[1];
    // 33 blocs for the first station, numbered 0 to 494, and one for the second, numbered 1000 to
    // 1014, so no value belongs to both.
    Queue(a, 32 * 15 + 15);
    Queue(b, 15, 1000);
    for (int k = 0; k < 32; ++k) {
        ReadOnce(a, true);
    }
    EXPECT_EQ(Area(a).acknowledged, 32);
    // 480 queued: both reads are sent and parked.
    size_t sends = netlib::testing::CallsNamed("ncb_send").size();
    ReadOnce(a, false);
    ReadOnce(b, false);
    // 480 is not above 485, so both reads pass the check made before sending. That check leaves
    // out a bloc already in flight, so the limit is met again when the answers arrive.
    EXPECT_EQ(netlib::testing::CallsNamed("ncb_send").size(), sends + 2);
    // The hand-over of this tick is refused, so nothing leaves the queue before the
    // loop takes both answers: 495 after the first, the second would pass 500.
    ScriptResults("MxPutTimestampedValue", {0});
    Tick();
    EXPECT_TRUE(Traced("***HdateTransfert ABORT err = 0"));
    EXPECT_EQ(Area(a).acknowledged, 33);
    EXPECT_EQ(TraceCount("Internal TSBloc Fifo full"), 1);
    EXPECT_EQ(Area(b).acknowledged, 0);
    EXPECT_EQ(Area(b).events.size(), 15u);
    EXPECT_EQ(Area(b).message, 1);
    // An acknowledgement would be a write, function 6 in byte 1. The second station must get none,
    // because it would drop the refused bloc and the events would be lost.
    for (const auto& c : netlib::testing::CallsNamed("ncb_send")) {
        EXPECT_FALSE(c.text == b.route && c.data.size() > 1 && c.data[1] == 6);
    }
    // The queue is emptied tick by tick; the station sends the same bloc again.
    for (int k = 0; k < 10; ++k) {
        Tick();
    }
    size_t delivered = Puts();
    EXPECT_EQ(delivered, 1u + 495);
    ReadOnce(b, true);
    // Once for the first station's message 1 and once for this bloc, which kept its number while
    // it was refused.
    EXPECT_EQ(TraceCount("Received 15 events in mess 0x01"), 2);
    EXPECT_EQ(Area(b).acknowledged, 1);
    EXPECT_TRUE(Area(b).events.empty());
    Tick();
    auto puts = CallsNamed("MxPutTimestampedValue");
    ASSERT_EQ(puts.size(), delivered + 15);
    // Every event of both stations was delivered: the low words carry their numbers.
    std::vector<int> seen(1015, 0);
    // Call 0 is the refused one. Its event, number 0, was handed over again later and would be
    // counted twice.
    for (size_t i = 1; i < puts.size(); ++i) {
        int v = puts[i].data[0] | puts[i].data[1] << 8;
        ASSERT_LT(v, 1015);
        ++seen[static_cast<size_t>(v)];
    }
    for (int v = 0; v < 495; ++v) {
        EXPECT_EQ(seen[static_cast<size_t>(v)], 1) << v;
    }
    for (int v = 1000; v < 1015; ++v) {
        EXPECT_EQ(seen[static_cast<size_t>(v)], 1) << v;
    }
}

} // namespace
} // namespace mbptest
