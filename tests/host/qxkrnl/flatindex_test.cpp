// The kernel's flat index: entries under shared and distinct hashes, through
// growth and removals in any order, runs of taken slots that wrap past the
// table's end included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <set>
#include <vector>

#include "host/qxkrnl/flatindex.h"
#include "tests/case_names.h"

namespace {

struct Item {
    int id = 0;
};

enum class Order { Forward, Backward, Stride };

struct IndexCase {
    const char* name;
    int count;
    int hashes; // entries share hash (id % hashes)
    Order order;
    int removed; // one entry in `removed` is taken out
};

void PrintTo(const IndexCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "count", c.count, "hashes", c.hashes, "order", c.order,
                        "removed", c.removed);
}

class FlatIndexCases : public ::testing::TestWithParam<IndexCase> {};

size_t HashOf(const IndexCase& c, int id) {
    // Large and spread, as a name's hash is.
    return static_cast<size_t>(id % c.hashes) * 0x100000001b3ULL + 12345;
}

TEST_P(FlatIndexCases, FindsWhatIsLeftAndNothingTakenOut) {
    const IndexCase& c = GetParam();
    std::vector<Item> items(static_cast<size_t>(c.count));
    kernel::FlatIndex<Item> index;
    for (int i = 0; i < c.count; ++i) {
        items[static_cast<size_t>(i)].id = i;
        index.Add(HashOf(c, i), &items[static_cast<size_t>(i)]);
    }
    ASSERT_EQ(static_cast<size_t>(c.count), index.Count());
    std::vector<int> order;
    for (int i = 0; i < c.count; ++i)
        order.push_back(i);
    if (c.order == Order::Backward)
        std::reverse(order.begin(), order.end());
    if (c.order == Order::Stride) {
        std::vector<int> strided;
        for (int start = 0; start < 7; ++start)
            for (int i = start; i < c.count; i += 7)
                strided.push_back(i);
        order = strided;
    }
    std::set<int> taken;
    for (int id : order)
        if (id % c.removed == 0) {
            index.Remove(HashOf(c, id), &items[static_cast<size_t>(id)]);
            taken.insert(id);
        }
    EXPECT_EQ(static_cast<size_t>(c.count) - taken.size(), index.Count());
    for (int i = 0; i < c.count; ++i) {
        const Item* found =
            index.First(HashOf(c, i), [i](const Item& item) { return item.id == i; });
        if (taken.count(i) != 0)
            EXPECT_EQ(nullptr, found) << i;
        else
            EXPECT_EQ(&items[static_cast<size_t>(i)], found) << i;
    }
    // Each hash's entries, every one of them once.
    for (int h = 0; h < std::min(c.hashes, c.count); ++h) {
        std::multiset<int> seen;
        index.Each(HashOf(c, h), [&](Item* item) {
            if (HashOf(c, item->id) == HashOf(c, h))
                seen.insert(item->id);
        });
        std::multiset<int> expected;
        for (int i = h; i < c.count; i += c.hashes)
            if (taken.count(i) == 0)
                expected.insert(i);
        EXPECT_EQ(expected, seen) << h;
    }
    // Removing what is not there changes nothing.
    Item stranger;
    index.Remove(HashOf(c, 0), &stranger);
    EXPECT_EQ(static_cast<size_t>(c.count) - taken.size(), index.Count());
    std::set<int> cleared;
    index.Clear([&](Item* item) { cleared.insert(item->id); });
    EXPECT_EQ(static_cast<size_t>(c.count) - taken.size(), cleared.size());
    EXPECT_EQ(0u, index.Count());
    EXPECT_EQ(nullptr, index.First(HashOf(c, 1), [](const Item&) { return true; }));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlatIndexCases,
    ::testing::Values(IndexCase{"OneEntry", 1, 1, Order::Forward, 1},
                      IndexCase{"DistinctForward", 5000, 5000, Order::Forward, 3},
                      IndexCase{"DistinctBackward", 5000, 5000, Order::Backward, 2},
                      IndexCase{"SharedHashesStride", 3000, 7, Order::Stride, 3},
                      // One run of taken slots covering most of the table, so
                      // that it wraps past the end.
                      IndexCase{"OneHashBackward", 300, 1, Order::Backward, 2},
                      IndexCase{"OneHashStride", 300, 1, Order::Stride, 5},
                      IndexCase{"AllRemoved", 2000, 50, Order::Stride, 1}),
    [](const ::testing::TestParamInfo<IndexCase>& info) {
        return qxtest::CaseName(info.param.name);
    });

} // namespace
