#include "config/model/import/cfgimport.h"

#include <cstdio>
#include <string>
#include <tuple>

#include "config/model/checks/commdat_checks.h"
#include "config/model/commdat_codec/commdat_fields.h"
#include "config/model/commdat_codec/commdat_lines.h"
#include "config/model/declarations/commands.h"
#include "config/model/loader/commdat_loader.h"
#include "config/model/writer/commdat_copies.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/declarations/declarations.h"
#include "config/model/lifecycle/lifecycle.h"
#include "config/model/context/sharedops.h"
#include "host/qxkrnl/kernel.h"
#include "host/zeqxc/zeqxc.h"
#include "platform/base/file.h"

namespace {

constexpr const char* kImportEntry = "Import de configuration : ";

// An error-log entry for a failure that the import returns, naming the file.
int ImportFailed(int result, const std::string& why, const std::string& file) {
    RecordOwnError((kImportEntry + why).c_str(), file.c_str());
    return result;
}

// Both copies are first written beside their targets; only when both are
// there do they replace the targets, so that a failure leaves the two copies
// as they were (and equal).
int CopyOverBoth(const std::string& source, const KeptCopies& kept, const std::string& content) {
    const std::string& second = kept.secondPath;
    const std::string& project = kept.projectPath;
    if (second.empty())
        return ImportFailed(-3, "copie impossible", source);
    if (project.empty())
        return ImportFailed(-4, "copie impossible", source);
    CopiesReplacement copies(second, project);
    if (!copies.Begin() || !copies.Write(content, content))
        return ImportFailed(copies.FailedCopy() == second ? -3 : -4, "copie impossible",
                            copies.FailedCopy());
    // A failed replacement leaves both copies as they were; its error-log
    // entry names the copy.
    return copies.PutInPlace() ? 0 : -3;
}

// The networks, equipment and frames of the tree.
size_t BuiltElements() {
    size_t count = 0;
    BaseLinkList& root = comContext->arbre->arbre.GetRoot();
    for (EltList* e = root.GetFirst(); e != nullptr; e = root.GetNext(e))
        if (auto* env = dynamic_cast<Eenv*>(e))
            EachChild<Eres>(*env, [&](Eres& net) {
                ++count;
                EachChild<Eeqt>(net, [&](Eeqt& eqt) {
                    ++count;
                    EachChild<Etrame>(eqt, [&](Etrame&) { ++count; });
                });
            });
    return count;
}

void Declare(bool framesFirst) {
    if (framesFirst) {
        DeclareFrames();
        DeclareNetworks();
    } else {
        DeclareNetworks();
        DeclareFrames();
    }
}

} // namespace

size_t ElementLines(const std::string& text) {
    size_t count = 0;
    for (const char* p = text.c_str(); p != nullptr; p = AdNext(p)) {
        LineKind kind = ClassifyLine(p);
        if (kind == LineKind::Network || kind == LineKind::Eqt || kind == LineKind::Frame)
            ++count;
    }
    return count;
}

KeptCopies KeepCopies() {
    KeptCopies kept;
    kept.secondPath = CommDatPathIn(kDirSecondCopy);
    kept.projectPath = CommDatPathIn(kDirProject);
    for (auto [path, text, had, second] :
         {std::tuple(&kept.secondPath, &kept.second, &kept.hadSecond, true),
          std::tuple(&kept.projectPath, &kept.project, &kept.hadProject, false)}) {
        if (path->empty())
            continue;
        CommDatFileFault fault = ReadCommDatFile(*path, *text);
        *had = fault == CommDatFileFault::kNone;
        if (fault != CommDatFileFault::kNone && fault != CommDatFileFault::kMissing &&
            kept.fault == CommDatFileFault::kNone) {
            kept.fault = fault;
            kept.faultPath = *path;
            kept.faultInSecond = second;
        }
    }
    return kept;
}

