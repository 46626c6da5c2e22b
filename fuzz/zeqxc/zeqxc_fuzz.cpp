// The field reader and the kernel's column reader on arbitrary lines: every
// column of every line is read in each form, and the next-line walk ends.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "host/qxkrnl/kernel.h"
#include "host/zeqxc/zeqxc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const char* line = text.c_str();
    int lines = 0;
    while (line != nullptr && lines++ < 64) {
        AdIsMark(line, "NETWORK");
        for (int n = 0; n < 40; ++n) {
            const char* next = nullptr;
            AdGetI(line, n, &next);
            AdGetL(line, n, nullptr);
            char out[33];
            AdGetPS(line, n, 32, out, &next);
            if (std::strlen(out) > 32)
                __builtin_trap();
            CString column;
            AdTryGetCS(column, line, n);
        }
        line = AdNext(line);
    }
    return 0;
}
