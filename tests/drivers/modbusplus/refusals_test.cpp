// Requests the driver must refuse or fail, never send or store: references that do
// not name a record of the manager's tables, routes of all zeros, ranges past the
// top of the register space, requests of no item, answers that do not answer the
// request, and card errors the driver does not know.
#include <gtest/gtest.h>

#include "tests/case_names.h"
#include "tests/drivers/modbusplus/exchange_fixture.h"

namespace mbptest {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Head(Bytes v, size_t n) {
    v.resize(n);
    return v;
}

class RefusalTest : public ExchangeTest {
protected:
    void SetUp() override {
        q_ = AddEquipment({5});
        neighbour_ = AddEquipment({6});
        StartAll();
        Script(q_, Answering({}, Behaviour::Silent));
        SetRequestData(Bytes(256, 1));
    }
    // The network started again, with the records added since, and its equipment.
    void Restart() {
        Start();
        Run(tables_.Block(4, q_.eqt));
        Run(tables_.Block(4, neighbour_.eqt));
    }
    size_t CardCalls() const { return netlib::testing::Calls().size(); }
    size_t Sends() const { return netlib::testing::CallsNamed("ncb_send").size(); }
    size_t Stores() const { return CallsNamed("MxPutFrameData").size(); }
    bloc_appli Request(uint16_t command, uint16_t type, int16_t sub, uint16_t frame, uint16_t start,
                       uint16_t offset, uint16_t count, bool blocking) {
        bloc_appli b = ReadBlock(q_, count, blocking);
        SetBlockU16(b, bloc::kCommand, command);
        SetBlockU16(b, bloc::kFrame, frame);
        SetBlockU16(b, bloc::kDataType, type);
        SetBlockU16(b, bloc::kSub, static_cast<uint16_t>(sub));
        SetBlockU16(b, bloc::kStart, start);
        SetBlockU16(b, bloc::kOffset, offset);
        return b;
    }
    // The request of `b` was refused with 35 and `trace`: nothing sent since `sends`
    // sends, nothing parked.
    void ExpectRefusedWith35(const bloc_appli& b, size_t sends, const std::string& trace) {
        EXPECT_EQ(Sends(), sends);
        EXPECT_EQ(BlockU16(b, bloc::kStatus), 35);
        EXPECT_EQ(Eqt(q_).U16(eqt::kFlags) & 1, 0);
        EXPECT_TRUE(Traced(trace));
    }
    Equipment q_{}, neighbour_{};
};

// References into the manager's window that are no record of its tables: each is
// refused with 46/133, the card is not called and no record is written.
struct ReferenceCase {
    const char* name;
    uint16_t command;
    int eqtShift;   // added to the first equipment's offset
    int frameShift; // added to its frame's offset
};

void PrintTo(const ReferenceCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "command", c.command, "eqtShift", c.eqtShift,
                        "frameShift", c.frameShift);
}

class ForgedReferenceTest : public RefusalTest,
                            public ::testing::WithParamInterface<ReferenceCase> {};

TEST_P(ForgedReferenceTest, IsRefusedWith133AndNoCardCall) {
    const ReferenceCase& c = GetParam();
    Bytes neighbour(eqt::kSize);
    for (size_t i = 0; i < neighbour.size(); ++i) {
        neighbour[i] = Eqt(neighbour_).U8(i);
    }
    size_t before = CardCalls();
    bloc_appli b =
        Request(c.command, 3, 1, static_cast<uint16_t>(q_.frame + c.frameShift), 0, 0, 1, true);
    SetBlockU16(b, bloc::kEqt, static_cast<uint16_t>(q_.eqt + c.eqtShift));
    b = Run(b);
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 46);
    EXPECT_EQ(BlockU16(b, bloc::kDetail), 133);
    EXPECT_EQ(CardCalls(), before);
    for (size_t i = 0; i < neighbour.size(); ++i) {
        EXPECT_EQ(Eqt(neighbour_).U8(i), neighbour[i]) << "byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(References, ForgedReferenceTest,
                         ::testing::Values(
                             // Two records of 56 bytes are in the table: q_ and then its neighbour.
                             ReferenceCase{"readEqtOneByteIn", 6, 1, 0},
                             ReferenceCase{"writeEqtOneByteIn", 7, 1, 0},
                             ReferenceCase{"writeEqtInsideTheNeighbour", 7, 56 + 20, 0},
                             ReferenceCase{"writeEqtPastTheCount", 7, 2 * 56, 0},
                             ReferenceCase{"readEqtBeforeTheTable", 6, -56, 0},
                             ReferenceCase{"eqtStartOffTheRecord", 4, 10, 0},
                             ReferenceCase{"eqtStartPastTheCount", 4, 2 * 56, 0},
                             // Two frames of 58 bytes as well.
                             ReferenceCase{"readFrameOneByteIn", 6, 0, 1},
                             ReferenceCase{"writeFrameOffTheRecord", 7, 0, 29},
                             ReferenceCase{"writeFramePastTheCount", 7, 0, 2 * 58}),
                         [](const auto& info) { return std::string(info.param.name); });

