/*
 * Checks the conversion between bus octets and host numbers in both directions, and the text built
 * for element writes. Two tables drive most of it: a row names a type, the host limits and the
 * expected result, and RangesOf adds the type's own raw limits, which together set the scaling.
 * Equal host limits switch scaling off. Decoding reports a wrong length by returning no value,
 * encoding reports a refusal by a status with no octets, and EncodeSlot clamps instead of
 * refusing.
 */
#include "knxmanager/typecoding.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>

#include "knxmanager/attribute.h"
#include "knxmanager/valuecoding.h"
#include "tests/case_names.h"

namespace knx {
namespace {

// Goes through the type's text, since the lookup works on text. Taking the raw limits from the
// lookup means that a wrong limit there also shows up in the scaled rows.
Ranges RangesOf(int32_t type, double hostLow, double hostHigh) {
    const ValueTypeInfo info = LookupValueType(ValueTypeText(type), true);
    return {info.rawLow, info.rawHigh, hostLow, hostHigh};
}

// A set bit is expected as -1, the COM form of true, with isBool telling it apart from a number.
// Equal hostLow and hostHigh mean that the raw value passes unscaled.
struct DecodeCase {
    int32_t type;
    std::vector<uint8_t> octets;
    double hostLow, hostHigh;
    double expected;
    bool isBool;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "type", c.type, "octets", c.octets, "hostLow", c.hostLow, "hostHigh",
                        c.hostHigh, "expected", c.expected, "isBool", c.isBool);
}

class DecodeTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTable, GivesTheValue) {
    const DecodeCase& c = GetParam();
    const auto d = DecodeOctets(c.type, c.octets.data(), c.octets.size(),
                                RangesOf(c.type, c.hostLow, c.hostHigh));
    ASSERT_TRUE(d.has_value());
    EXPECT_FALSE(d->invalidFloat);
    EXPECT_EQ(d->isBool, c.isBool);
    EXPECT_NEAR(d->number, c.expected, 1e-6);
}

// B1 looks at the lowest bit only (0x02 is off) and B2 keeps two bits (0x07 gives 3), while N2 and
// R2U6 pass the whole octet. F16 holds a sign, a 4-bit exponent and 11 bits of mantissa in
// hundredths: 0x0C33 is 1075 x 2 x 0.01 = 21.5, and 0x8BCD is (973 - 2048) x 2 x 0.01 = -21.5.
// Signed types scale each side by its own limit: 0xC000 is -16384, half of the raw low, so host
// low -100 gives -50.
INSTANTIATE_TEST_SUITE_P(
    Types, DecodeTable,
    ::testing::Values(DecodeCase{kTypeB1, {0x03}, 0, 0, -1, true},
                      DecodeCase{kTypeB1, {0x02}, 0, 0, 0, true},
                      DecodeCase{kTypeB2, {0x07}, 0, 0, 3, false},
                      DecodeCase{kTypeF16, {0x0C, 0x33}, 0, 0, 21.5, false},
                      DecodeCase{kTypeF16, {0x8B, 0xCD}, 0, 0, -21.5, false},
                      DecodeCase{kTypeF16, {0x87, 0xFF}, 0, 0, -0.01, false},
                      DecodeCase{kTypeF16, {0x80, 0x00}, 0, 0, -20.48, false},
                      DecodeCase{kTypeF16, {0xFF, 0x7F}, 0, 0, -42270.72, false},
                      DecodeCase{kTypeF32, {0x41, 0xAC, 0x00, 0x00}, 0, 0, 21.5, false},
                      DecodeCase{kTypeF32, {0xC0, 0x00, 0x00, 0x00}, 0, 0, -2, false},
                      DecodeCase{kTypeN2, {0xFE}, 0, 0, 254, false},
                      DecodeCase{kTypeN8, {0x81}, 0, 0, 129, false},
                      DecodeCase{kTypeR2U6, {0xC5}, 0, 0, 197, false},
                      DecodeCase{kTypeU8, {0xFF}, 0, 100, 100, false},
                      DecodeCase{kTypeU8, {0x80}, 0, 100, 12800.0 / 255, false},
                      DecodeCase{kTypeU8, {0x80}, 0, 255, 128, false},
                      // Unset (equal) host limits and a zero divisor pass the raw value.
                      DecodeCase{kTypeU8, {0x80}, 0, 0, 128, false},
                      DecodeCase{kTypeU8, {0x80}, 5, 5, 128, false},
                      DecodeCase{kTypeU16, {0x12, 0x34}, 0, 0, 0x1234, false},
                      DecodeCase{kTypeU16, {0xFF, 0xFF}, 0, 1, 1, false},
                      DecodeCase{kTypeU32, {0xFF, 0xFF, 0xFF, 0xFF}, 0, 0, 4294967295.0, false},
                      DecodeCase{kTypeV8, {0x85}, 0, 0, -123, false},
                      DecodeCase{kTypeV8, {0x7F}, 0, 0, 127, false},
                      DecodeCase{kTypeV16, {0x7F, 0xFF}, -100, 100, 100, false},
                      DecodeCase{kTypeV16, {0x80, 0x00}, -100, 100, -100, false},
                      DecodeCase{kTypeV16, {0x00, 0x00}, -100, 100, 0, false},
                      DecodeCase{kTypeV16, {0xFF, 0xFE}, 0, 0, -2, false},
                      // Host low 0: every negative raw maps to 0.
                      DecodeCase{kTypeV16, {0xFF, 0xFE}, 0, 10, 0, false},
                      DecodeCase{kTypeV32, {0xFF, 0xFF, 0xFF, 0xFE}, 0, 0, -2, false},
                      DecodeCase{kTypeXV16, {0xC0, 0x00}, -100, 100, -50, false},
                      DecodeCase{kTypeXF16, {0x0C, 0x33}, 0, 0, 21.5, false}),
    [](const auto& info) {
        const auto& c = info.param;
        // GoogleTest refuses two cases of the same name. The object is static so that it remembers
        // the names given in earlier calls; the octets are not part of the name, so rows differing
        // only there would clash.
        static qxtest::DistinctNames names;
        return names(info.index,
                     qxtest::CaseName(c.type, c.hostLow, c.hostHigh, c.expected, c.isBool));
    });

