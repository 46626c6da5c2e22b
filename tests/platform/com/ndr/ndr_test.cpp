/*
 * Pins the NDR wire format byte by byte and checks that damaged input is refused with the right
 * code. The golden tests compare NdrWriter output as hex text, the round trip feeds it to
 * NdrReader, and the fault table gives the reader hand-written bytes. A reader keeps its first
 * failure, so the tests read first and look at Ok or Error afterwards. Live counts are compared
 * with zero, so strings left over by an earlier test in the same process would show up here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/ndr.h"
#include "platform/com/testing.h"
#include "platform/com/variant.h"
#include "tests/case_names.h"

using namespace com;

namespace {

std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            text += ' ';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// Inverse of Hex. It steps three characters at a time, two digits and a space, so the input must
// have exactly one separator between bytes.
std::vector<uint8_t> Bytes(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 3)
        out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The worked examples of ndr.md.
TEST(NdrGolden, WideString) {
    NdrWriter w;
    // Three counts precede the text: maximum 3, offset 0 and actual 3. The terminator is counted,
    // so "AB" has three units.
    w.WideString(u"AB");
    EXPECT_EQ(Hex(w.Bytes()), "03 00 00 00 00 00 00 00 03 00 00 00 41 00 42 00 00 00");
}

TEST(NdrGolden, NullUniquePointerAndAlignment) {
    NdrWriter w;
    w.U8(7);
    // Pointers are aligned to four bytes, hence three zero bytes after the 7. A null pointer is
    // written as 0 and the first non-null one as 0x00020000. The enum takes two bytes and needs no
    // padding.
    w.Pointer(false);
    w.Pointer(true);
    w.Enum16(2);
    EXPECT_EQ(Hex(w.Bytes()), "07 00 00 00 00 00 00 00 00 00 02 00 02 00");
}

TEST(NdrGolden, ConformantArrayOfLongs) {
    NdrWriter w;
    w.U32(2); // conformance
    w.I32(-1);
    w.I32(0x01020304);
    EXPECT_EQ(Hex(w.Bytes()), "02 00 00 00 ff ff ff ff 04 03 02 01");
}

TEST(NdrGolden, VariantHoldingABstr) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(u"Hi");
    NdrWriter w;
    ASSERT_EQ(w.Variant(v), S_OK);
    // Eight bytes that start with the type 8 come first, then the pointer, the maximum and the
    // length, both 2, and the characters. Unlike a wide string, a BSTR travels without terminator.
    EXPECT_EQ(Hex(w.Bytes()), "08 00 00 00 00 00 00 00 00 00 02 00 02 00 00 00 02 00 00 00 "
                              "48 00 69 00");
    VariantClear(&v);
}

// Values of the subset travel and come back equal; BSTRs and arrays are new
// allocations of the receiving side.
TEST(NdrVariant, RoundTripOfTheSubset) {
    // values[0] is left as VT_EMPTY, so the empty type is covered too.
    std::vector<VARIANT> values(7);
    for (VARIANT& v : values)
        VariantInit(&v);
    values[1].vt = VT_I4;
    values[1].lVal = -5;
    values[2].vt = VT_R8;
    values[2].dblVal = 2.5;
    values[3].vt = VT_BOOL;
    values[3].boolVal = VARIANT_TRUE;
    values[4].vt = VT_BSTR;
    values[4].bstrVal = SysAllocString(u"texte \u00e9");
    values[5].vt = VT_BSTR; // a null BSTR
    const uint8_t octets[] = {1, 2, 3};
    ASSERT_TRUE(VariantSetOctets(&values[6], octets, 3));
    NdrWriter w;
    w.U8(1); // so that the 8-byte values need padding
    for (const VARIANT& v : values)
        ASSERT_EQ(w.Variant(v), S_OK);

    NdrReader r(w.Bytes().data(), w.Bytes().size());
    EXPECT_EQ(r.U8(), 1);
    for (const VARIANT& expected : values) {
        VARIANT got;
        VariantInit(&got);
        r.Variant(&got);
        ASSERT_TRUE(r.Ok());
        EXPECT_EQ(got.vt, expected.vt);
        if (expected.vt == VT_BSTR) {
            // A null BSTR must arrive as null and not as an empty string.
            EXPECT_EQ(got.bstrVal == nullptr, expected.bstrVal == nullptr);
            if (expected.bstrVal) {
                EXPECT_EQ(BstrToU16(got.bstrVal), BstrToU16(expected.bstrVal));
            }
        } else if (expected.vt == (VT_ARRAY | VT_UI1)) {
            EXPECT_EQ(SafeArrayElementCount(got.parray), 3u);
        } else {
            // Compares the whole 64-bit payload. VT_I4 and VT_BOOL fill only part of it, so the
            // unused bytes must match as well.
            EXPECT_EQ(got.ullVal, expected.ullVal);
        }
        VariantClear(&got);
    }
    // Leftover bytes would mean that writer and reader disagree about size or padding.
    EXPECT_TRUE(r.AtEnd());
    for (VARIANT& v : values)
        VariantClear(&v);
    EXPECT_EQ(com::testing::LiveBstrs(), 0);
}

TEST(NdrVariant, TypesOutsideTheSubsetAreRefused) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UNKNOWN;
    NdrWriter w;
    // The type alone leads to the refusal, and it comes before a byte is written, so the output
    // holds no half VARIANT.
    EXPECT_EQ(w.Variant(v), DISP_E_BADVARTYPE);
    EXPECT_TRUE(w.Bytes().empty());
}

// The name becomes part of the test name, so it has to be unique and made of letters, digits or
// underscores. The hex text may start with "v " to choose the VARIANT reader.
struct BadInput {
    const char* name;
    const char* hex;
    HRESULT expected;
};

void PrintTo(const BadInput& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "hex", c.hex, "expected", c.expected);
}

class NdrReaderFaults : public ::testing::TestWithParam<BadInput> {};

// Each input is read as a wide string, or as a VARIANT when it starts "v".
TEST_P(NdrReaderFaults, FailWithTheirCodeAndAllocateNothing) {
    const BadInput& input = GetParam();
    std::string hex = input.hex;
    bool variant = hex[0] == 'v';
    // Skips the "v" and the space after it, so that Bytes starts on a digit pair.
    std::vector<uint8_t> bytes = Bytes(variant ? hex.substr(2) : hex);
    NdrReader r(bytes.data(), bytes.size());
    if (variant) {
        VARIANT v;
        VariantInit(&v);
        r.Variant(&v);
        // A failed read leaves the VARIANT empty, so there is nothing for the caller to clear.
        EXPECT_EQ(v.vt, VT_EMPTY);
    } else {
        EXPECT_TRUE(r.WideString().empty());
    }
    EXPECT_EQ(r.Error(), input.expected);
    EXPECT_EQ(com::testing::LiveBstrs(), 0);
    EXPECT_EQ(com::testing::LiveTaskMemBlocks(), 0);
}

// Counts that contradict each other or the bytes left give RPC_S_INVALID_BOUND: ActualAboveMaximum
// has maximum 1 and actual 2, and HugeCountShortBody claims 0xFFFFFFFF units with two bytes left.
// A missing or early terminator, input that ends inside the counts and an unsupported VARIANT type
// give RPC_X_BAD_STUB_DATA. Type 0x2011 is VT_ARRAY | VT_UI1, followed by pointer, lower bound,
// count and octets.
INSTANTIATE_TEST_SUITE_P(
    Cases, NdrReaderFaults,
    ::testing::Values(
        BadInput{"NoTerminator", "02 00 00 00 00 00 00 00 02 00 00 00 41 00 42 00",
                 RPC_X_BAD_STUB_DATA},
        BadInput{"EarlyTerminator", "03 00 00 00 00 00 00 00 03 00 00 00 41 00 00 00 00 00",
                 RPC_X_BAD_STUB_DATA},
        BadInput{"ActualAboveMaximum", "01 00 00 00 00 00 00 00 02 00 00 00 41 00 00 00",
                 RPC_S_INVALID_BOUND},
        BadInput{"NonZeroOffset", "02 00 00 00 01 00 00 00 01 00 00 00 00 00", RPC_S_INVALID_BOUND},
        BadInput{"EmptyCount", "00 00 00 00 00 00 00 00 00 00 00 00", RPC_S_INVALID_BOUND},
        BadInput{"HugeCountShortBody", "ff ff ff ff 00 00 00 00 ff ff ff ff 41 00",
                 RPC_S_INVALID_BOUND},
        BadInput{"Truncated", "03 00 00 00 00 00", RPC_X_BAD_STUB_DATA},
        BadInput{"UnknownVariantType", "v 0d 00 00 00 00 00 00 00", RPC_X_BAD_STUB_DATA},
        BadInput{"ByRefVariant", "v 03 40 00 00 00 00 00 00 00 00 00 00", RPC_X_BAD_STUB_DATA},
        BadInput{"BstrLengthAboveMaximum",
                 "v 08 00 00 00 00 00 00 00 00 00 02 00 01 00 00 00 02 00 00 00 41 00 42 00",
                 RPC_S_INVALID_BOUND},
        BadInput{"BstrHugeLength",
                 "v 08 00 00 00 00 00 00 00 00 00 02 00 ff ff ff ff ff ff ff ff 41 00",
                 RPC_S_INVALID_BOUND},
        BadInput{"OctetsShortBody",
                 "v 11 20 00 00 00 00 00 00 00 00 02 00 00 00 00 00 05 00 00 00 01 02",
                 RPC_S_INVALID_BOUND},
        // Lower bound 0x7FFFFFFF with two bytes: the upper bound is beyond 32 bits.
        BadInput{"OctetsUpperBoundOverflows",
                 "v 11 20 00 00 00 00 00 00 00 00 02 00 ff ff ff 7f 02 00 00 00 01 02",
                 RPC_S_INVALID_BOUND}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return info.param.name; });

TEST(NdrReader, Enum16OutOfRangeAndCountsAgainstTheBody) {
    const uint8_t bytes[] = {3, 0, 0, 0};
    NdrReader r(bytes, sizeof bytes);
    // The value read is 3, outside the range 1 to 2, so the caller gets 0 and the error is set.
    EXPECT_EQ(r.Enum16(1, 2), 0);
    EXPECT_EQ(r.Error(), RPC_X_ENUM_VALUE_OUT_OF_RANGE);

    NdrReader counts(bytes, sizeof bytes);
    // One element of four bytes just fits the four bytes of the body.
    EXPECT_TRUE(counts.CheckCount(1, 4));
    EXPECT_FALSE(counts.CheckCount(0xFFFFFFFFu, 4));
    EXPECT_EQ(counts.Error(), RPC_S_INVALID_BOUND);
    // The body would read as 3, so the zero comes from the earlier failure.
    EXPECT_EQ(counts.U32(), 0u); // reads after a failure give zeros
}

} // namespace
