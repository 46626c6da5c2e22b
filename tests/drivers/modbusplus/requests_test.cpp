// Read and write requests answered by the simulated stations' data model, the answer
// checks, global data and the parameter texts.
#include <gtest/gtest.h>

#include "tests/case_names.h"
#include "tests/drivers/modbusplus/exchange_fixture.h"

namespace mbptest {
namespace {

using netlib::testing::StationModel;
using Bytes = std::vector<uint8_t>;

// Byte offset of pres_niv2, an array of 16-bit words, so word n sits at kPresNiv2 + 2 * n. The
// tests below reach word 1 as + 2 and word 4 as + 8.
constexpr uint16_t kPresNiv2 = trame::kPresNiv2;
// Words of a frame past which the requests of the limits below do not reach: a
// request past its frame's end is refused before its size is looked at.
constexpr uint16_t kLargeFrame = 130;

// Takes the vector by value because it changes the length. An input shorter than n is padded with
// zeros rather than reported, so a missing byte shows up only where the expected value is not
// zero.
Bytes Head(Bytes v, size_t n) {
    v.resize(n);
    return v;
}

// Gives each register a value that tells its table and address: holding register 102 is 0x1166 and
// input register 102 is 0x2266. A read from the wrong table or address therefore yields different
// bytes. Coils are on at multiples of 3, discrete inputs at odd addresses.
StationModel FilledModel() {
    StationModel m;
    for (uint32_t i = 0; i < m.size; ++i) {
        m.holdingRegisters[i] = static_cast<uint16_t>(0x1100 + i);
        m.inputRegisters[i] = static_cast<uint16_t>(0x2200 + i);
        m.coils[i] = i % 3 == 0;
        m.inputs[i] = i % 2;
    }
    return m;
}

// Base of the request tests: one equipment at station 5, started, whose simulated station is
// reached under the path DM.5.0.0.0.0. Its frame starts at address 100, which is why offset 2
// appears as 102 in the messages.
class RequestTest : public ExchangeTest {
protected:
    void SetUp() override {
        q_ = AddEquipment({5});
        StartAll();
        netlib::testing::SetModel(0, "DM.5.0.0.0.0", FilledModel());
    }
    // Starts from the fixture's read block and overwrites what the case varies, so fields not
    // named here keep ReadBlock's values. Command 6 reads and 7 writes; type 1 counts bits, 2
    // bytes, 3 words, 4 and 5 double words. The count goes in through ReadBlock.
    bloc_appli Request(uint16_t command, uint16_t type, int16_t sub, uint16_t start,
                       uint16_t offset, uint16_t count, bool blocking) {
        bloc_appli b = ReadBlock(q_, count, blocking);
        SetBlockU16(b, bloc::kCommand, command);
        SetBlockU16(b, bloc::kDataType, type);
        SetBlockU16(b, bloc::kSub, static_cast<uint16_t>(sub));
        SetBlockU16(b, bloc::kStart, start);
        SetBlockU16(b, bloc::kOffset, offset);
        return b;
    }
    // Needs at least one ncb_send to have been recorded, since back() on an empty list is
    // undefined. Tests that expect no message compare Sends() or check that the list is empty
    // instead.
    Bytes LastSent() const { return netlib::testing::CallsNamed("ncb_send").back().data; }
    size_t Sends() const { return netlib::testing::CallsNamed("ncb_send").size(); }
    // Applies the fault to a fresh filled model and replaces the station's whole data, so faults
    // from two calls do not add up and earlier writes to the station are lost.
    void ModelFault(void (*set)(StationModel&)) {
        StationModel m = FilledModel();
        set(m);
        netlib::testing::SetModel(0, "DM.5.0.0.0.0", m);
    }
    Equipment q_{};
};

struct ReadCase {
    const char* name;
    uint16_t type;
    int16_t sub;
    uint16_t start, offset, count;
    // The request as sent: station, function, then address and quantity, each high byte first. {5,
    // 3, 0, 102, 0, 2} asks station 5 for two holding registers from 102.
    Bytes message;
    // What the manager receives. Words are low byte first here, so register 102, 0x1166, becomes
    // 0x66, 0x11; byte requests keep the register's high byte first.
    Bytes values;
};

// GoogleTest finds this overload through the argument's namespace and uses it to describe a
// failing case, so it has to stay in the same namespace as the struct. The other PrintTo functions
// serve the same end.
void PrintTo(const ReadCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "type", c.type, "sub", c.sub, "start", c.start,
                        "offset", c.offset, "count", c.count, "message", c.message, "values",
                        c.values);
}

// Each case runs twice: the bool is true for a blocking request, answered within the call, and
// false for one that is parked and finished by a later Tick().
class ReadMessageTest : public RequestTest,
                        public ::testing::WithParamInterface<std::tuple<ReadCase, bool>> {};

TEST_P(ReadMessageTest, AsksTheStationAndStoresItsValues) {
    const auto& [c, blocking] = GetParam();
    bloc_appli b = Request(6, c.type, c.sub, c.start, c.offset, c.count, blocking);
    driver_.Call(b);
    EXPECT_EQ(LastSent(), c.message);
    // A parked request has only been sent so far; the tick takes in the answer and hands over the
    // values checked below.
    if (!blocking) {
        Tick();
    }
    // The caller's block of a parked request still reads 255 after the tick: the result reaches
    // the manager by its own calls, not through this block.
    EXPECT_EQ(BlockU16(b, bloc::kStatus), blocking ? 0 : 255);
    // The values the driver hands to the manager, from the request's first item.
    EXPECT_EQ(Head(CallsNamed("MxPutFrameData").back().data, c.values.size()), c.values);
}

// Coils 103 to 112 are on at 105, 108 and 111, which are bits 2, 5 and 8 of the answer: 0x24,
// 0x01. Bytes 3 to 5 start in the low half of register 101 and fill 102, hence two registers. Bits
// in registers are addressed as start - offset + offset / 16: 200 - 20 + 1 = 181, whose low byte
// 0xB5 is passed on unshifted. Subs 6 and 7 swap the two words of a double word, so register 101
// comes before 100.
INSTANTIATE_TEST_SUITE_P(
    Reads, ReadMessageTest,
    ::testing::Combine(
        ::testing::Values(
            ReadCase{"words", 3, 1, 0, 2, 2, {5, 3, 0, 102, 0, 2}, {0x66, 0x11, 0x67, 0x11}},
            ReadCase{"inputWords", 3, 2, 0, 0, 1, {5, 4, 0, 100, 0, 1}, {0x64, 0x22}},
            ReadCase{"coils", 1, 1, 0, 3, 10, {5, 1, 0, 103, 0, 10}, {0x24, 0x01}},
            ReadCase{"inputs", 1, 2, 0, 0, 3, {5, 2, 0, 100, 0, 3}, {0x02}},
            // The manager takes the bits it asked for: 4 bits, one byte.
            ReadCase{"bitsInHolding", 1, 15, 200, 20, 4, {5, 3, 0, 181, 0, 1}, {0xB5}},
            ReadCase{"bitsInInput", 1, 14, 200, 20, 4, {5, 4, 0, 181, 0, 1}, {0xB5}},
            ReadCase{"bytesOdd", 2, 1, 0, 3, 3, {5, 3, 0, 101, 0, 2}, {0x65, 0x11, 0x66}},
            ReadCase{"bytesEven", 2, 1, 0, 2, 2, {5, 3, 0, 101, 0, 1}, {0x11, 0x65}},
            ReadCase{"doubleWords",
                     4,
                     1,
                     0,
                     1,
                     2,
                     {5, 3, 0, 102, 0, 4},
                     {0x66, 0x11, 0x67, 0x11, 0x68, 0x11, 0x69, 0x11}},
            ReadCase{
                "doubleWordsSub6", 4, 6, 0, 0, 1, {5, 4, 0, 100, 0, 2}, {0x65, 0x22, 0x64, 0x22}},
            ReadCase{
                "doubleWordsSub7", 5, 7, 0, 0, 1, {5, 3, 0, 100, 0, 2}, {0x65, 0x11, 0x64, 0x11}}),
        ::testing::Bool()),
    [](const auto& info) {
        // GoogleTest requires test names to be unique and made of letters, digits and underscores,
        // so the mode is appended to tell the two runs of a case apart.
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "Blocking" : "Parked");
    });

