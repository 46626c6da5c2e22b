#include "host/qxShrdCfg/qxshrdcfg.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/journal/journal.h"
#include "host/qxShrdCfg/testing.h"
#include "host/qxkrnl/kernel.h"
#include "host/zeqxc/zeqxc.h"
#include "platform/base/blockpool.h"
#include "platform/base/file.h"

namespace {

std::atomic<int> lockErrors{0};

// Largest copy of COMM.DAT read: the configuration library's bound.
constexpr unsigned long long kMaxCopyBytes = 8ULL << 30;

std::string Column(const char* line, int n) {
    char text[256];
    AdGetPS(line, n, 255, text);
    return text;
}

// A held line's length without its line end.
size_t TrimmedLength(const char* line) {
    size_t n = line ? std::strlen(line) : 0;
    while (n > 0 && (line[n - 1] == '\r' || line[n - 1] == '\n'))
        --n;
    return n;
}

// What the structure holds of one element: its number, and its name and its
// line (without the line end) one after the other in one block of the
// structure's pool, each zero-terminated (neither holds a zero byte). The
// block is the structure's to give back: an element is a plain value that
// the lists move freely.
class Held {
public:
    Held(plat::BlockPool& pool, int number, std::string_view name, const char* line)
        : number(number) {
        Set(pool, name, std::string_view(line ? line : "", TrimmedLength(line)));
    }

    std::string_view Name() const { return text_; }
    // Whether the element's name is `name`, compared without taking its
    // length first: the lists of one level are searched by name.
    bool NameIs(std::string_view name) const {
        return std::strncmp(text_, name.data(), name.size()) == 0 && text_[name.size()] == '\0';
    }
    std::string_view Line() const { return LineText(); }
    const char* LineText() const { return text_ + std::strlen(text_) + 1; }
    void SetLine(plat::BlockPool& pool, const char* line) {
        char* old = text_;
        const size_t oldSize = BlockSize();
        Set(pool, Name(), std::string_view(line ? line : "", TrimmedLength(line)));
        pool.Free(old, oldSize);
    }
    void Release(plat::BlockPool& pool) {
        pool.Free(text_, BlockSize());
        text_ = nullptr;
    }

    int number;

private:
    size_t BlockSize() const {
        size_t name = std::strlen(text_);
        return name + 1 + std::strlen(text_ + name + 1) + 1;
    }
    void Set(plat::BlockPool& pool, std::string_view name, std::string_view line) {
        // Cut at a zero byte, as the texts are read back.
        name = name.substr(0, std::min(name.size(), name.find('\0')));
        line = line.substr(0, std::min(line.size(), line.find('\0')));
        auto* text = static_cast<char*>(pool.Allocate(name.size() + line.size() + 2));
        std::memcpy(text, name.data(), name.size());
        text[name.size()] = '\0';
        std::memcpy(text + name.size() + 1, line.data(), line.size());
        text[name.size() + 1 + line.size()] = '\0';
        text_ = text;
    }

    char* text_ = nullptr;
};

// Adds an element of one level, or replaces the line of the one so named.
template <class T>
int Upsert(plat::BlockPool& pool, std::vector<T>& list, int number, const std::string& name,
           const char* line) {
    for (auto& item : list)
        if (item.NameIs(name)) {
            item.number = number;
            item.SetLine(pool, line);
            return 1;
        }
    // Half as much room again when full: the lists of one equipment's
    // frames stay close to their length.
    if (list.size() == list.capacity())
        list.reserve(list.size() + list.size() / 2 + 1);
    list.emplace_back(pool, number, name, line);
    return 1;
}

} // namespace