// Data types the request block does not define (1 bits, 2 bytes, 3 words, 4 and 5
// double words): refused with 46/133 before the card is called or a value fetched
// or stored, blocking or not.
class UndefinedTypeTest
    : public RefusalTest,
      public ::testing::WithParamInterface<std::tuple<uint16_t, uint16_t, bool>> {};

TEST_P(UndefinedTypeTest, IsRefusedWith133AndNoCardCall) {
    const auto& [type, command, blocking] = GetParam();
    size_t before = CardCalls(), stores = Stores();
    size_t fetches = CallsNamed("MxGetRequestData").size();
    bloc_appli b = Run(Request(command, type, 1, q_.frame, 100, 0, 4, blocking));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 46);
    EXPECT_EQ(BlockU16(b, bloc::kDetail), 133);
    EXPECT_EQ(CardCalls(), before);
    EXPECT_EQ(Stores(), stores);
    EXPECT_EQ(CallsNamed("MxGetRequestData").size(), fetches);
    EXPECT_EQ(Eqt(q_).U16(eqt::kFlags) & 1, 0);
    EXPECT_TRUE(Traced("data type " + std::to_string(type) + " refused"));
}

INSTANTIATE_TEST_SUITE_P(Types, UndefinedTypeTest,
                         ::testing::Combine(::testing::Values(0, 6, 100, 65535),
                                            ::testing::Values(6, 7), ::testing::Bool()),
                         [](const auto& info) {
                             return "type" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) == 6 ? "Read" : "Write") +
                                    (std::get<2>(info.param) ? "Blocking" : "Parked");
                         });

// A block naming one equipment and another equipment's frame, both on their records:
// refused with 46/133, no card call, neither record written.
class ForeignFrameTest : public RefusalTest,
                         public ::testing::WithParamInterface<std::tuple<uint16_t, bool>> {};

TEST_P(ForeignFrameTest, IsRefusedWith133AndNoCardCall) {
    const auto& [command, blocking] = GetParam();
    Bytes eqt(eqt::kSize), frame(trame::kSize);
    for (size_t i = 0; i < eqt.size(); ++i) {
        eqt[i] = Eqt(q_).U8(i);
    }
    for (size_t i = 0; i < frame.size(); ++i) {
        frame[i] = tables_.Frame(neighbour_.frame).U8(i);
    }
    size_t before = CardCalls(), stores = Stores();
    bloc_appli b = Run(Request(command, 3, 1, neighbour_.frame, 100, 0, 1, blocking));
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 46);
    EXPECT_EQ(BlockU16(b, bloc::kDetail), 133);
    EXPECT_EQ(CardCalls(), before);
    EXPECT_EQ(Stores(), stores);
    for (size_t i = 0; i < eqt.size(); ++i) {
        EXPECT_EQ(Eqt(q_).U8(i), eqt[i]) << "equipment byte " << i;
    }
    for (size_t i = 0; i < frame.size(); ++i) {
        EXPECT_EQ(tables_.Frame(neighbour_.frame).U8(i), frame[i]) << "frame byte " << i;
    }
    EXPECT_TRUE(Traced("refused: equipment"));
}

INSTANTIATE_TEST_SUITE_P(Requests, ForeignFrameTest,
                         ::testing::Combine(::testing::Values(6, 7), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == 6 ? "read" : "write") +
                                    (std::get<1>(info.param) ? "Blocking" : "Parked");
                         });

class ZeroRouteTest : public RefusalTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(ZeroRouteTest, IsRefusedWith133BeforeAnyPathIsOpened) {
    uint16_t e = tables_.AddEqt(102, {0, 0, 0, 0, 0});
    uint16_t f = tables_.AddFrame(e, 0, 100, tables_.AddDef(2, 10));
    Start();
    size_t before = CardCalls();
    bloc_appli b = tables_.Block(GetParam(), e, f);
    SetBlockU16(b, bloc::kSub, 1);
    SetBlockU16(b, bloc::kDataType, 3);
    SetBlockU16(b, bloc::kCount, 1);
    SetBlockU16(b, bloc::kBlocking, 1);
    b = Run(b);
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 46);
    EXPECT_EQ(BlockU16(b, bloc::kDetail), 133);
    EXPECT_EQ(CardCalls(), before);
}

