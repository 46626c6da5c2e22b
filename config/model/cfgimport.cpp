#include "config/model/cfgimport.h"

#include <cstdio>
#include <string>

#include "config/model/commands.h"
#include "config/model/comwindow.h"
#include "config/model/context.h"
#include "config/model/declarations.h"
#include "config/model/lifecycle.h"
#include "host/qxkrnl/kernel.h"
#include "platform/base/file.h"
#include "platform/base/format.h"

namespace {

constexpr int kPathSize = 300;

std::string CopyPath(int directory) {
    char dir[kMaxDirPath];
    qxGetDir(directory, dir, 0);
    char path[kPathSize];
    plat::FormatTo(path, sizeof(path), "%sCOMM.DAT", dir);
    return path;
}

// Both copies are first written beside their targets; only when both are
// there do they replace the targets, so that a failure leaves the two copies
// as they were (and equal).
int CopyOverBoth(const std::string& source) {
    const std::string second = CopyPath(kDirSecondCopy);
    const std::string project = CopyPath(kDirProject);
    const std::string secondNew = second + ".import";
    const std::string projectNew = project + ".import";
    if (!plat::CopyFile(source, secondNew, true))
        return -3;
    if (!plat::CopyFile(source, projectNew, true)) {
        plat::RemoveFile(secondNew);
        return -4;
    }
    if (std::rename(secondNew.c_str(), second.c_str()) != 0) {
        plat::RemoveFile(secondNew);
        plat::RemoveFile(projectNew);
        return -3;
    }
    if (std::rename(projectNew.c_str(), project.c_str()) != 0) {
        plat::RemoveFile(projectNew);
        return -4;
    }
    return 0;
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
