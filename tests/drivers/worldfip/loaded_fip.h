/*
 * Gives a test a working driver without the real manager: the constructor fills a temporary
 * directory, opens the copied driver, creates its network and equipment through the exported
 * factory and cross-links them with the manager's objects. AddFrame then hangs frames on the
 * equipment, while Start, Stop, Attach and Read pass a fresh request and return its outcome as
 * text. Engine opens the engine file from the test's side, so that a test can script or inspect
 * the same loaded image the driver uses. Teardown runs the other way round, because driver objects
 * need the driver's code until they are gone.
 */
#pragma once
// The WorldFIP driver as the manager loads it: a private copy of the driver and of the
// engine files a test needs, in a temporary directory, loaded with dlopen; the
// manager's network, equipment and frame objects linked to the driver's.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drivers/worldfip/worldfip.h"
#include "host/fipengine/fipengine.h"
#include "host/mx32/framework_impl.h"
#include "host/mx32/testing.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"

namespace fiptest {

inline std::string LibDir() {
    std::string driver = FIP_DRIVER_PATH;
    return driver.substr(0, driver.rfind('/'));
}

// An unset variable counts as 0, as does text that does not start with a number. Tests compare
// differences between two readings, since the environment belongs to the whole process and keeps
// counts from earlier tests.
inline long EnvCount(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::strtol(v, nullptr, 10) : 0;
}

// The configuration the tests download: FREE, RTU and TCO variables and one larger
// than the buffer holds.
inline const char* kConfig = "# test variables\n"
                             "FREE_A 10 1 4 0 11 22 33 44\n"
                             "RTU_A 11 2 10 0 02 C8 00 FF 01 40 03 18 34 12\n"
                             "TCO_A 12 3 13 7\n"
                             "BIG 13 4 200 0\n";

class LoadedFip {
public:
    // `engines`: the engine files copied beside the driver. `relative`: the driver is
    // opened as "./libmxpTORKFIP.so" from its own folder, which is left again after.
    explicit LoadedFip(std::vector<std::string> engines = {"libFipEngin.so"},
                       bool relative = false) {
        driverPath_ = dir_.File("libmxpTORKFIP.so");
        EXPECT_TRUE(plat::CopyFile(FIP_DRIVER_PATH, driverPath_, false));
        for (const auto& e : engines) {
            EXPECT_TRUE(plat::CopyFile(LibDir() + "/" + e, dir_.File(e), false));
        }
        std::string base = dir_.File("base");
        std::string c = base + "/C";
        EXPECT_EQ(0, std::system(("mkdir -p '" + c + "'").c_str()));
        WriteConfig("fipconfig.cnf", kConfig);
        mx32::testing::SetBaseDir(base);
        if (relative) {
            // The current folder is process-wide, so it is changed only around the dlopen and then
            // put back.
            std::string before = std::filesystem::current_path();
            std::filesystem::current_path(dir_.Path());
            handle_ = dlopen("./libmxpTORKFIP.so", RTLD_NOW | RTLD_LOCAL);
            std::filesystem::current_path(before);
        } else {
            handle_ = dlopen(driverPath_.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
        EXPECT_NE(handle_, nullptr) << dlerror();
        create_ =
            reinterpret_cast<_ProtNetwork* (*)(uint16_t)>(dlsym(handle_, "CreateProtNetwork"));
        version_ =
            reinterpret_cast<void (*)(FipProtocolVersion*)>(dlsym(handle_, "GetProtocolVersion"));
        network_.reset(create_(0));
        network_->SetMx(&mxNetwork_);
        mxNetwork_.SetDriver(network_.get());
        eqt_.reset(network_->CreateProtEqt());
        eqt_->SetMx(&mxEqt_);
        mxEqt_.SetDriver(eqt_.get());
    }
    // The test's own engine handle goes first, so that it cannot keep the engine loaded once the
    // network closes. Frames, equipment and network follow, and the driver is closed last, because
    // their destructors are code inside it.
    ~LoadedFip() {
        ReleaseEngine();
        frames_.clear();
        eqt_.reset();
        network_.reset();
        if (handle_ != nullptr) {
            dlclose(handle_);
        }
    }
    LoadedFip(const LoadedFip&) = delete;
    LoadedFip& operator=(const LoadedFip&) = delete;

    void WriteConfig(const std::string& name, const std::string& text) {
        ASSERT_TRUE(plat::ReplaceWhole(dir_.File("base/C/" + name), text));
    }

    // The engine file's control entry; the test holds the library while it uses it.
    const FipEngineControl* Engine(const std::string& file = "libFipEngin.so") {
        // At most one test-side handle is held. A control pointer from an earlier call must not be
        // used after this, since closing the handle may unload the library it points into.
        ReleaseEngine();
        engine_ = dlopen(dir_.File(file).c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(engine_, nullptr) << dlerror();
        auto entry =
            reinterpret_cast<const FipEngineControl* (*)()>(dlsym(engine_, "FIP_ENGINE_CONTROL"));
        return entry != nullptr ? entry() : nullptr;
    }
    void ReleaseEngine() {
        if (engine_ != nullptr) {
            dlclose(engine_);
            engine_ = nullptr;
        }
    }
    bool EngineResident(const std::string& file = "libFipEngin.so") {
        // RTLD_NOLOAD gives a handle only when the file is already loaded, and that handle adds a
        // reference, so it is closed again to leave the count unchanged.
        void* h = dlopen(dir_.File(file).c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (h != nullptr) {
            dlclose(h);
        }
        return h != nullptr;
    }

    struct Frame {
        std::unique_ptr<mx32::ManagerFrame> mx;
        std::unique_ptr<_ProtFrame> driver;
    };
    // A frame of the protocol type on the variable `name`; null driver when refused.
    _ProtFrame* AddFrame(uint16_t type, const std::string& name) {
        // A refused frame is stored too, with a null driver, so MxFrame's index counts calls to
        // AddFrame and not successes.
        Frame f;
        f.mx = std::make_unique<mx32::ManagerFrame>(&mxEqt_, name, 13);
        f.driver.reset(eqt_->CreateProtFrame(type, 3));
        if (f.driver) {
            f.driver->SetMx(f.mx.get());
            f.mx->SetDriver(f.driver.get());
        }
        frames_.push_back(std::move(f));
        return frames_.back().driver.get();
    }
    mx32::ManagerFrame& MxFrame(size_t i) { return *frames_.at(i).mx; }

    std::string Start() {
        // The request lives on the stack, so the single report must have arrived by the time the
        // call returns.
        mx32::ManagerRequest r;
        EXPECT_EQ(0, network_->Start(&r));
        EXPECT_EQ(1, r.Reports());
        return r.Describe();
    }
    std::string Stop() {
        mx32::ManagerRequest r;
        EXPECT_EQ(0, network_->Stop(&r));
        EXPECT_EQ(1, r.Reports());
        return r.Describe();
    }
    static std::string Attach(_ProtFrame* f, int16_t value = 0) {
        mx32::ManagerRequest r(value);
        EXPECT_EQ(0, f->Attach(&r));
        EXPECT_EQ(1, r.Reports());
        return r.Describe();
    }
    static std::string Read(_ProtFrame* f) {
        mx32::ManagerRequest r;
        EXPECT_EQ(0, f->Read_Async(&r));
        EXPECT_EQ(1, r.Reports());
        return r.Describe();
    }

    mx32::ManagerNetwork& MxNetwork() { return mxNetwork_; }
    _ProtNetwork* Network() { return network_.get(); }
    _ProtEqt* Eqt() { return eqt_.get(); }
    void* Handle() { return handle_; }
    FipProtocolVersion Version() {
        FipProtocolVersion v;
        // The record is filled with a non-zero pattern first, so a byte the driver leaves
        // unwritten shows up in a comparison with zeros.
        std::memset(&v, 0xEE, sizeof v);
        version_(&v);
        return v;
    }
    std::string BaseDir() { return dir_.File("base"); }

private:
    plat::testing::TempDir dir_;
    std::string driverPath_;
    void* handle_ = nullptr;
    void* engine_ = nullptr;
    _ProtNetwork* (*create_)(uint16_t) = nullptr;
    void (*version_)(FipProtocolVersion*) = nullptr;
    // Declared before the driver's objects that point back to it, and before mxEqt_, which takes
    // its address.
    mx32::ManagerNetwork mxNetwork_{"FIPNET"};
    mx32::ManagerEqt mxEqt_{&mxNetwork_};
    std::unique_ptr<_ProtNetwork> network_;
    std::unique_ptr<_ProtEqt> eqt_;
    std::vector<Frame> frames_;
};

} // namespace fiptest
