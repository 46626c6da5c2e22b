#include "config/model/import/onlineimport.h"

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/model/import/cfgimport.h"
#include "config/model/declarations/commands.h"
#include "config/model/checks/commdat_checks.h"
#include "config/model/writer/commdat_copies.h"
#include "config/model/commdat_codec/commdat_fields.h"
#include "config/model/commdat_codec/commdat_lines.h"
#include "config/model/context/context.h"
#include "config/model/definitions/definitions.h"
#include "config/model/tree/elements.h"
#include "config/model/lifecycle/lifecycle.h"
#include "config/model/context/sharedops.h"
#include "host/qxShrdCfg/qxshrdcfg.h"
#include "host/zeqxc/zeqxc.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"

namespace {

constexpr const char* kOnlineImport = "MX_ONLINE_IMPORT";

enum class Operation { None, SetNetwork, SetEquipment, SetFrame, RemoveNetwork, RemoveEquipment,
                       RemoveFrame };

// One configuration line of the message, in the file's code page (OEM): the
// shared configuration holds that code page only, so that the copies it saves
// never mix code pages.
struct ImportLine {
    Operation operation;
    std::string text;
};

// The keyword of a line and what the line does. The second forms (NETWORK2,
// EQT2, FRAME2) are applied as the line of the base keyword, which is what
// the shared configuration holds and saves: the loader knows no other.
Operation Classify(std::string& line, LineKind& kind) {
    struct Keyword {
        const char* word;
        const char* base;
        Operation operation;
        LineKind kind;
    };
    static const Keyword kKeywords[] = {
        {"NETWORK", nullptr, Operation::SetNetwork, LineKind::Network},
        {"NETWORK2", "NETWORK", Operation::SetNetwork, LineKind::Network},
        {"EQT", nullptr, Operation::SetEquipment, LineKind::Eqt},
        {"EQT2", "EQT", Operation::SetEquipment, LineKind::Eqt},
        {"FRAME", nullptr, Operation::SetFrame, LineKind::Frame},
        {"FRAME2", "FRAME", Operation::SetFrame, LineKind::Frame},
        {"DNETWORK", nullptr, Operation::RemoveNetwork, LineKind::Other},
        {"DEQT", nullptr, Operation::RemoveEquipment, LineKind::Other},
        {"DFRAME", nullptr, Operation::RemoveFrame, LineKind::Other},
    };
    for (const Keyword& k : kKeywords) {
        if (!AdIsMark(line.c_str(), k.word))
            continue;
        if (k.base != nullptr)
            line = k.base + line.substr(std::string(k.word).size());
        kind = k.kind;
        return k.operation;
    }
    kind = LineKind::Other;
    return Operation::None;
}

// A NETWORK line names an existing network by its number and its name
// together: another number for a known name, or another name for a known
// number, would make the reload drop the network's equipment and frames.
bool KeepsNetworkIdentity(const char* line, std::string& fault) {
    if (comContext == nullptr)
        return true;
    const int32_t number = AdGetI(line, 2);
    char name[16];
    AdGetPS(line, 3, sizeof(name) - 1, name);
    BaseLinkList& root = comContext->arbre->arbre.GetRoot();
    for (EltList* e = root.GetFirst(); e != nullptr; e = root.GetNext(e)) {
        auto* env = dynamic_cast<Eenv*>(e);
        if (env == nullptr)
            continue;
        bool kept = true;
        EachChild<Eres>(*env, [&](Eres& net) {
            bool sameName = std::strcmp(net.eaName.c_str(), name) == 0;
            if (kept && sameName != (net.number == number)) {
                kept = false;
                fault = sameName ? FormatText("r\xE9seau %s : autre num\xE9ro", name)
                                 : FormatText("num\xE9ro %d : autre r\xE9seau", number);
            }
        });
        if (!kept)
            return false;
    }
    return true;
}

// The networks and equipment that an EQT or FRAME line of the message may
// name: those of the tree, and those that the message's earlier lines bring.
// A line under an element that is in neither would be saved and then left
// out of the rebuilt tree.
class KnownOwners {
public:
    KnownOwners() {
        if (comContext == nullptr)
            return;
        BaseLinkList& root = comContext->arbre->arbre.GetRoot();
        for (EltList* e = root.GetFirst(); e != nullptr; e = root.GetNext(e))
            if (auto* env = dynamic_cast<Eenv*>(e))
                EachChild<Eres>(*env, [&](Eres& net) {
                    networks_.insert(net.number);
                    EachChild<Eeqt>(net, [&](Eeqt& eqt) {
                        equipment_.insert({net.number, eqt.number});
                    });
                });
    }
    // Whether the line's owner is known; a NETWORK or EQT line becomes one.
    bool Take(const char* line, LineKind kind, std::string& fault) {
        const int32_t network = AdGetI(line, 2);
        const int32_t number = AdGetI(line, 3);
        switch (kind) {
        case LineKind::Network:
            networks_.insert(network);
            return true;
        case LineKind::Eqt:
            if (networks_.count(network) == 0) {
                fault = FormatText("r\xE9seau %d inconnu", network);
                return false;
            }
            equipment_.insert({network, number});
            return true;
        case LineKind::Frame:
            if (equipment_.count({network, number}) == 0) {
                fault =
                    networks_.count(network) == 0
                        ? FormatText("r\xE9seau %d inconnu", network)
                        : FormatText("\xE9quipement %d du r\xE9seau %d inconnu", number, network);
                return false;
            }
            return true;
        default:
            return true;
        }
    }

private:
    std::set<int32_t> networks_;
    std::set<std::pair<int32_t, int32_t>> equipment_;
};

// The lines after the command line, each without its line end (the last one
// too). False, with an error-log entry, when one of them cannot be taken as it
// stands: then none is.
bool ReadLines(const CString& message, std::vector<ImportLine>& lines) {
    const std::string text = message.str();
    KnownOwners owners;
    size_t start = text.find('\n');
    int number = 1;
    while (start != std::string::npos && start + 1 < text.size()) {
        ++start;
        ++number;
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        start = end;
        // A NUL byte would cut the line where it stands, a CR would end it
        // early at the next load, and a UTF-8 mark would hide its keyword:
        // refused as the loader refuses them, never applied in part or
        // skipped unseen.
        const char* bytesFault = LineBytesFault(line);
        ImportLine imported{Operation::None, plat::AnsiToOem(line)};
        LineKind kind = LineKind::Other;
        imported.operation = bytesFault != nullptr ? Operation::None : Classify(imported.text, kind);
        if (imported.operation == Operation::None && bytesFault == nullptr)
            continue;
        std::string fault = bytesFault != nullptr ? bytesFault : "";
        if (bytesFault != nullptr || !CheckAnsiKeptInOem(line.c_str(), fault) ||
            !CheckCommDatLine(imported.text.c_str(), kind, fault) ||
            (kind == LineKind::Network && !KeepsNetworkIdentity(imported.text.c_str(), fault)) ||
            !owners.Take(imported.text.c_str(), kind, fault)) {
            RecordOwnError(FormatText("Import en ligne : ligne %d refus\xE9"
                                      "e (%s)",
                                      number, fault.c_str())
                               .c_str(),
                           kOnlineImport);
            return false;
        }
        lines.push_back(std::move(imported));
    }
    return true;
}

void Apply(CMoxlineConfigurationAccess& access, const ImportLine& line) {
    const char* text = line.text.c_str();
    switch (line.operation) {
    case Operation::SetNetwork:
        access.SetNetwork(text);
        break;
    case Operation::SetEquipment:
        access.SetEquipment(text);
        break;
    case Operation::SetFrame:
        access.SetFrame(text);
        break;
    case Operation::RemoveNetwork:
        access.RemoveNetworkFromAd(text);
        break;
    case Operation::RemoveEquipment:
        access.RemoveEquipmentFromAd(text);
        break;
    case Operation::RemoveFrame:
        access.RemoveFrameFromAd(text);
        break;
    case Operation::None:
        break;
    }
}

// The project copy holds a BOARD line: without one the reload would build
// nothing of what the import brings.
bool HasBoard(const std::string& content) {
    for (const char* p = content.c_str(); p != nullptr; p = AdNext(p))
        if (ClassifyLine(p) == LineKind::Board)
            return true;
    return false;
}

enum class Outcome { Refused, SharedChanged, Saved };

// Applies the lines and saves both copies through the shared configuration,
// both or neither; `kept` holds the copies as they were.
Outcome Import(CMoxlineConfigurationAccess& access, const CString& message, KeptCopies& kept) {
    std::vector<ImportLine> lines;
    if (!ReadLines(message, lines))
        return Outcome::Refused;
    kept = KeepCopies();
    const std::string& second = kept.secondPath;
    const std::string& project = kept.projectPath;
    if (second.empty() || project.empty()) {
        RecordOwnError("Import en ligne : r\xE9pertoire de COMM.DAT absent", kCommDatName);
        return Outcome::Refused;
    }
    // Both copies are read through the bounded reader before anything is
    // applied: a copy that is no regular file within the bound refuses the
    // import.
    if (kept.fault != CommDatFileFault::kNone) {
        const char* why = CommDatFileFaultText(kept.fault);
        RecordOwnError(FormatText("Import en ligne : COMM.DAT illisible (%s)", why).c_str(),
                       kept.faultPath.c_str());
        return Outcome::Refused;
    }
    if (!kept.hadProject || !HasBoard(kept.project)) {
        RecordOwnError("Import en ligne : COMM.DAT sans ligne BOARD", project.c_str());
        return Outcome::Refused;
    }
    if (access.mode != kConfigWriteAccess) {
        RecordOwnError("Import en ligne : configuration partag\xE9"
                       "e non verrouill\xE9"
                       "e",
                       "");
        return Outcome::Refused;
    }
    CopiesReplacement copies(second, project);
    if (!copies.Begin()) {
        RecordOwnError("COMM.DAT : cr\xE9"
                       "ation impossible",
                       copies.FailedCopy().c_str());
        return Outcome::Refused;
    }
    for (const ImportLine& line : lines)
        Apply(access, line);
    if (!access.Save(CString(copies.SecondTemp().c_str()), false)) {
        RecordOwnError("COMM.DAT : \xE9"
                       "criture impossible",
                       second.c_str());
        return Outcome::SharedChanged;
    }
    if (!access.Save(CString(copies.ProjectTemp().c_str()), true)) {
        RecordOwnError("COMM.DAT : \xE9"
                       "criture impossible",
                       project.c_str());
        return Outcome::SharedChanged;
    }
    return copies.PutInPlace() ? Outcome::Saved : Outcome::SharedChanged;
}

} // namespace

int DoVEKCommand(Message* message) {
    Outcome outcome = Outcome::Refused;
    KeptCopies kept;
    {
        // The writer lock is held from the first line to the second save, so
        // the manager's side sees none or all of the message.
        CMoxlineConfigurationAccess access(kConfigWriteAccess);
        if (message == nullptr || !AdIsMark(message->text, kOnlineImport))
            return 0;
        if (ProjectOpen("DoVEKCommand"))
            outcome = Import(access, message->text, kept);
        access.Unlock();
    }
    if (outcome == Outcome::Saved) {
        // The reload must build every element of the saved copy; when it
        // builds fewer, the copies are put back and the answer is ERROR.
        std::string saved;
        ReadCommDatFile(kept.projectPath, saved);
        if (RebuildImported(ElementLines(saved), kept, false))
            SendToManager(kLineValidCfgComDyn);
        else
            outcome = Outcome::SharedChanged;
    } else if (outcome == Outcome::SharedChanged) {
        // Neither copy changed: the shared configuration is filled again from
        // the project copy. Nothing is declared, nothing sent as valid.
        ReloadProject();
    }
    AdResp(message, outcome == Outcome::Saved ? "OK" : "ERROR");
    return 1;
}