// The pattern 0x7FFF is a successful decode with invalidFloat set, so a caller has to check the
// flag as well as the presence of a value. Only a length that does not fit gives no value.
TEST(DecodeOctets, InvalidFloatAndWrongLengths) {
    const uint8_t invalid[] = {0x7F, 0xFF};
    for (int32_t type : {kTypeF16, kTypeXF16}) {
        const auto d = DecodeOctets(type, invalid, 2, {});
        ASSERT_TRUE(d.has_value());
        EXPECT_TRUE(d->invalidFloat);
    }
    const uint8_t four[] = {1, 2, 3, 4};
    for (int32_t type = 0; type <= kTypeXF16; ++type) {
        for (size_t n = 0; n <= 4; ++n) {
            // A type without a coding has an octet count of 0; without the first test, an empty
            // input would be expected to decode for it.
            const bool fits = OctetCount(type) != 0 && n == OctetCount(type);
            EXPECT_EQ(DecodeOctets(type, four, n, {}).has_value(), fits) << type << " " << n;
        }
    }
}

// B1 is sent from truth and ignores number (5 with truth 1 gives 0x01, 1 with truth 0 gives 0x00);
// the other types use number. Integer types cut the fraction after scaling: 50 on a 0 to 100 host
// range is 50 x 255 / 100 = 127.5 and goes out as 0x7f. A refused row has an empty text.
struct EncodeCase {
    int32_t type;
    double number;
    int32_t truth;
    double hostLow, hostHigh;
    EncodeStatus status;
    const char* text;
};

void PrintTo(const EncodeCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "type", c.type, "number", c.number, "truth", c.truth, "hostLow",
                        c.hostLow, "hostHigh", c.hostHigh, "status", c.status, "text", c.text);
}

class EncodeTable : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTable, GivesTheOctets) {
    const EncodeCase& c = GetParam();
    const Encoded e =
        EncodeValue(c.type, c.number, c.truth, RangesOf(c.type, c.hostLow, c.hostHigh));
    EXPECT_EQ(e.status, c.status);
    EXPECT_EQ(OctetText(e.octets.data(), e.octets.size()), c.text);
}

// NaN compares false with every limit, so a range check that only looks for values too low or too
// high would let it through; the rows using it expect a refusal.
const double kNaN = std::nan("");

