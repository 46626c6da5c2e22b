/*
 * Checks how an attribute text such as KNX#IF#1/2/3#U8#W,R5 is split into interface, group
 * address, value type and options. Two tables send whole texts through ParseAttributeText; the
 * address table also calls ParseGroupAddress directly, so that both have to refuse the same
 * addresses. Separate tests then cover LookupValueType with its raw ranges and LeadingNumber with
 * its saturation. The tests share no state, as each row is parsed afresh.
 */
#include "knxmanager/attribute.h"

#include "tests/case_names.h"
#include <gtest/gtest.h>

namespace knx {
namespace {

// A text and the fields expected from it. A plain type has elementCount 0 and elementIndex -1; an
// element type such as 4V16_2 has 4 and 2. When the index is refused, the interface, key, address
// and type stay empty, but the count and index keep what was read.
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

// The checks go on after a mismatch, so a failing row shows each of its wrong fields at once.
TEST_P(AttributeParse, FillsTheFields) {
    const AttributeCase& c = GetParam();
    const ParsedAttribute p = ParseAttributeText(c.text);
    EXPECT_EQ(p.invalidIndex, c.invalidIndex);
    EXPECT_EQ(p.interfaceName, c.interfaceName);
    // The key joins the interface name and the decimal address, so 31/2047, 31/7/255 and 65535 on
    // IF share the key IF#65535.
    EXPECT_EQ(p.key, c.key);
    // Three levels give main * 2048 + middle * 256 + sub: 1/2/3 is 2048 + 512 + 3 = 2563. Two
    // levels give main * 2048 + sub: 31/2047 is 63488 + 2047 = 65535. A single number is taken as
    // it is.
    EXPECT_EQ(p.groupAddress, c.address);
    // Plain types ignore case, so u16 and r2u6 are found. Element types do not: 4V16_2 is known
    // and 4v16_2 gives kTypeNone.
    EXPECT_EQ(p.type.type, c.type);
    // The option letters count in upper case: "w,r5" sets neither flag and leaves the period at 0.
    // A Disable variable is writable without a W.
    EXPECT_EQ(p.writable, c.writable);
    EXPECT_EQ(p.readable, c.readable);
    // The number after R is saturated to 32 bits and then cut to its low 16. R-1 gives 65535; a
    // huge number becomes INT32_MAX, whose low half is 65535; a huge negative one becomes
    // INT32_MIN, whose low half is 0.
    EXPECT_EQ(p.period, c.period);
    EXPECT_EQ(p.elementCount, c.elementCount);
    // Indexes start at 0 and must be below the count: 3F16-0 and 4V16_2 are accepted, 4V16_5 is
    // not.
    EXPECT_EQ(p.elementIndex, c.elementIndex);
    // The word Disable takes the place of the address, in either case and with blanks around it.
    // The address is then 0.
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
        // Periods beyond 32 bits saturate before they are kept to 16 bits.
        AttributeCase{"KNX#IF#65535#U8#R99999999999999999999", false, "IF", "IF#65535", 65535,
                      kTypeU8, false, true, 65535, 0, -1, false},
        AttributeCase{"KNX#IF#1#U8#R-99999999999999999999", false, "IF", "IF#1", 1, kTypeU8, false,
                      true, 0, 0, -1, false},
        AttributeCase{"KNX#IF#1/x/3#r2u6#R", false, "IF", "IF#2051", 2051, kTypeR2U6, false, true,
                      0, 0, -1, false}),
    [](const auto& info) {
        // googletest wants unique names made of letters, digits and underscores, so the raw text
        // with its # and / cannot serve as it is.
        const auto& c = info.param;
        return qxtest::CaseName(c.text, c.invalidIndex, c.interfaceName, c.key, c.address, c.type,
                                c.writable, c.readable, c.period, c.elementCount, c.elementIndex,
                                c.disable);
    });

// Group addresses at and past each level's range: one that fits binds as written;
// one whose number or level does not fit is refused and binds nothing (no interface,
// key, type or options), as an invalid element index; kept to its bits it would name
// another group (3/8/257 would be 3/0/1). An empty or unreadable number reads as 0.
struct AddressCase {
    const char* text;
    // Wider than the 16-bit address, as 0 to 65535 are all valid and a refusal needs a value
    // outside them.
    int32_t address; // -1: refused
};

void PrintTo(const AddressCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "text", c.text, "address", c.address);
}

