#pragma once
// One flat table of (mark, element) slots, open addressing with linear
// probing: a look-up reads neighbouring slots instead of following a chain of
// separately allocated nodes, and an entry costs no allocation of its own. A
// slot with mark 0 is free. Several entries may share a hash or a mark; the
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
        if (4 * (count_ + 1) > 3 * marks_.size())
            Grow();
        Place(Mark(hash), element);
        ++count_;
    }
    // Takes the element out of the slots of `hash`, moving back the entries
    // after it that would otherwise no longer be found.
    void Remove(size_t hash, const T* element) {
        if (marks_.empty())
            return;
        const uint32_t mark = Mark(hash);
        size_t i = Home(mark);
        for (;; i = Next(i)) {
            if (marks_[i] == 0)
                return;
            if (marks_[i] == mark && elements_[i] == element)
                break;
        }
        for (size_t j = Next(i); marks_[j] != 0; j = Next(j)) {
            size_t home = Home(marks_[j]);
            // The entry at j may fill the hole at i when its home is not in
            // the cyclic range (i, j].
            bool between = i < j ? (home > i && home <= j) : (home > i || home <= j);
            if (!between) {
                marks_[i] = marks_[j];
                elements_[i] = elements_[j];
                i = j;
            }
        }
        marks_[i] = 0;
        elements_[i] = nullptr;
        --count_;
    }
    // Runs `f` on each element under `hash` (and on the few others that
    // share its mark: `f` tells them apart).
    template <class F> void Each(size_t hash, F f) const {
        if (marks_.empty())
            return;
        const uint32_t mark = Mark(hash);
        for (size_t i = Home(mark); marks_[i] != 0; i = Next(i))
            if (marks_[i] == mark)
                f(elements_[i]);
    }
    // The first element under `hash` for which `match` holds, or null.
    template <class P> T* First(size_t hash, P match) const {
        if (marks_.empty())
            return nullptr;
        const uint32_t mark = Mark(hash);
        for (size_t i = Home(mark); marks_[i] != 0; i = Next(i))
            if (marks_[i] == mark && match(*elements_[i]))
                return elements_[i];
        return nullptr;
    }
    // Runs `f` on every element.
    template <class F> void ForEach(F f) const {
        for (size_t i = 0; i < marks_.size(); ++i)
            if (marks_[i] != 0)
                f(elements_[i]);
    }
    // Hands every element to `f` and empties the table.
    template <class F> void Clear(F f) {
        for (size_t i = 0; i < marks_.size(); ++i)
            if (marks_[i] != 0) {
                f(elements_[i]);
                marks_[i] = 0;
                elements_[i] = nullptr;
            }
        count_ = 0;
    }

private:
    // A slot holds its entry's mark, 32 bits of the mixed hash (never 0, the
    // mark of a free slot), and its element, in two arrays: a probe reads the
    // marks only, and an element only where its mark matches.
    static uint32_t Mark(size_t hash) {
        uint64_t mixed = static_cast<uint64_t>(hash) * 0x9e3779b97f4a7c15ULL;
        uint32_t mark = static_cast<uint32_t>(mixed >> 32);
        return mark == 0 ? 1 : mark;
    }
    // The mark, taken as a fraction of 2^32, scaled to the table.
    size_t Home(uint32_t mark) const {
        return static_cast<size_t>((static_cast<uint64_t>(mark) * marks_.size()) >> 32);
    }
    size_t Next(size_t i) const { return i + 1 == marks_.size() ? 0 : i + 1; }
    void Place(uint32_t mark, T* element) {
        size_t i = Home(mark);
        while (marks_[i] != 0)
            i = Next(i);
        marks_[i] = mark;
        elements_[i] = element;
    }
    // Half as many slots again: the table stays between one half and three
    // quarters full.
    void Grow() {
        std::vector<uint32_t> marks = std::move(marks_);
        std::vector<T*> elements = std::move(elements_);
        size_t size = marks.empty() ? 64 : marks.size() + marks.size() / 2;
        marks_.assign(size, 0);
        elements_.assign(size, nullptr);
        for (size_t i = 0; i < marks.size(); ++i)
            if (marks[i] != 0)
                Place(marks[i], elements[i]);
    }

    std::vector<uint32_t> marks_; // none until the first element
    std::vector<T*> elements_;
    size_t count_ = 0;
};

} // namespace kernel
