// Paths, exchanges and the keep-alive loop, through pe_protoc with the simulated card
// and the manual clock.
#include <gtest/gtest.h>

#include "tests/case_names.h"
#include "tests/drivers/modbusplus/exchange_fixture.h"

namespace mbptest {
namespace {

constexpr uint16_t kPresNiv2 = trame::kPresNiv2;
// The word where a tick leaves the error of a parked exchange, for the next request on the frame
// to report.
constexpr uint16_t kErrPrec = kPresNiv2 + 8;

// The first `n` bytes (frame data from a tick is the frame's whole size).
std::vector<uint8_t> Head(std::vector<uint8_t> v, size_t n) {
    v.resize(n);
    return v;
}

TEST_F(ExchangeTest, NonBlockingReadIsParkedAndFinishedOnALaterTick) {
    Equipment q = AddEquipment({5});
    StartAll();
    Script(q, Answering(WordAnswer(5, {0x1234, 0xABCD}), Behaviour::AfterReceives));
    bloc_appli b = ReadBlock(q);
    driver_.Call(b);
    auto sends = netlib::testing::CallsNamed("ncb_send");
    ASSERT_EQ(sends.size(), 1u);
    // Function 3, address 100, 2 words, high bytes first. The frame's data come out low byte
    // first, so the answer's 0x1234 is checked as 0x34, 0x12.
    EXPECT_EQ(sends[0].data, (std::vector<uint8_t>{5, 3, 0, 100, 0, 2}));
    EXPECT_EQ(sends[0].args[2], 10); // the card's constant passed through
    // Bit 0 of the flags marks an exchange in flight. It is set when the request is parked and
    // cleared by the tick that finishes it.
    EXPECT_EQ(Eqt(q).U16(eqt::kFlags) & 1, 1);
    // The previous exchange's outcome: none yet since equipment start.
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 255);
    bloc_appli t = Tick();
    EXPECT_EQ(BlockU16(t, bloc::kStatus), 255);
    EXPECT_EQ(Head(FrameData(q.frame, 0), 4), (std::vector<uint8_t>{0x34, 0x12, 0xCD, 0xAB}));
    EXPECT_EQ(Eqt(q).U16(eqt::kFlags) & 1, 0);
    EXPECT_EQ(Eqt(q).U16(eqt::kAspecifiq), 0);
    EXPECT_TRUE(Traced("cmd_fin_dispo - Fin boucle Maintien, idx=16"));
    // The next request reports that good exchange.
    b = ReadBlock(q);
    driver_.Call(b);
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 0);
}

TEST_F(ExchangeTest, NonBlockingRequestReportsThePreviousExchangesException) {
    Equipment q = AddEquipment({5});
    StartAll();
    // 0x83 is function 3 with the error bit, and 2 is the exception code. The tick stores 0x1000 +
    // 2 = 0x1002 (4098) in the frame, and the next request reports it with status 46.
    Script(q, Answering({5, 0x83, 2}));
    Run(ReadBlock(q));
    Tick();
    EXPECT_EQ(Frame(q).U16(kErrPrec), 0x1002);
    bloc_appli b = Run(ReadBlock(q));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 46);
    EXPECT_EQ(BlockU16(b, bloc::kDetail), 0x1002);
    EXPECT_TRUE(Traced("gest_fin_traitement - aspecifiq : 0 - pres_niv2[ERR_PREC] : 4098"));
}

TEST_F(ExchangeTest, SilentStationTimesOutAndTheNextRequestTakesTheReliefRoute) {
    Equipment q = AddEquipment({5}, 1, {6});
    StartAll();
    Script(q, Answering({}, Behaviour::Silent));
    Run(ReadBlock(q));
    Tick();
    EXPECT_FALSE(Traced("TIMEOUT"));
    // No time had passed at the first tick, so the exchange stayed parked. At 301 ms it is over
    // its limit.
    harness_.Clock().Advance(301);
    Tick();
    EXPECT_TRUE(Traced("TIMEOUT 301 ms"));
    Record e = Eqt(q);
    // The time-out closes the path and sets 0x1000 in the state. Flags 6 mean that bit 0 is clear,
    // as nothing is in flight any more, and that bits 1 and 2 are set.
    EXPECT_EQ(e.U16(eqt::kPathOpen) & 1, 0);
    EXPECT_EQ(e.U32(eqt::kState) & 0x1000, 0x1000u);
    EXPECT_EQ(e.U16(eqt::kFlags) & 7, 6);
    EXPECT_EQ(e.U16(eqt::kAspecifiq), 18);
    EXPECT_EQ(netlib::testing::OpenPathCount(), 0);
    // This request reports the earlier failure, 18, yet is itself sent on the relief route: the
    // new path is opened on adapter 1 and the first byte sent is 6.
    bloc_appli b = Run(ReadBlock(q));
    EXPECT_EQ(BlockU16(b, bloc::kDetail), 18);
    EXPECT_EQ(OpenedRoutes().back(), "1:DM.6.0.0.0.0");
    EXPECT_EQ(netlib::testing::CallsNamed("ncb_send").back().data[0], 6);
}