INSTANTIATE_TEST_SUITE_P(Commands, ZeroRouteTest, ::testing::Values(4, 6, 7), [](const auto& info) {
    return std::string(info.param == 4 ? "eqtStart" : info.param == 6 ? "read" : "write");
});

// A relief route of zeros is never opened: the standard route is used instead.
TEST_F(RefusalTest, AZeroReliefRouteIsNotOpened) {
    Run(tables_.Block(5, q_.eqt));
    Eqt(q_).SetU32(eqt::kState, Eqt(q_).U32(eqt::kState) | 0x1000);
    Run(tables_.Block(4, q_.eqt));
    EXPECT_EQ(OpenedRoutes().back(), "0:DM.5.0.0.0.0");
    EXPECT_EQ(Eqt(q_).U32(eqt::kState) & 0x1000, 0u);
}

// Ranges at and past register 65535 (double words count two registers): the first
// is sent, the second refused with 35 before anything is sent, parked or stored.
struct TopCase {
    const char* name;
    uint16_t type;
    int16_t sub;
    uint16_t despag, start, offset, count;
    bool sent;
};

void PrintTo(const TopCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "type", c.type, "sub", c.sub, "despag", c.despag,
                        "start", c.start, "offset", c.offset, "count", c.count, "sent", c.sent);
}

class TopOfSpaceTest : public RefusalTest,
                       public ::testing::WithParamInterface<std::tuple<TopCase, uint16_t>> {};

TEST_P(TopOfSpaceTest, EndingPastRegister65535IsRefusedBeforeSending) {
    const auto& [c, command] = GetParam();
    uint16_t frame = tables_.AddFrame(q_.eqt, 0, c.despag, tables_.AddDef(2, 10));
    SetFrameData(frame, 0, Bytes(20, 0x42));
    Restart();
    size_t sends = Sends(), stores = Stores();
    bloc_appli b = Run(Request(command, c.type, c.sub, frame, c.start, c.offset, c.count, false));
    EXPECT_EQ(Stores(), stores);
    if (c.sent) {
        EXPECT_EQ(Sends(), sends + 1);
        EXPECT_EQ(Eqt(q_).U16(eqt::kFlags) & 1, 1); // parked
    } else {
        ExpectRefusedWith35(b, sends, "request past register 65535 refused");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, TopOfSpaceTest,
    ::testing::Combine(
        ::testing::Values(TopCase{"wordsAtTheTop", 3, 1, 65530, 0, 0, 6, true},
                          TopCase{"wordsPastTheTop", 3, 1, 65530, 0, 0, 7, false},
                          TopCase{"oneWordPastTheTop", 3, 1, 65530, 0, 8, 1, false},
                          TopCase{"coilsAtTheTop", 1, 1, 65530, 0, 0, 6, true},
                          TopCase{"coilsPastTheTop", 1, 1, 65530, 0, 0, 7, false},
                          TopCase{"bitsInRegistersAtTheTop", 1, 15, 0, 65535, 0, 16, true},
                          TopCase{"bitsInRegistersPastTheTop", 1, 15, 0, 65535, 0, 17, false},
                          TopCase{"bytesAtTheTop", 2, 1, 65534, 0, 0, 4, true},
                          TopCase{"bytesPastTheTop", 2, 1, 65534, 0, 0, 5, false},
                          TopCase{"oddBytePastTheTop", 2, 1, 65535, 0, 1, 2, false},
                          TopCase{"doubleWordsAtTheTop", 4, 1, 65532, 0, 0, 2, true},
                          TopCase{"doubleWordsPastTheTop", 4, 1, 65532, 0, 0, 3, false}),
        ::testing::Values(6, 7)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == 6 ? "Read" : "Write");
    });

// Bits inside the registers of a bit frame at registers 65530 to 65535: the block's
// start (the frame's address plus the bit offset) has wrapped past 65535 for each of
// these offsets. The register of the bit is the frame's, never one at the bottom:
// sent up to register 65535, refused with 35 beyond it.
struct TopBitCase {
    const char* name;
    uint16_t offset;
    int32_t reg; // the register sent, -1 refused
};

void PrintTo(const TopBitCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "offset", c.offset, "reg", c.reg);
}

