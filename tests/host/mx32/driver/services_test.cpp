// The manager's services as the drivers see them: the address space, text fields,
// double words, waits on the manual clock and the record of calls.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/mx32/testing.h"
#include "tests/case_names.h"

namespace {

using namespace mx32;
using namespace mx32::testing;

class Mx32Test : public ::testing::Test {
protected:
    Harness harness_;
};

TEST_F(Mx32Test, TablesStayInsideOneWindow) {
    EXPECT_EQ(AllocateTable(kWindow), kArenaBase);
    EXPECT_EQ(AllocateTable(0x100, kWindow - 0x100), kArenaBase + 2 * kWindow - 0x100);
    // One byte too many crosses the window's end.
    EXPECT_EQ(AllocateTable(0x101, kWindow - 0x100), 0u);
    EXPECT_EQ(AllocateTable(kWindow + 1), 0u);
    EXPECT_EQ(AllocateTable(0), 0u);
}

TEST_F(Mx32Test, AddressSpaceIsUsedUpWindowByWindow) {
    for (uint32_t i = 0; i < kArenaWindows; ++i) {
        ASSERT_NE(AllocateTable(16), 0u);
    }
    EXPECT_EQ(AllocateTable(16), 0u);
}

struct RangeCase {
    uint32_t address;
    uint32_t length;
    bool valid;
};

void PrintTo(const RangeCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "address", c.address, "length", c.length, "valid", c.valid);
}

