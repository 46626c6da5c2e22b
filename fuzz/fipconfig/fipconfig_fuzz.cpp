// The FIP engine's configuration reader on arbitrary file contents.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/fipengine/fipconfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<fip::ConfigVariable> vars;
    // Starts at 0 so that a failed parse which does not set a positive value is caught below.
    int bad = 0;
    if (fip::ParseConfig(text, vars, &bad)) {
        for (const auto& v : vars) {
            // The value must fill its declared size exactly: a size of 4 with 3 bytes of value
            // traps.
            if (v.value.size() != v.size || v.name.size() > fip::kMaxName || v.size == 0) {
                __builtin_trap();
            }
        }
    } else if (bad <= 0 || !vars.empty()) {
        __builtin_trap();
    }
    return 0;
}
