// The definition-file builder: layout and refusals with their line numbers.
#include <gtest/gtest.h>

#include <cstring>

#include "config/model/definitions/defrecords.h"
#include "examples/defbuilder/defbuilder.h"
#include "tests/case_names.h"

namespace {

// Records are 80 bytes long and the first one holds the count, so the two sections take bytes 80
// to 159 and 160 to 239, which makes 240 in all. A field's place is its record's start plus its
// offset in the record.
TEST(DefBuilderTest, WritesTheCountAndEachFieldAtItsOffset) {
    defbuilder::Result r =
        defbuilder::Build("# two records\n[card 1]\ndefName = ab  # note\n"
                          "defCode = 0x102\n\n[zonetype]\nitemsPerAddress = 1.5\n"
                          "prefix = W\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(240u, r.bytes.size());
    EXPECT_EQ(2, r.bytes[0]);
    EXPECT_EQ(0, r.bytes[1]);
    // The name sits at offset 2 of its record. The zero after "ab" also shows that the blanks and
    // the note behind the value were cut off.
    EXPECT_EQ('a', r.bytes[82]);
    EXPECT_EQ('b', r.bytes[83]);
    EXPECT_EQ(0, r.bytes[84]);
    // 0x102 is stored low byte first, at offsets 24 and 25.
    EXPECT_EQ(0x02, r.bytes[80 + 24]);
    EXPECT_EQ(0x01, r.bytes[80 + 25]);
    // 1.5f is 0x3FC00000, little-endian at the unaligned offset 2.
    EXPECT_EQ(0x00, r.bytes[160 + 2]);
    EXPECT_EQ(0x00, r.bytes[160 + 3]);
    EXPECT_EQ(0xC0, r.bytes[160 + 4]);
    EXPECT_EQ(0x3F, r.bytes[160 + 5]);
    EXPECT_EQ('W', r.bytes[160 + 16]);
}

// Builds with one side and decodes with the other, so a change to an offset in only one of them
// fails here. The value 65535 is the one that decodes as no station address.
TEST(DefBuilderTest, PlacesTheEquipmentFactsWhereTheEquipmentFormsReadThem) {
    defbuilder::Result r = defbuilder::Build("[protocol]\nfixedTimeout = 1\ndefaultTimeout = 60\n"
                                             "eqtAddressMin = 2\neqtAddressMax = 0x1FF\n"
                                             "stationAddress = 65535\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(160u, r.bytes.size());
    DefinitionRecord record;
    // Skips the leading count record; the protocol section is the record after it.
    std::memcpy(record.bytes, r.bytes.data() + 80, 80);
    EqtFacts f = DecodeEqtFacts(record);
    EXPECT_EQ(1, f.fixedTimeout);
    EXPECT_EQ(60, f.defaultTimeout);
    EXPECT_EQ(2, f.addressMin);
    EXPECT_EQ(0x1FF, f.addressMax);
    EXPECT_EQ(kNoStationAddress, f.stationAddress);
}

// A faulty text, the line that must be blamed, counted from 1, and a fragment of the message.
struct Refusal {
    const char* text;
    int line;
    const char* what;
};

void PrintTo(const Refusal& c, std::ostream* os) {
    qxtest::PrintFields(os, "text", c.text, "line", c.line, "what", c.what);
}

class DefBuilderRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(DefBuilderRefusalTest, NamesTheLine) {
    defbuilder::Result r = defbuilder::Build(GetParam().text);
    EXPECT_FALSE(r.ok);
    // A refusal must leave no partial output behind.
    EXPECT_TRUE(r.bytes.empty());
    EXPECT_EQ(GetParam().line, r.errorLine);
    EXPECT_NE(std::string::npos, r.error.find(GetParam().what)) << r.error;
    EXPECT_EQ(0u, r.error.find("line " + std::to_string(GetParam().line) + ": ")) << r.error;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, DefBuilderRefusalTest,
    ::testing::Values(Refusal{"[card]\ndefCode = 65536\n", 2, "does not fit defCode"},
                      Refusal{"[card]\n\ndefCode = -1\n", 3, "does not fit"},
                      Refusal{"[card]\ndefCode = 12x\n", 2, "does not fit"},
                      Refusal{"[card]\ndefName = 1234567890123456789012\n", 2, "longer than 21"},
                      Refusal{"[protocol]\ndefName = 1234567890123456\n", 2, "longer than 15"},
                      Refusal{"[zonetype]\nprefix = 1234567890123456\n", 2, "longer than 15"},
                      Refusal{"[eqttype]\nzoneTriples = 1 2 70000\n", 2,
                              "does not fit zoneTriples"},
                      Refusal{"[eqttype]\nzoneTriples = 1 2\n", 2, "three numbers"},
                      Refusal{"[eqttype]\nzoneTriples = 1 1 1,1 1 1,1 1 1,1 1 1,1 1 1,1 1 1,1 1 1,"
                              "1 1 1,1 1 1\n",
                              2, "at most 8"},
                      Refusal{"[card]\nfirstEqtTypeRecord = 1\n", 2, "no field"},
                      Refusal{"defCode = 1\n", 1, "before the first"},
                      Refusal{"[card]\n[board]\n", 2, "unknown record kind"},
                      Refusal{"[card 1]\n[card 3]\n", 2, "not 3"},
                      Refusal{"[zonetype]\nitemsPerAddress = many\n", 2, "not a number"}),
    [](const auto& info) {
        // Several cases share the same fragment, and gtest needs unique names. The object is
        // static so that it can remember, from one call to the next, which names were given out.
        static qxtest::DistinctNames names;
        return names(info.index, qxtest::CaseName(info.param.what));
    });

} // namespace