struct BitRequest {
    uint16_t command;
    int16_t sub;
};

void PrintTo(const BitRequest& c, std::ostream* os) {
    qxtest::PrintFields(os, "command", c.command, "sub", c.sub);
}

class TopBitTest : public RefusalTest,
                   public ::testing::WithParamInterface<std::tuple<TopBitCase, BitRequest>> {};

TEST_P(TopBitTest, IsSentToItsOwnRegisterOrRefused) {
    const auto& [c, request] = GetParam();
    const uint16_t command = request.command;
    const int16_t sub = request.sub;
    constexpr uint16_t kDespag = 65530;
    // Seven registers: the last one's bits, past register 65535, lie in the frame.
    uint16_t frame = tables_.AddFrame(q_.eqt, 0, kDespag, tables_.AddDef(0, 7));
    SetFrameData(frame, 0, Bytes(14, 0xFF));
    Restart();
    size_t sends = Sends();
    uint16_t start = static_cast<uint16_t>(kDespag + c.offset);
    bloc_appli b = Run(Request(command, 1, sub, frame, start, c.offset, 1, false));
    if (c.reg < 0) {
        ExpectRefusedWith35(b, sends, "request past register 65535 refused");
        return;
    }
    ASSERT_EQ(Sends(), sends + 1);
    Bytes sent = netlib::testing::CallsNamed("ncb_send").back().data;
    ASSERT_GE(sent.size(), 6u);
    // A write of the last bit of a register takes the multiple-register function.
    int function = command == 6 ? (sub == 14 ? 4 : 3) : c.offset % 16 + 1 < 16 ? 6 : 16;
    EXPECT_EQ(sent[1], function);
    EXPECT_EQ((sent[2] << 8) | sent[3], c.reg);
    EXPECT_EQ(Eqt(q_).U16(eqt::kFlags) & 1, 1); // parked
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, TopBitTest,
    ::testing::Combine(::testing::Values(TopBitCase{"firstRegisterLastBit", 15, 65530},
                                         TopBitCase{"secondRegister", 16, 65531},
                                         TopBitCase{"register65535", 95, 65535},
                                         TopBitCase{"pastRegister65535", 100, -1}),
                       // Reads of input and holding registers, writes of holding ones.
                       ::testing::Values(BitRequest{6, 14}, BitRequest{6, 15}, BitRequest{7, 15})),
    [](const auto& info) {
        const BitRequest& r = std::get<1>(info.param);
        return std::string(std::get<0>(info.param).name) + (r.command == 6 ? "Read" : "Write") +
               "Sub" + std::to_string(r.sub);
    });

// Requests at and past the end of their frame's definition, for every item kind:
// the one at the end is sent, the one past it refused with 35 before anything is
// fetched, sent, parked or stored. The frame's end is its word count less the
// padding bits of a bit frame, or the unused byte of a byte frame of an odd count.
struct FrameEndCase {
    const char* name;
    uint8_t kind; // of the frame's definition: 0 bits, 1 bytes, 2 words, 3 double words
    uint16_t words;
    uint32_t descriptor; // the definition's other descriptor bits
    uint16_t type;
    int16_t sub;
    uint16_t offset, count;
    bool sent;
};

void PrintTo(const FrameEndCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "kind", c.kind, "words", c.words, "descriptor",
                        c.descriptor, "type", c.type, "sub", c.sub, "offset", c.offset, "count",
                        c.count, "sent", c.sent);
}

class FrameEndTest
    : public RefusalTest,
      public ::testing::WithParamInterface<std::tuple<FrameEndCase, uint16_t, bool>> {};

TEST_P(FrameEndTest, PastTheEndIsRefusedBeforeAnythingIsSent) {
    const auto& [c, command, blocking] = GetParam();
    constexpr uint16_t kDespag = 200;
    uint16_t frame =
        tables_.AddFrame(q_.eqt, 0, kDespag, tables_.AddDef(c.kind, c.words, c.descriptor));
    SetFrameData(frame, 0, Bytes(2 * c.words, 0x5A));
    Restart();
    Script(q_, Answering({}, Behaviour::Silent));
    size_t sends = Sends(), stores = Stores();
    size_t fetches = CallsNamed("MxGetRequestData").size() + CallsNamed("MxGetFrameBits").size();
    bloc_appli b =
        Run(Request(command, c.type, c.sub, frame, static_cast<uint16_t>(kDespag + c.offset),
                    c.offset, c.count, blocking));
    EXPECT_EQ(Stores(), stores);
    if (c.sent) {
        EXPECT_EQ(Sends(), sends + 1);
        EXPECT_FALSE(Traced("past its frame's end"));
        return;
    }
    EXPECT_EQ(CallsNamed("MxGetRequestData").size() + CallsNamed("MxGetFrameBits").size(), fetches);
    ExpectRefusedWith35(b, sends, "request past its frame's end refused");
}

