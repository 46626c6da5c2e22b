#pragma once
// The order in which a table's entries were last declared, kept as hints.
//
// A start declares the variables and objects of its project in the order of
// the project; a start of the same project again declares them in the same
// order and finds each one already there. In a large project each probe of
// a hashed table misses the caches (the table and the entries spread over
// hundreds of megabytes), so each entry keeps, as a hint, the entry declared
// right after it the last time: a declaration first tries the hint of the
// entry declared just before it, and hashes and probes only when the hint is
// another name.
//
// A hint may point at an entry removed since it was written. Removals count
// eras, each hint carries the era it was written in, and a hint is trusted
// only within its own era. T has the members `T* after` and
// `uint16_t afterEra`; when the era count wraps, every hint is dropped.
#include <cstdint>

namespace kernel {

template <class T> class CreationOrder {
public:
    // The entry declared after the last one declared, the last time round,
    // when `match` holds for it; else null.
    template <class P> T* Expected(P match) const {
        if (last_ == nullptr)
            return nullptr;
        T* next = last_->after;
        return next != nullptr && last_->afterEra == era_ && match(*next) ? next : nullptr;
    }
    // `entry` was declared now (found or made): it follows the last one.
    void Declared(T* entry) {
        if (last_ != nullptr && last_ != entry) {
            last_->after = entry;
            last_->afterEra = era_;
        }
        last_ = entry;
    }
    // `entry` is about to be removed; `forEach` runs a function on every entry
    // of the table.
    template <class ForEach> void Removing(const T* entry, ForEach forEach) {
        if (last_ == entry)
            last_ = nullptr;
        if (++era_ == 0)
            forEach([](T* e) { e->after = nullptr; });
    }
    // Every entry is gone.
    void Clear() { last_ = nullptr; }

private:
    T* last_ = nullptr;
    uint16_t era_ = 0;
};

} // namespace kernel
