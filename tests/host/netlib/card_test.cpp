// The simulated Modbus Plus card.
#include <gtest/gtest.h>

#include "host/netlib/testing.h"

namespace {

using namespace netlib::testing;

class CardTest : public ::testing::Test {
protected:
    CardTest() { Reset(); }
};

TEST_F(CardTest, AdapterInitialisationFollowsItsScriptAndIsRecorded) {
    ScriptInitAdapter(1, 7);
    EXPECT_EQ(ncb_init_adapter(0), 0);
    EXPECT_EQ(ncb_init_adapter(1), 7);
    EXPECT_NE(ncb_init_adapter(2), 0);
    auto calls = CallsNamed("ncb_init_adapter");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].args, (std::vector<int64_t>{1, 7}));
}

} // namespace
