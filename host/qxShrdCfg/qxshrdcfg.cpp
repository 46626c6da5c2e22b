#include "host/qxShrdCfg/qxshrdcfg.h"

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
#include "platform/base/file.h"

namespace {

std::atomic<int> lockErrors{0};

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
// line (without the line end) in one allocation of their exact size, each
// zero-terminated.
class Held {
public:
    Held(int number, std::string_view name, const char* line) : number(number) {
        Set(name, std::string_view(line ? line : "", TrimmedLength(line)));
    }

    std::string_view Name() const { return std::string_view(text_.get(), nameLength_); }
    std::string_view Line() const {
        return std::string_view(text_.get() + nameLength_ + 1, lineLength_);
    }
    const char* LineText() const { return text_.get() + nameLength_ + 1; }
    void SetLine(const char* line) {
        std::string name(Name());
        Set(name, std::string_view(line ? line : "", TrimmedLength(line)));
    }

    int number;

private:
    void Set(std::string_view name, std::string_view line) {
        auto text = std::make_unique<char[]>(name.size() + line.size() + 2);
        std::memcpy(text.get(), name.data(), name.size());
        text[name.size()] = '\0';
        std::memcpy(text.get() + name.size() + 1, line.data(), line.size());
        text[name.size() + 1 + line.size()] = '\0';
        text_ = std::move(text);
        nameLength_ = static_cast<uint32_t>(name.size());
        lineLength_ = static_cast<uint32_t>(line.size());
    }

    std::unique_ptr<char[]> text_;
    uint32_t nameLength_ = 0;
    uint32_t lineLength_ = 0;
};

// Adds an element of one level, or replaces the line of the one so named.
template <class T>
int Upsert(std::vector<T>& list, int number, const std::string& name, const char* line) {
    for (auto& item : list)
        if (item.Name() == name) {
            item.number = number;
            item.SetLine(line);
            return 1;
        }
    // Half as much room again when full: the lists of one equipment's
    // frames stay close to their length.
    if (list.size() == list.capacity())
        list.reserve(list.size() + list.size() / 2 + 1);
    list.emplace_back(number, name, line);
    return 1;
}

} // namespace

// Elements by level, in tree order: networks, their equipment, their frames.
struct CMoxlineConfiguration::Content {
    struct Frame : Held {
        using Held::Held;
    };
    struct Equipment : Held {
        using Held::Held;
        std::vector<Frame> frames;
    };
    struct Network : Held {
        using Held::Held;
        std::vector<Equipment> equipment;
    };
    std::mutex mutex;
    std::vector<Network> networks;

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
                ((access.mode == 2 && structure->lock.IsWriter()) ||
                 (read && access.mode == 1 && (access.readerLocked || structure->lock.IsWriter())));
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
    s->content->networks.clear();
    s->content->NetworksChanged();
    return 1;
}

int CMoxlineConfigurationAccess::SetNetwork(const char* line) {
    CMoxlineConfiguration* s = Checked(*this, "SetNetwork", false);
    RecordLine("SetNetwork", line);
    if (s == nullptr || line == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(s->content->mutex);
    s->content->NetworksChanged();
    return Upsert(s->content->networks, AdGetI(line, 2), Column(line, 3), line);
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
    return Upsert(network->equipment, AdGetI(line, 3), Column(line, 4), line);
}

int CMoxlineConfigurationAccess::SetFrame(const char* line) {
    CMoxlineConfiguration* s = Checked(*this, "SetFrame", false);
    RecordLine("SetFrame", line);
    if (s == nullptr || line == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(s->content->mutex);
    auto* network = s->content->NetworkByNumber(AdGetI(line, 2));
    if (network == nullptr)
        return 0;
    int eqtNumber = AdGetI(line, 3);
    for (auto& e : network->equipment) {
        if (e.number != eqtNumber)
            continue;
        return Upsert(e.frames, AdGetI(line, 4), Column(line, 5), line);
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
    auto& networks = s->content->networks;
    for (auto n = networks.begin(); n != networks.end(); ++n) {
        if (n->Name() != parts[0])
            continue;
        if (level == 1) {
            networks.erase(n);
            s->content->NetworksChanged();
            return 1;
        }
        for (auto e = n->equipment.begin(); e != n->equipment.end(); ++e) {
            if (e->Name() != parts[1])
                continue;
            if (level == 2) {
                n->equipment.erase(e);
                return 1;
            }
            for (auto f = e->frames.begin(); f != e->frames.end(); ++f)
                if (f->Name() == parts[2]) {
                    e->frames.erase(f);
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
    // The BOARD line of the project copy as it is on disk now.
    std::string board;
    char dir[kMaxDirPath];
    qxGetDir(kDirProject, dir, 0);
    std::string project;
    if (plat::ReadWholeFile(std::string(dir) + "COMM.DAT", project)) {
        for (const char* p = project.c_str(); p != nullptr; p = AdNext(p))
            if (AdIsMark(p, "BOARD") || AdIsMark(p, "CARTE")) {
                const char* end = p;
                while (*end && *end != '\r' && *end != '\n')
                    ++end;
                board.assign(p, end);
                break;
            }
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
