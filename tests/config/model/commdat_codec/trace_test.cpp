// The trace form of a line masks the protocol-302 password only.
#include <gtest/gtest.h>

#include "config/model/commdat_codec/commdat_trace.h"

namespace {

// Checks how a line is rendered for the trace by comparing whole strings, so that a mask one field
// too early or too late fails. In a 302 network line the password is the twentieth field, after
// nineteen commas, and the mask has a fixed width that hides its length.
TEST(TraceFormTest, MasksThe302PasswordAndLeavesOtherLines) {
    const std::string head = "NETWORK,0,1,N,302,,0,0,NO,0,0,0,0,0,1,0,0,,,";
    const std::string tail = ",a1,,0,0,\"c\",0,0,3,,,1\r\n";
    EXPECT_EQ(head + "********" + tail, TraceFormOfLine((head + "secret#pw" + tail).c_str()));
    EXPECT_EQ(head + tail, TraceFormOfLine((head + tail).c_str())); // empty stays empty
    const std::string other = "NETWORK,0,1,N,210,,0,0,NO,0,0,0,0,0,1,0,0,,,1#2#3#4#5" + tail;
    EXPECT_EQ(other, TraceFormOfLine(other.c_str()));
    const std::string board = "BOARD,0,C,3,0,0,0,0,,,0,0,\"x\"\r\n";
    EXPECT_EQ(board, TraceFormOfLine(board.c_str()));
    // A 302 line that ends before the password field comes back whole.
    EXPECT_EQ("NETWORK,0,1,N,302", TraceFormOfLine("NETWORK,0,1,N,302"));
    EXPECT_EQ("", TraceFormOfLine(nullptr));
}

} // namespace

namespace {

// The password follows the seventh # of its field and runs to the comma, so a # inside it is
// masked too. The same line passes unmasked under 293: the protocol argument decides.
TEST(TraceFormTest, MasksThe300EquipmentPassword) {
    const std::string head = "EQT,0,1,2,E,0,T,1,0,0,0,0,0,0,1,0,,0,,1#2#3#4#5#6#7#";
    const std::string tail = ",0,,,0,0,\"c\",0\r\n";
    EXPECT_EQ(head + "********" + tail, TraceFormOfLine((head + "pass#word" + tail).c_str(), 300));
    EXPECT_EQ(head + tail, TraceFormOfLine((head + tail).c_str(), 300));
    EXPECT_EQ(head + "pw" + tail, TraceFormOfLine((head + "pw" + tail).c_str(), 293));
}

} // namespace
