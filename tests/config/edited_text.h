#pragma once
// A project file's text with one of its passages changed, for fixtures that
// start from the example and alter a line or a column of it.
#include <gtest/gtest.h>

#include <string>

namespace qxtest {

// `text` with the first `from` replaced by `to`; a `from` that is not there
// fails the test and leaves the text as it was.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

} // namespace qxtest