struct WriteCase {
    const char* name;
    uint16_t type;
    int16_t sub;
    uint16_t start, offset, count;
    // Non-zero makes a single register go out as function 16 instead of 6, as the cases "word" and
    // "wordAsMultiple" show.
    uint16_t multiple; // pres_niv2[1]
    Bytes data;        // request data, or frame data for bytes and bits in registers
    Bytes message;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "type", c.type, "sub", c.sub, "start", c.start,
                        "offset", c.offset, "count", c.count, "multiple", c.multiple, "data",
                        c.data, "message", c.message);
}

class WriteMessageTest : public RequestTest,
                         public ::testing::WithParamInterface<std::tuple<WriteCase, bool>> {};

TEST_P(WriteMessageTest, SendsTheMessageAndChecksTheEcho) {
    const auto& [c, blocking] = GetParam();
    // Has to be set before the call, because the choice between a single and a multiple write is
    // made while the message is built.
    Frame(q_).SetU16(kPresNiv2 + 2, c.multiple);
    bloc_appli b = Request(7, c.type, c.sub, c.start, c.offset, c.count, blocking);
    SetRequestData(c.data);
    // The same bytes go into both sources, so one test body serves the types that read the request
    // data and those that read the frame's image.
    SetFrameData(q_.frame, 0, c.data);
    driver_.Call(b);
    EXPECT_EQ(LastSent(), c.message);
    if (blocking) {
        EXPECT_EQ(BlockU16(b, bloc::kStatus), 0);
    } else {
        Tick();
        // A parked write reports no status in the block, so success is read from the tables: no
        // error left in the equipment or in the frame, and bit 0 of the flags, set while a request
        // is parked, cleared again.
        EXPECT_EQ(Eqt(q_).U16(eqt::kAspecifiq), 0);
        EXPECT_EQ(Frame(q_).U16(kPresNiv2 + 8), 0);
        EXPECT_EQ(Eqt(q_).U16(eqt::kFlags) & 1, 0);
    }
}

