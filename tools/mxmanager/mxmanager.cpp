// mxmanager: the stand-in communication manager. Loads a driver by path, builds its
// network from a description, runs a script of requests on the manual clock and
// prints each outcome with the calls the driver made, in the journal text form.
//     mxmanager <driver library> <description> <script>
// Exit 0 once the files are read, the driver loaded and the script run, whatever the
// requests give; 1 when a file cannot be read or holds a line that cannot be read
// or is written for the other driver, when the driver cannot be loaded or has
// neither interface, or when standard output cannot be written; 2 for a bad
// argument. `mxmanager --help` prints the usage.
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/fipengine/fipengine.h"
#include "host/mx32/framework_impl.h"
#include "host/mx32/testing.h"
#include "host/netlib/testing.h"
#include "platform/base/clock.h"
#include "platform/base/file.h"
#include "tools/common/program.h"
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

// The local time `elapsed` milliseconds after the run's start, 2026-01-02 03:04:05.
plat::LocalTime LocalTimeAfter(uint32_t elapsed) {
    std::tm start{};
    start.tm_year = 2026 - 1900;
    start.tm_mon = 0;
    start.tm_mday = 2;
    start.tm_hour = 3;
    start.tm_min = 4;
    start.tm_sec = 5;
    time_t at = timegm(&start) + static_cast<time_t>(elapsed / 1000);
    std::tm now{};
    gmtime_r(&at, &now);
    return plat::ToLocalTime(now, static_cast<uint16_t>(elapsed % 1000));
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
        if (engine_ != nullptr) {
            dlclose(engine_);
        }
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
        PrintEngineWrites();
        std::printf("  = %s\n", r.Describe().c_str());
    }

    // The engine file the driver loads, beside it.
    std::string EngineFile() const {
        char file[64];
        if (card_ <= 1) {
            std::snprintf(file, sizeof file, "libFipEngin.so");
        } else {
            std::snprintf(file, sizeof file, "libFipEngin_%d.so", card_);
        }
        return file;
    }

    // The writes the engine kept since the last report, as the card's sends of a
    // Modbus Plus run print: `fipengine FIP_WRITE_VAR <key> <length> <hex bytes>`.
    // The engine is looked at only while it is loaded; it keeps no writes across a
    // reload.
    void PrintEngineWrites() {
        void* engine = dlopen((driverDir_ + EngineFile()).c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (engine == nullptr) {
            return;
        }
        auto entry =
            reinterpret_cast<const FipEngineControl* (*)()>(dlsym(engine, "FIP_ENGINE_CONTROL"));
        if (entry != nullptr) {
            const FipEngineControl* c = entry();
            int count = c->GetWriteCount();
            if (count < writesPrinted_) {
                writesPrinted_ = 0;
            }
            for (; writesPrinted_ < count; ++writesPrinted_) {
                FipWriteRecord w{};
                if (c->GetWrite(writesPrinted_, &w) == 0) {
                    continue;
                }
                std::string hex;
                char t[4];
                for (uint16_t i = 0; i < w.length && i < sizeof w.bytes; ++i) {
                    std::snprintf(t, sizeof t, "%02X", w.bytes[i]);
                    hex += t;
                }
                std::printf("  fipengine FIP_WRITE_VAR %u %u %s\n", w.accessKey, w.length,
                            hex.c_str());
            }
        }
        dlclose(engine);
    }

    // The manager holds the engine file from its first engine line to the end of the
    // run, so that what it scripts outlasts the driver's reloads at each start.
    void Engine(const Step& s) {
        std::string name = EngineFile();
        const char* file = name.c_str();
        if (engine_ == nullptr) {
            engine_ = dlopen((driverDir_ + file).c_str(), RTLD_NOW | RTLD_LOCAL);
        }
        auto entry = engine_ != nullptr ? reinterpret_cast<const FipEngineControl* (*)()>(
                                              dlsym(engine_, "FIP_ENGINE_CONTROL"))
                                        : nullptr;
        if (entry == nullptr) {
            std::printf("  no engine file %s\n", file);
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
    }

    void* engine_ = nullptr;
    int writesPrinted_ = 0;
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
// stations on the simulated card, and request blocks through pe_protoc. The calls
// into the manager's library and the card's print in the order they are made.
class MbpRun {
public:
    // The tables are sized from the description, whose reader keeps it within the
    // manager's limits.
    MbpRun(void* driver, const Description& d)
        : pe_(reinterpret_cast<void (*)(bloc_appli*)>(dlsym(driver, "pe_protoc"))),
          tables_(Capacity(d.eqts.size()), Capacity(d.frames.size()), Capacity(d.frames.size())) {
        for (size_t i = 0; i < d.eqts.size(); ++i) {
            const EqtDesc& q = d.eqts[i];
            // The manager numbers equipment by their place in its table, as traced.
            uint16_t offset = tables_.AddEqt(static_cast<uint16_t>(i), q.route);
            mx32::testing::Record r = tables_.Eqt(offset);
            if (q.globalStation) {
                r.SetU8(mx32::eqt::kStationKind, 2);
            }
            if (!q.relief.empty()) {
                std::vector<uint8_t> relief = q.relief;
                relief.resize(5, 0);
                r.SetBytes(mx32::eqt::kReliefRoute, relief).SetU8(mx32::eqt::kReliefAdapter, 1);
            }
            eqts_.push_back({q.label, offset, RouteText(q.route),
                             q.relief.empty() ? std::string() : RouteText(q.relief),
                             q.globalStation});
        }
        for (const auto& f : d.frames) {
            const Eqt* e = FindEqt(f.eqt);
            if (e == nullptr) {
                continue;
            }
            Frame frame{f.label, e->offset, 0, f.words, f.kind, f.address, {}};
            uint16_t defWords = f.words;
            uint8_t dataKind = 2, frameKind = 0;
            if (f.kind == "bits") {
                dataKind = 0;
            } else if (f.kind == "bytes") {
                dataKind = 1;
            } else if (f.kind == "dwords") {
                dataKind = 3;
            } else if (f.kind == "bloc") {
                frameKind = 20;
                defWords = static_cast<uint16_t>(1 + 8 * f.words);
                mx32::testing::Record r = tables_.Eqt(e->offset);
                r.SetU32(mx32::eqt::kState, r.U32(mx32::eqt::kState) | 0x40);
            } else if (f.kind == "global") {
                frameKind = 4;
            }
            frame.frame =
                tables_.AddFrame(e->offset, frameKind, f.address, tables_.AddDef(dataKind, defWords));
            frames_.push_back(frame);
        }
        for (const auto& e : eqts_) {
            netlib::testing::StationModel model;
            for (const auto& h : d.holdings) {
                for (size_t i = 0; h.eqt == e.label && i < h.values.size(); ++i) {
                    if (h.coils) {
                        model.coils[h.start + i] = static_cast<uint8_t>(h.values[i]);
                    } else {
                        model.holdingRegisters[h.start + i] = h.values[i];
                    }
                }
            }
            netlib::testing::SetModel(0, e.route, model);
            if (!e.relief.empty()) {
                netlib::testing::SetModel(1, e.relief, model);
            }
        }
        current_ = this;
        netlib::testing::SetCallObserver(&MbpRun::CardCall);
    }
    ~MbpRun() {
        netlib::testing::SetCallObserver(nullptr);
        current_ = nullptr;
    }

    void Run(const Step& s, mx32::testing::RecordingClock& clock) {
        PrintStep(s);
        bloc_appli b{};
        const std::string& v = s.verb;
        Frame* read = nullptr;
        // Whether the read's equipment had an exchange parked before it: the read is
        // then answered with that exchange's outcome, and parks nothing of its own.
        bool readWasParked = false;
        // A write's frame and its image before the manager put the new values in.
        Frame* written = nullptr;
        std::vector<uint8_t> before;
        if (v == "start" || v == "stop") {
            b = tables_.Block(v == "start" ? 1 : 3);
        } else if (v == "tick") {
            long ms = 0;
            ParseInt(s.words[0], 0, 86400000, ms);
            clock.Advance(static_cast<uint32_t>(ms));
            b = tables_.Block(2);
        } else if (v == "eqtstart" || v == "eqtstop" || v == "test" || v == "reset") {
            const Eqt* e = FindEqt(s.words[0]);
            uint16_t command = v == "eqtstart" ? 4 : v == "eqtstop" ? 5 : v == "test" ? 8 : 9;
            b = tables_.Block(command, e->offset);
            if (e->globalStation) {
                mx32::testing::SetBlockU16(b, mx32::bloc::kNoPath, 2);
            }
        } else if (v == "read" || v == "write") {
            read = v == "read" ? FindFrame(s.words[0]) : nullptr;
            RequestDesc r;
            std::string error;
            std::vector<std::string> words = {v};
            words.insert(words.end(), s.words.begin(), s.words.end());
            ReadRequest(words, r, error);
            if (v == "write") {
                written = FindFrame(r.frame);
                before = mx32::testing::FrameData(written->frame, 0);
            }
            b = Request(r, v == "write");
            readWasParked = read != nullptr && Parked(read->eqt);
        } else if (v == "text") {
            // A parameter text: a write of sub 5 whose text is the frame's data.
            std::string text = s.words[1];
            for (size_t i = 2; i < s.words.size(); ++i) {
                text += " " + s.words[i];
            }
            RequestDesc r;
            r.frame = s.words[0];
            r.type = 2;
            r.sub = 5;
            r.count = static_cast<long>(text.size());
            b = Request(r, true);
            Frame* f = FindFrame(r.frame);
            f->printed.assign(text.begin(), text.end());
            mx32::testing::SetFrameData(f->frame, 0, f->printed);
        } else {
            Script(s);
            return;
        }
        pe_(&b);
        FlushManager();
        int16_t status = mx32::testing::BlockI16(b, mx32::bloc::kStatus);
        int16_t detail = mx32::testing::BlockI16(b, mx32::bloc::kDetail);
        const char* exception = status == 46 ? ExceptionName(detail) : nullptr;
        std::printf("  = done %u status %d detail %d%s%s%s\n",
                    mx32::testing::BlockU16(b, mx32::bloc::kDone), status, detail,
                    exception ? " (" : "", exception ? exception : "", exception ? ")" : "");
        if (written != nullptr && status != 0 && !Parked(written->eqt)) {
            // A write the driver refused or that failed did not reach the station: the
            // manager's image of the frame keeps the values it had.
            mx32::testing::SetFrameData(written->frame, 0, before);
            written->printed = before;
        } else if (written != nullptr && Parked(written->eqt)) {
            parkedWrites_[written->eqt] = {written->frame, before};
        }
        if (read != nullptr && !readWasParked && Parked(read->eqt)) {
            // The driver parked the read: the manager holds its block, by which the
            // values that a later tick hands over are sized.
            mx32::testing::SetPendingRead(b);
            parkedReads_[read->eqt] = read->frame;
        }
        RestoreFailedParkedWrites();
        EndParkedReads();
        if (read != nullptr) {
            // A read shows its frame whatever it left there.
            read->printed.clear();
        }
        PrintChangedFrames(read);
    }

private:
    struct Eqt {
        std::string label;
        uint16_t offset;
        std::string route, relief;
        bool globalStation;
    };
    struct Frame {
        std::string label;
        uint16_t eqt, frame, words;
        std::string kind;
        uint16_t address = 0;
        std::vector<uint8_t> printed;
    };

    // The block of a read or write of a frame, its values handed to the manager's
    // library as the manager would: the frame's image holds the new bytes and bits
    // (which the driver takes whole registers of), the request the other values.
    bloc_appli Request(const RequestDesc& r, bool write) {
        Frame* f = FindFrame(r.frame);
        const RequestItems items = ItemsOf(r, f->kind, f->words, write);
        const int type = items.type;
        const int sub = items.sub;
        const long count = items.count;
        bloc_appli b = tables_.Block(write ? 7 : 6, f->eqt, f->frame);
        using mx32::testing::SetBlockU16;
        SetBlockU16(b, mx32::bloc::kSub, static_cast<uint16_t>(sub));
        SetBlockU16(b, mx32::bloc::kDataType, static_cast<uint16_t>(type));
        SetBlockU16(b, mx32::bloc::kCount, static_cast<uint16_t>(count));
        SetBlockU16(b, mx32::bloc::kOffset, static_cast<uint16_t>(r.offset));
        // The offset word: the frame's word that holds the request's first item, where
        // the manager's library places the values exchanged with the frame.
        long offsetWord = type == 1   ? r.offset / 16
                          : type == 2 ? r.offset / 2
                          : type == 3 ? r.offset
                                      : 2 * r.offset;
        SetBlockU16(b, mx32::bloc::kOffsetWord, static_cast<uint16_t>(offsetWord));
        SetBlockU16(b, mx32::bloc::kStart, static_cast<uint16_t>(f->address + r.offset));
        SetBlockU16(b, mx32::bloc::kBlocking, r.blocking ? 1 : 0);
        if (FindEqtByOffset(f->eqt)->globalStation) {
            SetBlockU16(b, mx32::bloc::kNoPath, 2);
        }
        if (!write) {
            return b;
        }
        std::vector<uint8_t> request;
        std::vector<uint8_t> image = mx32::testing::FrameData(f->frame, 0);
        image.resize(std::max<size_t>(image.size(), 2u * f->words + 256), 0);
        for (size_t i = 0; i < r.values.size(); ++i) {
            long x = r.values[i];
            if (type == 1 && (sub == 14 || sub == 15)) {
                size_t bit = static_cast<size_t>(r.offset) + i;
                uint8_t mask = static_cast<uint8_t>(1 << (bit % 8));
                image[bit / 8] = static_cast<uint8_t>(x ? image[bit / 8] | mask
                                                        : image[bit / 8] & ~mask);
            } else if (type == 1) {
                request.resize(i / 8 + 1, 0);
                request[i / 8] = static_cast<uint8_t>(request[i / 8] | ((x & 1) << (i % 8)));
            } else if (type == 2) {
                image[static_cast<size_t>(r.offset) + i] = static_cast<uint8_t>(x);
            } else {
                for (int k = 0; k < (type == 4 ? 4 : 2); ++k) {
                    request.push_back(static_cast<uint8_t>(x >> (8 * k)));
                }
            }
        }
        if (type == 3) {
            // The manager's image of a word frame follows what it writes.
            std::copy(request.begin(), request.end(), image.begin() + 2 * r.offset);
        }
        image.resize(2u * f->words);
        mx32::testing::SetRequestData(request);
        mx32::testing::SetFrameData(f->frame, 0, image);
        f->printed = image;
        return b;
    }

    // Script lines that are no request: the frame's image, events a station keeps,
    // published global data and the card's behaviour.
    void Script(const Step& s) {
        std::vector<long> n;
        long x = 0;
        for (const auto& w : s.words) {
            n.push_back(ParseInt(w, -2147483648L, 4294967295L, x) ? x : 0);
        }
        if (s.verb == "image") {
            Frame* f = FindFrame(s.words[0]);
            std::vector<uint8_t> bytes;
            for (size_t i = 1; i < n.size(); ++i) {
                bytes.push_back(static_cast<uint8_t>(n[i]));
            }
            mx32::testing::SetFrameData(f->frame, 0, bytes);
            f->printed = bytes;
        } else if (s.verb == "event") {
            const Frame* f = FindFrame(s.words[0]);
            netlib::testing::StationEvent e;
            e.type = static_cast<uint8_t>(n[1]);
            e.address = static_cast<uint16_t>(n[2]);
            e.high = static_cast<uint16_t>(n[3] >> 16);
            e.low = static_cast<uint16_t>(n[3]);
            uint8_t* stamp[] = {&e.year, &e.day, &e.month, &e.hour, &e.minute};
            for (size_t i = 4; i < n.size() && i < 9; ++i) {
                *stamp[i - 4] = static_cast<uint8_t>(n[i]);
            }
            if (n.size() > 9) {
                e.ms = static_cast<uint16_t>(n[9]);
            }
            netlib::testing::QueueEvents(0, FindEqtByOffset(f->eqt)->route, f->address, {e});
        } else if (s.verb == "publish") {
            std::vector<uint8_t> bytes;
            for (size_t i = 1; i < n.size(); ++i) {
                bytes.push_back(static_cast<uint8_t>(n[i]));
            }
            netlib::testing::SetGlobalData(0, static_cast<int>(n[0]), bytes);
        } else if (s.verb == "card" && FindEqt(s.words[0]) != nullptr) {
            netlib::testing::StationScript script;
            const std::string& what = s.words[1];
            using netlib::testing::Behaviour;
            script.behaviour = what == "silent"       ? Behaviour::Silent
                               : what == "nolistener" ? Behaviour::NoListener
                               : what == "error"      ? Behaviour::Error
                               : what == "after"      ? Behaviour::AfterReceives
                                                      : Behaviour::Answer;
            script.refuseOpen = what == "refuseopen";
            script.code = what == "error" ? static_cast<int32_t>(n[2]) : 0;
            script.receives = what == "after" ? static_cast<int>(n[2]) : 0;
            netlib::testing::ScriptStation(0, FindEqt(s.words[0])->route, script);
        } else if (s.verb == "card" && s.words[0] == "init") {
            netlib::testing::ScriptInitAdapter(static_cast<int>(n[1]), static_cast<int32_t>(n[2]));
        } else if (s.verb == "card") {
            netlib::testing::ScriptGlobalWrite(static_cast<int32_t>(n[1]));
        } else {
            std::printf("  not a Modbus Plus request\n");
        }
    }

    // The name of the Modbus exception a failure's detail carries (0x1000 + its
    // number); null for another detail.
    static const char* ExceptionName(int detail) {
        switch (detail - 0x1000) {
        case 1:
            return "illegal function";
        case 2:
            return "illegal data address";
        case 3:
            return "illegal data value";
        case 4:
            return "slave device failure";
        case 5:
            return "acknowledge";
        case 6:
            return "slave device busy";
        case 8:
            return "memory parity error";
        case 10:
            return "gateway path unavailable";
        case 11:
            return "gateway target device failed to respond";
        default:
            return detail > 0x1000 && detail <= 0x10FF ? "exception" : nullptr;
        }
    }

    // Whether the equipment has an exchange parked in a keep-alive context.
    bool Parked(uint16_t eqt) const {
        return (tables_.Eqt(eqt).U16(mx32::eqt::kFlags) & 1) != 0;
    }

    // A parked write ends at a later tick: when it ended with an outcome other than
    // success, the frame's image gets back the values it had before the write.
    void RestoreFailedParkedWrites() {
        for (auto it = parkedWrites_.begin(); it != parkedWrites_.end();) {
            if (Parked(it->first)) {
                ++it;
                continue;
            }
            mx32::testing::Record e = tables_.Eqt(it->first);
            mx32::testing::Record f = tables_.Frame(it->second.frame);
            uint16_t outcome = e.U16(mx32::eqt::kAspecifiq);
            uint16_t check = f.U16(mx32::trame::kPresNiv2 + 8);
            if (outcome != 0 || check != 0) {
                mx32::testing::SetFrameData(it->second.frame, 0, it->second.image);
                for (auto& frame : frames_) {
                    if (frame.frame == it->second.frame) {
                        frame.printed = it->second.image;
                    }
                }
            }
            it = parkedWrites_.erase(it);
        }
    }

    // A parked read has ended once its equipment has no exchange parked: the manager
    // no longer holds its block.
    void EndParkedReads() {
        for (auto it = parkedReads_.begin(); it != parkedReads_.end();) {
            if (Parked(it->first)) {
                ++it;
                continue;
            }
            mx32::testing::EndPendingRead(it->second);
            it = parkedReads_.erase(it);
        }
    }

    // A table's capacity for `records` records: at least one, so that the table is laid
    // out even when empty.
    static uint16_t Capacity(size_t records) {
        return static_cast<uint16_t>(std::max<size_t>(records, 1));
    }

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
    const Eqt* FindEqtByOffset(uint16_t offset) const {
        for (const auto& e : eqts_) {
            if (e.offset == offset) {
                return &e;
            }
        }
        return nullptr;
    }
    Frame* FindFrame(const std::string& label) {
        for (auto& f : frames_) {
            if (f.label == label) {
                return &f;
            }
        }
        return nullptr;
    }

    // The frames whose value the request replaced, and the frame read.
    void PrintChangedFrames(const Frame* read) {
        for (auto& f : frames_) {
            std::vector<uint8_t> now = mx32::testing::FrameData(f.frame, 0);
            if ((now != f.printed || &f == read) && !now.empty()) {
                f.printed = now;
                PrintFrameData(f.label, now);
            }
        }
    }

    // The calls into the manager's library not printed yet.
    void FlushManager() {
        auto calls = mx32::testing::Calls();
        for (; printed_ < calls.size(); ++printed_) {
            std::printf("  %s\n", mx32::testing::JournalLine(calls[printed_]).c_str());
        }
    }

    // A call of the card: the manager's calls made before it print first.
    static void CardCall(const netlib::testing::Call& c) {
        if (current_ == nullptr) {
            return;
        }
        current_->FlushManager();
        std::string text = "netlib " + c.name;
        for (int64_t a : c.args) {
            text += " " + std::to_string(a);
        }
        if (!c.text.empty()) {
            text += " " + mx32::testing::EscapeJournalText(c.text);
        }
        if (!c.data.empty()) {
            text += " ";
            char hex[4];
            for (uint8_t byte : c.data) {
                std::snprintf(hex, sizeof hex, "%02X", byte);
                text += hex;
            }
        }
        std::printf("  %s\n", text.c_str());
    }

    struct ParkedWrite {
        uint16_t frame;
        std::vector<uint8_t> image;
    };
    // By equipment: the frame of its parked write and the image before it.
    std::map<uint16_t, ParkedWrite> parkedWrites_;
    // By equipment: the frame of its parked read.
    std::map<uint16_t, uint16_t> parkedReads_;
    static inline MbpRun* current_ = nullptr;
    void (*pe_)(bloc_appli*);
    mx32::testing::Tables tables_;
    std::vector<Eqt> eqts_;
    std::vector<Frame> frames_;
    size_t printed_ = 0;
};

const char kUsage[] =
    "usage: mxmanager DRIVER DESCRIPTION SCRIPT\n"
    "  Loads the driver library DRIVER (by path), builds its network from the file\n"
    "  DESCRIPTION, runs the requests of the file SCRIPT on a manual clock and prints\n"
    "  each request's calls into the manager's library and the card (journal form)\n"
    "  and its outcome.\n"
    "options:\n"
    "  --help  this text\n"
    "description, WorldFIP: network NAME | card N | file [NAME] |\n"
    "  variable NAME KEY ID SIZE STATUS [BYTE...] | frame LABEL TYPE VARIABLE\n"
    "description, Modbus Plus: eqt LABEL ROUTE... | relief EQT ROUTE... |\n"
    "  global LABEL STATION |\n"
    "  mbframe LABEL EQT ADDRESS WORDS [bits|bytes|words|dwords|bloc|global] |\n"
    "  holding EQT START VALUE... | coils EQT START BIT...\n"
    "script, both: start | stop | tick MS\n"
    "script, WorldFIP: attach LABEL [VALUE] | read LABEL | write LABEL X0...X10 |\n"
    "  engine refuse ENTRY CODE | engine promptness VARIABLE 0/1 | engine size VARIABLE N\n"
    "script, Modbus Plus: read LABEL [OPTION...] | write LABEL [OPTION...] VALUE... |\n"
    "  text LABEL TEXT | image LABEL BYTE... | eqtstart EQT | eqtstop EQT | test EQT |\n"
    "  reset EQT | event LABEL TYPE ADDRESS VALUE [YEAR DAY MONTH HOUR MINUTE MS] |\n"
    "  publish STATION BYTE... |\n"
    "  card EQT answer|silent|nolistener|refuseopen|error CODE|after N |\n"
    "  card init ADAPTER CODE | card globalwrite CODE\n"
    "  OPTION: bits bytes words dwords sub=N offset=N count=N nowait\n"
    "  lines that are blank or start with # are skipped; numbers decimal or 0x hexadecimal\n"
    "  a line of one driver's kind given to the other driver is refused, nothing run\n"
    "exit status: 0 once the files are read, the driver loaded and the script run;\n"
    "  1 when a file cannot be read or holds a line that cannot be read or is for the\n"
    "  other driver, when the driver cannot be loaded or driven, or when the output\n"
    "  cannot be written; 2 for a bad command line\n";

// The command line: --help, or the three files. False when the run stops there,
// with `status` its exit status.
bool ReadCommandLine(int argc, char** argv, int& status) {
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            status = tools::CloseOutput("mxmanager") ? 0 : 1;
            return false;
        }
        if (argv[i][0] == '-' && argv[i][1] != '\0') {
            std::fprintf(stderr, "mxmanager: unknown option '%s'\n", argv[i]);
            std::fprintf(stderr, "Try 'mxmanager --help'.\n");
            status = 2;
            return false;
        }
        files.push_back(argv[i]);
    }
    if (files.size() != 3) {
        std::fprintf(stderr, "mxmanager: bad argument count: %zu given, 3 expected\n",
                     files.size());
        std::fprintf(stderr, "Try 'mxmanager --help'.\n");
        status = 2;
        return false;
    }
    return true;
}

