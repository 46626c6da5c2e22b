// The online import waits for a writer of another thread before it applies
// anything.
#include <thread>

#include "config/model/import/onlineimport.h"
#include "tests/config/model/import/fixture.h"

namespace {

class OnlineImportLockTest : public ProjectFixture {};

TEST_F(OnlineImportLockTest, WaitsForAnotherThreadsWriterLock) {
    ASSERT_TRUE(plat::ReplaceWhole(ProjectCopy(), "BOARD,0,1,40,0,0,0,0,,,0,0,\"\"\r\n"));
    CMoxlineConfiguration* shared = GetConfigStructure();
    shared->lock.LockWriter();
    Message message;
    // A whole line, so that the reload builds the network saved.
    const std::string line =
        "NETWORK,0,1,NET1,211,,0,0,NO,0,0,0,2,0,1,0,0,,,0#0#0#0#0,,,0,0,\"\",1,0,3,,,1";
    message.text = ("MX_ONLINE_IMPORT\r\n" + line + "\r\n").c_str();
    int result = -1;
    std::thread importer([&] { result = DoVEKCommand(&message); });
    while (shared->lock.GetWaiterCount() == 0)
        std::this_thread::yield();
    EXPECT_EQ(Lines{}, Journal("shrdcfg"));
    shared->lock.UnlockWriter();
    importer.join();
    EXPECT_EQ(1, result);
    EXPECT_STREQ("OK", message.answer.c_str());
    EXPECT_EQ("shrdcfg SetNetwork " + line, Journal("shrdcfg").front());
    EXPECT_EQ(0, qxshrdcfg::testing::LockErrors());
}

} // namespace
