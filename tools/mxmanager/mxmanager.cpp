// mxmanager: the stand-in communication manager. Loads a driver by path, builds its
// network from a description, runs a script of requests on the manual clock and
// prints each outcome with the calls the driver made, in the journal text form.
//     mxmanager <driver library> <description> <script>
// Exit 0 once the files are read and the driver loaded, whatever the requests give;
// 1 when a file cannot be read, 2 when the driver cannot be loaded or driven.
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "host/fipengine/fipengine.h"
#include "host/mx32/framework_impl.h"
#include "host/mx32/testing.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"
#include "tools/mxmanager/reader.h"

namespace {

using namespace mxmanager;

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; !from.empty() && (at = text.find(from, at)) != std::string::npos;
         at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

class FipRun {
public:
    FipRun(void* driver, const std::string& driverPath, const Description& d,
           const std::string& base)
        : driverDir_(driverPath.substr(0, driverPath.rfind('/') + 1)), base_(base),
          mxNetwork_(d.network), mxEqt_(&mxNetwork_) {
        auto create =
            reinterpret_cast<_ProtNetwork* (*)(uint16_t)>(dlsym(driver, "CreateProtNetwork"));
        network_.reset(create(0));
        network_->SetMx(&mxNetwork_);
        mxNetwork_.SetDriver(network_.get());
        eqt_.reset(network_->CreateProtEqt());
        if (eqt_) {
            eqt_->SetMx(&mxEqt_);
        }
        mxEqt_.SetDriver(eqt_.get());
        if (d.card >= 0) {
            mxNetwork_.SetParameter(0, 1, d.card);
        }
        if (d.hasFile) {
            mxNetwork_.SetTextParameter(1, d.file);
        }
        card_ = d.card <= 1 ? 1 : d.card;
        for (const auto& f : d.frames) {
            Frame frame;
            frame.label = f.label;
            frame.mx = std::make_unique<mx32::ManagerFrame>(&mxEqt_, f.variable, 13);
            if (eqt_) {
                frame.driver.reset(eqt_->CreateProtFrame(f.type, 3));
            }
            if (frame.driver) {
                frame.driver->SetMx(frame.mx.get());
                frame.mx->SetDriver(frame.driver.get());
            }
            frames_.push_back(std::move(frame));
        }
        Flush();
    }
    ~FipRun() {
        frames_.clear();
        eqt_.reset();
        network_.reset();
    }

    void Run(const Step& s, mx32::testing::RecordingClock& clock) {
        std::string line = s.verb;
        for (const auto& w : s.words) {
            line += " " + w;
        }
        std::printf("> %s\n", line.c_str());
        if (s.verb == "tick") {
            long ms = 0;
            ParseInt(s.words[0], 0, 86400000, ms);
            clock.Advance(static_cast<uint32_t>(ms));
        } else if (s.verb == "engine") {
            Engine(s);
        } else if (s.verb == "start" || s.verb == "stop") {
            mx32::ManagerRequest r;
            s.verb == "start" ? network_->Start(&r) : network_->Stop(&r);
            Report(r);
        } else {
            Frame* f = FindFrame(s.words[0]);
            if (f == nullptr || !f->driver) {
                Flush();
                std::printf("  no frame object\n");
                return;
            }
            std::vector<int16_t> values;
            long v = 0;
            for (size_t i = 1; i < s.words.size(); ++i) {
                ParseInt(s.words[i], -32768, 65535, v);
                values.push_back(static_cast<int16_t>(v));
            }
            mx32::ManagerRequest r(values.empty() ? 0 : values[0],
                                   s.verb == "write" ? values : std::vector<int16_t>{});
            if (s.verb == "attach") {
                f->driver->Attach(&r);
            } else if (s.verb == "read") {
                f->driver->Read_Async(&r);
            } else {
                f->driver->Write(&r);
            }
            Report(r);
            if (f->mx->SetFrameDataCount() != f->dataSets) {
                f->dataSets = f->mx->SetFrameDataCount();
                std::string hex;
                char t[8];
                for (uint8_t b : f->mx->Data()) {
                    std::snprintf(t, sizeof t, " %02X", b);
                    hex += t;
                }
                std::printf("  frame %s data%s\n", f->label.c_str(), hex.c_str());
            }
        }
    }

private:
    struct Frame {
        std::string label;
        std::unique_ptr<mx32::ManagerFrame> mx;
        std::unique_ptr<_ProtFrame> driver;
        int dataSets = 0;
    };

    Frame* FindFrame(const std::string& label) {
        for (auto& f : frames_) {
            if (f.label == label) {
                return &f;
            }
        }
        return nullptr;
    }

    // The calls made since the last report, with the base directory shown as $BASE.
    void Flush() {
        auto calls = mx32::testing::Calls();
        for (; printed_ < calls.size(); ++printed_) {
            std::printf(
                "  %s\n",
                Replace(mx32::testing::JournalLine(calls[printed_]), base_, "$BASE").c_str());
        }
    }