class GroupAddressRange : public ::testing::TestWithParam<AddressCase> {};

TEST_P(GroupAddressRange, FitsOrBindsNothing) {
    const AddressCase& c = GetParam();
    // The type and options after the address are valid, so their absence from the result can come
    // from the refused address alone.
    const ParsedAttribute p = ParseAttributeText(std::string("KNX#IF#") + c.text + "#B1#W,R5");
    // The address text is kept even when it is refused.
    EXPECT_EQ(p.addressText, c.text);
    if (c.address < 0) {
        EXPECT_TRUE(p.invalidAddress);
        EXPECT_EQ(ParseGroupAddress(c.text), std::nullopt);
        EXPECT_EQ(p.interfaceName, "");
        EXPECT_EQ(p.key, "");
        EXPECT_EQ(p.type.type, kTypeNone);
        EXPECT_FALSE(p.writable);
        EXPECT_FALSE(p.readable);
        return;
    }
    EXPECT_FALSE(p.invalidAddress);
    EXPECT_EQ(ParseGroupAddress(c.text), std::optional<uint16_t>(c.address));
    EXPECT_EQ(p.groupAddress, c.address);
    EXPECT_EQ(p.key, "IF#" + std::to_string(c.address));
    EXPECT_EQ(p.type.type, kTypeB1);
    EXPECT_TRUE(p.writable);
    EXPECT_EQ(p.period, 5);
}

// The limits are 65535 for one level, 31/2047 for two and 31/7/255 for three. Each is tried at its
// top and one past it. 3/0/1 is 3 * 2048 + 1 = 6145. Levels after the third are ignored, so
// 1/2/3/999 equals 1/2/3.
INSTANTIATE_TEST_SUITE_P(
    Levels, GroupAddressRange,
    ::testing::Values(AddressCase{"0", 0}, AddressCase{"65535", 65535}, AddressCase{"65536", -1},
                      AddressCase{"65537", -1}, AddressCase{"-1", -1},
                      AddressCase{"99999999999999999999", -1}, AddressCase{"31/2047", 65535},
                      AddressCase{"32/0", -1}, AddressCase{"0/2048", -1}, AddressCase{"-1/0", -1},
                      AddressCase{"31/7/255", 65535}, AddressCase{"32/0/0", -1},
                      AddressCase{"0/8/0", -1}, AddressCase{"0/0/256", -1},
                      AddressCase{"3/8/257", -1}, AddressCase{"0/0/-1", -1},
                      AddressCase{"3/0/1", 6145}, AddressCase{"1/2/3/999", 2563},
                      AddressCase{"", 0}, AddressCase{"abc", 0}, AddressCase{"1/x/3", 2051}),
    [](const auto& info) { return qxtest::CaseName(info.param.text, info.param.address); });

// A range of 0 to 0 is what the lookup gives for types without raw limits, and also for unknown
// texts, so the type has to be looked at first. Case does not matter here: b2 and f32 are found.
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
    // The second argument admits the element types. Without it the same text is unknown, which
    // matches the attribute rows where a user writes xV16 directly.
    EXPECT_EQ(LookupValueType("xV16", false).type, kTypeNone);
    EXPECT_STREQ(ValueTypeText(kTypeR2U6), "r2U6");
    EXPECT_STREQ(ValueTypeText(0), "");
}

TEST(AttributeParse, InvalidIndexKeepsTheTraceCharacters) {
    const ParsedAttribute p = ParseAttributeText("KNX#IF#1/2/3#4V16_5#W");
    EXPECT_EQ(p.countChar, '4');
    EXPECT_EQ(p.indexChar, '5');
    const ParsedAttribute shortForm = ParseAttributeText("KNX#IF#1/2/3#0F16");
    // A count of 0 leaves no valid index, and the text ends where the index would stand. The 0
    // expected below is the null character, not the digit.
    EXPECT_TRUE(shortForm.invalidIndex);
    EXPECT_EQ(shortForm.indexChar, 0);
}

// A leading blank is skipped and text without digits gives 0. 2147483648 is one past the top and
// saturates, while -2147483648 is INT32_MIN itself and fits.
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