TEST_F(ExchangeTest, NoListenerWithoutReliefRouteEndsWithAspecifiq18) {
    Equipment q = AddEquipment({5});
    StartAll();
    StationScript s;
    s.behaviour = Behaviour::NoListener;
    Script(q, s);
    Run(ReadBlock(q));
    Tick();
    // Without a relief route there is nothing to switch to, so the error is recorded and the path
    // stays open.
    EXPECT_EQ(Eqt(q).U16(eqt::kAspecifiq), 18);
    EXPECT_EQ(Eqt(q).U16(eqt::kPathOpen) & 1, 1); // nothing else changes
    EXPECT_EQ(Eqt(q).U16(eqt::kFlags) & 1, 0);
}

TEST_F(ExchangeTest, AvailabilityTest) {
    // `a` and `b` share the first route byte 10 and so a port; `c` and `d` have routes of one
    // byte.
    Equipment a = AddEquipment({10, 5});
    Equipment b = AddEquipment({10, 6});
    Equipment c = AddEquipment({7});
    Equipment d = AddEquipment({8});
    StartAll();
    for (const Equipment& q : {a, b, c, d}) {
        Script(q, Answering({}, Behaviour::Silent));
    }
    bloc_appli r = Run(tables_.Block(8, b.eqt));
    EXPECT_EQ(BlockU16(r, bloc::kStatus), 0);
    EXPECT_TRUE(Traced("rq_tst_dispo - Dispo"));
    Run(ReadBlock(a));
    Run(ReadBlock(c));
    // `a` is refused for its own parked exchange, `b` for that of `a` on the same port. The two
    // cases have different traces but the same status 47.
    r = Run(tables_.Block(8, a.eqt));
    EXPECT_EQ(BlockU16(r, bloc::kStatus), 47);
    EXPECT_TRUE(Traced("rq_tst_dispo - Not dispo"));
    r = Run(tables_.Block(8, b.eqt));
    EXPECT_EQ(BlockU16(r, bloc::kStatus), 47);
    EXPECT_TRUE(Traced("rq_tst_dispo - Not dispo Eqt on same port"));
    // One-byte routes have key 0 and never block one another.
    r = Run(tables_.Block(8, d.eqt));
    EXPECT_EQ(BlockU16(r, bloc::kStatus), 0);
    // Command 9 ends with status 0, but the parked exchange of `a` stays: the next check of `b`
    // still finds the port taken.
    r = Run(tables_.Block(9, a.eqt));
    EXPECT_EQ(BlockU16(r, bloc::kStatus), 0);
    EXPECT_TRUE(Traced("rq_raz_dispo dispo = 1"));
    // Older than time-out x 500 ms, the context on the same port is freed.
    harness_.Clock().Advance(1001);
    // With a time-out of 2 the limit is 1000 ms, so 1001 is just past it. The check that frees the
    // stale exchange still answers 47; the one after it answers 0.
    r = Run(tables_.Block(8, b.eqt));
    EXPECT_EQ(BlockU16(r, bloc::kStatus), 47);
    EXPECT_EQ(Eqt(a).U16(eqt::kFlags) & 1, 0);
    r = Run(tables_.Block(8, b.eqt));
    EXPECT_EQ(BlockU16(r, bloc::kStatus), 0);
    // The stale pending equipment itself is freed too.
    r = Run(tables_.Block(8, c.eqt));
    EXPECT_EQ(BlockU16(r, bloc::kStatus), 47);
    EXPECT_EQ(Eqt(c).U16(eqt::kFlags) & 1, 0);
}

