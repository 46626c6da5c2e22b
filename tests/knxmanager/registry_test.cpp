/*
 * Checks how interface ids are given out, found and released, and that the AVL tree behind them
 * stays sound. The tests build interfaces with NoWorker, so only the registration is at work. Each
 * test starts from an empty registry with the next id set to 1 and must have destroyed its
 * interfaces before TearDown counts them. The random test mirrors each step in a std::set and
 * compares it with the tree read in order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <vector>

#include "knxmanager/falconinterface.h"

using namespace knx;

namespace {

// Left, node, right: the ids come out ascending only if the tree's order holds, so a comparison
// with a sorted set also checks the order.
void InOrder(const CAVLNode* n, std::vector<uint32_t>& out) {
    if (!n)
        return;
    InOrder(n->left, out);
    out.push_back(n->object->GetId());
    InOrder(n->right, out);
}

std::vector<uint32_t> Ids() {
    std::vector<uint32_t> ids;
    InOrder(InterfaceRegistry().TreeForTest().Root(), ids);
    return ids;
}

class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(InterfaceRegistry().Count(), 0);
        InterfaceRegistry().SetNextIdForTest(1);
    }
    void TearDown() override { EXPECT_EQ(InterfaceRegistry().Count(), 0); }
};

} // namespace

TEST_F(Registry, IdsRunOnAndAreNotReused) {
    auto a = std::make_unique<CFalconInterface>("A", CFalconInterface::NoWorker{});
    auto b = std::make_unique<CFalconInterface>("B", CFalconInterface::NoWorker{});
    EXPECT_EQ(a->GetId(), 1u);
    EXPECT_EQ(b->GetId(), 2u);
    // Id 2 is free again here, yet c below must get 3.
    b.reset();
    auto c = std::make_unique<CFalconInterface>("C", CFalconInterface::NoWorker{});
    EXPECT_EQ(c->GetId(), 3u);
    EXPECT_EQ(CFalconInterface::FromId(1), a.get());
    EXPECT_EQ(CFalconInterface::FromId(2), nullptr);
    EXPECT_EQ(CFalconInterface::FromId(0), nullptr);
    EXPECT_EQ(CFalconInterface::FromId(UINT32_MAX), nullptr);
    EXPECT_EQ(CFalconInterface::FromId(99), nullptr);
}

TEST_F(Registry, WrapSkipsLiveIdsAndNeverGivesTheLimits) {
    auto one = std::make_unique<CFalconInterface>("one", CFalconInterface::NoWorker{}); // id 1
    auto two = std::make_unique<CFalconInterface>("two", CFalconInterface::NoWorker{}); // id 2
    InterfaceRegistry().SetNextIdForTest(UINT32_MAX - 2);
    auto x = std::make_unique<CFalconInterface>("x", CFalconInterface::NoWorker{});
    auto y = std::make_unique<CFalconInterface>("y", CFalconInterface::NoWorker{});
    auto z = std::make_unique<CFalconInterface>("z", CFalconInterface::NoWorker{});
    EXPECT_EQ(x->GetId(), UINT32_MAX - 2);
    EXPECT_EQ(y->GetId(), UINT32_MAX - 1);
    EXPECT_EQ(z->GetId(), 3u); // past the limit: back to 1, skipping 1 and 2
    // With the counter on the limit itself, w goes round to 1, passes the live 1, 2 and 3, and
    // gets 4.
    InterfaceRegistry().SetNextIdForTest(UINT32_MAX);
    auto w = std::make_unique<CFalconInterface>("w", CFalconInterface::NoWorker{});
    EXPECT_EQ(w->GetId(), 4u);
}

TEST_F(Registry, UnregisterFromAnEmptyRegistryReportsFalse) {
    CUniqueIdBase stray;
    EXPECT_FALSE(InterfaceRegistry().Unregister(&stray));
}

TEST_F(Registry, RandomInsertsAndRemovesKeepTheTreeBalanced) {
    std::mt19937 random(12345);
    std::vector<std::unique_ptr<CFalconInterface>> live;
    std::set<uint32_t> reference;
    for (int step = 0; step < 3000; ++step) {
        bool insert = live.empty() || random() % 3 != 0;
        if (insert) {
            // Now and then the counter jumps back into 1 to 400, so new ids fall between live ones
            // or meet them. Otherwise ids would only grow and each insert would land at the right
            // end.
            if (random() % 50 == 0)
                InterfaceRegistry().SetNextIdForTest(random() % 400 + 1);
            live.push_back(std::make_unique<CFalconInterface>("i", CFalconInterface::NoWorker{}));
            reference.insert(live.back()->GetId());
        } else {
            size_t index = random() % live.size();
            reference.erase(live[index]->GetId());
            live.erase(live.begin() + static_cast<long>(index));
        }
        ASSERT_GE(InterfaceRegistry().CheckTreeForTest(), 0) << "step " << step;
        ASSERT_EQ(Ids(), std::vector<uint32_t>(reference.begin(), reference.end()));
        ASSERT_EQ(InterfaceRegistry().Count(), static_cast<int32_t>(reference.size()));
    }
    for (auto& i : live)
        EXPECT_EQ(CFalconInterface::FromId(i->GetId()), i.get());
    // Destroying an interface unregisters it, so the root must be gone too.
    live.clear();
    EXPECT_EQ(InterfaceRegistry().TreeForTest().Root(), nullptr);
}