// A single coil is sent as 0xFF00 or 0, and only the data's lowest bit counts, so 0x02 switches it
// off. Three bytes from offset 4 cover registers 102 and 103, and the fourth byte, 9, is taken
// from the image to complete 103. Double word 0x12345678 goes out low word first for sub 1 and
// high word first for sub 6. Bits 10 to 19 cross a register border, so two registers are written
// from 200 - 10 = 190.
INSTANTIATE_TEST_SUITE_P(
    Writes, WriteMessageTest,
    ::testing::Combine(
        ::testing::Values(
            WriteCase{"coil", 1, 1, 0, 0, 1, 0, {0x01}, {5, 5, 0, 100, 0xFF, 0}},
            WriteCase{"coilOff", 1, 1, 0, 1, 1, 0, {0x02}, {5, 5, 0, 101, 0, 0}},
            WriteCase{"word", 3, 1, 0, 2, 1, 0, {0x34, 0x12}, {5, 6, 0, 102, 0x12, 0x34}},
            WriteCase{"words",
                      3,
                      1,
                      0,
                      0,
                      2,
                      0,
                      {0x34, 0x12, 0x78, 0x56},
                      {5, 16, 0, 100, 0, 2, 4, 0x12, 0x34, 0x56, 0x78}},
            WriteCase{"wordAsMultiple",
                      3,
                      1,
                      0,
                      0,
                      1,
                      1,
                      {0x34, 0x12},
                      {5, 16, 0, 100, 0, 1, 2, 0x12, 0x34}},
            WriteCase{
                "coils", 1, 1, 0, 0, 10, 0, {0xFF, 0x03}, {5, 15, 0, 100, 0, 10, 2, 0xFF, 0x03}},
            // Bytes are taken from the frame's image, whole registers.
            WriteCase{"twoBytes",
                      2,
                      1,
                      0,
                      4,
                      2,
                      0,
                      {0, 0, 0, 0, 0xAA, 0xBB},
                      {5, 6, 0, 102, 0xAA, 0xBB}},
            WriteCase{"threeBytes",
                      2,
                      1,
                      0,
                      4,
                      3,
                      0,
                      {0, 0, 0, 0, 1, 2, 3, 9},
                      {5, 16, 0, 102, 0, 2, 4, 1, 2, 3, 9}},
            WriteCase{"doubleWord",
                      4,
                      1,
                      0,
                      1,
                      1,
                      0,
                      {0x78, 0x56, 0x34, 0x12},
                      {5, 16, 0, 102, 0, 2, 4, 0x56, 0x78, 0x12, 0x34}},
            WriteCase{"doubleWordSub6",
                      4,
                      6,
                      0,
                      1,
                      1,
                      0,
                      {0x78, 0x56, 0x34, 0x12},
                      {5, 16, 0, 102, 0, 2, 4, 0x12, 0x34, 0x56, 0x78}},
            WriteCase{
                "bitsInRegister", 1, 15, 200, 4, 3, 0, {0xF0, 0x0F}, {5, 6, 0, 196, 0x0F, 0xF0}},
            WriteCase{"bitsInRegisters",
                      1,
                      15,
                      200,
                      10,
                      10,
                      0,
                      {0xF0, 0x0F, 0x01, 0x80},
                      {5, 16, 0, 190, 0, 2, 4, 0x0F, 0xF0, 0x80, 0x01}}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "Blocking" : "Parked");
    });

// Looks at the station's data instead of the message: offset 7 from the frame's address 100 is
// coil 107, and the two low-byte-first words land in registers 100 and 101 as 0x1234 and 0x5678.
TEST_F(RequestTest, WritesReachTheStationsData) {
    SetRequestData({0x01});
    Run(Request(7, 1, 1, 0, 7, 1, true));
    SetRequestData({0x34, 0x12, 0x78, 0x56});
    Run(Request(7, 3, 1, 0, 0, 2, true));
    StationModel m = netlib::testing::Model(0, "DM.5.0.0.0.0");
    EXPECT_EQ(m.coils[107], 1);
    EXPECT_EQ(m.holdingRegisters[100], 0x1234);
    EXPECT_EQ(m.holdingRegisters[101], 0x5678);
}

struct CheckCase {
    const char* name;
    uint16_t command;
    uint16_t count;
    // Changes the filled model before the request. A captureless lambda converts to this pointer
    // type, so the cases can write the fault in place.
    void (*fault)(StationModel&);
    uint16_t status;
    // Compared only when the status is 46; the other cases carry 0 as a filler.
    uint16_t detail;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "command", c.command, "count", c.count, "status",
                        c.status, "detail", c.detail);
}

class AnswerCheckTest : public RequestTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(AnswerCheckTest, FirstFailingCheckWins) {
    const CheckCase& c = GetParam();
    ModelFault(c.fault);
    SetRequestData({1, 0, 2, 0});
    bloc_appli b = Run(Request(c.command, 3, 1, 0, 0, c.count, true));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), c.status);
    // Only an exception answer comes with a detail to check: 0x1000 plus the station's exception
    // code, so code 2 gives 0x1002.
    if (c.status == 46) {
        EXPECT_EQ(BlockU16(b, bloc::kDetail), c.detail);
    }
}