INSTANTIATE_TEST_SUITE_P(
    Ends, FrameEndTest,
    ::testing::Combine(
        ::testing::Values(FrameEndCase{"coilsAtTheEnd", 0, 1, 0, 1, 1, 10, 6, true},
                          FrameEndCase{"coilsPastTheEnd", 0, 1, 0, 1, 1, 10, 8, false},
                          FrameEndCase{"coilsAtThePadding", 0, 1, 4u << 12, 1, 1, 0, 12, true},
                          FrameEndCase{"coilsIntoThePadding", 0, 1, 4u << 12, 1, 1, 0, 13, false},
                          FrameEndCase{"bitsInRegistersAtTheEnd", 0, 1, 0, 1, 15, 10, 6, true},
                          FrameEndCase{"bitsInRegistersPastTheEnd", 0, 1, 0, 1, 15, 10, 7, false},
                          FrameEndCase{"inputBitsPastTheEnd", 0, 2, 0, 1, 14, 31, 2, false},
                          FrameEndCase{"bytesAtTheEnd", 1, 1, 0, 2, 1, 1, 1, true},
                          FrameEndCase{"bytesPastTheEnd", 1, 1, 0, 2, 1, 2, 1, false},
                          FrameEndCase{"oddByteCountAtTheEnd", 1, 2, 0x8000, 2, 1, 2, 1, true},
                          FrameEndCase{"oddByteCountPastTheEnd", 1, 2, 0x8000, 2, 1, 3, 1, false},
                          FrameEndCase{"wordsAtTheEnd", 2, 10, 0, 3, 1, 9, 1, true},
                          FrameEndCase{"wordsPastTheEnd", 2, 10, 0, 3, 1, 9, 2, false},
                          FrameEndCase{"wordsFromTheEnd", 2, 10, 0, 3, 1, 10, 1, false},
                          FrameEndCase{"doubleWordsAtTheEnd", 3, 4, 0, 4, 1, 1, 1, true},
                          FrameEndCase{"doubleWordsPastTheEnd", 3, 4, 0, 4, 1, 1, 2, false},
                          FrameEndCase{"convertedDoubleWordsPastTheEnd", 3, 4, 0, 5, 6, 2, 1,
                                       false}),
        ::testing::Values(6, 7), ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == 6 ? "Read" : "Write") +
               (std::get<2>(info.param) ? "Blocking" : "Parked");
    });

// A frame whose definition lies outside the manager's window is a bad reference.
TEST_F(RefusalTest, AFrameWithoutItsDefinitionIsRefusedWith133) {
    uint16_t frame = tables_.AddFrame(q_.eqt, 0, 200, 0xFFF8);
    Restart();
    size_t sends = Sends();
    for (uint16_t command : {6, 7}) {
        bloc_appli b = Run(Request(command, 3, 1, frame, 200, 0, 1, true));
        EXPECT_EQ(BlockU16(b, bloc::kStatus), 46) << command;
        EXPECT_EQ(BlockU16(b, bloc::kDetail), 133) << command;
    }
    EXPECT_EQ(Sends(), sends);
    EXPECT_TRUE(Traced("refused: no definition"));
}

// A request of no item, whatever its kind, is refused with 35 and nothing reaches
// the card: no message, no global data.
struct EmptyCase {
    const char* name;
    uint16_t type;
    int16_t sub;
    uint16_t offset;
};

void PrintTo(const EmptyCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "type", c.type, "sub", c.sub, "offset", c.offset);
}

class NoItemTest : public RefusalTest,
                   public ::testing::WithParamInterface<std::tuple<EmptyCase, uint16_t, bool>> {};