TEST_F(ExchangeTest, NinthPooledEquipmentWaitsThenTakesTheLeastUsedEntry) {
    // Path mode 1, the default, takes a pool entry. The adapter has eight, so the ninth start
    // opens no path.
    for (uint8_t i = 0; i < 9; ++i) {
        AddEquipment({static_cast<uint8_t>(20 + i)});
    }
    StartAll();
    EXPECT_EQ(TraceCount("cmd_fin_transfert - parameter - pc : "), 1);
    EXPECT_EQ(Eqt(eqts_[8]).U16(eqt::kPathOpen) & 1, 0);
    EXPECT_EQ(netlib::testing::OpenPathCount(), 8);
    // Every pooled equipment but the fourth is used twice.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 8; ++i) {
            // Leaves `eqts_[3]`, station 23, as the least used. When the ninth equipment needs a
            // path, that entry is closed and given to it.
            if (i != 3) {
                Script(eqts_[i], Answering(WordAnswer(eqts_[i].route[0], {1, 2})));
                Run(ReadBlock(eqts_[i], 2, true));
            }
        }
    }
    Script(eqts_[8], Answering(WordAnswer(28, {7, 8})));
    bloc_appli b = Run(ReadBlock(eqts_[8], 2, true));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 0);
    EXPECT_EQ(Eqt(eqts_[3]).U16(eqt::kPathOpen) & 1, 0);
    EXPECT_EQ(Eqt(eqts_[8]).U16(eqt::kPathOpen) & 1, 1);
    EXPECT_EQ(netlib::testing::CallsNamed("ncb_close_path").back().text, "DM.23.0.0.0.0");
}

TEST_F(ExchangeTest, RepeatedStartKeepsItsOnePoolEntry) {
    for (uint8_t i = 0; i < 8; ++i) {
        AddEquipment({static_cast<uint8_t>(20 + i)});
    }
    Start();
    // A start that took a new entry each time would fill all eight here and leave none for the
    // seven others.
    for (int k = 0; k < 8; ++k) {
        Run(tables_.Block(4, eqts_[0].eqt));
    }
    EXPECT_EQ(netlib::testing::OpenPathCount(), 1);
    for (size_t i = 1; i < eqts_.size(); ++i) {
        Run(tables_.Block(4, eqts_[i].eqt));
    }
    // The pool still has an entry for each of the others.
    EXPECT_EQ(TraceCount("cmd_fin_transfert - parameter - pc : "), 0);
    EXPECT_EQ(netlib::testing::OpenPathCount(), 8);
}

TEST_F(ExchangeTest, TwoPermanentPathsLeaveAPoolCapacityOfSix) {
    // Path mode 0 is a permanent path, which counts against the same eight: 8 - 2 = 6. The pooled
    // ones are `eqts_[2]` to `eqts_[8]`, so index 7 gets the sixth entry and index 8 none.
    AddEquipment({1}, 0);
    AddEquipment({2}, 0);
    for (uint8_t i = 0; i < 7; ++i) {
        AddEquipment({static_cast<uint8_t>(30 + i)});
    }
    StartAll();
    EXPECT_EQ(TraceCount("cmd_fin_transfert - parameter - pc : "), 1);
    EXPECT_EQ(Eqt(eqts_[8]).U16(eqt::kPathOpen) & 1, 0);
    EXPECT_EQ(Eqt(eqts_[7]).U16(eqt::kPathOpen) & 1, 1);
}

TEST_F(ExchangeTest, BlockingReadAbandonedWhenTheManagersWaitGivesUp) {
    Equipment q = AddEquipment({5}, 1, {6});
    StartAll();
    Script(q, Answering({}, Behaviour::Silent));
    // The wait returns 1 twice to go on, then 0 to give up. Giving up abandons the receive and
    // ends with status 0. It is not a time-out, so the path stays open even though there is a
    // relief route.
    ScriptResults("MxWaitRequest", {1, 1, 0});
    bloc_appli b = Run(ReadBlock(q, 2, true));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 0);
    EXPECT_EQ(netlib::testing::CallsNamed("ncb_abandon").size(), 1u);
    EXPECT_EQ(Eqt(q).U16(eqt::kPathOpen) & 1, 1);
}

// The parameter tells whether the equipment has a relief route.
class BlockingTimeoutTest : public ExchangeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BlockingTimeoutTest, TimesOutOnTheClockAndClosesOnlyWithARelief) {
    bool relief = GetParam();
    Equipment q = AddEquipment({5}, 1, relief ? std::vector<uint8_t>{6} : std::vector<uint8_t>{});
    StartAll();
    Script(q, Answering({}, Behaviour::Silent));
    // The test does not move the clock itself: the waiting inside the blocking request does, until
    // the time-out is found at 350 ms.
    bloc_appli b = Run(ReadBlock(q, 2, true));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 46);
    EXPECT_EQ(BlockU16(b, bloc::kDetail), 18);
    EXPECT_TRUE(Traced("TIMEOUT 350 ms"));
    // With a relief route the path is closed and 0x1000 set, so that the next request opens the
    // other route. Without one the same path is kept.
    EXPECT_EQ(Eqt(q).U16(eqt::kPathOpen) & 1, relief ? 0 : 1);
    EXPECT_EQ((Eqt(q).U32(eqt::kState) & 0x1000) != 0, relief);
}