// Cases with two faults fix the order of the checks: a wrong station (38) is reported before an
// exception (46), and a wrong function (37) before a wrong count (35) or address (36). Reordering
// the driver's checks would change the status of these cases.
INSTANTIATE_TEST_SUITE_P(
    Checks, AnswerCheckTest,
    ::testing::Values(
        CheckCase{"readGood", 6, 2, [](StationModel&) {}, 0, 0},
        CheckCase{"readStation", 6, 2, [](StationModel& m) { m.wrongStation = 1; }, 38, 0},
        CheckCase{"readException", 6, 2, [](StationModel& m) { m.exception = 2; }, 46, 0x1002},
        CheckCase{"readStationBeforeException", 6, 2,
                  [](StationModel& m) {
                      m.wrongStation = 1;
                      m.exception = 2;
                  },
                  38, 0},
        CheckCase{"readFunction", 6, 2, [](StationModel& m) { m.wrongFunction = 1; }, 37, 0},
        CheckCase{"readFunctionBeforeCount", 6, 2,
                  [](StationModel& m) {
                      m.wrongFunction = 1;
                      m.wrongCount = 1;
                  },
                  37, 0},
        CheckCase{"readCount", 6, 2, [](StationModel& m) { m.wrongCount = -1; }, 35, 0},
        CheckCase{"writeGood", 7, 1, [](StationModel&) {}, 0, 0},
        CheckCase{"writeFunction", 7, 1, [](StationModel& m) { m.wrongFunction = 1; }, 37, 0},
        CheckCase{"writeAddress", 7, 1, [](StationModel& m) { m.wrongAddress = 1; }, 36, 0},
        CheckCase{"writeFunctionBeforeAddress", 7, 1,
                  [](StationModel& m) {
                      m.wrongFunction = 1;
                      m.wrongAddress = 1;
                  },
                  37, 0},
        CheckCase{"multipleAddress", 7, 2, [](StationModel& m) { m.wrongAddress = 1; }, 36, 0},
        CheckCase{"multipleQuantity", 7, 2, [](StationModel& m) { m.wrongCount = 1; }, 35, 0},
        CheckCase{"multipleException", 7, 2, [](StationModel& m) { m.exception = 4; }, 46, 0x1004}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RequestTest, TenCoilsWithAByteCountOfOneEndWith35) {
    // Ten coils need two bytes, so one less in the answer's byte count leaves the last two coils
    // without data, although the count is not zero.
    ModelFault([](StationModel& m) { m.wrongCount = -1; });
    bloc_appli b = Run(Request(6, 1, 1, 0, 0, 10, true));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 35);
}

TEST_F(RequestTest, AddressOutsideTheStationGivesItsException) {
    // Moves the frame's start address, so the request itself is well formed and goes out; the
    // refusal comes from the station as exception 2, not from the driver.
    Frame(q_).SetU16(trame::kDespag, 999); // its second word is past the station's last
    bloc_appli b = Run(Request(6, 3, 1, 0, 0, 2, true));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 46);
    EXPECT_EQ(BlockU16(b, bloc::kDetail), 0x1002);
}

TEST_F(RequestTest, EventBlocReadOfFifteenAsksFor121Registers) {
    Eqt(q_).SetU16(eqt::kFlags, 0x40); // past the first read, which sends nothing
    SetFrameWords(q_, 1 + 8 * 15);     // a bloc of 15 events
    // The station stays silent because only the outgoing message matters here: one word plus 8 for
    // each of the 15 events, 121 registers.
    Script(q_, Answering({}, Behaviour::Silent));
    Run(Request(6, 3, 20, 0, 0, 15, false));
    EXPECT_EQ(LastSent(), (Bytes{5, 3, 0, 100, 0, 121}));
}

struct TooLargeCase {
    const char* name;
    uint16_t command, type;
    int16_t sub;
    uint16_t offset, count;
};

void PrintTo(const TooLargeCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "command", c.command, "type", c.type, "sub", c.sub,
                        "offset", c.offset, "count", c.count);
}

class TooLargeTest : public RequestTest, public ::testing::WithParamInterface<TooLargeCase> {};

TEST_P(TooLargeTest, IsRefusedWithNothingSent) {
    const TooLargeCase& c = GetParam();
    Eqt(q_).SetU16(eqt::kFlags, 0x40); // an event bloc past its first read
    // Keeps the register requests inside the frame, so that the refusal comes from their size: 64
    // double words are 128 registers and 2041 coils fill 128 words, both below 130.
    SetFrameWords(q_, kLargeFrame);
    size_t before = Sends();
    bloc_appli b = Run(Request(c.command, c.type, c.sub, 0, c.offset, c.count, false));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 35);
    EXPECT_EQ(Sends(), before);
    // A refused request must not leave the equipment marked as parked, because no answer will ever
    // come to clear the bit.
    EXPECT_EQ(Eqt(q_).U16(eqt::kFlags) & 1, 0);
}

