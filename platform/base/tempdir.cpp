/*
 * Makes a new directory under TMPDIR, or under /tmp when that is unset or empty, and removes it
 * with its content on destruction.
 */
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/base/testing.h"

namespace plat::testing {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qxtest-XXXXXX";
    // mkdtemp fills in the X characters in place, so pattern then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary directory");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace plat::testing