INSTANTIATE_TEST_SUITE_P(Relief, BlockingTimeoutTest, ::testing::Bool(),
                         [](const auto& info) { return qxtest::CaseName(info.param); });

TEST_F(ExchangeTest, GerCVSleepsAndRunsTheLoopUntilAnEntryFrees) {
    // Seven permanent paths leave one pooled entry on adapter 0.
    for (uint8_t i = 0; i < 7; ++i) {
        AddEquipment({static_cast<uint8_t>(40 + i)}, 0);
    }
    // `a` holds the only pooled entry and will have an exchange in flight, so `b` cannot have the
    // entry until that exchange ends.
    Equipment a = AddEquipment({50});
    Equipment b = AddEquipment({51});
    StartAll();
    Script(a, Answering(WordAnswer(50, {1, 2}), Behaviour::AfterTime));
    netlib::testing::StationScript s = Answering(WordAnswer(50, {1, 2}), Behaviour::AfterTime);
    // The answer is due after 120 ms, which the third sleep of the waiting request reaches.
    s.milliseconds = 120;
    Script(a, s);
    Run(ReadBlock(a));
    Script(b, Answering(WordAnswer(51, {3, 4})));
    bloc_appli r = ReadBlock(b, 2, true);
    driver_.Call(r);
    EXPECT_EQ(BlockU16(r, bloc::kStatus), 0);
    EXPECT_EQ(CallsNamed("Sleep").size(), 3u);
    // The exchange of `a` was finished by the loop run inside the request of `b`; the test makes
    // no tick.
    EXPECT_EQ(Head(FrameData(a.frame, 0), 4), (std::vector<uint8_t>{1, 0, 2, 0}));
    EXPECT_EQ(FrameData(b.frame, 0), (std::vector<uint8_t>{3, 0, 4, 0}));
    // The request's block came through the loop unchanged but for its own end.
    EXPECT_EQ(BlockU16(r, bloc::kCommand), 6);
}

TEST_F(ExchangeTest, GerCVEndsWith129AfterItsBound) {
    for (uint8_t i = 0; i < 7; ++i) {
        AddEquipment({static_cast<uint8_t>(40 + i)}, 0);
    }
    // The time-out of 100 keeps the exchange of `a` in flight for the whole wait of `b`, so the
    // pool entry does not come free.
    Equipment a = AddEquipment({50}, 1, {}, 100);
    Equipment b = AddEquipment({51});
    StartAll();
    Script(a, Answering({}, Behaviour::Silent));
    Run(ReadBlock(a));
    bloc_appli r = Run(ReadBlock(b, 2, true));
    EXPECT_EQ(BlockU16(r, bloc::kStatus), 46);
    // 129 is the detail when the wait for a pool entry runs out. The exchange of `a` is left
    // alone, with its bit 0 still set.
    EXPECT_EQ(BlockU16(r, bloc::kDetail), 129);
    EXPECT_EQ(CallsNamed("Sleep").size(), 20u); // time-out 2 x 10 passes
    EXPECT_EQ(Eqt(a).U16(eqt::kFlags) & 1, 1);
}

TEST_F(ExchangeTest, ParkedWriteTimesOut) {
    Equipment q = AddEquipment({5}, 1, {6});
    StartAll();
    Script(q, Answering({}, Behaviour::Silent));
    // The manager's data are low byte first and the request is high byte first, so 0x34, 0x12 is
    // sent as 0x12, 0x34.
    SetRequestData({0x34, 0x12});
    Run(WriteBlock(q));
    EXPECT_EQ(netlib::testing::CallsNamed("ncb_send").back().data,
              (std::vector<uint8_t>{5, 6, 0, 100, 0x12, 0x34}));
    harness_.Clock().Advance(301);
    Tick();
    // A parked write is timed out by the tick just as a read is: nothing is left in flight, and
    // 0x1000 marks the switch to the relief route.
    EXPECT_TRUE(Traced("TIMEOUT 301 ms"));
    EXPECT_EQ(Eqt(q).U16(eqt::kFlags) & 1, 0);
    EXPECT_EQ(Eqt(q).U32(eqt::kState) & 0x1000, 0x1000u);
}

