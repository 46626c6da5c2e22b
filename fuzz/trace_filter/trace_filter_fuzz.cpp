// Trace payloads come from the pipe's clients: filter, buffer, log and show
// arbitrary payloads under masks taken from the input.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "auditviewer/listboxes.h"
#include "auditviewer/masks.h"
#include "platform/mfc/msgbox.h"

namespace {

uint32_t Word(const uint8_t* data) {
    return data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<uint32_t>(data[3]) << 24);
}

mxaudit::CListTraceBox& List() {
    static const std::string folder = [] {
        std::string path = "/tmp/fuzz_trace_filter_" + std::to_string(::getpid());
        std::filesystem::create_directories(path);
        // Registered before the list exists, so it runs after the list's last write.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all("/tmp/fuzz_trace_filter_" + std::to_string(::getpid()),
                                        ignored);
        });
        mxaudit::SetLogFolder(path);
        plat::mfc::SetMessageSink([](const plat::mfc::MessageBoxCall&) {});
        return path;
    }();
    static mxaudit::CListTraceBox list;
    static bool created = [] {
        list.CreateWindow();
        list.displayOffset = 20;
        return true;
    }();
    (void)created;
    return list;
}

} // namespace

// Layout: main mask, one category mask given to every category mask, flags (bit 0
// started, bit 1 auto-select), then the payload.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9)
        return 0;
    mxaudit::CListTraceBox& list = List();
    mxaudit::TraceMasks& masks = mxaudit::Masks();
    masks.main = Word(data);
    uint32_t category = Word(data + 4);
    for (auto& m : masks.process)
        m = category;
    for (auto& m : masks.driver)
        m = category ^ 0x55555555;
    for (auto& m : masks.user)
        m = ~category;
    list.started = data[8] & 1;
    list.autoSelect = data[8] & 2;
    std::vector<char> payload(data + 9, data + size);
    payload.push_back('\0');
    list.AddTraceLine(payload.data());
    return 0;
}
