// The WorldFIP frames through the loaded driver: attach, the FREE, RTU and TCO reads,
// the TCO write with its pulse, and the shared error record.
#include "tests/case_names.h"
#include "tests/drivers/worldfip/loaded_fip.h"

using fiptest::LoadedFip;
using mx32::testing::TracesWithCategory;
using Traces = std::vector<std::pair<uint32_t, std::string>>;

namespace {

// Fixture that starts the driver with a fixed clock and keeps a pointer to the engine, through
// which tests script replies and inspect calls. The harness is declared before the driver, so it
// is built first and destroyed last.
class FipFrames : public ::testing::Test {
protected:
    void SetUp() override {
        // The TCO frames carry this time as the bytes 15, 12, 20, 26, 5, 12, 34: day, month, the
        // year split into 20 and 26, hour, minute, second. Changing it means changing the expected
        // images below.
        plat::LocalTime t;
        t.year = 2026;
        t.month = 12;
        t.day = 15;
        t.hour = 5;
        t.minute = 12;
        t.second = 34;
        harness_.Clock().SetLocalTime(t);
        ASSERT_EQ("success", fip_.Start());
        engine_ = fip_.Engine();
        ASSERT_NE(engine_, nullptr);
        // Drops what the start recorded, so a test sees only its own traces and calls.
        mx32::testing::Reset();
    }
    // Returns one recorded bus write, cut to its recorded length. It uses EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    std::vector<uint8_t> Write(int index) {
        FipWriteRecord w{};
        EXPECT_EQ(1, engine_->GetWrite(index, &w));
        return std::vector<uint8_t>(w.bytes, w.bytes + w.length);
    }

    mx32::testing::Harness harness_;
    LoadedFip fip_;
    const FipEngineControl* engine_ = nullptr;
};

TEST_F(FipFrames, AttachFindsTheVariable) {
    _ProtFrame* f = fip_.AddFrame(1, "FREE_A");
    mx32::testing::Reset();
    EXPECT_EQ("success", LoadedFip::Attach(f, 42));
    // The access key 10 and the size 4 found here come back in the FREE read tests: the key in the
    // error traces, the size as the length that a received value must have.
    EXPECT_EQ((Traces{{2, "FIPNET FIND_VAR_BY_NAME(FREE_A ...)"},
                      {2, "usAccessKey = 10"},
                      {2, "usID = 1"},
                      {2, "usSize = 4"},
                      {2, "ucStatus = 0"}}),
              TracesWithCategory());
}

// A variable whose attach must fail, with the failure text and the traces that end the attempt.
// Traces before those in last are not checked.
struct AttachRefusal {
    const char* name;
    const char* variable;
    std::string failure;
    Traces last;
};

void PrintTo(const AttachRefusal& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "variable", c.variable, "failure", c.failure, "last",
                        c.last);
}

// FipFrames is already a Test, so the parameter comes in through WithParamInterface. TestWithParam
// would add a second Test base.
class FipAttachRefusals : public FipFrames, public ::testing::WithParamInterface<AttachRefusal> {};

TEST_P(FipAttachRefusals, Reported) {
    _ProtFrame* f = fip_.AddFrame(1, GetParam().variable);
    mx32::testing::Reset();
    EXPECT_EQ(GetParam().failure, LoadedFip::Attach(f));
    Traces all = TracesWithCategory();
    // Must stop the test when there are too few traces, or the iterator below would point before
    // the beginning.
    ASSERT_GE(all.size(), GetParam().last.size());
    EXPECT_EQ(GetParam().last,
              Traces(all.end() - static_cast<long>(GetParam().last.size()), all.end()));
}

