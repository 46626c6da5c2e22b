#include "config/model/writer/commdat_copies.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>

#include "config/model/context/context.h"
#include "config/model/context/sharedops.h"
#include "config/model/definitions/projectlock.h"
#include "config/model/writer/commdat_writer.h"
#include "host/qxkrnl/kernel.h"
#include "platform/base/file.h"

namespace {

CopyStepHook copyStepHook = nullptr;

// Whether a step may run; a hook's refusal sets errno as the step would.
bool StepRuns(CopyStep step) {
    if (copyStepHook == nullptr)
        return true;
    if (int error = copyStepHook(step); error != 0) {
        errno = error;
        return false;
    }
    return true;
}

void Failed(const std::string& copy) {
    SaveFailed("COMM.DAT : remplacement impossible", copy);
}

// A new empty file beside `target`, named `target`, `mark` and six unique
// characters, created exclusively and readable and writable by its owner
// only; empty when it cannot be created.
std::string CreateUnique(const std::string& target, const char* mark, CopyStep step) {
    if (!StepRuns(step))
        return "";
    std::string name = target + mark + "XXXXXX";
    int fd = mkstemp(name.data());
    if (fd < 0)
        return "";
    close(fd);
    return name;
}

// A second name of `target`, beside it and unique, or empty.
std::string LinkUnique(const std::string& target, const char* mark) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string name = target + mark + "XXXXXX";
        int fd = mkstemp(name.data());
        if (fd < 0)
            return "";
        close(fd);
        // The name is free again only for as long as the link takes.
        unlink(name.c_str());
        if (link(target.c_str(), name.c_str()) == 0)
            return name;
        if (errno != EEXIST)
            return "";
    }
    return "";
}

bool Rename(CopyStep step, const std::string& from, const std::string& to) {
    return StepRuns(step) && std::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace

void SetCopyStepHook(CopyStepHook hook) {
    copyStepHook = hook;
}

std::string CommDatPathIn(int directory) {
    char dir[kMaxDirPath] = {};
    if (!qxGetDir(directory, dir, 0) || dir[0] == '\0')
        return "";
    return std::string(dir) + "COMM.DAT";
}

CopiesReplacement::CopiesReplacement(std::string second, std::string project)
    : second_(std::move(second)), project_(std::move(project)) {}

CopiesReplacement::~CopiesReplacement() {
    RemoveTemps();
}

void CopiesReplacement::RemoveTemps() {
    for (std::string* temp : {&secondTemp_, &projectTemp_}) {
        if (!temp->empty())
            unlink(temp->c_str());
        temp->clear();
    }
}

bool CopiesReplacement::Begin() {
    RemoveTemps();
    failed_.clear();
    // A second copy's folder that several projects share is written by one
    // save at a time; one that is the project's own folder is held already.
    const std::string folder = second_.substr(0, second_.rfind('/') + 1);
    if (!folder.empty() && !ProjectLockCovers(folder) &&
        secondLock_.TryLock(folder) == plat::FolderLock::Result::kBusy) {
        SaveFailed("Dossier de la seconde copie en cours d'utilisation", folder);
        failed_ = second_;
        return false;
    }
    secondTemp_ = CreateUnique(second_, kCopyTempMark, CopyStep::kCreateSecondTemp);
    if (secondTemp_.empty()) {
        failed_ = second_;
        return false;
    }
    projectTemp_ = CreateUnique(project_, kCopyTempMark, CopyStep::kCreateProjectTemp);
    if (projectTemp_.empty()) {
        RemoveTemps();
        failed_ = project_;
        return false;
    }
    return true;
}

bool CopiesReplacement::Write(const std::string& secondText, const std::string& projectText) {
    for (auto [temp, text, copy] : {std::tuple(&secondTemp_, &secondText, &second_),
                                    std::tuple(&projectTemp_, &projectText, &project_)}) {
        plat::File file;
        if (temp->empty() || !file.OpenOwnerOnly(*temp) || !file.Write(*text) || !file.Flush()) {
            failed_ = *copy;
            return false;
        }
    }
    return true;
}

bool CopiesReplacement::PutInPlace() {
    failed_.clear();
    bool secondNarrowed = !secondTemp_.empty() && chmod(secondTemp_.c_str(), 0600) == 0;
    if (!secondNarrowed || projectTemp_.empty() || chmod(projectTemp_.c_str(), 0600) != 0) {
        failed_ = secondNarrowed ? project_ : second_;
        RemoveTemps();
        Failed(failed_);
        return false;
    }
    // A second name of the old second copy, to put it back with.
    const bool hadSecond = plat::FileExists(second_);
    const std::string kept = hadSecond ? LinkUnique(second_, kCopyKeptMark) : "";
    if (hadSecond && kept.empty()) {
        failed_ = second_;
        RemoveTemps();
        Failed(failed_);
        return false;
    }
    if (!Rename(CopyStep::kRenameSecond, secondTemp_, second_)) {
        failed_ = second_;
        RemoveTemps();
        if (!kept.empty())
            unlink(kept.c_str());
        Failed(failed_);
        return false;
    }
    secondTemp_.clear();
    if (!Rename(CopyStep::kRenameProject, projectTemp_, project_)) {
        if (!kept.empty())
            std::rename(kept.c_str(), second_.c_str());
        else
            unlink(second_.c_str());
        failed_ = project_;
        RemoveTemps();
        Failed(failed_);
        return false;
    }
    projectTemp_.clear();
    if (!kept.empty())
        unlink(kept.c_str());
    return true;
}