class AddressRangeTest : public Mx32Test, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(AddressRangeTest, IsGivenOnlyInsideTheSpaceAndOneWindow) {
    EXPECT_EQ(MxAddressToPointer(GetParam().address, GetParam().length) != nullptr,
              GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, AddressRangeTest,
    ::testing::Values(RangeCase{0, 1, false}, RangeCase{kArenaBase - 1, 1, false},
                      RangeCase{kArenaBase, 1, true}, RangeCase{kArenaBase, kWindow, true},
                      RangeCase{kArenaBase, kWindow + 1, false},
                      RangeCase{kArenaBase + kWindow - 56, 56, true},
                      RangeCase{kArenaBase + kWindow - 55, 56, false},
                      RangeCase{kArenaBase + kArenaWindows * kWindow - 1, 1, true},
                      RangeCase{kArenaBase + kArenaWindows * kWindow, 1, false},
                      RangeCase{0xFFFFFFF0u, 0x20, false}, RangeCase{kArenaBase, 0, false}),
    [](const auto& info) {
        const auto& c = info.param;
        return qxtest::CaseName(c.address, c.length, c.valid);
    });

TEST_F(Mx32Test, FieldsAreCommaSeparatedAndBounded) {
    char out[8];
    EXPECT_EQ(MxGetFieldString("DISPATCH_GLOBAL_DATA,ON", 2, 5, out, 0), 2);
    EXPECT_STREQ(out, "ON");
    EXPECT_EQ(MxGetFieldString("ABCDEFGHIJ", 1, 4, out, 0), 4);
    EXPECT_STREQ(out, "ABCD");
    EXPECT_EQ(MxGetFieldString("A,B", 3, 5, out, 0), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(MxGetFieldString(",x", 1, 5, out, 0), 0);
    EXPECT_EQ(MxGetFieldInt("12,-7,z", 2), -7);
    EXPECT_EQ(MxGetFieldInt("12", 4), 0);
}

TEST_F(Mx32Test, DoubleWordsHaveTheirWordsExchanged) {
    // 0x12345678 as a station sends it: high word first, each word low byte first.
    uint8_t data[8] = {0x34, 0x12, 0x78, 0x56, 0x02, 0x00, 0x01, 0x00};
    MxConvertDoubleWords(data, 2);
    EXPECT_EQ(GetU32(data), 0x12345678u);
    EXPECT_EQ(GetU32(data + 4), 0x00020001u);
}

TEST_F(Mx32Test, WaitAdvancesTheClockAndFollowsItsScript) {
    bloc_appli b{};
    uint32_t t0 = plat::GetTickCount();
    ScriptResults("MxWaitRequest", {1, 0});
    EXPECT_EQ(MxWaitRequest(&b, 50), 1);
    EXPECT_EQ(MxWaitRequest(&b, 50), 0);
    EXPECT_EQ(MxWaitRequest(&b, 50), 1);
    EXPECT_EQ(plat::GetTickCount() - t0, 150u);
    SetWaitAdvancesClock(false);
    MxWaitRequest(&b, 50);
    EXPECT_EQ(plat::GetTickCount() - t0, 150u);
    plat::Sleep(50);
    EXPECT_EQ(plat::GetTickCount() - t0, 200u);
    EXPECT_EQ(JournalLine(Calls().back()), "mx32 Sleep 50");
}

// Frame data is the frame's image: the offset word places the words exchanged, and
// a store leaves the frame's other words as they were.
TEST_F(Mx32Test, FrameDataIsPlacedAtTheOffsetWordAndKeepsTheOtherWords) {
    bloc_appli b{};
    PutU16(b.bytes + bloc::kDataType, 3);
    PutU16(b.bytes + bloc::kCount, 2);
    SetFrameData(0x120, 0, {0xA0, 0xA1, 0xB0, 0xB1, 0xC0, 0xC1, 0xD0, 0xD1, 0xE0, 0xE1});
    uint8_t in[4] = {1, 2, 3, 4};
    EXPECT_EQ(MxPutFrameData(&b, in, 0x120, 2), 1);
    EXPECT_EQ(FrameData(0x120, 0),
              (std::vector<uint8_t>{0xA0, 0xA1, 0xB0, 0xB1, 1, 2, 3, 4, 0xE0, 0xE1}));
    EXPECT_EQ(FrameData(0x120, 3), (std::vector<uint8_t>{3, 4, 0xE0, 0xE1}));
    EXPECT_EQ(FrameData(0x121, 0), (std::vector<uint8_t>{})); // another frame
    uint8_t out[4] = {};
    EXPECT_EQ(MxGetFrameData(&b, out, 0x120, 2), 1);
    EXPECT_EQ(std::memcmp(in, out, 4), 0);
    EXPECT_EQ(MxGetFrameData(&b, out, 0x120, 1), 1);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0xB0, 0xB1, 1, 2}));
    // Past the image's end: the words beyond it are given as zeros, and a store there
    // makes the image longer, with zeros between.
    EXPECT_EQ(MxGetFrameData(&b, out, 0x120, 4), 1);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0xE0, 0xE1, 0, 0}));
    EXPECT_EQ(MxPutFrameData(&b, in, 0x120, 6), 1);
    EXPECT_EQ(FrameData(0x120, 4), (std::vector<uint8_t>{0xE0, 0xE1, 0, 0, 1, 2, 3, 4}));
    // Bits 36 to 43 of the frame (bits 4 to 11 of word 2), whatever the offset word.
    uint8_t bits[2] = {};
    EXPECT_EQ(MxGetFrameBits(&b, bits, 0x120, 8, 36, 5), 1);
    EXPECT_EQ(bits[0], 0x20);
    // A refused store changes nothing.
    ScriptResults("MxPutFrameData", {0});
    uint8_t other[4] = {9, 9, 9, 9};
    EXPECT_EQ(MxPutFrameData(&b, other, 0x120, 0), 0);
    EXPECT_EQ(FrameData(0x120, 0).at(0), 0xA0);
}

