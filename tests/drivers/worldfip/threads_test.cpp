// Frames of one network failing on two threads: each request gets the record of its
// own failure, filled and handed over under the network's lock.
#include <thread>

#include "tests/drivers/worldfip/loaded_fip.h"

using fiptest::LoadedFip;

TEST(FipErrorRecordLock, TwoThreadsFailingFramesOfOneNetwork) {
    mx32::testing::Harness harness;
    LoadedFip fip;
    ASSERT_EQ("success", fip.Start());
    const FipEngineControl* engine = fip.Engine();
    ASSERT_NE(engine, nullptr);
    _ProtFrame* a = fip.AddFrame(1, "FREE_A");
    _ProtFrame* b = fip.AddFrame(6, "RTU_A");
    ASSERT_EQ("success", LoadedFip::Attach(a));
    ASSERT_EQ("success", LoadedFip::Attach(b));
    engine->SetPromptnessFalse("FREE_A", 1);
    engine->SetReceivedSize("RTU_A", 3);

    auto run = [](_ProtFrame* frame, int32_t code, int* wrong) {
        for (int i = 0; i < 200; ++i) {
            mx32::ManagerRequest r;
            frame->Read_Async(&r);
            if (r.Result() != mx32::ManagerRequest::Outcome::Failure || r.Error()[2] != code) {
                ++*wrong;
            }
        }
    };
    int wrongA = 0, wrongB = 0;
    std::thread ta(run, a, 4101, &wrongA);
    std::thread tb(run, b, 4102, &wrongB);
    ta.join();
    tb.join();
    EXPECT_EQ(0, wrongA);
    EXPECT_EQ(0, wrongB);
}
