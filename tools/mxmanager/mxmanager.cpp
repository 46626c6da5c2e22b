// mxmanager: the stand-in communication manager. Loads a driver by path, builds its
// network from a description, runs a script of requests on the manual clock and
// prints each outcome with the calls the driver made, in the journal text form.
//     mxmanager <driver library> <description> <script>
// Exit 0 once the files are read and the driver loaded, whatever the requests give;
// 1 when a file cannot be read, 2 when the driver cannot be loaded or has neither
// interface.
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
#include "host/netlib/testing.h"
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

// The script line a request comes from: "> <line>".
void PrintStep(const Step& s) {
    std::string line = s.verb;
    for (const auto& w : s.words) {
        line += " " + w;
    }
    std::printf("> %s\n", line.c_str());
}

void PrintFrameData(const std::string& label, const std::vector<uint8_t>& bytes) {
    std::string hex;
    char t[8];
    for (uint8_t b : bytes) {
        std::snprintf(t, sizeof t, " %02X", b);
        hex += t;
    }
    std::printf("  frame %s data%s\n", label.c_str(), hex.c_str());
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
        PrintStep(s);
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
                PrintFrameData(f->label, f->mx->Data());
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
                c->ScriptRefusal(EngineEntry(s.words[1]), static_cast<int>(v));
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

// A Modbus Plus driver: the network's tables in the manager's address space, the
// stations on the simulated card, and request blocks through pe_protoc.
class MbpRun {
public:
    MbpRun(void* driver, const Description& d)
        : pe_(reinterpret_cast<void (*)(bloc_appli*)>(dlsym(driver, "pe_protoc"))) {
        for (size_t i = 0; i < d.eqts.size(); ++i) {
            uint16_t offset = tables_.AddEqt(static_cast<uint16_t>(100 + i), d.eqts[i].route);
            eqts_.push_back({d.eqts[i].label, offset, RouteText(d.eqts[i].route)});
        }
        for (const auto& f : d.frames) {
            const Eqt* e = FindEqt(f.eqt);
            if (e == nullptr) {
                continue;
            }
            uint16_t frame = tables_.AddFrame(e->offset, 0, f.address, tables_.AddDef(2, f.words));
            frames_.push_back({f.label, e->offset, frame, f.words});
        }
        for (const auto& e : eqts_) {
            netlib::testing::StationModel model;
            for (const auto& h : d.holdings) {
                for (size_t i = 0; h.eqt == e.label && i < h.values.size(); ++i) {
                    model.holdingRegisters[h.start + i] = h.values[i];
                }
            }
            netlib::testing::SetModel(0, e.route, model);
        }
    }

    void Run(const Step& s, mx32::testing::RecordingClock& clock) {
        PrintStep(s);
        const Frame* frame = nullptr;
        bloc_appli b{};
        if (s.verb == "start") {
            b = tables_.Block(1);
        } else if (s.verb == "stop") {
            b = tables_.Block(3);
        } else if (s.verb == "tick") {
            long ms = 0;
            ParseInt(s.words[0], 0, 86400000, ms);
            clock.Advance(static_cast<uint32_t>(ms));
            b = tables_.Block(2);
        } else if (s.verb == "eqtstart" || s.verb == "eqtstop") {
            b = tables_.Block(s.verb == "eqtstart" ? 4 : 5, FindEqt(s.words[0])->offset);
        } else if ((s.verb == "read" || s.verb == "write") &&
                   (frame = FindFrame(s.words[0])) != nullptr) {
            b = tables_.Block(s.verb == "read" ? 6 : 7, frame->eqt, frame->frame);
            uint16_t count = frame->words;
            if (s.verb == "write") {
                std::vector<uint8_t> bytes;
                long v = 0;
                for (size_t i = 1; i < s.words.size(); ++i) {
                    ParseInt(s.words[i], -32768, 65535, v);
                    bytes.push_back(static_cast<uint8_t>(v));
                    bytes.push_back(static_cast<uint8_t>(v >> 8));
                }
                count = static_cast<uint16_t>(bytes.size() / 2);
                mx32::testing::SetRequestData(bytes);
                mx32::testing::SetFrameData(frame->frame, 0, bytes);
            }
            mx32::testing::SetBlockU16(b, mx32::bloc::kSub, 1);
            mx32::testing::SetBlockU16(b, mx32::bloc::kDataType, 3);
            mx32::testing::SetBlockU16(b, mx32::bloc::kCount, count);
            mx32::testing::SetBlockU16(b, mx32::bloc::kBlocking, 1);
        } else {
            std::printf("  not a Modbus Plus request\n");
            return;
        }
        pe_(&b);
        Flush();
        std::printf("  = done %u status %d detail %d\n",
                    mx32::testing::BlockU16(b, mx32::bloc::kDone),
                    mx32::testing::BlockI16(b, mx32::bloc::kStatus),
                    mx32::testing::BlockI16(b, mx32::bloc::kDetail));
        if (frame != nullptr && s.verb == "read") {
            PrintFrameData(frame->label, mx32::testing::FrameData(frame->frame, 0));
        }
    }

private:
    struct Eqt {
        std::string label;
        uint16_t offset;
        std::string route;
    };
    struct Frame {
        std::string label;
        uint16_t eqt, frame, words;
    };

    static std::string RouteText(std::vector<uint8_t> route) {
        route.resize(5, 0);
        std::string t = "DM";
        for (uint8_t b : route) {
            t += "." + std::to_string(b);
        }
        return t;
    }
    const Eqt* FindEqt(const std::string& label) const {
        for (const auto& e : eqts_) {
            if (e.label == label) {
                return &e;
            }
        }
        return nullptr;
    }
    const Frame* FindFrame(const std::string& label) const {
        for (const auto& f : frames_) {
            if (f.label == label) {
                return &f;
            }
        }
        return nullptr;
    }
    // The calls into the manager's library, then the card's, since the last report.
    void Flush() {
        auto calls = mx32::testing::Calls();
        for (; printed_ < calls.size(); ++printed_) {
            std::printf("  %s\n", mx32::testing::JournalLine(calls[printed_]).c_str());
        }
        auto card = netlib::testing::Calls();
        for (; cardPrinted_ < card.size(); ++cardPrinted_) {
            const auto& c = card[cardPrinted_];
            std::string text = "netlib " + c.name;
            for (int64_t a : c.args) {
                text += " " + std::to_string(a);
            }
            if (!c.text.empty()) {
                text += " " + mx32::testing::EscapeJournalText(c.text);
            }
            std::printf("  %s\n", text.c_str());
        }
    }

    void (*pe_)(bloc_appli*);
    mx32::testing::Tables tables_;
    std::vector<Eqt> eqts_;
    std::vector<Frame> frames_;
    size_t printed_ = 0;
    size_t cardPrinted_ = 0;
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
    bool framework = dlsym(driver, "CreateProtNetwork") != nullptr;
    if (!framework && dlsym(driver, "pe_protoc") == nullptr) {
        std::fprintf(stderr, "mxmanager: %s: neither pe_protoc nor CreateProtNetwork\n", argv[1]);
        dlclose(driver);
        return 2;
    }
    int rc = 0;
    if (!framework) {
        netlib::testing::Reset();
        mx32::testing::Harness harness;
        MbpRun run(driver, d);
        for (const auto& s : steps) {
            run.Run(s, harness.Clock());
        }
    } else {
        plat::testing::TempDir base;
        std::string c = base.File("C");
        std::string config;
        for (const auto& v : d.variables) {
            config += v + "\n";
        }
        std::string file = d.file.size() < 2 ? "fipconfig.cnf" : d.file;
        // The engine's file is written inside C only: a name with a folder part is
        // left for the driver to refuse or not find, never written elsewhere.
        bool inside = file.find_first_of("/\\") == std::string::npos && file != "..";
        if (::mkdir(c.c_str(), 0700) != 0 ||
            (inside && !plat::ReplaceWhole(c + "/" + file, config))) {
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