// The answer of a parked exchange comes with the block of another request: it is
// sized by its frame, not cut to that request.
TEST_F(Mx32Test, FrameDataOfAnotherFrameThanTheBlocksIsSizedByTheFrame) {
    Tables tables;
    uint16_t e = tables.AddEqt(0);
    uint16_t parked = tables.AddFrame(e, 0, 100, tables.AddDef(2, 10));
    uint16_t current = tables.AddFrame(e, 0, 200, tables.AddDef(2, 1));
    bloc_appli b = tables.Block(6, e, current);
    PutU16(b.bytes + bloc::kDataType, 3);
    PutU16(b.bytes + bloc::kCount, 1);
    uint8_t values[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    EXPECT_EQ(MxPutFrameData(&b, values, parked, 0), 1);
    EXPECT_EQ(FrameData(parked, 0).size(), 20u);
    EXPECT_EQ(MxPutFrameData(&b, values, current, 0), 1);
    EXPECT_EQ(FrameData(current, 0).size(), 2u);
}

// The manager holds the block of a read that the driver parked: the answer that a
// tick or another frame's request hands over for that frame and offset word is sized
// by it, so the frame's words after the read keep their values; the frame's own
// request is sized by its own block, and once the exchange has ended the frame sizes
// the data again.
TEST_F(Mx32Test, FrameDataOfAParkedReadIsSizedByItsBlock) {
    Tables tables;
    uint16_t e = tables.AddEqt(0);
    uint16_t frame = tables.AddFrame(e, 0, 100, tables.AddDef(2, 4));
    uint16_t other = tables.AddFrame(e, 0, 200, tables.AddDef(2, 1));
    const std::vector<uint8_t> image = {0xA0, 0xA1, 0xB0, 0xB1, 0xC0, 0xC1, 0xD0, 0xD1};
    bloc_appli parked = tables.Block(6, e, frame);
    PutU16(parked.bytes + bloc::kDataType, 3);
    PutU16(parked.bytes + bloc::kCount, 1);
    PutU16(parked.bytes + bloc::kOffsetWord, 1);
    SetPendingRead(parked);
    bloc_appli tick = tables.Block(2);
    bloc_appli another = tables.Block(6, e, other);
    PutU16(another.bytes + bloc::kDataType, 3);
    PutU16(another.bytes + bloc::kCount, 1);
    bloc_appli own = parked;
    PutU16(own.bytes + bloc::kCount, 2);
    const uint8_t values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Store {
        bloc_appli* block;
        uint16_t offsetWord;
        std::vector<uint8_t> after;
    };
    const Store stores[] = {
        {&tick, 1, {0xA0, 0xA1, 1, 2, 0xC0, 0xC1, 0xD0, 0xD1}},
        {&another, 1, {0xA0, 0xA1, 1, 2, 0xC0, 0xC1, 0xD0, 0xD1}},
        {&own, 1, {0xA0, 0xA1, 1, 2, 3, 4, 0xD0, 0xD1}},
        // At another offset word the parked read does not size the data: the frame does.
        {&tick, 2, {0xA0, 0xA1, 0xB0, 0xB1, 1, 2, 3, 4}},
    };
    for (const Store& st : stores) {
        SetFrameData(frame, 0, image);
        EXPECT_EQ(MxPutFrameData(st.block, values, frame, st.offsetWord), 1);
        EXPECT_EQ(FrameData(frame, 0), st.after)
            << "command " << BlockU16(*st.block, bloc::kCommand) << " offset word "
            << st.offsetWord;
    }
    EndPendingRead(frame);
    SetFrameData(frame, 0, image);
    EXPECT_EQ(MxPutFrameData(&tick, values, frame, 1), 1);
    EXPECT_EQ(FrameData(frame, 0), (std::vector<uint8_t>{0xA0, 0xA1, 1, 2, 3, 4, 5, 6}));
}

// A read's values replace its own items in the frame's image, as the manager stores
// them: the bits of a coil or input read from the bit of its offset (the frame's bits
// beside them keep their values), the bytes of a byte read from the byte of its
// offset, words from the offset word. The same holds for a parked read's values handed
// over with a tick.
struct PlacementCase {
    const char* name;
    uint16_t type;
    int16_t sub;
    uint16_t offset, count, offsetWord;
    std::vector<uint8_t> values;
    bool parked;
    std::vector<uint8_t> after;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "type", c.type, "sub", c.sub, "offset", c.offset,
                        "count", c.count, "offsetWord", c.offsetWord, "parked", c.parked);
}