TEST_P(NoItemTest, IsRefusedWith35AndNothingSent) {
    const auto& [c, command, blocking] = GetParam();
    size_t stores = Stores();
    bloc_appli b = Request(command, c.type, c.sub, q_.frame, 100 + c.offset, c.offset, 0, blocking);
    size_t before = 0;
    for (const auto& call : netlib::testing::Calls()) {
        before += call.name != "ncb_open_path";
    }
    b = Run(b);
    size_t after = 0;
    for (const auto& call : netlib::testing::Calls()) {
        after += call.name != "ncb_open_path";
    }
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 35);
    EXPECT_EQ(after, before);
    EXPECT_EQ(Stores(), stores);
    EXPECT_EQ(Eqt(q_).U16(eqt::kFlags) & 1, 0);
    EXPECT_TRUE(Traced("request of no item refused"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NoItemTest,
    ::testing::Combine(::testing::Values(EmptyCase{"coils", 1, 1, 0}, EmptyCase{"inputs", 1, 2, 0},
                                         EmptyCase{"bitsInRegisters", 1, 15, 3},
                                         EmptyCase{"bitsInInputRegisters", 1, 14, 0},
                                         EmptyCase{"bytesAtAnEvenOffset", 2, 1, 0},
                                         EmptyCase{"bytesAtAnOddOffset", 2, 1, 1},
                                         EmptyCase{"words", 3, 1, 0},
                                         EmptyCase{"doubleWords", 4, 1, 0},
                                         EmptyCase{"globalWords", 3, 4, 0},
                                         EmptyCase{"globalBits", 1, 4, 0}),
                       ::testing::Values(6, 7), ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == 6 ? "Read" : "Write") +
               (std::get<2>(info.param) ? "Blocking" : "Parked");
    });

// Answers that do not answer the request sent end with the wrong-answer status and
// store nothing. The request data is 0x0101 for each word.
struct MismatchCase {
    const char* name;
    uint16_t command, type, count;
    Bytes answer;
    uint16_t status, detail;
};

void PrintTo(const MismatchCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "command", c.command, "type", c.type, "count", c.count,
                        "answer", c.answer, "status", c.status, "detail", c.detail);
}

class MismatchedAnswerTest : public RefusalTest,
                             public ::testing::WithParamInterface<std::tuple<MismatchCase, bool>> {
};

TEST_P(MismatchedAnswerTest, EndsWithItsStatusAndStoresNothing) {
    const auto& [c, blocking] = GetParam();
    Script(q_, Answering(c.answer));
    size_t stores = Stores();
    bloc_appli b = Run(Request(c.command, c.type, 1, q_.frame, 0, 0, c.count, blocking));
    if (!blocking) {
        Tick();
        // The outcome of the exchange is reported by the equipment's next request.
        b = Run(Request(c.command, c.type, 1, q_.frame, 0, 0, c.count, false));
    }
    EXPECT_EQ(BlockU16(b, bloc::kStatus), c.status);
    if (c.status == 46) {
        EXPECT_EQ(BlockU16(b, bloc::kDetail), c.detail);
    }
    EXPECT_EQ(Stores(), stores + (c.status == 0 && c.command == 6 ? 1u : 0u));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MismatchedAnswerTest,
    ::testing::Combine(
        ::testing::Values(
            MismatchCase{"singleWriteEchoed", 7, 3, 1, {5, 6, 0, 100, 1, 1}, 0, 0},
            MismatchCase{"singleWriteOtherValue", 7, 3, 1, {5, 6, 0, 100, 1, 2}, 35, 0},
            MismatchCase{"singleWriteOtherAddress", 7, 3, 1, {5, 6, 0, 101, 1, 1}, 36, 0},
            MismatchCase{"coilWriteOtherValue", 7, 1, 1, {5, 5, 0, 100, 0, 0}, 35, 0},
            MismatchCase{"multipleWriteEchoed", 7, 3, 2, {5, 16, 0, 100, 0, 2}, 0, 0},
            MismatchCase{"multipleWriteAnsweredAsSingle", 7, 3, 2, {5, 6, 0, 100, 0, 2}, 37, 0},
            MismatchCase{"multipleWriteOtherQuantity", 7, 3, 2, {5, 16, 0, 100, 0, 3}, 35, 0},
            MismatchCase{"writeExceptionOfItsFunction", 7, 3, 2, {5, 0x90, 2}, 46, 0x1002},
            MismatchCase{"writeExceptionOfAnotherFunction", 7, 3, 2, {5, 0x86, 2}, 37, 0},
            MismatchCase{"readExceptionOfAnotherFunction", 6, 3, 1, {5, 0x84, 2}, 37, 0},
            MismatchCase{"readAnsweredByAnotherFunction", 6, 3, 1, {5, 4, 2, 0, 7}, 37, 0},
            MismatchCase{"readAnswered", 6, 3, 1, {5, 3, 2, 0, 7}, 0, 0}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "Blocking" : "Parked");
    });

