/*
 * Pins down how one comma-separated record is split into fields, and the limits on field count and
 * text length. A parameterised test parses each sample once, compares the returned count with the
 * expected list, then reads the fields back by index. Two plain tests build oversized inputs in
 * loops or by repetition and check both limits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "auditviewer/delimited.h"
#include "tests/case_names.h"

namespace mxaudit {
namespace {

struct SplitCase {
    const char* label;
    std::string text;
    // A null entry still counts towards the size: "a,,b\n" expects 3 fields with null at index 1.
    std::vector<const char*> fields; // null: none (missing or empty)
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SplitCase.
void PrintTo(const SplitCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "text", c.text, "fields", c.fields);
}

class DelimitedReader : public ::testing::TestWithParam<SplitCase> {};

TEST_P(DelimitedReader, SplitsTheRecord) {
    const SplitCase& c = GetParam();
    _AD reader(c.text.c_str(), ',');
    EXPECT_EQ(reader.ParseLine(), c.fields.size());
    for (size_t i = 0; i < c.fields.size(); ++i) {
        if (c.fields[i])
            EXPECT_STREQ(reader.GetField(i), c.fields[i]) << i;
        else
            EXPECT_EQ(reader.GetField(i), nullptr) << i;
    }
    // One index past the end must give null; for NoLineFeedLosesTheLastField that is index 5,
    // where "1.NET1" would have been.
    EXPECT_EQ(reader.GetField(c.fields.size()), nullptr);
}

// Labels become test name suffixes, so they must be unique and contain only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Records, DelimitedReader,
    ::testing::Values(SplitCase{"Plain",
                                "AUDIT,1,2,p,ADD_NET,1.NET1\n",
                                {"AUDIT", "1", "2", "p", "ADD_NET", "1.NET1"}},
                      SplitCase{"CarriageReturnRemoved", "a,b\r\n", {"a", "b"}},
                      SplitCase{"NoLineFeedLosesTheLastField",
                                "AUDIT,1,2,p,ADD_NET,1.NET1",
                                {"AUDIT", "1", "2", "p", "ADD_NET"}},
                      SplitCase{"LaterLinesNotRead", "a\nb,c\n", {"a"}},
                      SplitCase{"QuotesKeepCommas", "\"x,y\",z\n", {"x,y", "z"}},
                      SplitCase{"EmptyFieldIsNone", "a,,b\n", {"a", nullptr, "b"}},
                      SplitCase{"EmptyText", "", {}}, SplitCase{"OnlyLineFeed", "\n", {nullptr}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(DelimitedReaderLimits, TakesAtMost256Fields) {
    std::string text;
    // Field i holds the number i, so "255" at index 255 shows that the first 256 fields are the
    // ones kept.
    for (int i = 0; i < 300; ++i)
        text += std::to_string(i) + ",";
    text += "\n";
    _AD reader(text.c_str(), ',');
    EXPECT_EQ(reader.ParseLine(), 256u);
    EXPECT_STREQ(reader.GetField(255), "255");
}

TEST(DelimitedReaderLimits, RefusesATextOver51199Characters) {
    // The line feed counts towards the length: 51198 + 1 = 51199 is accepted, while 51199 + 1 =
    // 51200 below yields no fields.
    std::string ok(51198, 'a');
    ok += "\n";
    _AD fits(ok.c_str(), ',');
    EXPECT_EQ(fits.ParseLine(), 1u);
    std::string big(51199, 'a');
    big += "\n";
    _AD refused(big.c_str(), ',');
    EXPECT_EQ(refused.ParseLine(), 0u);
}

} // namespace
} // namespace mxaudit