INSTANTIATE_TEST_SUITE_P(
    Types, EncodeTable,
    ::testing::Values(
        // Any nonzero truth value sends the bit set: 256 and 2 would send
        // "off" as their low octet.
        EncodeCase{kTypeB1, 0, -1, 0, 0, EncodeStatus::kOk, "0x01"},
        EncodeCase{kTypeB1, 5, 1, 0, 0, EncodeStatus::kOk, "0x01"},
        EncodeCase{kTypeB1, 0, 256, 0, 0, EncodeStatus::kOk, "0x01"},
        EncodeCase{kTypeB1, 0, 2, 0, 0, EncodeStatus::kOk, "0x01"},
        EncodeCase{kTypeB1, 1, 0, 0, 0, EncodeStatus::kOk, "0x00"},
        EncodeCase{kTypeB2, 3.9, 0, 0, 0, EncodeStatus::kOk, "0x03"},
        // The 2-bit and 6-bit types refuse what their width cannot hold.
        EncodeCase{kTypeB2, 4, 0, 0, 0, EncodeStatus::kOutOfRange, ""},
        EncodeCase{kTypeN2, 3, 0, 0, 0, EncodeStatus::kOk, "0x03"},
        EncodeCase{kTypeN2, 4, 0, 0, 0, EncodeStatus::kOutOfRange, ""},
        EncodeCase{kTypeR2U6, 63, 0, 0, 0, EncodeStatus::kOk, "0x3f"},
        EncodeCase{kTypeR2U6, 64, 0, 0, 0, EncodeStatus::kOutOfRange, ""},
        EncodeCase{kTypeN8, 255, 0, 0, 0, EncodeStatus::kOk, "0xff"},
        EncodeCase{kTypeN8, 256, 0, 0, 0, EncodeStatus::kOutOfRange, ""},
        EncodeCase{kTypeR2U6, -1, 0, 0, 0, EncodeStatus::kOutOfRange, ""},
        EncodeCase{kTypeU8, 50, 0, 0, 100, EncodeStatus::kOk, "0x7f"},
        // (v x a) / b: 100 x 255 / 100 is 255 exactly.
        EncodeCase{kTypeU8, 100, 0, 0, 100, EncodeStatus::kOk, "0xff"},
        EncodeCase{kTypeU8, 300, 0, 0, 255, EncodeStatus::kOutOfRange, ""},
        EncodeCase{kTypeU8, -0.5, 0, 0, 255, EncodeStatus::kOk, "0x00"},
        EncodeCase{kTypeU8, kNaN, 0, 0, 255, EncodeStatus::kOutOfRange, ""},
        EncodeCase{kTypeU8, 200, 0, 0, 0, EncodeStatus::kOk, "0xc8"},
        // A host high limit of 0: a value above it is refused, 0 still sends.
        EncodeCase{kTypeU8, 50, 0, -100, 0, EncodeStatus::kOutOfRange, ""},
        EncodeCase{kTypeU8, 0, 0, -100, 0, EncodeStatus::kOk, "0x00"},
        EncodeCase{kTypeU16, 65535, 0, 0, 0, EncodeStatus::kOk, "0xff 0xff"},
        EncodeCase{kTypeU16, 65536, 0, 0, 0, EncodeStatus::kOutOfRange, ""},
        EncodeCase{kTypeU32, 4294967295.0, 0, 0, 0, EncodeStatus::kOk, "0xff 0xff 0xff 0xff"},
        EncodeCase{kTypeU32, 4294967296.0, 0, 0, 0, EncodeStatus::kOutOfRange, ""},
        EncodeCase{kTypeV8, -123, 0, 0, 0, EncodeStatus::kOk, "0x85"},
        EncodeCase{kTypeV8, -129, 0, 0, 0, EncodeStatus::kOutOfRange, ""},
        EncodeCase{kTypeV16, -50, 0, -100, 100, EncodeStatus::kOk, "0xc0 0x00"},
        EncodeCase{kTypeV16, 100, 0, -100, 100, EncodeStatus::kOk, "0x7f 0xff"},
        EncodeCase{kTypeV16, 101, 0, -100, 100, EncodeStatus::kOutOfRange, ""},
        EncodeCase{kTypeV16, -32768, 0, 0, 0, EncodeStatus::kOk, "0x80 0x00"},
        // Host low 0: a negative value lies outside the limits and is refused
        // (it would read back as 0).
        EncodeCase{kTypeV16, -2, 0, 0, 10, EncodeStatus::kOutOfRange, ""},
        EncodeCase{kTypeV16, 5, 0, -10, 0, EncodeStatus::kOutOfRange, ""},
        EncodeCase{kTypeV16, 10, 0, 0, 10, EncodeStatus::kOk, "0x7f 0xff"},
        EncodeCase{kTypeV32, -2, 0, 0, 0, EncodeStatus::kOk, "0xff 0xff 0xff 0xfe"},
        EncodeCase{kTypeV32, 2147483648.0, 0, 0, 0, EncodeStatus::kOutOfRange, ""},
        EncodeCase{kTypeF32, 21.5, 0, 0, 0, EncodeStatus::kOk, "0x41 0xac 0x00 0x00"},
        // Rounded to nearest: the largest float, also as its shortest decimal
        // (a double just above it), is sent as itself, not as infinity.
        EncodeCase{kTypeF32, FLT_MAX, 0, 0, 0, EncodeStatus::kOk, "0x7f 0x7f 0xff 0xff"},
        EncodeCase{kTypeF32, 3.4028235e38, 0, 0, 0, EncodeStatus::kOk, "0x7f 0x7f 0xff 0xff"},
        EncodeCase{kTypeF32, -3.4028235e38, 0, 0, 0, EncodeStatus::kOk, "0xff 0x7f 0xff 0xff"},
        EncodeCase{kTypeF32, 1.5e-45, 0, 0, 0, EncodeStatus::kOk, "0x00 0x00 0x00 0x01"},
        EncodeCase{kTypeF32, 3.5e38, 0, 0, 0, EncodeStatus::kOutOfRange, ""},
        EncodeCase{kTypeF32, 1e300, 0, 0, 0, EncodeStatus::kOutOfRange, ""},
        EncodeCase{kTypeF32, -1e300, 0, 0, 0, EncodeStatus::kOutOfRange, ""},
        EncodeCase{kTypeF32, INFINITY, 0, 0, 0, EncodeStatus::kOutOfRange, ""},
        EncodeCase{kTypeF32, kNaN, 0, 0, 0, EncodeStatus::kOutOfRange, ""},
        EncodeCase{kTypeF16, 21.5, 0, 0, 0, EncodeStatus::kOk, "0x0c 0x33"},
        EncodeCase{kTypeF16, -21.5, 0, 0, 0, EncodeStatus::kOk, "0x8b 0xcd"},
        EncodeCase{kTypeF16, 20.48, 0, 0, 0, EncodeStatus::kOk, "0x0c 0x00"},
        EncodeCase{kTypeF16, -20.48, 0, 0, 0, EncodeStatus::kOk, "0x8c 0x00"},
        EncodeCase{kTypeF16, 0, 0, 0, 0, EncodeStatus::kOk, "0x00 0x00"},
        EncodeCase{kTypeF16, 0.29, 0, 0, 0, EncodeStatus::kOk, "0x00 0x1d"},
        EncodeCase{kTypeF16, 335380.49, 0, 0, 0, EncodeStatus::kOk, "0x7b 0xff"},
        EncodeCase{kTypeF16, 670760.96, 0, 0, 0, EncodeStatus::kInvalidFloat, ""},
        EncodeCase{kTypeF16, -671088.64, 0, 0, 0, EncodeStatus::kOk, "0xf8 0x00"},
        EncodeCase{kTypeF16, 670760.97, 0, 0, 0, EncodeStatus::kInvalidFloat, ""},
        EncodeCase{kTypeF16, kNaN, 0, 0, 0, EncodeStatus::kInvalidFloat, ""},
        EncodeCase{kTypeXF16, -21.5, 0, 0, 0, EncodeStatus::kOk, "0x8b 0xcd"},
        EncodeCase{kTypeXV16, 5, 0, 0, 0, EncodeStatus::kOk, "0x00 0x05"},
        EncodeCase{kTypeNone, 5, 0, 0, 0, EncodeStatus::kNoCoding, ""}),
    [](const auto& info) {
        const auto& c = info.param;
        static qxtest::DistinctNames names;
        return names(info.index,
                     qxtest::CaseName(c.type, c.number, c.truth, c.hostLow, c.hostHigh, c.text));
    });