class PlacementTest : public Mx32Test, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, AReadReplacesItsOwnItems) {
    const PlacementCase& c = GetParam();
    Tables tables;
    uint16_t e = tables.AddEqt(0);
    uint16_t frame = tables.AddFrame(e, 0, 100, tables.AddDef(c.type == 1 ? 0 : 2, 2));
    bloc_appli b = tables.Block(6, e, frame);
    PutU16(b.bytes + bloc::kDataType, c.type);
    PutU16(b.bytes + bloc::kSub, static_cast<uint16_t>(c.sub));
    PutU16(b.bytes + bloc::kOffset, c.offset);
    PutU16(b.bytes + bloc::kCount, c.count);
    PutU16(b.bytes + bloc::kOffsetWord, c.offsetWord);
    bloc_appli tick = tables.Block(2);
    if (c.parked) {
        SetPendingRead(b);
    }
    SetFrameData(frame, 0, {0xFF, 0xFF, 0xFF, 0xFF});
    std::vector<uint8_t> values = c.values;
    values.resize(256, 0);
    EXPECT_EQ(MxPutFrameData(c.parked ? &tick : &b, values.data(), frame, c.offsetWord), 1);
    EXPECT_EQ(FrameData(frame, 0), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, PlacementTest,
    ::testing::Values(
        PlacementCase{"firstCoils", 1, 1, 0, 4, 0, {0x05}, false, {0xF5, 0xFF, 0xFF, 0xFF}},
        PlacementCase{"coilsInsideAByte", 1, 1, 3, 4, 0, {0x00}, false, {0x87, 0xFF, 0xFF, 0xFF}},
        PlacementCase{"coilsAcrossBytes", 1, 1, 6, 4, 0, {0x00}, false, {0x3F, 0xFC, 0xFF, 0xFF}},
        PlacementCase{
            "coilsOfTheSecondWord", 1, 2, 18, 4, 1, {0x0A}, false, {0xFF, 0xFF, 0xEB, 0xFF}},
        PlacementCase{"parkedCoils", 1, 1, 3, 4, 0, {0x00}, true, {0x87, 0xFF, 0xFF, 0xFF}},
        PlacementCase{"byteAtAnOddOffset", 2, 1, 3, 1, 1, {0x77}, false, {0xFF, 0xFF, 0xFF, 0x77}},
        PlacementCase{"byteAtAnEvenOffset", 2, 1, 2, 1, 1, {0x77}, false, {0xFF, 0xFF, 0x77, 0xFF}},
        PlacementCase{
            "bytesAcrossWords", 2, 1, 1, 2, 0, {0x11, 0x22}, false, {0xFF, 0x11, 0x22, 0xFF}},
        PlacementCase{"parkedByte", 2, 1, 3, 1, 1, {0x77}, true, {0xFF, 0xFF, 0xFF, 0x77}},
        PlacementCase{"aWord", 3, 1, 1, 1, 1, {0x01, 0x02}, false, {0xFF, 0xFF, 0x01, 0x02}},
        // Bits inside registers come as whole registers, stored as words.
        PlacementCase{"bitsInRegisters", 1, 15, 3, 4, 0, {0x08}, false, {0x08, 0xFF, 0xFF, 0xFF}}),
    [](const auto& info) { return std::string(info.param.name); });

// A tick asks for no data: whatever data type, count and frame its block carries,
// the data handed over on it is the frame's, never more than the driver's 256-byte
// buffer.
struct TickCase {
    const char* name;
    uint16_t type, count;
    bool knownFrame;
    size_t size;
};

void PrintTo(const TickCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "type", c.type, "count", c.count, "knownFrame",
                        c.knownFrame, "size", c.size);
}

