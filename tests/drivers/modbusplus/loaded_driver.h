#pragma once
// A fresh instance of the Modbus Plus driver for one test: a private copy of the
// library, loaded with dlopen as the manager loads it, with the stand-ins reset and
// the recording clock installed.
#include <dlfcn.h>

#include <atomic>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "host/mx32/testing.h"
#include "host/netlib/testing.h"
#include "platform/base/testing.h"

namespace mbptest {

using PeProtoc = void (*)(bloc_appli*);

class LoadedDriver {
public:
    LoadedDriver() {
        static std::atomic<int> serial{0};
        path_ = dir_.File("libmxpModbusPlus_" + std::to_string(serial++) + ".so");
        std::filesystem::copy_file(MBP_DRIVER_PATH, path_);
        handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) {
            ADD_FAILURE() << dlerror();
            return;
        }
        pe_protoc_ = reinterpret_cast<PeProtoc>(dlsym(handle_, "pe_protoc"));
    }
    ~LoadedDriver() {
        if (handle_ != nullptr) {
            dlclose(handle_);
        }
    }
    LoadedDriver(const LoadedDriver&) = delete;
    LoadedDriver& operator=(const LoadedDriver&) = delete;

    void* Symbol(const char* name) const { return dlsym(handle_, name); }
    const std::string& Path() const { return path_; }
    void Call(bloc_appli& block) const { pe_protoc_(&block); }

private:
    plat::testing::TempDir dir_;
    std::string path_;
    void* handle_ = nullptr;
    PeProtoc pe_protoc_ = nullptr;
};

// The stand-ins reset and the clock installed, then a fresh driver.
class DriverTest : public ::testing::Test {
protected:
    DriverTest() { netlib::testing::Reset(); }

    // Runs one command and returns the block as the driver left it.
    bloc_appli Run(bloc_appli block) {
        driver_.Call(block);
        return block;
    }
    bloc_appli Start() { return Run(tables_.Block(1)); }

    mx32::testing::Harness harness_;
    mx32::testing::Tables tables_;
    LoadedDriver driver_;
};

} // namespace mbptest
