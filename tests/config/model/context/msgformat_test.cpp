// The checked message formatter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/model/context/msgformat.h"

namespace {

// Runs FormatMessage over a buffer filled with 'Z' and checks that the returned count equals the
// length of the text, so a missing terminator or a wrong count shows up in every case. The tests
// go from conversions that match their argument, through those left as text, to output cut at the
// given size.
std::string Fmt(const char* format, std::initializer_list<MsgArg> args, size_t size = 136) {
    char buffer[256];
    std::memset(buffer, 'Z', sizeof(buffer));
    size_t n = FormatMessage(buffer, size, format, args);
    EXPECT_EQ(std::strlen(buffer), n);
    return buffer;
}

TEST(MessageFormatTest, MatchingConversionsAreReplaced) {
    EXPECT_EQ("Trame F1 : 12 mots", Fmt("Trame %s : %d mots", {"F1", 12}));
    EXPECT_EQ("[   42|0x2A|3.50|  ab]", Fmt("[%5ld|0x%X|%.2f|%4s]", {42, 42, 3.5, "ab"}));
    EXPECT_EQ("100% sur", Fmt("100%% sur", {}));
    EXPECT_EQ("x=-7 u=7", Fmt("x=%i u=%u", {-7, 7u}));
    EXPECT_EQ("1.5e+00", Fmt("%.1e", {1.5}));
}

TEST(MessageFormatTest, MismatchesAreWrittenAsTheyStand) {
    // A %d facing a text waits; the text goes to the %s that follows.
    EXPECT_EQ("%d SCANMDF", Fmt("%d %s", {"SCANMDF"}));
    EXPECT_EQ("%s 5", Fmt("%s %d", {5}));
    EXPECT_EQ("%f", Fmt("%f", {3}));
    EXPECT_EQ("%lf", Fmt("%lf", {2.0}));
}

// A conversion with no argument left, an incomplete one, %n and a * width are all copied as text;
// none of them reads or writes through an argument.
TEST(MessageFormatTest, DangerousAndSurplusConversionsStayText) {
    EXPECT_EQ("n=%n", Fmt("n=%n", {1}));
    EXPECT_EQ("a %s %d", Fmt("a %s %d", {}));
    EXPECT_EQ("1 %d", Fmt("%d %d", {1}));
    EXPECT_EQ("%*d", Fmt("%*d", {3, 4}));
    EXPECT_EQ("end %", Fmt("end %", {}));
    EXPECT_EQ("%5.", Fmt("%5.", {}));
}

// The size includes the terminator, so 5 leaves four characters. Padding counts as output: the
// huge width stops at 135 spaces in the default 136 bytes.
TEST(MessageFormatTest, OutputIsCutAtTheBuffer) {
    EXPECT_EQ("abcd", Fmt("abcdefgh", {}, 5));
    EXPECT_EQ("ab  ", Fmt("ab%10d", {1}, 5));
    EXPECT_EQ(std::string(135, ' '), Fmt("%999999999s", {"x"}));
    EXPECT_EQ("v=12", Fmt("v=%d%s", {12, "345"}, 5));
    char one[1] = {'Z'};
    EXPECT_EQ(0u, FormatMessage(one, 1, "abc", {}));
    EXPECT_EQ('\0', one[0]);
}

} // namespace
