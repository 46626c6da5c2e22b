// The command lines sent for each frame, built from a full name that lies in
// the line buffer they are formed in (the name just built) or anywhere else.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/model/context/context.h"
#include "config/model/declarations/commands.h"

namespace {

struct FrameLineCase {
    const char* name;
    const char* (*build)(const char* fullName);
    const char* line;
};

void PrintTo(const FrameLineCase& c, std::ostream* os) {
    *os << c.name;
}

class FrameLineTest : public ::testing::TestWithParam<FrameLineCase> {};

TEST_P(FrameLineTest, IsTheSameWhereverItsNameLies) {
    const FrameLineCase& c = GetParam();
    const std::string name = "1.NET1.EQ1.FRAME01";
    EXPECT_STREQ(c.line, c.build(name.c_str()));
    // The name in the buffer the line is formed in, at its start and further on.
    for (size_t at : {size_t{0}, size_t{7}, sizeof(lineBuffer) - name.size() - 1}) {
        std::memcpy(lineBuffer + at, name.c_str(), name.size() + 1);
        EXPECT_STREQ(c.line, c.build(lineBuffer + at)) << "at " << at;
    }
    EXPECT_STRNE(c.line, c.build(nullptr));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FrameLineTest,
    ::testing::Values(
        FrameLineCase{"Obj", [](const char* n) { return LineObj(n, 12, 2); },
                      "OBJ,1.NET1.EQ1.FRAME01,12,2\r\n"},
        FrameLineCase{"Frame", [](const char* n) { return LineFrame(n, 12); },
                      "FRAME,1.NET1.EQ1.FRAME01,12\r\n"},
        FrameLineCase{"Dobj", [](const char* n) { return LineDobj(n); },
                      "DOBJ,1.NET1.EQ1.FRAME01\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