TEST_F(ExchangeTest, ContextsAboveSevenAreServedWithOneAdapter) {
    for (uint8_t i = 0; i < 10; ++i) {
        AddEquipment({static_cast<uint8_t>(60 + i)}, 0);
    }
    StartAll();
    for (const Equipment& q : eqts_) {
        // The first word of each answer is the station's own number, so the frame of `eqts_[9]`
        // shows 69 only if its own exchange was served.
        Script(q, Answering(WordAnswer(q.route[0], {q.route[0], 0}), Behaviour::AfterReceives));
        Run(ReadBlock(q));
    }
    Tick();
    EXPECT_EQ(Head(FrameData(eqts_[9].frame, 0), 4), (std::vector<uint8_t>{69, 0, 0, 0}));
    EXPECT_EQ(TraceCount("Boucle_maintien - un ctxt trouve"), 10);
}

TEST_F(ExchangeTest, PermanentPathIsReopenedAfterARouteSwitch) {
    Equipment q = AddEquipment({5}, 0, {6});
    StartAll();
    StationScript s;
    s.behaviour = Behaviour::NoListener;
    Script(q, s);
    Run(ReadBlock(q));
    Tick();
    // Even a permanent path is closed by the switch, since it leads to the old route. The next
    // request has to open it again, this time on adapter 1.
    EXPECT_EQ(Eqt(q).U16(eqt::kPathOpen) & 1, 0);
    netlib::testing::ScriptStation(1, "DM.6.0.0.0.0", Answering(WordAnswer(6, {9, 9})));
    bloc_appli b = Run(ReadBlock(q, 2, true));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 0);
    EXPECT_EQ(OpenedRoutes().back(), "1:DM.6.0.0.0.0");
    EXPECT_EQ(Eqt(q).U16(eqt::kPathOpen) & 1, 1);
}

TEST_F(ExchangeTest, RequestIsRefusedWith132WhenAllContextsAreTaken) {
    for (uint8_t i = 0; i < 17; ++i) {
        // Permanent paths, so that the contexts run out and not the eight pool entries.
        AddEquipment({static_cast<uint8_t>(70 + i)}, 0);
    }
    StartAll();
    for (const Equipment& q : eqts_) {
        Script(q, Answering({}, Behaviour::Silent));
    }
    // Sixteen parked reads hold all the contexts. The seventeenth must not be marked as in flight,
    // because no context would be there to clear the mark.
    for (int i = 0; i < 16; ++i) {
        Run(ReadBlock(eqts_[i]));
    }
    bloc_appli b = Run(ReadBlock(eqts_[16]));
    // Refused before it is sent: the station never performs it.
    EXPECT_EQ(netlib::testing::CallsNamed("ncb_send").size(), 16u);
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 46);
    EXPECT_EQ(BlockU16(b, bloc::kDetail), 132);
    EXPECT_EQ(Eqt(eqts_[16]).U16(eqt::kFlags) & 1, 0);
    EXPECT_TRUE(Traced("all 16 keep-alive contexts taken"));
}

TEST_F(ExchangeTest, BusyEquipmentIsNotSentAgain) {
    Equipment q = AddEquipment({5});
    StartAll();
    Script(q, Answering({}, Behaviour::Silent));
    Run(ReadBlock(q));
    // An equipment has one exchange at a time. The blocking read is refused with 132, while the
    // non-blocking one ends with the last recorded outcome.
    bloc_appli b = Run(ReadBlock(q, 2, true));
    EXPECT_EQ(BlockU16(b, bloc::kDetail), 132);
    b = Run(ReadBlock(q));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 255); // the previous outcome, not sent
    EXPECT_EQ(netlib::testing::CallsNamed("ncb_send").size(), 1u);
}

TEST_F(ExchangeTest, HandleBeyond32BitsIsARefusedOpen) {
    Equipment q = AddEquipment({5});
    // 2^40 does not fit in 32 bits. The equipment start ends with (46, 128), and no path may be
    // left open behind the refused handle.
    netlib::testing::ScriptNextHandle(uintptr_t{1} << 40);
    bloc_appli s = Start();
    (void)s;
    bloc_appli b = Run(tables_.Block(4, q.eqt));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 46);
    EXPECT_EQ(BlockU16(b, bloc::kDetail), 128);
    EXPECT_EQ(netlib::testing::OpenPathCount(), 0);
}