// Tick blocks carrying what a tick never carries (a data type, a count, a frame, an
// equipment, a sub-command): the parked read is served as ever and its values are
// stored whole, never more than the driver's buffer.
struct TickCase {
    const char* name;
    uint16_t type, count, sub;
    bool parkedFrame;
    int eqtShift;
};

void PrintTo(const TickCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "type", c.type, "count", c.count, "sub", c.sub,
                        "parkedFrame", c.parkedFrame, "eqtShift", c.eqtShift);
}

class ForgedTickTest : public RefusalTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(ForgedTickTest, ServesTheParkedReadWithinTheBuffer) {
    const TickCase& c = GetParam();
    Script(q_, Answering(WordAnswer(5, {0x1234, 0x5678})));
    Run(Request(6, 3, 1, q_.frame, 0, 0, 2, false));
    bloc_appli tick = tables_.Block(2, static_cast<uint16_t>(q_.eqt + c.eqtShift),
                                    c.parkedFrame ? q_.frame : static_cast<uint16_t>(0xFFFF));
    SetBlockU16(tick, bloc::kDataType, c.type);
    SetBlockU16(tick, bloc::kCount, c.count);
    SetBlockU16(tick, bloc::kSub, c.sub);
    tick = Run(tick);
    EXPECT_EQ(BlockU16(tick, bloc::kStatus), 255);
    auto stores = CallsNamed("MxPutFrameData");
    ASSERT_FALSE(stores.empty());
    EXPECT_LE(stores.back().data.size(), 256u);
    EXPECT_EQ(Head(FrameData(q_.frame, 0), 4), (Bytes{0x34, 0x12, 0x78, 0x56}));
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, ForgedTickTest,
    ::testing::Values(TickCase{"doubleWordsOfTheParkedFrame", 4, 2001, 1, true, 0},
                      TickCase{"largestCountOfTheParkedFrame", 5, 0xFFFF, 6, true, 0},
                      TickCase{"bytesOfAnotherFrame", 2, 0xFFFF, 1, false, 0},
                      TickCase{"bitsOffTheEquipmentRecord", 1, 0xFFFF, 15, true, 3},
                      TickCase{"textSubCommand", 3, 4000, 5, true, 0},
                      TickCase{"blocSubCommand", 3, 500, 20, true, 56}),
    [](const auto& info) { return std::string(info.param.name); });

// A card error the driver does not know fails a blocking request with the card's
// code as its detail; the frame keeps its value.
TEST_F(RefusalTest, AnUnknownCardErrorFailsABlockingRequest) {
    StationScript s;
    s.behaviour = Behaviour::Error;
    s.code = 77;
    Script(q_, s);
    size_t stores = Stores();
    for (uint16_t command : {6, 7}) {
        bloc_appli b = Run(Request(command, 3, 1, q_.frame, 0, 0, 1, true));
        EXPECT_EQ(BlockU16(b, bloc::kStatus), 46) << command;
        EXPECT_EQ(BlockU16(b, bloc::kDetail), 77) << command;
    }
    EXPECT_EQ(Stores(), stores);
    EXPECT_EQ(TraceCount("gestion_erreur erreur inconnue 77"), 2);
}

// Card codes that are the driver's own answer-check statuses, carry the bit of a
// station's exception, or read in 16 bits as an outcome of the driver's (255, no
// exchange; 0 for 65536) are still the card's: a blocking request, and a parked one
// through its equipment's next request, fails with 46 and the code as its detail
// (in 16 bits), traced, and the frame keeps its value.
class CardCodeTest : public RefusalTest,
                     public ::testing::WithParamInterface<std::tuple<int32_t, uint16_t, bool>> {};

TEST_P(CardCodeTest, FailsWithTheCodeAsItsDetail) {
    const auto& [code, command, blocking] = GetParam();
    StationScript s;
    s.behaviour = Behaviour::Error;
    s.code = code;
    Script(q_, s);
    size_t stores = Stores();
    bloc_appli b = Run(Request(command, 3, 1, q_.frame, 100, 0, 1, blocking));
    if (!blocking) {
        EXPECT_EQ(Eqt(q_).U16(eqt::kFlags) & 1, 1); // parked
        EXPECT_EQ(BlockU16(Tick(), bloc::kStatus), 255);
        EXPECT_EQ(Eqt(q_).U16(eqt::kFlags) & 1, 0);
        // The outcome of the exchange is reported by the equipment's next request.
        b = Run(Request(command, 3, 1, q_.frame, 100, 0, 1, false));
    }
    EXPECT_EQ(BlockU16(b, bloc::kStatus), 46);
    EXPECT_EQ(BlockI16(b, bloc::kDetail), static_cast<int16_t>(code));
    EXPECT_EQ(Stores(), stores);
    EXPECT_EQ(TraceCount("gestion_erreur erreur inconnue " + std::to_string(code)), 1);
}

