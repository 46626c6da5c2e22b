#include "knxmanager/attribute.h"

#include "tests/case_names.h"
#include <gtest/gtest.h>

namespace knx {
namespace {

struct AttributeCase {
    const char* text;
    bool invalidIndex;
    const char* interfaceName;
    const char* key;
    uint16_t address;
    int32_t type;
    bool writable;
    bool readable;
    uint16_t period;
    int elementCount;
    int elementIndex;
    bool disable;
};

void PrintTo(const AttributeCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "text", c.text, "invalidIndex", c.invalidIndex, "interfaceName",
                        c.interfaceName, "key", c.key, "address", c.address, "type", c.type,
                        "writable", c.writable, "readable", c.readable, "period", c.period,
                        "elementCount", c.elementCount, "elementIndex", c.elementIndex, "disable",
                        c.disable);
}

class AttributeParse : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(AttributeParse, FillsTheFields) {
    const AttributeCase& c = GetParam();
    const ParsedAttribute p = ParseAttributeText(c.text);
    EXPECT_EQ(p.invalidIndex, c.invalidIndex);
    EXPECT_EQ(p.interfaceName, c.interfaceName);
    EXPECT_EQ(p.key, c.key);
    EXPECT_EQ(p.groupAddress, c.address);
    EXPECT_EQ(p.type.type, c.type);
    EXPECT_EQ(p.writable, c.writable);
    EXPECT_EQ(p.readable, c.readable);
    EXPECT_EQ(p.period, c.period);
    EXPECT_EQ(p.elementCount, c.elementCount);
    EXPECT_EQ(p.elementIndex, c.elementIndex);
    EXPECT_EQ(p.disable, c.disable);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AttributeParse,
    ::testing::Values(
        AttributeCase{"KNX#KNX IP 1#1/1/1#U8#W,R10", false, "KNX IP 1", "KNX IP 1#2305", 2305,
                      kTypeU8, true, true, 10, 0, -1, false},
        AttributeCase{"KNX#IF#31/2047#V16", false, "IF", "IF#65535", 65535, kTypeV16, false, false,
                      0, 0, -1, false},
        AttributeCase{"KNX#IF#31/7/255#V16", false, "IF", "IF#65535", 65535, kTypeV16, false, false,
                      0, 0, -1, false},
        AttributeCase{"KNX#IF#4660#V16", false, "IF", "IF#4660", 4660, kTypeV16, false, false, 0, 0,
                      -1, false},
        AttributeCase{"KNX#IF#1/2/3#u16#R", false, "IF", "IF#2563", 2563, kTypeU16, false, true, 0,
                      0, -1, false},
        AttributeCase{"KNX#IF#1/2/3#4V16_2#W", false, "IF", "IF#2563", 2563, kTypeXV16, true, false,
                      0, 4, 2, false},
        AttributeCase{"KNX#IF#1/2/3#4V16_2", false, "IF", "IF#2563", 2563, kTypeXV16, false, false,
                      0, 4, 2, false},
        AttributeCase{"KNX#IF#1/2/3#3F16-0#R", false, "IF", "IF#2563", 2563, kTypeXF16, false, true,
                      0, 3, 0, false},
        AttributeCase{"KNX#IF#1/2/3#4V16_5#W", true, "", "", 0, kTypeNone, false, false, 0, 4, 5,
                      false},
        // A count that is not a digit is 0, so no index is below it.
        AttributeCase{"KNX#IF#1/2/3#xV16_0#W", true, "", "", 0, kTypeNone, false, false, 0, 0, 0,
                      false},
        AttributeCase{"KNX#IF#1/2/3#4v16_2#W", false, "IF", "IF#2563", 2563, kTypeNone, true, false,
                      0, 0, -1, false},
        // The element types typed by the user are unknown.
        AttributeCase{"KNX#IF#1/2/3# xV16#W", false, "IF", "IF#2563", 2563, kTypeNone, true, false,
                      0, 0, -1, false},
        AttributeCase{"KNX#IF#1/2/3#xf16", false, "IF", "IF#2563", 2563, kTypeNone, false, false, 0,
                      0, -1, false},
        AttributeCase{"KNX#IF#Disable", false, "IF", "IF#0", 0, kTypeNone, true, false, 0, 0, -1,
                      true},
        AttributeCase{"KNX#IF# disable #B1", false, "IF", "IF#0", 0, kTypeB1, true, false, 0, 0, -1,
                      true},
        AttributeCase{"KNX#IF#1/2/3#U8#w,r5", false, "IF", "IF#2563", 2563, kTypeU8, false, false,
                      0, 0, -1, false},
        AttributeCase{"KNX#IF#1/2/3#U8#R-1", false, "IF", "IF#2563", 2563, kTypeU8, false,
                      true, 65535, 0, -1, false},
        // Options keep any further "#"; fields are trimmed.
        AttributeCase{"KNX#  IF A #  1/1/1 #\tb2 \n#W#R7", false, "IF A", "IF A#2305", 2305,
                      kTypeB2, true, true, 7, 0, -1, false},
        // Missing "#": the last field present takes the rest.
        AttributeCase{"KNX#IF#1/1/1", false, "IF", "IF#2305", 2305, kTypeNone, false, false, 0, 0,
                      -1, false},
        AttributeCase{"KNX#IF", false, "IF", "IF#0", 0, kTypeNone, false, false, 0, 0, -1, false},
        AttributeCase{"KNX", false, "", "#0", 0, kTypeNone, false, false, 0, 0, -1, false},
        // Numbers beyond 32 bits saturate before they are kept to 16 bits.
        AttributeCase{"KNX#IF#99999999999999999999#U8#R99999999999999999999", false, "IF",
                      "IF#65535", 65535, kTypeU8, false, true, 65535, 0, -1, false},
        AttributeCase{"KNX#IF#65537#U8#R-99999999999999999999", false, "IF", "IF#1", 1, kTypeU8,
                      false, true, 0, 0, -1, false},
        AttributeCase{"KNX#IF#1/x/3#r2u6#R", false, "IF", "IF#2051", 2051, kTypeR2U6, false, true,
                      0, 0, -1, false}),
    [](const auto& info) {
        const auto& c = info.param;
        return qxtest::CaseName(c.text, c.invalidIndex, c.interfaceName, c.key, c.address, c.type,
                                c.writable, c.readable, c.period, c.elementCount, c.elementIndex,
                                c.disable);
    });

TEST(ValueTypeTable, RawRangesAndCodes) {
    const struct {
        const char* text;
        int32_t type;
        double low, high;
    } rows[] = {{"B1", 1, 0, 0},
                {"b2", 2, 0, 0},
                {"F16", 3, 0, 0},
                {"f32", 4, 0, 0},
                {"N2", 5, 0, 0},
                {"N8", 6, 0, 0},
                {"U8", 7, 0, 255},
                {"U16", 8, 0, 65535},
                {"U32", 9, 0, 4294967295.0},
                {"V8", 10, 0, 0},
                {"V16", 11, -32768, 32767},
                {"V32", 12, 0, 0},
                {"R2U6", 13, 0, 0},
                {"U9", 0, 0, 0},
                {"", 0, 0, 0}};
    for (const auto& row : rows) {
        const ValueTypeInfo info = LookupValueType(row.text, false);
        EXPECT_EQ(info.type, row.type) << row.text;
        EXPECT_EQ(info.rawLow, row.low) << row.text;
        EXPECT_EQ(info.rawHigh, row.high) << row.text;
    }
    EXPECT_EQ(LookupValueType("xV16", true).type, kTypeXV16);
    EXPECT_EQ(LookupValueType("xV16", true).rawLow, -32768);
    EXPECT_EQ(LookupValueType("xF16", true).type, kTypeXF16);
    EXPECT_EQ(LookupValueType("xV16", false).type, kTypeNone);
    EXPECT_STREQ(ValueTypeText(kTypeR2U6), "r2U6");
    EXPECT_STREQ(ValueTypeText(0), "");
}

TEST(AttributeParse, InvalidIndexKeepsTheTraceCharacters) {
    const ParsedAttribute p = ParseAttributeText("KNX#IF#1/2/3#4V16_5#W");
    EXPECT_EQ(p.countChar, '4');
    EXPECT_EQ(p.indexChar, '5');
    const ParsedAttribute shortForm = ParseAttributeText("KNX#IF#1/2/3#0F16");
    EXPECT_TRUE(shortForm.invalidIndex);
    EXPECT_EQ(shortForm.indexChar, 0);
}

TEST(LeadingNumber, SaturatesAndStopsAtNonDigits) {
    EXPECT_EQ(LeadingNumber("12ab"), 12);
    EXPECT_EQ(LeadingNumber("ab"), 0);
    EXPECT_EQ(LeadingNumber(" -7"), -7);
    EXPECT_EQ(LeadingNumber("2147483648"), INT32_MAX);
    EXPECT_EQ(LeadingNumber("-2147483648"), INT32_MIN);
    EXPECT_EQ(LeadingNumber("-99999999999999999999999"), INT32_MIN);
}

} // namespace
} // namespace knx
