// Parses any attribute text; the key must always be the interface name and
// the group address, an element index must lie below its count, and a refused
// index or group address binds nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "knxmanager/attribute.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const knx::ParsedAttribute p = knx::ParseAttributeText(text);
    if (p.invalidIndex || p.invalidAddress) {
        if (!p.key.empty() || p.type.type != knx::kTypeNone)
            std::abort();
        return 0;
    }
    char address[16];
    std::snprintf(address, sizeof address, "#%u", static_cast<unsigned>(p.groupAddress));
    if (p.key != p.interfaceName + address)
        std::abort();
    if (p.elementIndex >= 0 && p.elementIndex >= p.elementCount)
        std::abort();
    if ((p.type.type == knx::kTypeXV16 || p.type.type == knx::kTypeXF16) && p.elementIndex < 0)
        std::abort();
    if (p.type.type < 0 || p.type.type > knx::kTypeXF16)
        std::abort();
    return 0;
}