// The sizes count once converted: 16 events need 1 + 8 * 16 = 129 registers, 64 double words 128
// and 255 bytes also 128, all over the 125 of a read. The last three cases exceed the value buffer
// instead: 129 words are 258 bytes and 65 double words 260.
INSTANTIATE_TEST_SUITE_P(
    Requests, TooLargeTest,
    ::testing::Values(TooLargeCase{"read127Words", 6, 3, 1, 0, 127},
                      TooLargeCase{"readEventBlocOf16", 6, 3, 20, 0, 16},
                      TooLargeCase{"read64DoubleWords", 6, 4, 1, 0, 64},
                      TooLargeCase{"read255Bytes", 6, 2, 1, 0, 255},
                      TooLargeCase{"readTooManyCoils", 6, 1, 1, 0, 2041},
                      TooLargeCase{"write125Words", 7, 3, 1, 0, 125},
                      TooLargeCase{"write63DoubleWords", 7, 4, 1, 0, 63},
                      TooLargeCase{"writeTooManyCoils", 7, 1, 1, 0, 2041},
                      TooLargeCase{"writeTextBeyondTheValueBuffer", 7, 3, 5, 0, 3320},
                      TooLargeCase{"readTextBeyondTheValueBuffer", 6, 3, 5, 0, 129},
                      TooLargeCase{"globalWriteBeyondTheValueBuffer", 7, 4, 4, 0, 65}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RequestTest, LargestWritesStillFit) {
    SetFrameWords(q_, kLargeFrame);
    SetRequestData(Bytes(256, 1));
    bloc_appli b = Run(Request(7, 3, 1, 0, 0, 123, true));
    // Station, function, address (2), quantity (2) and byte count make 7 bytes, and 123 registers
    // add 246, which gives 253.
    EXPECT_EQ(LastSent().size(), 253u);
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 0);
}

// Each function's quantity limit: the largest request goes out, one more is refused
// with 35 and sends nothing.
struct LimitCase {
    const char* name;
    uint16_t command, type;
    int16_t sub;
    uint16_t largest; // item count at the function's limit
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "command", c.command, "type", c.type, "sub", c.sub,
                        "largest", c.largest);
}

// The bool selects the run: false sends exactly the largest count, true asks for one item more.
class QuantityLimitTest : public RequestTest,
                          public ::testing::WithParamInterface<std::tuple<LimitCase, bool>> {};

TEST_P(QuantityLimitTest, TheLimitIsSentAndOneMoreRefused) {
    const auto& [c, beyond] = GetParam();
    SetFrameWords(q_, kLargeFrame);
    // Without an answer the accepted request stays parked, so its flag can still be seen at the
    // end of the test.
    Script(q_, Answering({}, Behaviour::Silent));
    size_t before = Sends();
    uint16_t count = static_cast<uint16_t>(c.largest + (beyond ? 1 : 0));
    bloc_appli b = Run(Request(c.command, c.type, c.sub, 0, 0, count, false));
    EXPECT_EQ(Sends() - before, beyond ? 0u : 1u);
    if (beyond) {
        EXPECT_EQ(BlockU16(b, bloc::kStatus), 35);
    } else {
        EXPECT_EQ(Eqt(q_).U16(eqt::kFlags) & 1, 1); // parked
    }
}

// Limits in items follow from 125 registers for a read and 123 for a write: 250 or 246 bytes, 2000
// or 1968 bits in registers. Double words take two registers each, so the odd one is lost: 62 make
// 124, and 63 would need 126. The offset of 0 matters for bytes, since an odd start would touch
// one register more.
INSTANTIATE_TEST_SUITE_P(
    Functions, QuantityLimitTest,
    ::testing::Combine(::testing::Values(LimitCase{"readCoils", 6, 1, 1, 2000},
                                         LimitCase{"readInputs", 6, 1, 2, 2000},
                                         LimitCase{"readRegisters", 6, 3, 1, 125},
                                         LimitCase{"readInputRegisters", 6, 3, 2, 125},
                                         LimitCase{"readBytes", 6, 2, 1, 250},
                                         LimitCase{"readDoubleWords", 6, 4, 1, 62},
                                         LimitCase{"readBitsInRegisters", 6, 1, 15, 2000},
                                         LimitCase{"writeCoils", 7, 1, 1, 1968},
                                         LimitCase{"writeRegisters", 7, 3, 1, 123},
                                         LimitCase{"writeBytes", 7, 2, 1, 246},
                                         LimitCase{"writeDoubleWords", 7, 4, 1, 61},
                                         LimitCase{"writeBitsInRegisters", 7, 1, 15, 1968}),
                       ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "Beyond" : "AtTheLimit");
    });

// Byte writes over a station holding 1122 3344 5566 7788 at registers 100 to 103:
// the manager's image of the frame holds the new bytes at their offsets, the
// station's bytes beside them, and other values elsewhere that must not be written.
struct ByteWriteCase {
    uint16_t offset, count;
    std::vector<uint16_t> after; // registers 100 to 103
};

void PrintTo(const ByteWriteCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "offset", c.offset, "count", c.count, "after", c.after);
}

class ByteWriteTest : public RequestTest,
                      public ::testing::WithParamInterface<std::tuple<ByteWriteCase, bool>> {
protected:
    // The bytes all differ, so a swapped or shifted byte is visible in the result.
    static constexpr uint16_t kStation[4] = {0x1122, 0x3344, 0x5566, 0x7788};
};