int Main(int argc, char** argv) {
    if (int status = 0; !ReadCommandLine(argc, argv, status)) {
        return status;
    }
    std::string descText, scriptText, error;
    Description d;
    std::vector<Step> steps;
    if (!plat::ReadWholeFile(argv[2], descText)) {
        std::fprintf(stderr, "mxmanager: cannot read %s: %s\n", argv[2],
                     plat::FailureReason(argv[2]).c_str());
        return 1;
    }
    if (!ReadDescription(descText, d, error)) {
        std::fprintf(stderr, "mxmanager: %s:%s\n", argv[2], error.c_str());
        return 1;
    }
    if (!plat::ReadWholeFile(argv[3], scriptText)) {
        std::fprintf(stderr, "mxmanager: cannot read %s: %s\n", argv[3],
                     plat::FailureReason(argv[3]).c_str());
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
        return 1;
    }
    std::string driverPath = resolved;
    void* driver = dlopen(driverPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (driver == nullptr) {
        std::fprintf(stderr, "mxmanager: cannot load %s: %s\n", argv[1], dlerror());
        return 1;
    }
    bool framework = dlsym(driver, "CreateProtNetwork") != nullptr;
    if (!framework && dlsym(driver, "pe_protoc") == nullptr) {
        std::fprintf(stderr, "mxmanager: %s: neither pe_protoc nor CreateProtNetwork\n", argv[1]);
        dlclose(driver);
        return 1;
    }
    // Each runner drives only what its driver knows: a line written for the
    // other driver would name objects this one never made.
    const Driver kind = framework ? Driver::WorldFip : Driver::ModbusPlus;
    DriverLine other;
    bool inScript = false;
    if (OtherDriverLine(d, steps, kind, other, inScript)) {
        std::fprintf(stderr,
                     "mxmanager: %s:%d: \"%s\" is a %s %s line; the %s driver %s takes none\n",
                     argv[inScript ? 3 : 2], other.line, other.word.c_str(),
                     DriverName(kind == Driver::WorldFip ? Driver::ModbusPlus : Driver::WorldFip),
                     inScript ? "script" : "description", DriverName(kind), argv[1]);
        dlclose(driver);
        return 1;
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
        tools::TempFolder base("mxmanager");
        std::string c = base.File("C");
        std::string config;
        for (const auto& v : d.variables) {
            config += v + "\n";
        }
        std::string file = d.file.size() < 2 ? "fipconfig.cnf" : d.file;
        // The engine's file is written inside C only: a name with a folder part is
        // left for the driver to refuse or not find, never written elsewhere.
        bool inside = file.find_first_of("/\\") == std::string::npos && file != "..";
        if (base.Path().empty()) {
            std::fprintf(stderr, "mxmanager: cannot make a temporary folder: %s\n",
                         std::strerror(errno));
            rc = 1;
        } else if (std::string why; ::mkdir(c.c_str(), 0700) != 0 ||
                   (inside && !plat::ReplaceWhole(c + "/" + file, config,
                                                  plat::Permissions::KeepTarget, &why))) {
            if (why.empty())
                why = std::strerror(errno);
            std::fprintf(stderr, "mxmanager: cannot write the engine's file %s: %s\n",
                         (c + "/" + file).c_str(), why.c_str());
            rc = 1;
        }
        if (rc == 0) {
            mx32::testing::Harness harness;
            uint32_t startTicks = harness.Clock().TickCount();
            harness.Clock().SetLocalTime(LocalTimeAfter(0));
            mx32::testing::SetBaseDir(base.Path());
            FipRun run(driver, driverPath, d, base.Path());
            for (const auto& s : steps) {
                // Local time moves with the script's clock, ticks and waits alike.
                harness.Clock().SetLocalTime(
                    LocalTimeAfter(harness.Clock().TickCount() - startTicks));
                run.Run(s, harness.Clock());
            }
        }
    }
    dlclose(driver);
    if (!tools::CloseOutput("mxmanager")) {
        rc = 1;
    }
    return rc;
}

} // namespace

int main(int argc, char** argv) {
    return Main(argc, argv);
}