TEST(EncodeSlot, NeverRefuses) {
    // Host limits equal to the raw ones make the scale 1, so 7 stays 7 and the two large values
    // show the clamping alone.
    const Ranges plain = RangesOf(kTypeXV16, -32768, 32767);
    EXPECT_EQ(EncodeSlot(kTypeXV16, 7, plain), (std::vector<uint8_t>{0x00, 0x07}));
    EXPECT_EQ(EncodeSlot(kTypeXV16, 1e9, plain), (std::vector<uint8_t>{0x7F, 0xFF}));
    EXPECT_EQ(EncodeSlot(kTypeXV16, -1e9, plain), (std::vector<uint8_t>{0x80, 0x00}));
    // Too large a float becomes 0x7FFF, which DecodeOctets flags as invalid. EncodeValue refuses
    // such a number, but a slot must still yield its two octets.
    EXPECT_EQ(EncodeSlot(kTypeXF16, 1e9, {}), (std::vector<uint8_t>{0x7F, 0xFF}));
    EXPECT_EQ(EncodeSlot(kTypeXF16, 21.5, {}), (std::vector<uint8_t>{0x0C, 0x33}));
}

// An entry gives two octets followed by a space, unless its last field is set. With {0, 7, true}
// at the end the text stops at 0x07; without that entry the trailing space stays, and the second
// check expects it.
TEST(ElementWriteText, SeparatorRule) {
    EXPECT_EQ(ElementWriteText({{0, 5, false}, {0, 1, false}, {0, 7, true}}),
              "0x00 0x05 0x00 0x01 0x00 0x07");
    // A placeholder is never the last of its own count.
    EXPECT_EQ(ElementWriteText({{0, 5, false}, {0, 1, false}}), "0x00 0x05 0x00 0x01 ");
}

} // namespace
} // namespace knx
