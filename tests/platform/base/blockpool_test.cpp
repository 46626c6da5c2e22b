// The pool of small blocks: blocks of every size around its units and its
// largest pooled size, taken, given back and taken again, never overlap.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include "platform/base/blockpool.h"
#include "tests/case_names.h"

namespace {

struct PoolCase {
    const char* name;
    size_t smallest, largest; // block sizes, each in turn
    int rounds;               // rounds of freeing half and taking again
};

void PrintTo(const PoolCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "smallest", c.smallest, "largest", c.largest, "rounds",
                        c.rounds);
}

class BlockPoolCases : public ::testing::TestWithParam<PoolCase> {};

struct Taken {
    unsigned char* bytes = nullptr;
    size_t size = 0;
    unsigned char fill = 0;
};

TEST_P(BlockPoolCases, BlocksKeepTheirBytesThroughReuse) {
    const PoolCase& c = GetParam();
    plat::BlockPool pool;
    std::vector<Taken> taken;
    unsigned char fill = 1;
    auto take = [&](size_t size) {
        Taken t;
        t.bytes = static_cast<unsigned char*>(pool.Allocate(size));
        t.size = size;
        t.fill = fill++;
        if (fill == 0)
            fill = 1;
        ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(t.bytes) % 8);
        std::memset(t.bytes, t.fill, size);
        taken.push_back(t);
    };
    for (int copy = 0; copy < 40; ++copy)
        for (size_t size = c.smallest; size <= c.largest; ++size)
            take(size);
    for (int round = 0; round < c.rounds; ++round) {
        std::vector<Taken> kept;
        for (size_t i = 0; i < taken.size(); ++i) {
            if ((i + static_cast<size_t>(round)) % 2 == 0)
                pool.Free(taken[i].bytes, taken[i].size);
            else
                kept.push_back(taken[i]);
        }
        taken = kept;
        for (int copy = 0; copy < 20; ++copy)
            for (size_t size = c.largest; size >= c.smallest && size > 0; --size)
                take(size);
    }
    for (const Taken& t : taken)
        for (size_t i = 0; i < t.size; ++i)
            ASSERT_EQ(t.fill, t.bytes[i]) << "block of " << t.size << " byte " << i;
    // Half given back one by one, the rest with the pool (the leak checker
    // tells a block left behind).
    for (size_t i = 0; i < taken.size(); i += 2)
        pool.Free(taken[i].bytes, taken[i].size);
    pool.Release();
    EXPECT_EQ(0u, pool.PageCount());
    // Emptied, the pool gives blocks again.
    void* again = pool.Allocate(24);
    ASSERT_NE(nullptr, again);
    std::memset(again, 7, 24);
    pool.Free(again, 24);
    // Left to the pool's end.
    std::memset(pool.Allocate(c.largest), 9, c.largest);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockPoolCases,
                         ::testing::Values(PoolCase{"TinyBlocks", 0, 17, 3},
                                           PoolCase{"AroundTheLargestPooled",
                                                    plat::BlockPool::kLargestPooled - 9,
                                                    plat::BlockPool::kLargestPooled + 9, 2},
                                           PoolCase{"BlocksOverManyPages", 40, 120, 2}),
                         [](const ::testing::TestParamInfo<PoolCase>& info) {
                             return qxtest::CaseName(info.param.name);
                         });

} // namespace