TEST_F(ExchangeTest, EquipmentStopClosesThePathAndFreesItsEntry) {
    Equipment q = AddEquipment({5}, 1, {6});
    StartAll();
    // Flags 6 are what a switch to the relief route leaves. The stop has to clear them as well as
    // close the path.
    Eqt(q).SetU16(eqt::kFlags, 6);
    bloc_appli b = Run(tables_.Block(5, q.eqt));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 0);
    EXPECT_TRUE(Traced("pe_protoc - arret Eqt 0"));
    EXPECT_EQ(netlib::testing::OpenPathCount(), 0);
    EXPECT_EQ(Eqt(q).U16(eqt::kFlags), 0);
    StationScript s;
    s.closeResult = 9;
    // Scripted after the start, so that it acts on the close alone: its result 9 comes back as the
    // detail of the stop.
    Run(tables_.Block(4, q.eqt));
    Script(q, s);
    b = Run(tables_.Block(5, q.eqt));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 46);
    EXPECT_EQ(BlockU16(b, bloc::kDetail), 9);
}

// gestion_erreur inside the keep-alive loop: the code of an exchange and its effect.
struct LoopCase {
    const char* name;
    StationScript script;
    uint16_t retries; // pres_niv2[0] before
    uint32_t options; // frame options
    // The equipment's code expected after the tick: 0 when an answer settled the exchange, 255
    // while none has come or a retry is left, otherwise the card's error.
    uint16_t aspecifiq;
    // The frame's error word expected after the tick. The test presets it to 77, so 77 means that
    // the tick left it alone.
    uint16_t errPrec;
    bool contextStays;
};

void PrintTo(const LoopCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "script", c.script, "retries", c.retries, "options",
                        c.options, "aspecifiq", c.aspecifiq, "errPrec", c.errPrec, "contextStays",
                        c.contextStays);
}

StationScript Err(int32_t code) {
    StationScript s;
    s.behaviour = Behaviour::Error;
    s.code = code;
    return s;
}

StationScript Ans(std::vector<uint8_t> a) {
    StationScript s;
    s.answer = std::move(a);
    return s;
}

StationScript Later(std::vector<uint8_t> answer = {}) {
    StationScript s;
    s.answer = std::move(answer);
    s.behaviour = Behaviour::AfterReceives;
    // More receives than the one a tick makes for a context, so in the loop test the exchange is
    // still parked afterwards. A blocking request goes on receiving until the answer comes.
    s.receives = 5;
    return s;
}

class LoopOutcomeTest : public ExchangeTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopOutcomeTest, SetsTheEquipmentAndTheFrame) {
    const LoopCase& c = GetParam();
    Equipment q = AddEquipment({5});
    StartAll();
    Frame(q).SetU32(trame::kOptions, c.options);
    Script(q, c.script);
    Run(ReadBlock(q));
    // Set after the request and before the tick, so that the tick works from these values and not
    // from what the request left.
    Frame(q).SetU16(kPresNiv2, c.retries);
    Frame(q).SetU16(kErrPrec, 77);
    bloc_appli t = Tick();
    EXPECT_EQ(BlockU16(t, bloc::kStatus), 255);
    EXPECT_EQ(Eqt(q).U16(eqt::kAspecifiq), c.aspecifiq);
    EXPECT_EQ(Frame(q).U16(kErrPrec), c.errPrec);
    EXPECT_EQ((Eqt(q).U16(eqt::kFlags) & 1) != 0, c.contextStays);
}

