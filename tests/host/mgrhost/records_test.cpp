/*
 * Pins the byte layout of the records exchanged with the host. Most tests fill a raw buffer at
 * fixed offsets, copy it over a record and read it through the accessors; PushItem and TaskInfo go
 * the other way, from setters to bytes. A field that is moved, resized or padded differently shows
 * up here as a wrong value.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "host/mgrhost/records.h"

using namespace mgrhost;

TEST(Records, VariableDescriptorWords) {
    static const char name[] = "V1";
    static const char attr[] = "KNX#If1#1/2/3#F16";
    // Offsets are counted in pointer-sized words: the name is word 0, attribute 4 is word 2 and
    // the host type is word 15. Words left at zero read as null attributes.
    unsigned char raw[18 * sizeof(uintptr_t)] = {};
    uintptr_t word = reinterpret_cast<uintptr_t>(name);
    std::memcpy(raw, &word, sizeof word);
    word = reinterpret_cast<uintptr_t>(attr);
    std::memcpy(raw + 2 * sizeof(uintptr_t), &word, sizeof word); // attribute number 4
    word = 3;
    std::memcpy(raw + 15 * sizeof(uintptr_t), &word, sizeof word);
    VariableDescriptor d;
    std::memcpy(&d, raw, sizeof raw);
    EXPECT_STREQ(d.Name(), "V1");
    EXPECT_STREQ(d.Attribute(4), attr);
    EXPECT_EQ(d.Attribute(3), nullptr);
    EXPECT_EQ(d.Attribute(2), nullptr);
    EXPECT_EQ(d.Attribute(17), nullptr);
    EXPECT_EQ(d.HostType(), 3);
}

TEST(Records, VarDescriptionAttributesAndTheirBound) {
    // The size is 8 + 16 * 257 = 4120: a head of 8 bytes and sixteen fields of 257. Attribute n
    // starts at 8 + (n - 1) * 257, so attribute 4 is at 779 and attribute 16 ends with the record.
    unsigned char raw[4120] = {};
    std::memcpy(raw + 8, "first", 5);
    std::memcpy(raw + 8 + 3 * 257, "KNX#If1#1/2/3#F16", 17);
    std::memset(raw + 8 + 15 * 257, 'z', 257); // attribute 16 fills its field, no terminator
    VarDescription d;
    std::memcpy(d.Data(), raw, sizeof raw);
    EXPECT_EQ(d.Attribute(1), "first");
    EXPECT_EQ(d.Attribute(4), "KNX#If1#1/2/3#F16");
    EXPECT_EQ(d.Attribute(16), std::string(257, 'z'));
    EXPECT_EQ(d.Attribute(0), "");
    EXPECT_EQ(d.Attribute(17), "");
    // A text of 300 is cut to the 257 bytes of the field, with no room kept for a terminator.
    d.SetAttribute(2, std::string(300, 'y'));
    EXPECT_EQ(d.Attribute(2), std::string(257, 'y'));
    EXPECT_EQ(d.Attribute(3), ""); // the cut text stays inside its own field
}

TEST(Records, VarInfoLimitsAt16And24) {
    unsigned char raw[109] = {};
    double low = -20.5, high = 80.25;
    std::memcpy(raw + 16, &low, 8);
    std::memcpy(raw + 24, &high, 8);
    VarInfo info;
    std::memcpy(&info, raw, sizeof raw);
    EXPECT_EQ(info.Low(), -20.5);
    EXPECT_EQ(info.High(), 80.25);
}

TEST(Records, PushItemLayout) {
    com::VARIANT v;
    com::VariantInit(&v);
    v.vt = com::VT_R8;
    v.dblVal = 21.5;
    PushItem item;
    item.Set("V1", 130, v);
    // Expected offsets: name pointer 0, state 8, two zero words 12 and 16, VARIANT 24 with its
    // value at 32. The state at 8 presumes eight-byte pointers.
    unsigned char raw[sizeof item];
    std::memcpy(raw, &item, sizeof item);
    uintptr_t namePtr;
    std::memcpy(&namePtr, raw, sizeof namePtr);
    EXPECT_STREQ(reinterpret_cast<const char*>(namePtr), "V1");
    int32_t state, z1, z2;
    std::memcpy(&state, raw + 8, 4);
    std::memcpy(&z1, raw + 12, 4);
    std::memcpy(&z2, raw + 16, 4);
    EXPECT_EQ(state, 130);
    EXPECT_EQ(z1, 0);
    EXPECT_EQ(z2, 0);
    uint16_t vt;
    double d;
    std::memcpy(&vt, raw + 24, 2);
    std::memcpy(&d, raw + 32, 8);
    EXPECT_EQ(vt, com::VT_R8);
    EXPECT_EQ(d, 21.5);
}

TEST(Records, TaskInfoAndDataChangeItem) {
    TaskInfo t;
    // Words are four bytes and counted from 0, so word 1 is at byte 4. Finding the 1 in the first
    // byte presumes little-endian order.
    t.SetWord(1, 1);
    t.SetWord(2, 1);
    unsigned char raw[16];
    std::memcpy(raw, &t, 16);
    EXPECT_EQ(raw[4], 1);
    EXPECT_EQ(raw[8], 1);
    EXPECT_EQ(raw[0], 0);

    unsigned char item[16] = {};
    item[0] = 2; // kind 2: the truth value is at byte 8
    // Bytes 4 and 8 differ, so reading the truth value at the wrong place gives 0.
    item[4] = 0;
    item[8] = 1;
    DataChangeItem a;
    std::memcpy(&a, item, 16);
    EXPECT_EQ(a.Kind(), 2);
    EXPECT_EQ(a.Truth(), 1);
    item[0] = 1; // other kinds: at byte 4
    item[4] = 7;
    std::memcpy(&a, item, 16);
    EXPECT_EQ(a.Truth(), 7);
    double n = 21.5;
    // The number fills bytes 4 to 11, which is not aligned for a double, so it is copied bytewise.
    std::memcpy(item + 4, &n, 8);
    item[0] = 3;
    std::memcpy(&a, item, 16);
    EXPECT_EQ(a.Number(), 21.5);
}