bool PutBackCopies(const KeptCopies& kept) {
    if (kept.secondPath.empty() || kept.projectPath.empty())
        return false;
    if (kept.hadSecond && kept.hadProject) {
        CopiesReplacement copies(kept.secondPath, kept.projectPath);
        if (!copies.Begin() || !copies.Write(kept.second, kept.project)) {
            RecordOwnError("COMM.DAT : remise en place impossible", kept.projectPath.c_str());
            return false;
        }
        return copies.PutInPlace();
    }
    // A copy that was not there is removed again.
    bool ok = true;
    for (auto [had, text, path] : {std::tuple(kept.hadSecond, &kept.second, &kept.secondPath),
                                   std::tuple(kept.hadProject, &kept.project, &kept.projectPath)})
        ok = (had ? plat::ReplaceWhole(*path, *text, plat::Permissions::OwnerOnly)
                  : !plat::FileExists(*path) || plat::RemoveFile(*path)) &&
             ok;
    if (!ok)
        RecordOwnError("COMM.DAT : remise en place impossible", kept.projectPath.c_str());
    return ok;
}

bool RebuildImported(size_t acceptedElements, const KeptCopies& kept, bool framesFirst) {
    if (comContext == nullptr)
        return false;
    DeleteTree();
    ReloadProject();
    size_t built = BuiltElements();
    if (built >= acceptedElements) {
        Declare(framesFirst);
        return true;
    }
    RecordOwnError(FormatText("COMM.DAT : %zu \xE9l\xE9ments construits sur %zu, copies remises "
                              "en place",
                              built, acceptedElements)
                       .c_str(),
                   kept.projectPath.c_str());
    PutBackCopies(kept);
    DeleteTree();
    ReloadProject();
    Declare(framesFirst);
    return false;
}

void RebuildConfiguration(bool framesFirst) {
    if (comContext == nullptr)
        return;
    DeleteTree();
    ReloadProject();
    Declare(framesFirst);
}

int vekImportNewConfiguration(const char* path) {
    if (!ProjectOpen("vekImportNewConfiguration"))
        return -3; // nothing copied
    const std::string source = path ? path : "";
    // Only a regular file within the bound is read, and only a project file
    // (a BOARD line, every line as the loader takes it) replaces the copies:
    // anything else would empty the configuration, or never end.
    std::string content;
    switch (CommDatFileFault fault = source.empty() ? CommDatFileFault::kMissing
                                                    : ReadCommDatFile(source, content)) {
    case CommDatFileFault::kNone:
        break;
    case CommDatFileFault::kMissing:
        return ImportFailed(-1, CommDatFileFaultText(fault), source);
    case CommDatFileFault::kDirectory:
        return ImportFailed(-2, CommDatFileFaultText(fault), source);
    default:
        return ImportFailed(-3, CommDatFileFaultText(fault), source);
    }
    int refused = 0;
    std::string why;
    if (!CheckCommDatText(content, refused, why))
        return ImportFailed(
            -3, refused > 0 ? FormatText("ligne %d refus\xE9"
                                         "e (%s)",
                                         refused, why.c_str())
                            : why,
            source);
    // Both copies are read before anything is replaced: a copy that is no
    // regular file within the bound (a FIFO, a link to a device, a folder)
    // refuses the import.
    KeptCopies kept = KeepCopies();
    if (kept.fault != CommDatFileFault::kNone)
        return ImportFailed(kept.faultInSecond ? -3 : -4, CommDatFileFaultText(kept.fault),
                            kept.faultPath);
    if (int result = CopyOverBoth(source, kept, content); result != 0)
        return result;
    if (!RebuildImported(ElementLines(content), kept, false))
        return ImportFailed(-3, "configuration incompl\xE8te apr\xE8s rechargement", source);
    SendToManager(kLineValidCfgComDyn);
    return 0;
}

int vekApplyNewConfiguration() {
    if (!ProjectOpen("vekApplyNewConfiguration"))
        return -1;
    // The open main window is bound again and refilled from the new tree
    // before the manager is told to take it.
    RebuildConfiguration(true);
    ComWindow* window = comContext != nullptr ? comContext->cfgcom : nullptr;
    if (window != nullptr && window->mainWindowOpen) {
        window->BindControls();
        window->initialiser();
    }
    SendToManager(kLineValidCfgComDyn);
    return 0;
}