// Elements by level, in tree order: networks, their equipment, their frames.
struct CMoxlineConfiguration::Content {
    struct Frame : Held {
        using Held::Held;
        void ReleaseAll(plat::BlockPool& pool) { Release(pool); }
    };
    struct Equipment : Held {
        using Held::Held;
        std::vector<Frame> frames;
        void ReleaseAll(plat::BlockPool& pool) {
            for (Frame& f : frames)
                f.ReleaseAll(pool);
            Release(pool);
        }
    };
    struct Network : Held {
        using Held::Held;
        std::vector<Equipment> equipment;
        void ReleaseAll(plat::BlockPool& pool) {
            for (Equipment& e : equipment)
                e.ReleaseAll(pool);
            Release(pool);
        }
    };
    std::mutex mutex;
    // The texts of every element held: a large project's frames are a
    // hundred thousand small blocks.
    plat::BlockPool texts;
    std::vector<Network> networks;

    // Takes an element out of its list, its texts and those of the elements
    // below it given back.
    template <class T> void Erase(std::vector<T>& list, typename std::vector<T>::iterator at) {
        at->ReleaseAll(texts);
        list.erase(at);
    }
    void Clear() {
        networks.clear();
        texts.Release();
        NetworksChanged();
    }

    // The first network of a number. The index of the first network of each
    // number is built again after any change to the networks (rare beside
    // the equipment and frames that look their network up).
    Network* NetworkByNumber(int number) {
        if (!numbersIndexed) {
            firstOfNumber.clear();
            for (size_t i = 0; i < networks.size(); ++i)
                firstOfNumber.try_emplace(networks[i].number, i);
            numbersIndexed = true;
        }
        auto it = firstOfNumber.find(number);
        return it == firstOfNumber.end() ? nullptr : &networks[it->second];
    }
    void NetworksChanged() { numbersIndexed = false; }

private:
    std::unordered_map<int, size_t> firstOfNumber;
    bool numbersIndexed = false;
};

CMoxlineConfiguration::CMoxlineConfiguration() : content(std::make_unique<Content>()) {}
CMoxlineConfiguration::~CMoxlineConfiguration() = default;

void CMoxlineConfiguration::Prepare() {
    journal::Record("shrdcfg", "Prepare");
}

CMoxlineConfiguration*& GetConfigStructure() {
    static CMoxlineConfiguration* slot = nullptr;
    return slot;
}

CMoxlineConfiguration* CreateSharedConfiguration(CSessionDeclareConfiguration* /*declaration*/) {
    CMoxlineConfiguration*& slot = GetConfigStructure();
    slot = new CMoxlineConfiguration;
    slot->Prepare();
    slot->declarationNumber = 0;
    return slot;
}

bool DeleteSharedConfiguration(CSessionDeclareConfiguration* /*declaration*/, bool force) {
    CMoxlineConfiguration*& slot = GetConfigStructure();
    if (slot == nullptr)
        return false;
    if (!force && slot->IsWriterActive() && !slot->lock.IsWriter())
        return false;
    delete slot;
    slot = nullptr;
    return true;
}

namespace {

// Checks that the access holds the writer lock (or, for a read, any lock of
// the calling thread); a call without it is recorded and still carried out.
CMoxlineConfiguration* Checked(const CMoxlineConfigurationAccess& access, const char* operation,
                               bool read) {
    CMoxlineConfiguration* structure = GetConfigStructure();
    bool held = structure != nullptr &&
                ((access.mode == kConfigWriteAccess && structure->lock.IsWriter()) ||
                 (read && access.mode == kConfigReadAccess &&
                  (access.readerLocked || structure->lock.IsWriter())));
    if (!held) {
        ++lockErrors;
        journal::Record("shrdcfg", std::string("lockerror ") + operation);
    }
    return structure;
}

void RecordLine(const char* operation, const char* line) {
    journal::RecordBuilt("shrdcfg", [&](std::string& out) {
        out += operation;
        out += ' ';
        journal::AppendEscaped(out, line ? line : "");
    });
}

} // namespace

int CMoxlineConfigurationAccess::LoadConfLyn() {
    Checked(*this, "LoadConfLyn", false);
    journal::Record("shrdcfg", "LoadConfLyn");
    return 1;
}

