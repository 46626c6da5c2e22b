#pragma once
// Shared libraries loaded by path at run time.
#include <string>

#include "platform/base/export.h"

namespace plat {

class QX_EXPORT DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;

    // Loads the library; on failure Error() tells why.
    bool Load(const std::string& path);
    // Null when absent; Error() then tells why.
    void* Symbol(const char* name);
    template <typename F> F Function(const char* name) { return reinterpret_cast<F>(Symbol(name)); }
    void Unload();
    bool IsLoaded() const { return handle_ != nullptr; }
    const std::string& Error() const { return error_; }
    const std::string& Path() const { return path_; }

private:
    void* handle_ = nullptr;
    std::string path_;
    std::string error_;
};

// Keeps the shared library that holds `address` mapped until the process
// ends, whatever the dlclose calls of its loader: for a library whose objects
// another library may still hold and call after its loader lets it go. False
// when the address lies in no loaded library.
QX_EXPORT bool KeepLoaded(const void* address);

} // namespace plat
