// The example project, every element opened in modify mode as the main
// window opens it: an apply with nothing changed, then a close, leaves both
// copies of COMM.DAT byte for byte as they were once validated and saved (the
// example as it stands); an apply that changes only the comment changes only
// the comment's column of the element's line. A frame's zone dialog is opened
// and accepted unchanged on the way.
#include <gtest/gtest.h>

#include <string>

#include "tests/config/endtoend/modifysweep.h"

namespace modifysweep {
namespace {

TEST_F(ModifySweep, TheExampleComesBackByteForByteThroughAnUnchangedApplyAndAChangedComment) {
    std::string example;
    ASSERT_TRUE(plat::ReadWholeFile(std::string(QX_EXAMPLE_PROJECT) + "/COMM.DAT", example));
    Start(example);
    // The example holds what a save of it writes.
    Save();
    EXPECT_EQ(example, Saved());
    SweepAll();
}

} // namespace
} // namespace modifysweep
