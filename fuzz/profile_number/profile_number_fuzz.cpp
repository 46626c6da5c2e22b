// Settings values are user text: read each as a number, and check the result
// against a plain reading in 64 bits, clamped to the 32-bit limits.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/base/profilenum.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    int32_t value = plat::ProfileNumber(text.c_str());
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f')
        ++p;
    bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    int64_t expected = 0;
    while (*p >= '0' && *p <= '9' && expected <= INT64_C(0x100000000))
        expected = expected * 10 + (*p++ - '0');
    if (negative)
        expected = -expected;
    if (expected > INT32_MAX)
        expected = INT32_MAX;
    if (expected < INT32_MIN)
        expected = INT32_MIN;
    if (value != expected)
        std::abort();
    return 0;
}