INSTANTIATE_TEST_SUITE_P(Codes, CardCodeTest,
                         ::testing::Combine(::testing::Values(35, 36, 37, 38, 39, 4097, 4098, 32767,
                                                              -1, 255, 65536),
                                            ::testing::Values(6, 7), ::testing::Bool()),
                         [](const auto& info) {
                             int32_t code = std::get<0>(info.param);
                             return (code < 0 ? "minus" + std::to_string(-code)
                                              : std::to_string(code)) +
                                    (std::get<1>(info.param) == 6 ? "Read" : "Write") +
                                    (std::get<2>(info.param) ? "Blocking" : "Parked");
                         });

// After a parked exchange ended with a card's code, the mark of that code goes with
// the outcome: an equipment stop and a route switch by parameter text clear both, so
// that the next request reports what the reset left (status 0, not a failure with a
// detail of 0); a route switch for want of a listener keeps the outcome, and with it
// the mark.
enum class Reset { EquipmentStop, MainToRelief, ReliefToMain, NoListener };

struct MarkCase {
    const char* name;
    Reset reset;
    int32_t code;
};

void PrintTo(const MarkCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "reset", static_cast<int>(c.reset), "code", c.code);
}

class CardMarkTest : public RefusalTest, public ::testing::WithParamInterface<MarkCase> {
protected:
    bloc_appli Text(const std::string& text) {
        SetFrameData(q_.frame, 0, Bytes(text.begin(), text.end()));
        return Run(Request(7, 2, 5, q_.frame, 0, 0, static_cast<uint16_t>(text.size()), true));
    }
};

TEST_P(CardMarkTest, GoesWithTheOutcome) {
    const MarkCase& c = GetParam();
    // A relief route, so that a route switch closes the path and resets the state.
    Eqt(q_).SetBytes(eqt::kReliefRoute, {6, 0, 0, 0, 0}).SetU8(eqt::kReliefAdapter, 1);
    Restart();
    StationScript error;
    error.behaviour = Behaviour::Error;
    error.code = c.code;
    Script(q_, error);
    Run(Request(6, 3, 1, q_.frame, 100, 0, 1, false));
    Tick();
    ASSERT_EQ(Eqt(q_).U16(eqt::kAspecifiq), static_cast<uint16_t>(c.code));
    bool kept = false;
    switch (c.reset) {
    case Reset::EquipmentStop:
        EXPECT_EQ(BlockU16(Run(tables_.Block(5, q_.eqt)), bloc::kStatus), 0);
        break;
    case Reset::MainToRelief:
        EXPECT_EQ(BlockU16(Text("MAIN_TO_RELIEF"), bloc::kStatus), 0);
        break;
    case Reset::ReliefToMain:
        EXPECT_EQ(BlockU16(Text("RELIEF_TO_MAIN"), bloc::kStatus), 0);
        break;
    case Reset::NoListener:
        Script(q_, Answering({}, Behaviour::NoListener));
        EXPECT_EQ(BlockU16(Run(Request(6, 3, 1, q_.frame, 100, 0, 1, true)), bloc::kDetail), 18);
        kept = true;
        break;
    }
    Script(q_, Answering(WordAnswer(5, {7})));
    bloc_appli next = Run(Request(6, 3, 1, q_.frame, 100, 0, 1, false));
    if (kept) {
        EXPECT_EQ(BlockU16(next, bloc::kStatus), 46);
        EXPECT_EQ(BlockI16(next, bloc::kDetail), static_cast<int16_t>(c.code));
    } else {
        EXPECT_EQ(Eqt(q_).U16(eqt::kAspecifiq), 0);
        EXPECT_EQ(BlockU16(next, bloc::kStatus), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Resets, CardMarkTest,
                         ::testing::Values(MarkCase{"equipmentStop", Reset::EquipmentStop, 77},
                                           MarkCase{"equipmentStopAfter255", Reset::EquipmentStop,
                                                    255},
                                           MarkCase{"mainToRelief", Reset::MainToRelief, 77},
                                           MarkCase{"reliefToMain", Reset::ReliefToMain, 255},
                                           MarkCase{"noListenerKeepsIt", Reset::NoListener, 77},
                                           MarkCase{"noListenerKeeps255", Reset::NoListener, 255}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace mbptest
