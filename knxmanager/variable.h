#pragma once
// A KNX variable: what the interface worker and the command queue use of it.
#include <atomic>
#include <cstdint>
#include <string>

namespace knx {

class CVariable {
public:
    CVariable() = default;
    virtual ~CVariable() = default;
    CVariable(const CVariable&) = delete;
    CVariable& operator=(const CVariable&) = delete;

    std::string name;
    std::string key; // "%s#%d": interface name and 16-bit group address
    uint16_t groupAddress = 0;
    int32_t type = 0;
    // The text that a write sends; guarded by the interface's lock.
    std::string rawText;
    std::atomic<uint32_t> requestTick{0};
};

// A tick stamp: 0 means "none", so a stamp taken when the count reads 0 is 1.
inline uint32_t StampTick(uint32_t tick) {
    return tick == 0 ? 1 : tick;
}

} // namespace knx