    void Report(const mx32::ManagerRequest& r) {
        Flush();
        std::printf("  = %s\n", r.Describe().c_str());
    }

    // The engine that the driver loaded, beside it; only while it is loaded.
    void Engine(const Step& s) {
        char file[64];
        if (card_ <= 1) {
            std::snprintf(file, sizeof file, "libFipEngin.so");
        } else {
            std::snprintf(file, sizeof file, "libFipEngin_%d.so", card_);
        }
        void* h = dlopen((driverDir_ + file).c_str(), RTLD_NOW | RTLD_NOLOAD);
        auto entry =
            h != nullptr
                ? reinterpret_cast<const FipEngineControl* (*)()>(dlsym(h, "FIP_ENGINE_CONTROL"))
                : nullptr;
        if (entry == nullptr) {
            std::printf("  engine not loaded\n");
        } else {
            const FipEngineControl* c = entry();
            long v = 0;
            ParseInt(s.words[2], -1, 0x7FFFFFFF, v);
            if (s.words[0] == "refuse") {
                static const char* entries[] = {"start", "stop", "download", "communication",
                                                "find",  "read", "write"};
                for (int i = 0; i < kFipEntries; ++i) {
                    if (s.words[1] == entries[i]) {
                        c->ScriptRefusal(i, static_cast<int>(v));
                    }
                }
            } else if (s.words[0] == "promptness") {
                c->SetPromptnessFalse(s.words[1].c_str(), v == 0);
            } else {
                c->SetReceivedSize(s.words[1].c_str(), static_cast<int>(v));
            }
        }
        if (h != nullptr) {
            dlclose(h);
        }
    }

    std::string driverDir_;
    std::string base_;
    int card_ = 1;
    mx32::ManagerNetwork mxNetwork_;
    mx32::ManagerEqt mxEqt_;
    std::unique_ptr<_ProtNetwork> network_;
    std::unique_ptr<_ProtEqt> eqt_;
    std::vector<Frame> frames_;
    size_t printed_ = 0;
};

int Main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: mxmanager <driver library> <description> <script>\n");
        return 1;
    }
    std::string descText, scriptText, error;
    Description d;
    std::vector<Step> steps;
    if (!plat::ReadWholeFile(argv[2], descText)) {
        std::fprintf(stderr, "mxmanager: cannot read %s\n", argv[2]);
        return 1;
    }
    if (!ReadDescription(descText, d, error)) {
        std::fprintf(stderr, "mxmanager: %s:%s\n", argv[2], error.c_str());
        return 1;
    }
    if (!plat::ReadWholeFile(argv[3], scriptText)) {
        std::fprintf(stderr, "mxmanager: cannot read %s\n", argv[3]);
        return 1;
    }
    if (!ReadScript(scriptText, d, steps, error)) {
        std::fprintf(stderr, "mxmanager: %s:%s\n", argv[3], error.c_str());
        return 1;
    }
    // By absolute path, never through the library search path.
    char resolved[PATH_MAX];
    if (realpath(argv[1], resolved) == nullptr) {
        std::fprintf(stderr, "mxmanager: cannot load %s: no such file\n", argv[1]);
        return 2;
    }
    std::string driverPath = resolved;
    void* driver = dlopen(driverPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (driver == nullptr) {
        std::fprintf(stderr, "mxmanager: cannot load %s: %s\n", argv[1], dlerror());
        return 2;
    }
    if (dlsym(driver, "CreateProtNetwork") == nullptr) {
        std::fprintf(stderr, "mxmanager: %s: %s\n", argv[1],
                     dlsym(driver, "pe_protoc") != nullptr
                         ? "Modbus Plus drivers are not driven by this build"
                         : "neither pe_protoc nor CreateProtNetwork");
        dlclose(driver);
        return 2;
    }
    int rc = 0;
    {
        plat::testing::TempDir base;
        std::string c = base.File("C");
        std::string config;
        for (const auto& v : d.variables) {
            config += v + "\n";
        }
        std::string file = d.file.size() < 2 ? "fipconfig.cnf" : d.file;
        if (::mkdir(c.c_str(), 0700) != 0 || !plat::ReplaceWhole(c + "/" + file, config)) {
            std::fprintf(stderr, "mxmanager: cannot write the engine's file\n");
            rc = 1;
        }
        if (rc == 0) {
            mx32::testing::Harness harness;
            plat::LocalTime t;
            t.year = 2026;
            t.month = 1;
            t.day = 2;
            t.hour = 3;
            t.minute = 4;
            t.second = 5;
            harness.Clock().SetLocalTime(t);
            mx32::testing::SetBaseDir(base.Path());
            FipRun run(driver, driverPath, d, base.Path());
            for (const auto& s : steps) {
                run.Run(s, harness.Clock());
            }
        }
    }
    dlclose(driver);
    return rc;
}

} // namespace

int main(int argc, char** argv) {
    return Main(argc, argv);
}
