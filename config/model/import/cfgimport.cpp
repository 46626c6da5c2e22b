#include "config/model/import/cfgimport.h"

#include <cstdio>
#include <string>

#include "config/model/declarations/commands.h"
#include "config/model/writer/commdat_copies.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/declarations/declarations.h"
#include "config/model/lifecycle/lifecycle.h"
#include "config/model/context/sharedops.h"
#include "host/qxkrnl/kernel.h"
#include "platform/base/file.h"

namespace {

// Both copies are first written beside their targets; only when both are
// there do they replace the targets, so that a failure leaves the two copies
// as they were (and equal).
int CopyOverBoth(const std::string& source) {
    const std::string second = CommDatPathIn(kDirSecondCopy);
    const std::string project = CommDatPathIn(kDirProject);
    const std::string secondNew = second + ".import";
    const std::string projectNew = project + ".import";
    std::string content;
    if (second.empty() || !plat::ReadWholeFile(source, content) ||
        !WriteOwnerOnly(secondNew, content)) {
        plat::RemoveFile(secondNew);
        return -3;
    }
    if (project.empty() || !WriteOwnerOnly(projectNew, content)) {
        plat::RemoveFile(secondNew);
        plat::RemoveFile(projectNew);
        return -4;
    }
    // A failed replacement leaves both copies as they were; its error-log
    // entry names the copy.
    return PutCopiesInPlace(secondNew, second, projectNew, project) ? 0 : -3;
}

} // namespace

void RebuildConfiguration(bool framesFirst) {
    if (comContext == nullptr)
        return;
    DeleteTree();
    ReloadProject();
    if (framesFirst) {
        DeclareFrames();
        DeclareNetworks();
    } else {
        DeclareNetworks();
        DeclareFrames();
    }
}

int vekImportNewConfiguration(const char* path) {
    if (!LibraryStarted("vekImportNewConfiguration"))
        return -3; // nothing copied
    const std::string source = path ? path : "";
    if (source.empty() || !plat::FileExists(source))
        return -1;
    if (plat::IsDirectory(source))
        return -2;
    if (int result = CopyOverBoth(source); result != 0)
        return result;
    RebuildConfiguration(false);
    SendToManager(kLineValidCfgComDyn);
    return 0;
}

int vekApplyNewConfiguration() {
    if (!LibraryStarted("vekApplyNewConfiguration"))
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