int CMoxlineConfigurationAccess::Reset() {
    CMoxlineConfiguration* s = Checked(*this, "Reset", false);
    journal::Record("shrdcfg", "Reset");
    if (s == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(s->content->mutex);
    s->content->Clear();
    return 1;
}

int CMoxlineConfigurationAccess::SetNetwork(const char* line) {
    CMoxlineConfiguration* s = Checked(*this, "SetNetwork", false);
    RecordLine("SetNetwork", line);
    if (s == nullptr || line == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(s->content->mutex);
    s->content->NetworksChanged();
    return Upsert(s->content->texts, s->content->networks, AdGetI(line, 2), Column(line, 3), line);
}

int CMoxlineConfigurationAccess::SetEquipment(const char* line) {
    CMoxlineConfiguration* s = Checked(*this, "SetEquipment", false);
    RecordLine("SetEquipment", line);
    if (s == nullptr || line == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(s->content->mutex);
    auto* network = s->content->NetworkByNumber(AdGetI(line, 2));
    if (network == nullptr)
        return 0;
    return Upsert(s->content->texts, network->equipment, AdGetI(line, 3), Column(line, 4), line);
}

int CMoxlineConfigurationAccess::SetFrame(const char* line) {
    CMoxlineConfiguration* s = Checked(*this, "SetFrame", false);
    RecordLine("SetFrame", line);
    if (s == nullptr || line == nullptr)
        return 0;
    // Columns 2 to 5, each read from where the one before it ends.
    const char* next = line;
    const int networkNumber = AdGetI(line, 2, &next);
    const int eqtNumber = AdGetI(next, 0, &next);
    const int number = AdGetI(next, 0, &next);
    const std::string name = Column(next, 0);
    std::lock_guard<std::mutex> lock(s->content->mutex);
    auto* network = s->content->NetworkByNumber(networkNumber);
    if (network == nullptr)
        return 0;
    for (auto& e : network->equipment) {
        if (e.number != eqtNumber)
            continue;
        return Upsert(s->content->texts, e.frames, number, name, line);
    }
    return 0;
}

namespace {

// Splits "1.NET.EQT.FRAME" into its parts after the environment.
std::vector<std::string> PathParts(const std::string& fullName) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t dot = fullName.find('.', start);
        parts.push_back(fullName.substr(start, dot - start));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    if (!parts.empty())
        parts.erase(parts.begin()); // the environment
    return parts;
}

int Remove(CMoxlineConfiguration* s, const char* line, size_t level) {
    if (s == nullptr || line == nullptr)
        return 0;
    auto parts = PathParts(Column(line, 1));
    if (parts.size() != level)
        return 0;
    std::lock_guard<std::mutex> lock(s->content->mutex);
    auto& content = *s->content;
    auto& networks = content.networks;
    for (auto n = networks.begin(); n != networks.end(); ++n) {
        if (n->Name() != parts[0])
            continue;
        if (level == 1) {
            content.Erase(networks, n);
            content.NetworksChanged();
            return 1;
        }
        for (auto e = n->equipment.begin(); e != n->equipment.end(); ++e) {
            if (e->Name() != parts[1])
                continue;
            if (level == 2) {
                content.Erase(n->equipment, e);
                return 1;
            }
            for (auto f = e->frames.begin(); f != e->frames.end(); ++f)
                if (f->Name() == parts[2]) {
                    content.Erase(e->frames, f);
                    return 1;
                }
        }
    }
    return 0;
}

} // namespace

int CMoxlineConfigurationAccess::RemoveNetworkFromAd(const char* line) {
    CMoxlineConfiguration* s = Checked(*this, "RemoveNetworkFromAd", false);
    RecordLine("RemoveNetworkFromAd", line);
    return Remove(s, line, 1);
}

int CMoxlineConfigurationAccess::RemoveEquipmentFromAd(const char* line) {
    CMoxlineConfiguration* s = Checked(*this, "RemoveEquipmentFromAd", false);
    RecordLine("RemoveEquipmentFromAd", line);
    return Remove(s, line, 2);
}

int CMoxlineConfigurationAccess::RemoveFrameFromAd(const char* line) {
    CMoxlineConfiguration* s = Checked(*this, "RemoveFrameFromAd", false);
    RecordLine("RemoveFrameFromAd", line);
    return Remove(s, line, 3);
}

bool CMoxlineConfigurationAccess::IsFrameExist(const char* fullName) {
    CMoxlineConfiguration* s = Checked(*this, "IsFrameExist", true);
    if (s == nullptr || fullName == nullptr)
        return false;
    auto parts = PathParts(fullName);
    if (parts.size() != 3)
        return false;
    std::lock_guard<std::mutex> lock(s->content->mutex);
    for (auto& n : s->content->networks)
        if (n.Name() == parts[0])
            for (auto& e : n.equipment)
                if (e.Name() == parts[1])
                    for (auto& f : e.frames)
                        if (f.Name() == parts[2])
                            return true;
    return false;
}

namespace {

// The level flag column of a held line is not 0.
bool Flagged(const char* line, int column) {
    return AdGetI(line, column) != 0;
}

} // namespace

bool CMoxlineConfigurationAccess::Save(const CString& path, bool flag) {
    CMoxlineConfiguration* s = Checked(*this, "Save", false);
    journal::Record("shrdcfg", std::string("Save ") + (flag ? "1" : "0") + " " +
                                   journal::Escape(path.c_str()));
    if (s == nullptr)
        return false;
    // The BOARD line of the project copy as it is on disk now, read as the
    // configuration library reads a copy: only a regular file within its
    // bound. A copy that is something else (a FIFO, a device, a folder)
    // writes nothing.
    std::string board;
    char dir[kMaxDirPath];
    qxGetDir(kDirProject, dir, 0);
    std::string project;
    switch (plat::ReadRegularFile(std::string(dir) + "COMM.DAT", kMaxCopyBytes, project)) {
    case plat::ReadFault::kNone:
    case plat::ReadFault::kMissing:
        break;
    default:
        return false;
    }
    for (const char* p = project.c_str(); p != nullptr; p = AdNext(p))
        if (AdIsMark(p, "BOARD") || AdIsMark(p, "CARTE")) {
            const char* end = p;
            while (*end && *end != '\r' && *end != '\n')
                ++end;
            board.assign(p, end);
            break;
        }
    std::string out;
    if (!flag)
        out += "VERSION,1,0\r\n";
    if (!board.empty())
        out += board + "\r\n";
    {
        std::lock_guard<std::mutex> lock(s->content->mutex);
        for (auto& n : s->content->networks) {
            if (flag || !Flagged(n.LineText(), 22))
                out.append(n.Line()).append("\r\n");
            for (auto& e : n.equipment) {
                if (flag || !Flagged(e.LineText(), 23))
                    out.append(e.Line()).append("\r\n");
                for (auto& f : e.frames)
                    if (flag || !Flagged(f.LineText(), 24))
                        out.append(f.Line()).append("\r\n");
            }
        }
    }
    // COMM.DAT holds passwords in clear: only its owner may read it.
    return plat::ReplaceWhole(path.str(), out, plat::Permissions::OwnerOnly);
}

unsigned CMoxlineConfigurationAccess::InvokeEqtCfg(long value, long /*unused*/, const char* line) {
    journal::RecordBuilt("manager", [&](std::string& out) {
        if (value != 0) {
            out += '[';
            journal::AppendNumber(out, value);
            out += "] ";
        }
        journal::AppendEscaped(out, line ? line : "");
    });
    return 0;
}

namespace qxshrdcfg::testing {

int LockErrors() {
    return lockErrors.load();
}
void ResetLockErrors() {
    lockErrors = 0;
}

std::vector<std::string> HeldLines() {
    std::vector<std::string> lines;
    CMoxlineConfiguration* s = GetConfigStructure();
    if (s == nullptr)
        return lines;
    std::lock_guard<std::mutex> lock(s->content->mutex);
    for (auto& n : s->content->networks) {
        lines.emplace_back(n.Line());
        for (auto& e : n.equipment) {
            lines.emplace_back(e.Line());
            for (auto& f : e.frames)
                lines.emplace_back(f.Line());
        }
    }
    return lines;
}

} // namespace qxshrdcfg::testing
