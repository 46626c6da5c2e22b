#pragma once
// Blocks of many small sizes carved out of large pages: a block costs its own
// bytes rounded up to 8, without the allocator's header and size classes. A
// freed block goes on the free list of its size and is the next block of that
// size given out; pages are given back only when the pool is emptied. The
// owner tells the size again when it frees a block. Blocks beyond the largest
// pooled size come from the global allocator, each linked in a list of its
// own, so that emptying the pool gives them back too.
//
// Under AddressSanitizer a block that is free (and a page's unused tail) is
// poisoned, so that a stale use of a freed block is still caught.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define QX_POOL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define QX_POOL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define QX_POOL_POISON(address, size) ((void)(address), (void)(size))
#define QX_POOL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace plat {

class BlockPool {
public:
    static constexpr size_t kUnit = 8;
    static constexpr size_t kLargestPooled = 512;
    static constexpr size_t kPageSize = 64 * 1024;

    BlockPool() = default;
    ~BlockPool() { Release(); }
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // Room for `size` bytes, aligned to 8.
    void* Allocate(size_t size) {
        const size_t units = Units(size);
        if (units * kUnit > kLargestPooled) {
            auto* large = static_cast<Large*>(::operator new(sizeof(Large) + size));
            large->previous = nullptr;
            large->next = large_;
            if (large_ != nullptr)
                large_->previous = large;
            large_ = large;
            return large + 1;
        }
        void* block = free_[units];
        if (block != nullptr) {
            QX_POOL_UNPOISON(block, units * kUnit);
            free_[units] = *static_cast<void**>(block);
            return block;
        }
        if (pages_.empty() || used_ + units * kUnit > kPageSize) {
            pages_.push_back(std::unique_ptr<Page>(new Page)); // not zeroed
            used_ = 0;
            QX_POOL_POISON(pages_.back()->bytes, kPageSize);
        }
        block = pages_.back()->bytes + used_;
        used_ += units * kUnit;
        QX_POOL_UNPOISON(block, units * kUnit);
        return block;
    }
    // Takes back a block of `size` bytes (the size it was allocated with).
    void Free(void* block, size_t size) {
        const size_t units = Units(size);
        if (units * kUnit > kLargestPooled) {
            Large* large = static_cast<Large*>(block) - 1;
            (large->previous != nullptr ? large->previous->next : large_) = large->next;
            if (large->next != nullptr)
                large->next->previous = large->previous;
            ::operator delete(large);
            return;
        }
        *static_cast<void**>(block) = free_[units];
        free_[units] = block;
        QX_POOL_POISON(block, units * kUnit);
    }
    // Gives every page and every block beyond the pooled sizes back, freed
    // or not: every block given out is then invalid.
    void Release() {
        for (auto& page : pages_)
            QX_POOL_UNPOISON(page->bytes, kPageSize);
        pages_.clear();
        used_ = 0;
        while (large_ != nullptr) {
            Large* next = large_->next;
            ::operator delete(large_);
            large_ = next;
        }
        for (void*& head : free_)
            head = nullptr;
    }
    size_t PageCount() const { return pages_.size(); }

private:
    struct Page {
        alignas(std::max_align_t) unsigned char bytes[kPageSize];
    };
    // The head of a block beyond the largest pooled size.
    struct alignas(16) Large {
        Large* previous;
        Large* next;
    };
    // A block holds at least the free list's link.
    static size_t Units(size_t size) {
        size_t units = (size + kUnit - 1) / kUnit;
        return units == 0 ? 1 : units;
    }

    std::vector<std::unique_ptr<Page>> pages_;
    size_t used_ = 0; // bytes of the last page given out
    Large* large_ = nullptr;
    void* free_[kLargestPooled / kUnit + 1] = {};
};

} // namespace plat