TEST_P(ByteWriteTest, ChangesTheNewBytesOnly) {
    const auto& [c, multiple] = GetParam();
    StationModel m = FilledModel();
    std::copy(std::begin(kStation), std::end(kStation), m.holdingRegisters.begin() + 100);
    netlib::testing::SetModel(0, "DM.5.0.0.0.0", m);
    // A second frame of the same equipment, starting at register 100 and four words long; the
    // block is pointed at it below in place of the fixture's own frame.
    uint16_t frame = tables_.AddFrame(q_.eqt, 0, 100, tables_.AddDef(1, 4));
    tables_.Frame(frame).SetU16(kPresNiv2 + 2, multiple ? 1 : 0);
    const uint8_t fresh[3] = {0xA1, 0xA2, 0xA3};
    Bytes image(8);
    for (uint16_t i = 0; i < 8; ++i) {
        // True when byte i lies in a register that the write covers. For offset 3 and count 3,
        // bytes 3 to 5 fall in registers 1 and 2, so bytes 2 to 5 are touched.
        bool touched = i / 2 >= c.offset / 2 && i / 2 <= (c.offset + c.count - 1) / 2;
        uint16_t reg = kStation[i / 2];
        // Three kinds of byte: the new ones, the station's own value beside them (high half at
        // even i), and 0xEE outside. With offset 3 and count 3 the image is EE EE 33 A1 A2 A3 EE
        // EE. An 0xEE found in the station means that a register too many was written.
        image[i] = i >= c.offset && i < c.offset + c.count
                       ? fresh[i - c.offset]
                       : (touched ? static_cast<uint8_t>(i % 2 ? reg : reg >> 8) : 0xEE);
    }
    SetFrameData(frame, 0, image);
    bloc_appli b = ReadBlock(q_, c.count, true);
    SetBlockU16(b, bloc::kCommand, 7);
    SetBlockU16(b, bloc::kFrame, frame);
    SetBlockU16(b, bloc::kDataType, 2);
    SetBlockU16(b, bloc::kOffset, c.offset);
    b = Run(b);
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 0);
    // Function 6 is possible only when the first and last byte share a register. Offset 1 with
    // count 2 covers bytes 1 and 2, in registers 0 and 1, so it goes out as function 16 even when
    // multiple writes are not asked for.
    bool single = !multiple && (c.offset + c.count - 1) / 2 == c.offset / 2;
    EXPECT_EQ(LastSent()[1], single ? 6 : 16);
    StationModel after = netlib::testing::Model(0, "DM.5.0.0.0.0");
    EXPECT_EQ(std::vector<uint16_t>(after.holdingRegisters.begin() + 100,
                                    after.holdingRegisters.begin() + 104),
              c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, ByteWriteTest,
    ::testing::Combine(
        ::testing::Values(ByteWriteCase{0, 1, {0xA122, 0x3344, 0x5566, 0x7788}},
                          ByteWriteCase{0, 2, {0xA1A2, 0x3344, 0x5566, 0x7788}},
                          ByteWriteCase{0, 3, {0xA1A2, 0xA344, 0x5566, 0x7788}},
                          ByteWriteCase{1, 1, {0x11A1, 0x3344, 0x5566, 0x7788}},
                          ByteWriteCase{1, 2, {0x11A1, 0xA244, 0x5566, 0x7788}},
                          ByteWriteCase{1, 3, {0x11A1, 0xA2A3, 0x5566, 0x7788}},
                          ByteWriteCase{3, 3, {0x1122, 0x33A1, 0xA2A3, 0x7788}}),
        ::testing::Bool()),
    [](const auto& info) {
        // The suffix names the frame's setting, not the function sent: "Single" cases that span
        // two registers still use function 16.
        const ByteWriteCase& c = std::get<0>(info.param);
        return "offset" + std::to_string(c.offset) + "count" + std::to_string(c.count) +
               (std::get<1>(info.param) ? "Multiple" : "Single");
    });

// Parameter texts and the switch back to polling.
class ParameterTextTest : public RequestTest {
protected:
    // The text travels as a byte write with sub 5, so it is put in the frame's image and not in
    // the request data; the count is its length without a terminator.
    bloc_appli Text(const std::string& text) {
        SetFrameData(q_.frame, 0, Bytes(text.begin(), text.end()));
        bloc_appli b = Request(7, 2, 5, 0, 0, static_cast<uint16_t>(text.size()), true);
        driver_.Call(b);
        return b;
    }
};

// The texts are matched without regard to case. Bit 0x1000 of the state is set while the relief
// route is in use, and the switch also clears the path's open bit. Nothing is sent to the station
// for either text.
TEST_F(ParameterTextTest, MainToReliefInLowerCaseSwitchesTheRoute) {
    bloc_appli b = Text("main_to_relief");
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 0);
    EXPECT_EQ(Eqt(q_).U32(eqt::kState) & 0x1000, 0x1000u);
    EXPECT_EQ(Eqt(q_).U16(eqt::kPathOpen) & 1, 0);
    EXPECT_TRUE(netlib::testing::CallsNamed("ncb_send").empty());
    Text("Relief_To_Main");
    EXPECT_EQ(Eqt(q_).U32(eqt::kState) & 0x1000, 0u);
}

