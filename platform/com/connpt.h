#pragma once
// Connection points: how an object hands events to the sinks advised on it.
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "platform/base/export.h"
#include "platform/com/com.h"

namespace com {

constexpr IID IID_IConnectionPointContainer = {
    0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
constexpr IID IID_IConnectionPoint = {
    0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

struct IConnectionPoint;

struct IConnectionPointContainer : IUnknown {
    COM_PLACEHOLDER_SLOT(3) // EnumConnectionPoints
    virtual HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** out) = 0; // slot 4

protected:
    ~IConnectionPointContainer() = default;
};

struct IConnectionPoint : IUnknown {
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;                             // 3
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) = 0; // 4
    virtual HRESULT Advise(IUnknown* sink, uint32_t* cookie) = 0;                     // 5
    virtual HRESULT Unadvise(uint32_t cookie) = 0;                                    // 6
    COM_PLACEHOLDER_SLOT(7) // EnumConnections

protected:
    ~IConnectionPoint() = default;
};

// The sinks advised on one connection point, under cookies counted from 1.
// Holds one reference to each sink from Advise to Unadvise. Thread-safe.
class QX_EXPORT ConnectionSinks {
public:
    ConnectionSinks() = default;
    ~ConnectionSinks();
    ConnectionSinks(const ConnectionSinks&) = delete;
    ConnectionSinks& operator=(const ConnectionSinks&) = delete;

    HRESULT Advise(IUnknown* sink, uint32_t* cookie);
    // CONNECT_E_NOCONNECTION for a cookie that names no sink.
    HRESULT Unadvise(uint32_t cookie);
    // The sinks in cookie order, each with a reference, to call outside the lock.
    std::vector<ComPtr<IUnknown>> Snapshot() const;
    size_t Count() const;
    // Releases every sink.
    void Clear();

private:
    mutable std::mutex mutex_;
    std::map<uint32_t, IUnknown*> sinks_;
    uint32_t nextCookie_ = 1;
};

} // namespace com