// A bad answer is recorded in the frame: 38 for the wrong station, 37 for the function, 35 for the
// byte count. The card's errors 7 and 18 go to the equipment instead. An exception with 2 retries
// gives 255 and no frame error; with 1, or with option 0x10 despite 3, it is final and gives
// 0x1000 plus its code.
INSTANTIATE_TEST_SUITE_P(
    Codes, LoopOutcomeTest,
    ::testing::Values(LoopCase{"good", Ans({5, 3, 4, 0, 1, 0, 2}), 0, 0, 0, 0, false},
                      LoopCase{"noAnswerYet", Later(), 0, 0, 255, 77, true},
                      LoopCase{"exceptionRetry", Ans({5, 0x83, 2}), 2, 0, 255, 0, false},
                      LoopCase{"exceptionLast", Ans({5, 0x83, 2}), 1, 0, 0, 0x1002, false},
                      LoopCase{"exceptionOption", Ans({5, 0x83, 4}), 3, 0x10, 0, 0x1004, false},
                      LoopCase{"station", Ans({6, 3, 4, 0, 1, 0, 2}), 0, 0, 0, 38, false},
                      LoopCase{"function", Ans({5, 4, 4, 0, 1, 0, 2}), 0, 0, 0, 37, false},
                      LoopCase{"byteCount", Ans({5, 3, 2, 0, 1}), 0, 0, 0, 35, false},
                      LoopCase{"unknown", Err(7), 0, 0, 7, 0, false},
                      LoopCase{"noListener", Err(18), 0, 0, 18, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// gestion_erreur outside the loop: a blocking request's status and detail.
struct BlockingCase {
    const char* name;
    StationScript script;
    uint16_t status;
    // Compared only when `status` is 46; otherwise the status is the whole result.
    uint16_t detail;
};

void PrintTo(const BlockingCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "script", c.script, "status", c.status, "detail",
                        c.detail);
}

class BlockingOutcomeTest : public ExchangeTest,
                            public ::testing::WithParamInterface<BlockingCase> {};

TEST_P(BlockingOutcomeTest, EndsTheRequest) {
    const BlockingCase& c = GetParam();
    Equipment q = AddEquipment({5});
    StartAll();
    Script(q, c.script);
    bloc_appli b = Run(ReadBlock(q, 2, true));
    EXPECT_EQ(BlockU16(b, bloc::kDone), 1);
    EXPECT_EQ(BlockU16(b, bloc::kStatus), c.status);
    if (c.status == 46) {
        EXPECT_EQ(BlockU16(b, bloc::kDetail), c.detail);
    }
    // However the request ends, the equipment must be free for the next one.
    EXPECT_EQ(Eqt(q).U16(eqt::kFlags) & 1, 0);
}

// Here 35 and 37 are the status itself, while exceptions and the card's errors come as status 46
// with the code in the detail. An answer that takes several receives succeeds like an immediate
// one.
INSTANTIATE_TEST_SUITE_P(Codes, BlockingOutcomeTest,
                         ::testing::Values(BlockingCase{"good", Ans({5, 3, 4, 0, 1, 0, 2}), 0, 0},
                                           BlockingCase{"answerLater", Later({5, 3, 4, 0, 1, 0, 2}),
                                                        0, 0},
                                           BlockingCase{"exception", Ans({5, 0x83, 2}), 46, 0x1002},
                                           BlockingCase{"byteCount", Ans({5, 3, 2, 0, 1}), 35, 0},
                                           BlockingCase{"function", Ans({5, 1, 4}), 37, 0},
                                           BlockingCase{"unknown", Err(7), 46, 7},
                                           BlockingCase{"noListener", Err(18), 46, 18}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace mbptest

namespace mbptest {
namespace {

// The card tells nothing of an answer's length: a short answer after a long one
// reads zeros, never the bytes that the long one left in the buffer.
TEST_F(ExchangeTest, ShortAnswerAfterALongOneReadsZeros) {
    Equipment q = AddEquipment({5});
    // The frame's own definition has 10 words, so the request for 100 would be refused without
    // this.
    SetFrameWords(q, 100);
    StartAll();
    std::vector<uint8_t> full = {5, 3, 200};
    full.resize(203, 0xEE);
    Script(q, Answering(full));
    Run(ReadBlock(q, 100, true));
    ASSERT_EQ(FrameData(q.frame, 0), std::vector<uint8_t>(200, 0xEE));
    // Announces 200 bytes but carries none. 0xEE in the frame would mean that the previous answer
    // was still in the buffer.
    Script(q, Answering({5, 3, 200}));
    bloc_appli b = Run(ReadBlock(q, 100, true));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 0);
    EXPECT_EQ(FrameData(q.frame, 0), std::vector<uint8_t>(200, 0));
}

// What the manager answers about a trace category holds for one call only: a
// category it stops keeping is not traced from the next call on, and one it keeps
// again is.
TEST_F(ExchangeTest, TraceMaskChangedBetweenCallsHoldsFromTheNextCall) {
    Equipment q = AddEquipment({5});
    StartAll();
    Script(q, Answering(WordAnswer(5, {1, 2})));
    // Clears category 8, in which the receive line is traced. The mask is changed before each
    // read, and the final count of 1 belongs to the second read alone.
    SetTraceMask(~8u);
    Run(ReadBlock(q, 2, true));
    EXPECT_FALSE(Traced("ncb_receive retcode"));
    SetTraceMask(0xFFFFFFFF);
    Run(ReadBlock(q, 2, true));
    EXPECT_EQ(TraceCount("ncb_receive retcode = 0"), 1);
}

// Every line of a traced tick, in full: the head with the equipment's number, the
// mark and the text of each, for each busy context and the loop's end.
TEST_F(ExchangeTest, TracedTickWritesEveryLineOfEachBusyContext) {
    Equipment a = AddEquipment({5});
    Equipment b = AddEquipment({6});
    StartAll();
    Script(a, Answering({}, Behaviour::Silent));
    Script(b, Answering({}, Behaviour::Silent));
    Run(ReadBlock(a));
    Run(ReadBlock(b));
    // Drops what the starts and requests traced, so that only the lines of the tick are compared.
    ClearCalls();
    Tick();
    using Line = std::pair<uint32_t, std::string>;
    std::vector<Line> debug;
    for (const Line& t : TracesWithCategory()) {
        if (t.first == 8) {
            debug.push_back(t);
        }
    }
    // Code 5 means that no answer has come yet, so both exchanges stay parked. The closing line
    // keeps the head of the equipment served last, Eqt 1, and idx=16 is the end of the 16
    // contexts.
    const std::vector<Line> expected = {
        {8, "Eqt  0       :   Boucle_maintien - un ctxt trouve anoap : 100 "},
        {8, "Eqt  0       : ncb_receive retcode = 5 Despag = 100 "},
        {8, "Eqt  0       : gestion_erreur - MAINTIEN - code_erreur : 5 "},
        {8, "Eqt  1       :   Boucle_maintien - un ctxt trouve anoap : 101 "},
        {8, "Eqt  1       : ncb_receive retcode = 5 Despag = 100 "},
        {8, "Eqt  1       : gestion_erreur - MAINTIEN - code_erreur : 5 "},
        {8, "Eqt  1       : cmd_fin_dispo - Fin boucle Maintien, idx=16 "},
    };
    EXPECT_EQ(debug, expected);
}

// A refused network start leaves the tables unknown: the next tick drops the
// contexts parked before it and receives nothing.
TEST_F(ExchangeTest, RefusedNetworkStartLeavesNoContextToServe) {
    Equipment q = AddEquipment({5});
    StartAll();
    Script(q, Answering({}, Behaviour::Silent));
    Run(ReadBlock(q));
    ASSERT_EQ(Eqt(q).U16(eqt::kFlags) & 1, 1);
    // Built by hand instead of with Start, because the network word has to hold a value that the
    // driver refuses with 133.
    bloc_appli s = tables_.Block(1);
    PutU32(s.bytes + bloc::kNetwork, 0x1000);
    driver_.Call(s);
    ASSERT_EQ(BlockU16(s, bloc::kDetail), 133);
    // Counted after the refused start. The parked exchange would add a receive on a tick if its
    // context were still served.
    size_t receives = netlib::testing::CallsNamed("ncb_receive").size();
    Tick();
    Tick();
    EXPECT_EQ(netlib::testing::CallsNamed("ncb_receive").size(), receives);
}

TEST_F(ExchangeTest, WritesAreAnsweredBlockingAndParked) {
    Equipment q = AddEquipment({5});
    StartAll();
    // The data 0x02, 0x01 are sent as 1, 2. A station answers a write by echoing it, and the
    // driver compares the echo with the request.
    SetRequestData({0x02, 0x01});
    Script(q, Answering({5, 6, 0, 100, 1, 2}));
    bloc_appli b = Run(WriteBlock(q, true));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 0);
    // The echo names address 101 instead of 100, which ends the write with status 36.
    Script(q, Answering({5, 6, 0, 101, 1, 2}));
    b = Run(WriteBlock(q, true));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 36);
    Script(q, Answering({5, 6, 0, 100, 1, 2}));
    Run(WriteBlock(q));
    EXPECT_EQ(Eqt(q).U16(eqt::kFlags) & 1, 1);
    Tick();
    EXPECT_EQ(Eqt(q).U16(eqt::kFlags) & 1, 0);
    // A write fetch that fails ends the request with its result, nothing sent.
    size_t sends = netlib::testing::CallsNamed("ncb_send").size();
    // The fetch of the data to write returns 0, and that result becomes the detail beside status
    // 46.
    ScriptResults("MxGetRequestData", {0});
    b = Run(WriteBlock(q, true));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 46);
    EXPECT_EQ(BlockU16(b, bloc::kDetail), 0);
    EXPECT_EQ(netlib::testing::CallsNamed("ncb_send").size(), sends);
}

} // namespace
} // namespace mbptest