TEST_F(ParameterTextTest, EmptyTextEndsOnce) {
    bloc_appli b = tables_.Block(7, q_.eqt, q_.frame);
    SetBlockU16(b, bloc::kSub, 5);
    SetBlockU16(b, bloc::kDataType, 2);
    // The count asks for four characters, but no text has been put in the frame. The request must
    // still be ended, and exactly once, with its status left at 255.
    SetBlockU16(b, bloc::kCount, 4);
    int before = EndRequestCount(&b);
    driver_.Call(b);
    EXPECT_EQ(EndRequestCount(&b) - before, 1);
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 255);
}

TEST_F(ParameterTextTest, SwitchAllToPollingModeResetsTheStoppedFramesOfTheNetwork) {
    tables_.Network().SetU32(res::kFlags, 2);
    // A second frame shows that the text acts beyond the frame it was written through. The two
    // frames differ in word 2 (0x40 and 0x41), and both have word 3 set to 1, which the switch
    // must bring back to 0.
    uint16_t other = tables_.AddFrame(q_.eqt, 0, 300, tables_.AddDef(2, 4));
    Frame(q_).SetU16(kPresNiv2 + 4, 0x40).SetU16(kPresNiv2 + 6, 1);
    tables_.Frame(other).SetU16(kPresNiv2 + 4, 0x41).SetU16(kPresNiv2 + 6, 1);
    SetFrameData(q_.frame, 0, Bytes{'s', 'w', 'i', 't', 'c', 'h', 'a', 'l', 'l', 't', 'o',
                                    'p', 'o', 'l', 'l', 'i', 'n', 'g', 'm', 'o', 'd', 'e'});
    bloc_appli b = Request(7, 2, 5, 0, 0, 22, true);
    int before = EndRequestCount(&b);
    driver_.Call(b);
    EXPECT_EQ(EndRequestCount(&b) - before, 1);
    EXPECT_EQ(Frame(q_).U16(kPresNiv2 + 6), 0);
    EXPECT_EQ(tables_.Frame(other).U16(kPresNiv2 + 6), 0);
    auto traces = TracesWithCategory();
    EXPECT_EQ(traces.back().first, 0x20000u);
    // The trace counts the frames that were reset, here both.
    EXPECT_EQ(traces.back().second, "Eqt -2  ++TS: SwitchToPollingMode, nb frame = 2 ");
}

// Reading with sub 5 has no station behind it: the request data is handed back unchanged, and the
// request is ended once even though nothing was sent.
TEST_F(RequestTest, ReadOfAParameterTextEchoesTheRequestOnce) {
    SetRequestData({'a', 'b'});
    bloc_appli b = Request(6, 2, 5, 0, 0, 2, true);
    int before = EndRequestCount(&b);
    driver_.Call(b);
    EXPECT_EQ(EndRequestCount(&b) - before, 1);
    EXPECT_EQ(LastRequestData(), (Bytes{'a', 'b'}));
    EXPECT_TRUE(netlib::testing::CallsNamed("ncb_send").empty());
}

// Global data through a global-data station: no path, a frame of kind 4.
class GlobalDataTest : public ExchangeTest {
protected:
    void SetUp() override {
        gd_ = AddEquipment({5});
        // The relief adapter is 1, while normal writes go through adapter 0, so the tests can tell
        // from the two images which adapter was used.
        tables_.Eqt(gd_.eqt).SetU8(eqt::kStationKind, 2).SetU8(eqt::kReliefAdapter, 1);
        // The 32 words of this definition give the 64-byte image that bounds the global reads and
        // writes below.
        tables_.AddFrame(gd_.eqt, 4, 0, tables_.AddDef(2, 32));
        Start();
    }
    // Sub 4 selects global data. Start counts items of the type: word 2 is byte 4 of the image,
    // while for type 1 it is a bit number.
    bloc_appli Global(uint16_t command, uint16_t type, uint16_t start, uint16_t count) {
        bloc_appli b = ReadBlock(gd_, count, true);
        SetBlockU16(b, bloc::kCommand, command);
        SetBlockU16(b, bloc::kDataType, type);
        SetBlockU16(b, bloc::kSub, 4);
        SetBlockU16(b, bloc::kStart, start);
        SetBlockU16(b, bloc::kNoPath, 2);
        return b;
    }
    Equipment gd_{};
};

TEST_F(GlobalDataTest, WordsAreWrittenInWireOrderThroughTheStandardAdapter) {
    SetRequestData({0x34, 0x12, 0x78, 0x56});
    bloc_appli b = Run(Global(7, 3, 2, 2));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 0);
    Bytes image = netlib::testing::GlobalImage(0);
    ASSERT_EQ(image.size(), 64u);
    EXPECT_EQ(Bytes(image.begin() + 4, image.begin() + 8), (Bytes{0x34, 0x12, 0x78, 0x56}));
    // Without the dispatch text the relief adapter gets nothing.
    EXPECT_TRUE(netlib::testing::GlobalImage(1).empty());
}

