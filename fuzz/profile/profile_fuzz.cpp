// Profile files are written by users (the KNX manager's settings file): read one
// from arbitrary bytes, look values up and rewrite it.
#include <cstdint>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/base/file.h"
#include "platform/base/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The process id keeps fuzzers running side by side from overwriting each other's file.
    static const std::string path = "/tmp/fuzz_profile_" + std::to_string(getpid()) + ".ini";
    if (!plat::ReplaceWhole(path, std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    char buffer[64];
    char list[32];
    // A null section asks for the section names, and the 32-byte list makes longer results hit the
    // truncation path.
    plat::GetPrivateProfileString(nullptr, nullptr, "", list, sizeof list, path);
    plat::ProfileFile file;
    if (file.Load(path)) {
        for (const std::string& section : file.Sections()) {
            for (const std::string& key : file.Keys(section.c_str()))
                plat::GetPrivateProfileString(section.c_str(), key.c_str(), "", buffer,
                                              sizeof buffer, path);
            // A null key lists the section's keys instead of one value.
            plat::GetPrivateProfileString(section.c_str(), nullptr, "", list, sizeof list, path);
        }
    }
    // Written after the look-ups, so they see the input's own bytes and the rewrite starts from
    // them.
    plat::WritePrivateProfileString("Interface1", "Type", "IP", path);
    plat::GetPrivateProfileInt("Interface1", "Port", 0, path);
    unlink(path.c_str());
    return 0;
}