// NOPE fails in the lookup itself. BIG is found, so its size and status are traced first, and then
// 200 is refused against the limit of 126.
INSTANTIATE_TEST_SUITE_P(
    Cases, FipAttachRefusals,
    ::testing::Values(AttachRefusal{"unknownName",
                                    "NOPE",
                                    "failure {1, 3, 4100}",
                                    {{1, "FIPNET FIND_VAR_BY_NAME(NOPE ...) Error not found!!"}}},
                      AttachRefusal{
                          "sizeAboveBuffer",
                          "BIG",
                          "failure {1, 3, 4102}",
                          {{2, "usSize = 200"},
                           {2, "ucStatus = 0"},
                           {1, "FIPNET FIND_VAR_BY_NAME(BIG ...) Error size 200 above 126"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FipFrames, FreeReadDeliversTheBytes) {
    _ProtFrame* f = fip_.AddFrame(2, "FREE_A");
    ASSERT_EQ("success", LoadedFip::Attach(f));
    mx32::testing::Reset();
    EXPECT_EQ("data 11 22 33 44", LoadedFip::Read(f));
    EXPECT_EQ((Traces{{1024, "FIPNET READ FREE_A usAccessKey"}}), TracesWithCategory());
}

TEST_F(FipFrames, FreeSizeMismatchDeliversNothing) {
    _ProtFrame* f = fip_.AddFrame(2, "FREE_A");
    ASSERT_EQ("success", LoadedFip::Attach(f));
    // Changed after the attach, so the frame still holds the size 4 it found there. The 3 bytes
    // now received make the read fail instead of delivering a shorter value.
    engine_->SetReceivedSize("FREE_A", 3);
    mx32::testing::Reset();
    EXPECT_EQ("failure {1, 3, 4102}", LoadedFip::Read(f));
    EXPECT_EQ((Traces{{1024, "FIPNET READ FREE_A usAccessKey"},
                      {1, "FIPNET READ Error FREE_A Var Size different Var cnf = 4 Var Rcv = 3"}}),
              TracesWithCategory());
}

TEST_F(FipFrames, ReadRefusalsAndPromptness) {
    _ProtFrame* f = fip_.AddFrame(2, "FREE_A");
    ASSERT_EQ("success", LoadedFip::Attach(f));
    engine_->SetPromptnessFalse("FREE_A", 1);
    mx32::testing::Reset();
    EXPECT_EQ("failure {1, 3, 4101}", LoadedFip::Read(f));
    EXPECT_EQ((Traces{{1024, "FIPNET READ FREE_A usAccessKey"},
                      {1, "FIPNET FIP_READ_VAR(AccessKey: 10 ...) Promptness FALSE"}}),
              TracesWithCategory());
    // Promptness has to be good again, so that the next read fails by the scripted refusal and not
    // by the earlier cause.
    engine_->SetPromptnessFalse("FREE_A", 0);
    // The engine's own code is passed on in the failure, in decimal there and in hex in the trace:
    // 0x3A is 58 and "3a".
    engine_->ScriptRefusal(kFipRead, 0x3A);
    mx32::testing::Reset();
    EXPECT_EQ("failure {1, 3, 58}", LoadedFip::Read(f));
    EXPECT_EQ((Traces{{1024, "FIPNET READ FREE_A usAccessKey"},
                      {1, "FIPNET FIP_READ_VAR(AccessKey: 10 ...) Error 3a"}}),
              TracesWithCategory());
}

// Both requests are described only after the second read has failed. If the later failure
// overwrote the earlier record, the first request would show 4102 instead of 4101.
TEST_F(FipFrames, TwoFailuresInARowEachKeepTheirRecord) {
    _ProtFrame* f = fip_.AddFrame(2, "FREE_A");
    ASSERT_EQ("success", LoadedFip::Attach(f));
    engine_->SetPromptnessFalse("FREE_A", 1);
    mx32::ManagerRequest first;
    f->Read_Async(&first);
    engine_->SetPromptnessFalse("FREE_A", 0);
    engine_->SetReceivedSize("FREE_A", 9);
    mx32::ManagerRequest second;
    f->Read_Async(&second);
    EXPECT_EQ("failure {1, 3, 4101}", first.Describe());
    EXPECT_EQ("failure {1, 3, 4102}", second.Describe());
}

TEST_F(FipFrames, ReadAfterStopFailsWithoutCallingTheEngine) {
    _ProtFrame* f = fip_.AddFrame(2, "FREE_A");
    ASSERT_EQ("success", LoadedFip::Attach(f));
    ASSERT_EQ("success", fip_.Stop());
    // Counted after the stop, so an equal count below shows that the read was turned away before
    // it reached the engine. Attaching a new frame then fails with the same 4111.
    int reads = engine_->CallCount(kFipRead);
    EXPECT_EQ("failure {1, 3, 4111}", LoadedFip::Read(f));
    EXPECT_EQ(reads, engine_->CallCount(kFipRead));
    _ProtFrame* g = fip_.AddFrame(2, "FREE_A");
    EXPECT_EQ("failure {1, 3, 4111}", LoadedFip::Attach(g));
}

// The 10 received bytes are four pairs of b and c and a two-byte counter. They become 18 bytes,
// nine 16-bit words with the low byte first: two words for each pair, then the counter. So FE FF
// is -2 and 34 12 is 1234 in hex.
TEST_F(FipFrames, RtuReadDecodesPairsAndCounter) {
    _ProtFrame* f = fip_.AddFrame(6, "RTU_A");
    ASSERT_EQ("success", LoadedFip::Attach(f));
    mx32::testing::Reset();
    // b = 2, c = C8: 4 and 1; b = 0: 0 and 0 whatever c; b = 1, c = 40: -2 and 0;
    // b = 3, c = 18: 5 and 3; the counter 1234.
    EXPECT_EQ("data 04 00 01 00 00 00 00 00 FE FF 00 00 05 00 03 00 34 12", LoadedFip::Read(f));
    EXPECT_EQ((Traces{{1024, "RTU_A READ  usAccessKey 11"}}), TracesWithCategory());

    engine_->SetReceivedSize("RTU_A", 8);
    mx32::testing::Reset();
    EXPECT_EQ("failure {1, 3, 4102}", LoadedFip::Read(f));
    EXPECT_EQ(
        (Traces{{1024, "RTU_A READ  usAccessKey 11"},
                {1, "[_FIPBaseFrame::Read_Async] Var Size different Var cnf = 10 Var Rcv = 8"}}),
        TracesWithCategory());
}

TEST_F(FipFrames, TcoWriteComposesTheCommandAndEndsThePulse) {
    _ProtFrame* f = fip_.AddFrame(7, "TCO_A");
    ASSERT_EQ("success", LoadedFip::Attach(f));
    mx32::testing::Reset();
    // Writes are counted from here, so the indexes below do not depend on what the start or the
    // attach wrote.
    int writes = engine_->GetWriteCount();
    mx32::ManagerRequest r(0, {5, 2, 1, 2, 3, 0x101, 0x7F, 3, 2, 1, 0});
    EXPECT_EQ(0, f->Write(&r));
    EXPECT_EQ("success", r.Describe());
    ASSERT_EQ(writes + 2, engine_->GetWriteCount());
    // Byte 2 packs 1, 2, 3 and 0x101 in two bits each, the first lowest: 1 + 8 + 48 + 64 = 0x79,
    // where 0x101 counts as 1. Byte 3 is the 0x7F as given. Byte 4 packs 3, 2, 1 and 0 the same
    // way: 3 + 8 + 16 = 0x1B. The last seven bytes are the time.
    std::vector<uint8_t> first = {3, 0x10, 0x79, 0x7F, 0x1B, 0, 15, 12, 20, 26, 5, 12, 34};
    EXPECT_EQ(first, Write(writes));
    std::vector<uint8_t> second = first;
    // The end of the pulse clears byte 1 and repeats all the others, the time included.
    second[1] = 0;
    EXPECT_EQ(second, Write(writes + 1));
    // The pulse lasts the injected sleep of 500 ms between the two writes.
    FipWriteRecord a{}, b{};
    engine_->GetWrite(writes, &a);
    engine_->GetWrite(writes + 1, &b);
    EXPECT_EQ(500u, b.ticks - a.ticks);
    auto sleeps = mx32::testing::CallsNamed("Sleep");
    ASSERT_EQ(1u, sleeps.size());
    EXPECT_EQ(500, sleeps[0].args.at(0));
    EXPECT_EQ((Traces{{2048, "TCO_A WRITE  usAccessKey 12"}}), TracesWithCategory());
}

TEST_F(FipFrames, TcoWriteRefusedStopsBeforeThePulseEnds) {
    _ProtFrame* f = fip_.AddFrame(7, "TCO_A");
    ASSERT_EQ("success", LoadedFip::Attach(f));
    // Refuses the first of the two writes, so the driver must neither sleep nor send the second.
    // The code 0x44 shows as 68 in the failure.
    engine_->ScriptRefusal(kFipWrite, 0x44);
    mx32::testing::Reset();
    mx32::ManagerRequest r(0, {5, 2});
    f->Write(&r);
    EXPECT_EQ("failure {1, 3, 68}", r.Describe());
    EXPECT_TRUE(mx32::testing::CallsNamed("Sleep").empty());
    // A request without any values is refused with a code of its own, 4113.
    mx32::ManagerRequest none;
    f->Write(&none);
    EXPECT_EQ("failure {1, 3, 4113}", none.Describe());
}

TEST_F(FipFrames, TcoReadWritesToTheBusAndSetsTheFrameData) {
    _ProtFrame* f = fip_.AddFrame(7, "TCO_A");
    ASSERT_EQ("success", LoadedFip::Attach(f));
    mx32::ManagerRequest w(0, {5, 2});
    ASSERT_EQ(0, f->Write(&w));
    // Taken after the two writes of the pulse, so the one write more that is expected below
    // belongs to the read itself.
    int writes = engine_->GetWriteCount();
    mx32::testing::Reset();
    // The read keeps byte 1's bits 6-7 and stamps the time again.
    std::vector<uint8_t> image = {3, 0, 0, 0, 0, 0, 15, 12, 20, 26, 5, 12, 34};
    std::string expected = "data";
    for (uint8_t b : image) {
        // Each byte needs a blank, two hex digits and the closing zero, four characters in all.
        char t[8];
        std::snprintf(t, sizeof t, " %02X", b);
        expected += t;
    }
    EXPECT_EQ(expected, LoadedFip::Read(f));
    EXPECT_EQ(writes + 1, engine_->GetWriteCount());
    EXPECT_EQ(image, Write(writes));
    // One image has to reach three places: the reply to the request, the bus and the data of the
    // host's frame, which is set exactly once.
    EXPECT_EQ(image, fip_.MxFrame(0).Data());
    EXPECT_EQ(1, fip_.MxFrame(0).SetFrameDataCount());
    EXPECT_EQ((Traces{{1024, "TCO_A READ  usAccessKey 12"}}), TracesWithCategory());
}

} // namespace
