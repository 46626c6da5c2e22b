// mxmanager's description and script readers on arbitrary file contents: the script
// is read against the description the same input gives when it is one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/mxmanager/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    mxmanager::Description d;
    std::string error;
    if (!mxmanager::ReadDescription(text, d, error) && error.empty()) {
        __builtin_trap();
    }
    std::vector<mxmanager::Step> steps;
    error.clear();
    if (!mxmanager::ReadScript(text, d, steps, error) && error.empty()) {
        __builtin_trap();
    }
    return 0;
}
