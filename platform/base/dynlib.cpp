/*
 * Wraps one dlopen handle that the object owns: moving hands it over, and reloading, move
 * assignment or destruction closes it. Pointers got from Symbol may dangle after that, unless
 * KeepLoaded has pinned their library.
 */
#include "platform/base/dynlib.h"

#include <dlfcn.h>

namespace plat {

DynamicLibrary::~DynamicLibrary() {
    Unload();
}

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(other.handle_), path_(std::move(other.path_)), error_(std::move(other.error_)) {
    other.handle_ = nullptr;
}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
    if (this != &other) {
        Unload();
        handle_ = other.handle_;
        path_ = std::move(other.path_);
        error_ = std::move(other.error_);
        other.handle_ = nullptr;
    }
    return *this;
}

bool DynamicLibrary::Load(const std::string& path) {
    // The old library goes before the new one is tried, so a failed Load leaves nothing loaded and
    // an empty path.
    Unload();
    error_.clear();
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* why = dlerror();
        error_ = why ? why : ("cannot load " + path);
        return false;
    }
    path_ = path;
    return true;
}

void* DynamicLibrary::Symbol(const char* name) {
    if (handle_ == nullptr) {
        error_ = "no library is loaded";
        return nullptr;
    }
    // Drops any earlier pending error, so the text read below belongs to this lookup. A symbol
    // whose value is null sets no error, hence the fallback text.
    dlerror();
    void* symbol = dlsym(handle_, name);
    if (symbol == nullptr) {
        const char* why = dlerror();
        error_ = why ? why : (std::string("symbol not found: ") + name);
    }
    return symbol;
}

void DynamicLibrary::Unload() {
    if (handle_ != nullptr) {
        dlclose(handle_);
        handle_ = nullptr;
    }
    path_.clear();
}

bool KeepLoaded(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return false;
    // A reference that is never given back, on a module marked not to be
    // unloaded: a later dlclose leaves it mapped.
    return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}

} // namespace plat
