#include "host/qxShrdCfg/qxshrdcfg.h"

#include <atomic>
#include <mutex>
#include <string>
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

// A held line without its line end.
std::string Trimmed(const char* line) {
    std::string text = line ? line : "";
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

// Adds an element of one level, or replaces the line of the one so named.
template <class T>
int Upsert(std::vector<T>& list, int number, const std::string& name, const char* line) {
    for (auto& item : list)
        if (item.name == name) {
            item.number = number;
            item.line = Trimmed(line);
            return 1;
        }
    T item{};
    item.number = number;
    item.name = name;
    item.line = Trimmed(line);
    list.push_back(std::move(item));
    return 1;
}

} // namespace

// Elements by level, in tree order: networks, their equipment, their frames.
struct CMoxlineConfiguration::Content {
    struct Frame {
        int number;
        std::string name, line;
    };
    struct Equipment {
        int number;
        std::string name, line;
        std::vector<Frame> frames;
    };
    struct Network {
        int number;
        std::string name, line;
        std::vector<Equipment> equipment;
    };
    std::mutex mutex;
    std::vector<Network> networks;

    Network* NetworkByNumber(int number) {
        for (auto& n : networks)
            if (n.number == number)
                return &n;
        return nullptr;
    }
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
    return 1;
}

int CMoxlineConfigurationAccess::SetNetwork(const char* line) {
    CMoxlineConfiguration* s = Checked(*this, "SetNetwork", false);
    RecordLine("SetNetwork", line);
    if (s == nullptr || line == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(s->content->mutex);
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
        if (n->name != parts[0])
            continue;
        if (level == 1) {
            networks.erase(n);
            return 1;
        }
        for (auto e = n->equipment.begin(); e != n->equipment.end(); ++e) {
            if (e->name != parts[1])
                continue;
            if (level == 2) {
                n->equipment.erase(e);
                return 1;
            }
            for (auto f = e->frames.begin(); f != e->frames.end(); ++f)
                if (f->name == parts[2]) {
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
        if (n.name == parts[0])
            for (auto& e : n.equipment)
                if (e.name == parts[1])
                    for (auto& f : e.frames)
                        if (f.name == parts[2])
                            return true;
    return false;
}

namespace {

// The level flag column of a held line is not 0.
bool Flagged(const std::string& line, int column) {
    return AdGetI(line.c_str(), column) != 0;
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
            if (flag || !Flagged(n.line, 22))
                out += n.line + "\r\n";
            for (auto& e : n.equipment) {
                if (flag || !Flagged(e.line, 23))
                    out += e.line + "\r\n";
                for (auto& f : e.frames)
                    if (flag || !Flagged(f.line, 24))
                        out += f.line + "\r\n";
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
        lines.push_back(n.line);
        for (auto& e : n.equipment) {
            lines.push_back(e.line);
            for (auto& f : e.frames)
                lines.push_back(f.line);
        }
    }
    return lines;
}

} // namespace qxshrdcfg::testing
