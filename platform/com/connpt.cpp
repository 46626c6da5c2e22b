/*
 * Keeps the event sinks of a connection point in a map from cookie to raw pointer, with one mutex
 * guarding the map and the cookie counter. References are dropped after the lock is released,
 * since a sink's Release may run code that calls back here and std::mutex is not recursive. Code
 * that raises events works from Snapshot, whose references outlive a concurrent Unadvise.
 */
#include "platform/com/connpt.h"

namespace com {

ConnectionSinks::~ConnectionSinks() {
    Clear();
}

HRESULT ConnectionSinks::Advise(IUnknown* sink, uint32_t* cookie) {
    if (!sink || !cookie)
        return E_POINTER;
    sink->AddRef();
    std::lock_guard<std::mutex> guard(mutex_);
    *cookie = nextCookie_++;
    sinks_[*cookie] = sink;
    return S_OK;
}

HRESULT ConnectionSinks::Unadvise(uint32_t cookie) {
    IUnknown* sink = nullptr;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        auto it = sinks_.find(cookie);
        if (it == sinks_.end())
            return CONNECT_E_NOCONNECTION;
        sink = it->second;
        sinks_.erase(it);
    }
    sink->Release();
    return S_OK;
}

std::vector<ComPtr<IUnknown>> ConnectionSinks::Snapshot() const {
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<ComPtr<IUnknown>> list;
    list.reserve(sinks_.size());
    for (const auto& [cookie, sink] : sinks_)
        list.emplace_back(sink);
    return list;
}

size_t ConnectionSinks::Count() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return sinks_.size();
}

void ConnectionSinks::Clear() {
    std::map<uint32_t, IUnknown*> old;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // The member map is empty before the first Release, so a sink advised meanwhile lands in
        // the fresh map and is kept.
        old.swap(sinks_);
    }
    for (auto& [cookie, sink] : old)
        sink->Release();
}

} // namespace com
