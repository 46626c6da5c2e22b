#pragma once
// One flat table of (hash, element) slots, open addressing with linear
// probing: a look-up reads neighbouring slots instead of following a chain of
// separately allocated nodes, and an entry costs no allocation of its own. A
// slot without an element is free. Several entries may share a hash; the
// table does not own its elements.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kernel {

template <class T> class FlatIndex {
public:
    size_t Count() const { return count_; }

    void Add(size_t hash, T* element) {
        // At most three slots in four in use.
        if (4 * (count_ + 1) > 3 * slots_.size())
            Grow();
        size_t i = Home(hash);
        while (slots_[i].element != nullptr)
            i = Next(i);
        slots_[i] = Slot{hash, element};
        ++count_;
    }
    // Takes the element out of the slots of `hash`, moving back the entries
    // after it that would otherwise no longer be found.
    void Remove(size_t hash, const T* element) {
        if (slots_.empty())
            return;
        size_t i = Home(hash);
        for (;; i = Next(i)) {
            if (slots_[i].element == nullptr)
                return;
            if (slots_[i].element == element)
                break;
        }
        for (size_t j = Next(i); slots_[j].element != nullptr; j = Next(j)) {
            size_t home = Home(slots_[j].hash);
            // The entry at j may fill the hole at i when its home is not in
            // the cyclic range (i, j].
            bool between = i < j ? (home > i && home <= j) : (home > i || home <= j);
            if (!between) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i] = Slot{0, nullptr};
        --count_;
    }
    // Runs `f` on each element under `hash`.
    template <class F> void Each(size_t hash, F f) const {
        if (slots_.empty())
            return;
        for (size_t i = Home(hash); slots_[i].element != nullptr; i = Next(i))
            if (slots_[i].hash == hash)
                f(slots_[i].element);
    }
    // The first element under `hash` for which `match` holds, or null.
    template <class P> T* First(size_t hash, P match) const {
        if (slots_.empty())
            return nullptr;
        for (size_t i = Home(hash); slots_[i].element != nullptr; i = Next(i))
            if (slots_[i].hash == hash && match(*slots_[i].element))
                return slots_[i].element;
        return nullptr;
    }
    // Hands every element to `f` and empties the table.
    template <class F> void Clear(F f) {
        for (Slot& slot : slots_)
            if (slot.element != nullptr) {
                f(slot.element);
                slot = Slot{0, nullptr};
            }
        count_ = 0;
    }

private:
    struct Slot {
        size_t hash;
        T* element;
    };

    size_t Home(size_t hash) const {
        // The mixed hash, taken as a fraction of 2^64, scaled to the table.
        uint64_t mixed = static_cast<uint64_t>(hash) * 0x9e3779b97f4a7c15ULL;
        return static_cast<size_t>((static_cast<unsigned __int128>(mixed) * slots_.size()) >> 64);
    }
    size_t Next(size_t i) const { return i + 1 == slots_.size() ? 0 : i + 1; }
    // Half as many slots again: the table stays between one half and three
    // quarters full.
    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        size_t size = old.empty() ? 64 : old.size() + old.size() / 2;
        slots_.assign(size, Slot{0, nullptr});
        count_ = 0;
        for (const Slot& slot : old)
            if (slot.element != nullptr)
                Add(slot.hash, slot.element);
    }

    std::vector<Slot> slots_; // none until the first element
    size_t count_ = 0;
};

} // namespace kernel
