#pragma once
// The reader of the engine's configuration file (format in fipengine.h).
#include <cstdint>
#include <string>
#include <vector>

namespace fip {

// The engine's buffers: 128 bytes, byte 1 the size, the data from byte 2.
constexpr size_t kBufferSize = 128;
constexpr size_t kMaxBufferData = kBufferSize - 2;
constexpr size_t kMaxName = 32;

struct ConfigVariable {
    std::string name;
    uint16_t accessKey = 0;
    uint16_t id = 0;
    uint16_t size = 0;
    uint8_t status = 0;
    std::vector<uint8_t> value; // `size` bytes
};

// Reads the whole text; false on the first line it cannot read, whose number (from
// 1) goes to `badLine` when given.
bool ParseConfig(const std::string& text, std::vector<ConfigVariable>& out, int* badLine);

} // namespace fip
