/*
 * Checks the arithmetic between host numbers and KNX octets: the 16-bit float code, the scaling
 * between raw and host ranges, and the hex text of raw data. The float tests run from tables in
 * which each row becomes one named googletest case. A sweep over the 16-bit words then ties both
 * directions together, since a decoded value has to encode again. No fixture is shared, so the
 * tests do not depend on their order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "knxmanager/valuecoding.h"
#include "tests/case_names.h"

using namespace knx;

struct FloatCase {
    uint16_t word;
    double value;
};

// googletest finds this overload by the parameter's type and uses it to print a failing case;
// without it the report would show raw bytes.
void PrintTo(const FloatCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "word", c.word, "value", c.value);
}

class Float16Decode : public ::testing::TestWithParam<FloatCase> {};

// The word holds a sign bit, a 4-bit exponent and an 11-bit mantissa, and stands for 0.01 *
// mantissa * 2^exponent. 0x0C33 has exponent 1 and mantissa 1075, which gives 21.5. A set sign bit
// takes 2048 off the mantissa: 0x8BCD holds 973 - 2048 = -1075, which gives -21.5.
TEST_P(Float16Decode, Value) {
    EXPECT_NEAR(DecodeFloat16Word(GetParam().word), GetParam().value, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Examples, Float16Decode,
                         ::testing::Values(FloatCase{0x0C33, 21.5}, FloatCase{0x8BCD, -21.5},
                                           FloatCase{0x87FF, -0.01}, FloatCase{0x8000, -20.48},
                                           FloatCase{0xFF7F, -42270.72}, FloatCase{0x0000, 0.0}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             return qxtest::CaseName(c.word, c.value);
                         });

struct EncodeCase {
    double value;
    // An int rather than a uint16_t, so that -1 stays apart from the word 0xFFFF.
    int word; // -1: refused
};

void PrintTo(const EncodeCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "value", c.value, "word", c.word);
}

class Float16Encode : public ::testing::TestWithParam<EncodeCase> {};

// 335380.49 lies just above 2047 * 163.84, the top of exponent 14, so it needs exponent 15; there
// about 1023.5 steps of 327.68 are cut to 1023, which gives 0x7BFF.
TEST_P(Float16Encode, Word) {
    auto word = EncodeFloat16Word(GetParam().value);
    if (GetParam().word < 0) {
        EXPECT_FALSE(word.has_value()) << GetParam().value;
    } else {
        ASSERT_TRUE(word.has_value()) << GetParam().value;
        EXPECT_EQ(*word, GetParam().word) << GetParam().value;
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, Float16Encode,
                         ::testing::Values(EncodeCase{21.5, 0x0C33}, EncodeCase{-21.5, 0x8BCD},
                                           EncodeCase{20.48, 0x0C00}, EncodeCase{-20.48, 0x8C00},
                                           EncodeCase{0, 0x0000}, EncodeCase{335380.49, 0x7BFF},
                                           EncodeCase{NAN, -1}, EncodeCase{INFINITY, -1}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             // Static, so that one object sees the names of the whole
                             // instantiation; googletest does not accept two cases with the same
                             // name.
                             static qxtest::DistinctNames names;
                             return names(info.index, qxtest::CaseName(c.value, c.word));
                         });

// The ends of the range: the largest positive word is 0x7FFE, since 0x7FFF
// says "invalid"; the negative side reaches the mantissa -2048 (0xF800), and
// mantissas between the steps of exponent 15 are truncated toward zero.
INSTANTIATE_TEST_SUITE_P(Edges, Float16Encode,
                         ::testing::Values(EncodeCase{670433.28, 0x7FFE},
                                           EncodeCase{670760.95, 0x7FFE},
                                           EncodeCase{670760.956, -1}, EncodeCase{670760.96, -1},
                                           EncodeCase{670760.97, -1}, EncodeCase{671088.64, -1},
                                           EncodeCase{-670433.28, 0xF802},
                                           EncodeCase{-670760.96, 0xF801},
                                           EncodeCase{-670760.97, 0xF801},
                                           EncodeCase{-671088.63, 0xF801},
                                           EncodeCase{-671088.64, 0xF800},
                                           EncodeCase{-671088.645, -1},
                                           EncodeCase{-671088.65, -1},
                                           EncodeCase{-20.47, 0x8001},
                                           EncodeCase{20.47, 0x07FF}, EncodeCase{20.48, 0x0C00}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             static qxtest::DistinctNames names;
                             return names(info.index, qxtest::CaseName(c.value, c.word));
                         });

// Every word but the one that marks invalid data is a value that encodes back
// to itself.
TEST(Float16, EveryDecodedWordEncodesToTheSameValue) {
    // The counter is wider than the word: a uint16_t would wrap to 0 and the loop would not end.
    for (uint32_t w = 0; w <= 0xFFFF; ++w) {
        if (w == kInvalidFloat16)
            continue;
        double v = DecodeFloat16Word(static_cast<uint16_t>(w));
        auto word = EncodeFloat16Word(v);
        ASSERT_TRUE(word.has_value()) << std::hex << w;
        // Values are compared, not words, because one value can have several words: 0x8000 and
        // 0x8C00 both mean -20.48, and the encoder picks 0x8C00.
        ASSERT_EQ(DecodeFloat16Word(*word), v) << std::hex << w;
    }
    EXPECT_FALSE(EncodeFloat16Word(DecodeFloat16Word(kInvalidFloat16)).has_value());
}

TEST(Scaling, RulesAndZeroDivisors) {
    EXPECT_FALSE(RangesDiffer(0, 255, 0, 255));
    EXPECT_TRUE(RangesDiffer(0, 255, 0, 100));
    EXPECT_TRUE(RangesDiffer(0, 255, NAN, 255));
    EXPECT_DOUBLE_EQ(ScaleUp(255, 255, 100), 100.0);
    EXPECT_NEAR(ScaleUp(128, 255, 100), 50.196, 1e-3);
    EXPECT_DOUBLE_EQ(ScaleDown(50, 255, 100), 127.5);
    EXPECT_DOUBLE_EQ(ScaleUpTwoSided(32767, -32768, 32767, -100, 100), 100.0);
    EXPECT_DOUBLE_EQ(ScaleUpTwoSided(-32768, -32768, 32767, -100, 100), -100.0);
    // Each side of zero is scaled by its own limit, so 0 stays exactly 0. A single line from
    // -32768..32767 to -100..100 would put it near 0.0015.
    EXPECT_DOUBLE_EQ(ScaleUpTwoSided(0, -32768, 32767, -100, 100), 0.0);
    EXPECT_DOUBLE_EQ(ScaleDownTwoSided(-50, -32768, 32767, -100, 100), -16384.0);
    // A host limit of 0 cannot be scaled from: only 0 maps, the rest is not a number.
    EXPECT_TRUE(std::isnan(ScaleDown(7, 255, 0)));
    EXPECT_DOUBLE_EQ(ScaleDown(0, 255, 0), 0.0);
    EXPECT_TRUE(std::isnan(ScaleDownTwoSided(-7, -32768, 32767, 0, 100)));
    // A raw limit of 0, unlike a host limit of 0, leaves the value unscaled.
    EXPECT_DOUBLE_EQ(ScaleUp(7, 0, 100), 7.0);
}

TEST(RawText, Forms) {
    const uint8_t one[] = {0x7f};
    const uint8_t two[] = {0x0c, 0x33};
    const uint8_t four[] = {0x00, 0x05, 0xc0, 0x00};
    EXPECT_EQ(OctetText(one, 1), "0x7f");
    EXPECT_EQ(OctetText(two, 2), "0x0c 0x33");
    EXPECT_EQ(OctetText(four, 4), "0x00 0x05 0xc0 0x00");
}