class TickFrameDataTest : public Mx32Test, public ::testing::WithParamInterface<TickCase> {};

TEST_P(TickFrameDataTest, IsSizedByTheFrameWithinTheDriversBuffer) {
    const TickCase& c = GetParam();
    Tables tables;
    uint16_t e = tables.AddEqt(0);
    uint16_t frame = tables.AddFrame(e, 0, 100, tables.AddDef(2, 10));
    bloc_appli b = tables.Block(2, 0, c.knownFrame ? frame : 0x7777);
    PutU16(b.bytes + bloc::kDataType, c.type);
    PutU16(b.bytes + bloc::kCount, c.count);
    std::vector<uint8_t> values(256, 0x5A); // the driver's buffer, no byte more
    uint16_t to = c.knownFrame ? frame : 0x7777;
    EXPECT_EQ(MxPutFrameData(&b, values.data(), to, 0), 1);
    EXPECT_EQ(FrameData(to, 0).size(), c.size);
    EXPECT_EQ(MxGetFrameData(&b, values.data(), to, 0), 1);
    EXPECT_EQ(CallsNamed("MxGetFrameData").back().data.size(), c.size);
}

INSTANTIATE_TEST_SUITE_P(Ticks, TickFrameDataTest,
                         ::testing::Values(TickCase{"doubleWordsOfAKnownFrame", 4, 2001, true, 20},
                                           TickCase{"wordsOfAKnownFrame", 3, 1, true, 20},
                                           TickCase{"doubleWordsOfAnUnknownFrame", 4, 2001, false,
                                                    256},
                                           TickCase{"bytesOfAnUnknownFrame", 2, 7, false, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Mx32Test, TimestampedValuesCaptureTheStamp) {
    bloc_appli b{};
    PutU16(b.bytes + bloc::kTsActive, 1);
    b.bytes[bloc::kTsYear] = 45;
    uint8_t value[2] = {0x34, 0x12};
    EXPECT_EQ(MxPutTimestampedValue(&b, value, 0x200, 1, 3, 0), 1);
    Call c = CallsNamed("MxPutTimestampedValue").at(0);
    EXPECT_EQ(c.stamp.size(), 10u);
    EXPECT_EQ(c.stamp[0], 1);
    EXPECT_EQ(c.stamp[4], 45);
    EXPECT_EQ(c.data, (std::vector<uint8_t>{0x34, 0x12}));
}

TEST_F(Mx32Test, JournalLinesEscapeTheText) {
    MxTrace(0x10000, 2, "%s", "a\\b\r\n\x96%");
    EXPECT_EQ(JournalLine(Calls().back()), "mx32 MxTrace 65536 2 a\\\\b\\r\\n\\x96%");
    bloc_appli b{};
    MxEndRequest(&b, 46, 128);
    EXPECT_EQ(JournalLine(Calls().back()), "mx32 MxEndRequest 46 128");
    EXPECT_EQ(EndRequestCount(&b), 1);
}

// A line handed over as "%s" and the line is kept as formatting would keep it:
// the same bytes, cut to the manager's 1023 characters, "(null)" for none.
struct TraceLineCase {
    const char* name;
    std::string line;
    std::string kept;
};

void PrintTo(const TraceLineCase& c, std::ostream* os) {
    *os << c.name;
}

class TraceLineTest : public Mx32Test, public ::testing::WithParamInterface<TraceLineCase> {};

TEST_P(TraceLineTest, IsKeptAsFormattingKeepsIt) {
    const std::string& line = GetParam().line;
    MxTrace(0x10000, 8, "%s", line.c_str());
    MxTrace(0x10000, 8, "%s%s", line.c_str(), "");
    auto traces = TracesWithCategory();
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces[0].second, GetParam().kept);
    EXPECT_EQ(traces[1], traces[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TraceLineTest,
    ::testing::Values(TraceLineCase{"Empty", "", ""},
                      TraceLineCase{"PercentsAsTheyStand", "50% %d %s", "50% %d %s"},
                      TraceLineCase{"AtTheRoom", std::string(1023, 'x'), std::string(1023, 'x')},
                      TraceLineCase{"CutToTheRoom", std::string(1500, 'y'),
                                    std::string(1023, 'y')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Mx32Test, TraceOfNoLineKeepsWhatFormattingWrites) {
    const char* volatile none = nullptr;
    MxTrace(0x10000, 8, "%s", none);
    MxTrace(0x10000, 8, "%s%s", none, "");
    auto traces = Traces();
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_FALSE(traces[0].empty());
    EXPECT_EQ(traces[0], traces[1]);
}

// The record keeps each call's text, data and stamp apart and in order, however
// many calls it holds, and starts afresh when emptied.
TEST_F(Mx32Test, RecordKeepsEveryCallsBytesInOrder) {
    bloc_appli b{};
    PutU16(b.bytes + bloc::kDataType, 2);
    for (int round = 0; round < 2; ++round) {
        ClearCalls();
        for (int i = 0; i < 3000; ++i) {
            std::string text(static_cast<size_t>(i % 40), static_cast<char>('a' + i % 26));
            PutU16(b.bytes + bloc::kCount, static_cast<uint16_t>(i % 7));
            PutU16(b.bytes + bloc::kTsActive, static_cast<uint16_t>(i));
            std::vector<uint8_t> data(static_cast<size_t>(i % 7), static_cast<uint8_t>(i));
            MxTrace(0x10000, 2, "%s", text.c_str());
            MxPutRequestData(&b, data.data());
            const uint8_t value[2] = {static_cast<uint8_t>(i), 0x5A};
            MxPutTimestampedValue(&b, value, 0x200, 1, static_cast<uint16_t>(i), 0);
        }
        std::vector<Call> calls = Calls();
        ASSERT_EQ(calls.size(), 9000u);
        for (int i = 0; i < 3000; ++i) {
            const Call& trace = calls[static_cast<size_t>(3 * i)];
            const Call& put = calls[static_cast<size_t>(3 * i + 1)];
            const Call& stamped = calls[static_cast<size_t>(3 * i + 2)];
            ASSERT_EQ(trace.name, "MxTrace");
            EXPECT_EQ(trace.args, (std::vector<int64_t>{0x10000, 2}));
            EXPECT_EQ(trace.text,
                      std::string(static_cast<size_t>(i % 40), static_cast<char>('a' + i % 26)));
            EXPECT_TRUE(trace.data.empty());
            ASSERT_EQ(put.name, "MxPutRequestData");
            EXPECT_EQ(put.block, reinterpret_cast<uintptr_t>(&b));
            EXPECT_EQ(put.data,
                      std::vector<uint8_t>(static_cast<size_t>(i % 7), static_cast<uint8_t>(i)));
            EXPECT_TRUE(put.text.empty());
            ASSERT_EQ(stamped.name, "MxPutTimestampedValue");
            EXPECT_EQ(stamped.args, (std::vector<int64_t>{0x200, 1, i, 0, 1}));
            EXPECT_EQ(stamped.data, (std::vector<uint8_t>{static_cast<uint8_t>(i), 0x5A}));
            ASSERT_EQ(stamped.stamp.size(), 10u);
            EXPECT_EQ(GetU16(stamped.stamp.data()), static_cast<uint16_t>(i));
        }
    }
}

TEST_F(Mx32Test, BaseDirectoryIsTheOneSet) {
    SetBaseDir("/srv/product");
    char dir[1024];
    MxGetBaseDir(dir);
    EXPECT_STREQ(dir, "/srv/product");
}

} // namespace
