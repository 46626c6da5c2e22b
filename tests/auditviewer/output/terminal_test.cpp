// What the viewer prints of a client's text: the terminal's character set, and
// every control byte escaped as the journal escapes it.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "auditviewer/terminal.h"
#include "tests/case_names.h"

namespace mxaudit {
namespace {

struct PrintableCase {
    const char* label;
    std::string sent;      // bytes of the ANSI code page, as a client sends them
    std::string printed;   // on a UTF-8 terminal
    std::string asMessage; // a text of the viewer's own (no code page change)
};

void PrintTo(const PrintableCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "printed", c.printed);
}

class Printable : public ::testing::TestWithParam<PrintableCase> {
protected:
    void SetUp() override {
        previous_ = std::setlocale(LC_CTYPE, nullptr);
        ASSERT_TRUE(std::setlocale(LC_CTYPE, "C.UTF-8"));
    }
    void TearDown() override { std::setlocale(LC_CTYPE, previous_.c_str()); }
    std::string previous_;
};

TEST_P(Printable, EscapesTheControlBytes) {
    const PrintableCase& c = GetParam();
    std::string out = "kept ";
    AppendPrintable(c.sent, out);
    EXPECT_EQ(out, "kept " + c.printed);
    std::string message;
    AppendControlsEscaped(c.sent.data(), c.sent.size(), message);
    EXPECT_EQ(message, c.asMessage);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Printable,
    ::testing::Values(
        PrintableCase{"Plain", "1.NET1 frame read", "1.NET1 frame read", "1.NET1 frame read"},
        PrintableCase{"ClearScreen", "\x1B[2J\x1B[H", "\\x1B[2J\\x1B[H", "\\x1B[2J\\x1B[H"},
        PrintableCase{"WindowTitle", "\x1B]0;owned\x07", "\\x1B]0;owned\\x07",
                      "\\x1B]0;owned\\x07"},
        PrintableCase{"LineEnds", "over\rwrite\nnext", "over\\rwrite\\nnext",
                      "over\\rwrite\\nnext"},
        PrintableCase{"OtherControls", std::string("nul\0 bs\b tab\t del\x7F", 18),
                      "nul\\x00 bs\\x08 tab\\x09 del\\x7F", "nul\\x00 bs\\x08 tab\\x09 del\\x7F"},
        // A backslash is escaped in a client's text, so that what is printed
        // reads back to what was sent; a message of the viewer's keeps its own.
        PrintableCase{"Backslash", "C:\\ETC\\x1B", "C:\\\\ETC\\\\x1B", "C:\\ETC\\x1B"},
        // Windows-1252 has no controls above 0x7F: 0x9B is a letter there, not
        // the terminal's CSI, and an unassigned byte shows as '?'.
        PrintableCase{"Windows1252", "caf\xE9 \x9B \x81", "caf\xC3\xA9 \xE2\x80\xBA ?",
                      "caf\xE9 \x9B \x81"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace mxaudit