TEST_F(GlobalDataTest, DispatchWritesThroughBothAdapters) {
    SetFrameData(gd_.frame, 0, Bytes{'D', 'I', 'S', 'P', 'A', 'T', 'C', 'H', '_', 'G', 'L', 'O',
                                     'B', 'A', 'L', '_', 'D', 'A', 'T', 'A', ',', 'o', 'n'});
    bloc_appli t = Global(7, 2, 0, 23);
    // Replaces the global-data sub by 5, so the block is taken as a parameter text; its 23
    // characters are the length of the text set above.
    SetBlockU16(t, bloc::kSub, 5);
    driver_.Call(t);
    SetRequestData({0x01, 0x00});
    Run(Global(7, 3, 0, 1));
    EXPECT_EQ(netlib::testing::GlobalImage(1).at(0), 0x01);
    EXPECT_EQ(netlib::testing::GlobalImage(0).at(0), 0x01);
}

// The second write covers only bit 5. It has to merge with the image left by the first, or bits 3
// and 4 would be lost.
TEST_F(GlobalDataTest, BitWritesKeepEachOther) {
    SetRequestData({0x03});
    Run(Global(7, 1, 3, 2));
    SetRequestData({0x01});
    Run(Global(7, 1, 5, 1));
    Bytes image = netlib::testing::GlobalImage(0);
    // Bits 3 to 5 in bit order are 0x38 in byte 0; in wire order that byte is word
    // 0's second byte, its bits reversed.
    EXPECT_EQ(image.at(0), 0);
    EXPECT_EQ(image.at(1), 0x1C);
    // And they read back through the station's published data.
    netlib::testing::SetGlobalData(0, 5, image);
    // The three bits come back moved down to bit 0: 0x38 shifted by 3 is 0x07.
    Run(Global(6, 1, 3, 3));
    EXPECT_EQ(LastRequestData(), (Bytes{0x07}));
}

TEST_F(GlobalDataTest, WriteOutsideTheImageFailsWith131AndSendsNothing) {
    SetRequestData({1, 2, 3, 4});
    // Word 31 is the last of the image, so the second word of this write would be word 32. The
    // whole write is refused, not cut short.
    bloc_appli b = Run(Global(7, 3, 31, 2));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 46);
    EXPECT_EQ(BlockU16(b, bloc::kDetail), 131);
    EXPECT_TRUE(netlib::testing::CallsNamed("ncb_write_global_data").empty());
}

TEST_F(GlobalDataTest, ReadAfterRetriesOf20) {
    // The last argument makes the simulation ask for two retries before it gives the data, and
    // each retry costs one MxWaitRequest, hence the two counted below. Word 1 starts at byte 2.
    netlib::testing::SetGlobalData(0, 5, {0, 0, 0x34, 0x12, 0x78, 0x56, 0, 0}, 2);
    bloc_appli b = Run(Global(6, 3, 1, 2));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 0);
    EXPECT_EQ(LastRequestData(), (Bytes{0x34, 0x12, 0x78, 0x56}));
    EXPECT_EQ(CallsNamed("MxWaitRequest").size(), 2u);
}

struct GlobalReadCase {
    const char* name;
    uint16_t start, count;
    // Bytes the station has published; 0 means no data at all.
    size_t published;
    uint16_t detail;
};

void PrintTo(const GlobalReadCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "start", c.start, "count", c.count, "published",
                        c.published, "detail", c.detail);
}

class GlobalReadFailureTest : public GlobalDataTest,
                              public ::testing::WithParamInterface<GlobalReadCase> {};

TEST_P(GlobalReadFailureTest, Fails) {
    // The fill value 7 plays no part, as each of these reads fails.
    netlib::testing::SetGlobalData(0, 5, Bytes(GetParam().published, 7));
    bloc_appli b = Run(Global(6, 3, GetParam().start, GetParam().count));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 46);
    EXPECT_EQ(BlockU16(b, bloc::kDetail), GetParam().detail);
}

// Words 2 and 3 end at byte 8, past the 6 published, and words 30 to 33 end at byte 68, past the
// 64 of the image: both give 131. A station with no data gives 130 instead.
INSTANTIATE_TEST_SUITE_P(Reads, GlobalReadFailureTest,
                         ::testing::Values(GlobalReadCase{"shorter", 2, 2, 6, 131},
                                           GlobalReadCase{"none", 0, 1, 0, 130},
                                           GlobalReadCase{"beyondTheImage", 30, 4, 64, 131}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlobalDataTest, ReadThatGivesUpEndsAsAFailureOnce) {
    netlib::testing::SetGlobalData(0, 5, Bytes(8, 1), 100);
    // The station would ask for retries far longer than the test waits. The first wait returns 1
    // and lets the read go on; the second returns 0 and makes it give up.
    ScriptResults("MxWaitRequest", {1, 0});
    bloc_appli b = Global(6, 3, 0, 1);
    int before = EndRequestCount(&b);
    driver_.Call(b);
    EXPECT_EQ(EndRequestCount(&b) - before, 1);
    // Status and detail must agree in both places: the arguments of the end call and the caller's
    // block.
    EXPECT_EQ(CallsNamed("MxEndRequest").back().args, (std::vector<int64_t>{46, 130}));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 46);
    EXPECT_EQ(BlockU16(b, bloc::kDetail), 130);
}

} // namespace
} // namespace mbptest
