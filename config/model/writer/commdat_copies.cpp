#include "config/model/writer/commdat_copies.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

#include "config/model/checks/commdat_checks.h"
#include "config/model/context/context.h"
#include "config/model/context/sharedops.h"
#include "config/model/definitions/definitions.h"
#include "config/model/definitions/projectlock.h"
#include "config/model/writer/refused_copy.h"
#include "config/model/writer/save_failure.h"
#include "host/qxkrnl/kernel.h"
#include "platform/base/durable.h"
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

void Failed(const std::string& copy, int error) {
    SaveFailed("COMM.DAT : remplacement impossible", copy, error);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && lstat(path.c_str(), &st) == 0;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return lstat(a.c_str(), &sa) == 0 && lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The length of the unique part of a temporary's name.
constexpr size_t kUniqueLength = 6;
// What a temporary replaced whole adds to its own name while it is written.
constexpr const char* kWholeTempMark = ".tmp";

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

bool Rename(CopyStep step, const std::string& from, const std::string& to) {
    return StepRuns(step) && plat::RenameFile(from, to);
}

// Whether `name` is `base` followed by six unique characters, alone or with
// the temporary of a file replaced whole after them.
bool IsUniqueName(const std::string& name, const std::string& base) {
    if (name.size() < base.size() + kUniqueLength || name.compare(0, base.size(), base) != 0)
        return false;
    const std::string rest = name.substr(base.size() + kUniqueLength);
    return rest.empty() || rest.rfind(kWholeTempMark, 0) == 0;
}

// Removes the regular files of `folder` whose name `stale` accepts.
template <class Stale> void RemoveFilesOf(const std::string& folder, Stale stale) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir))
        if (stale(std::string(entry->d_name)))
            names.emplace_back(entry->d_name);
    closedir(dir);
    for (const std::string& name : names) {
        struct stat st {};
        const std::string path = folder + name;
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            unlink(path.c_str());
    }
}

// Removes a temporary, with what a file replaced whole over it may have left
// beside it when its writer was killed.
void RemoveTemp(const std::string& temp) {
    if (temp.empty())
        return;
    unlink(temp.c_str());
    const size_t slash = temp.rfind('/');
    const std::string base = temp.substr(slash + 1) + kWholeTempMark;
    RemoveFilesOf(temp.substr(0, slash + 1), [&](const std::string& name) {
        return name.size() == base.size() + kUniqueLength && name.rfind(base, 0) == 0;
    });
}

// The record of a replacement under way, beside the project copy. It names
// the two copies, their temporaries and the second name of the old second
// copy, so that a start after a killed save finds every file the save was
// using, also in a second-copy folder that other projects share.
constexpr const char* kRecordMagic = "QXSAVE1";

struct SaveRecord {
    // "write": the temporaries are being written, no copy is touched;
    // "replace": the temporaries take the copies' place, second copy first;
    // "undo": a replacement that failed is being undone.
    std::string state;
    std::string second, secondTemp, kept, project, projectTemp;
};

std::string RecordPathFor(const std::string& project) {
    return plat::FolderOfPath(project) + kCommDatName + kSaveRecordMark;
}

// Fields separated by zero bytes, which no path holds.
std::string Encode(const SaveRecord& r) {
    std::string out;
    for (const std::string* field :
         {&r.state, &r.second, &r.secondTemp, &r.kept, &r.project, &r.projectTemp})
        out.append(*field).push_back('\0');
    return kRecordMagic + std::string(1, '\0') + out;
}

// A record as written by Encode, whose files are those a replacement of the
// two copies it names would use: nothing else is ever renamed or removed
// from it.
bool Decode(const std::string& text, SaveRecord& r) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
        fields.push_back(text.substr(start, end - start));
    if (start != text.size() || fields.size() != 7 || fields[0] != kRecordMagic)
        return false;
    r = SaveRecord{fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]};
    const std::string copyName = std::string("/") + kCommDatName;
    return (r.state == "write" || r.state == "replace" || r.state == "undo") &&
           r.second.ends_with(copyName) && r.project.ends_with(copyName) &&
           (r.secondTemp.empty() || IsUniqueName(r.secondTemp, r.second + kCopyTempMark)) &&
           (r.projectTemp.empty() || IsUniqueName(r.projectTemp, r.project + kCopyTempMark)) &&
           (r.kept.empty() || IsUniqueName(r.kept, r.second + kCopyKeptMark));
}

bool WriteRecord(const std::string& path, const SaveRecord& r) {
    return plat::ReplaceWhole(path, Encode(r), plat::Permissions::OwnerOnly);
}

// Puts the old copies back: the second copy from its second name when it
// was replaced (removed when there was none before), the temporaries gone.
bool Undo(const SaveRecord& r) {
    bool ok = true;
    if (r.state != "write") {
        if (!r.kept.empty()) {
            // A rename between two names of one file does nothing: when the
            // second copy was not replaced yet, its second name just goes.
            if (SameFile(r.kept, r.second))
                ok = unlink(r.kept.c_str()) == 0;
            else if (Exists(r.kept))
                ok = plat::RenameFile(r.kept, r.second);
        } else if (!Exists(r.secondTemp)) {
            // No second copy before the save: the one it put in place goes.
            ok = unlink(r.second.c_str()) == 0 || errno == ENOENT;
        }
    }
    RemoveTemp(r.secondTemp);
    RemoveTemp(r.projectTemp);
    return ok;
}

// Puts the temporaries that are left in place of their copies.
bool Finish(const SaveRecord& r) {
    bool ok = true;
    for (auto [temp, copy] :
         {std::pair(&r.secondTemp, &r.second), std::pair(&r.projectTemp, &r.project)})
        if (Exists(*temp))
            ok = plat::RenameFile(*temp, *copy) && ok;
    if (ok && !r.kept.empty())
        unlink(r.kept.c_str());
    return ok;
}

// Removes the leftovers of killed saves from the project folder, which only
// the started project writes: temporaries, second names and records being
// written. Names that no replacement gives are left alone.
void RemoveStaleTemps(const std::string& project) {
    const std::string copy = kCommDatName;
    RemoveFilesOf(plat::FolderOfPath(project), [&](const std::string& name) {
        return IsUniqueName(name, copy + kCopyTempMark) ||
               IsUniqueName(name, copy + kCopyKeptMark) ||
               IsUniqueName(name, copy + kWholeTempMark) ||
               IsUniqueName(name, copy + kSaveRecordMark + kWholeTempMark);
    });
}

} // namespace

bool RefuseLinkedCopy(const std::string& copy) {
    if (!CommDatCopyIsLink(copy))
        return false;
    SaveFailed("COMM.DAT : lien symbolique refus\xE9", copy);
    return true;
}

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
    : second_(std::move(second)), project_(std::move(project)), record_(RecordPathFor(project_)) {}

CopiesReplacement::~CopiesReplacement() {
    RemoveTemps();
}

void CopiesReplacement::RemoveTemps() {
    // The second copy's first, then the project copy's, then the record: a
    // save killed on the way leaves the record naming what is left.
    for (std::string* temp : {&secondTemp_, &projectTemp_}) {
        RemoveTemp(*temp);
        temp->clear();
    }
    if (recorded_)
        unlink(record_.c_str());
    recorded_ = false;
}

bool CopiesReplacement::Begin() {
    RemoveTemps();
    failed_.clear();
    // A copy that is a link would be replaced by a file and its target left
    // old; the folder locked would not be the one written.
    for (const std::string* copy : {&second_, &project_})
        if (RefuseLinkedCopy(*copy)) {
            failed_ = *copy;
            return false;
        }
    // What the last load set aside is in no line this replacement writes:
    // the file as it was loaded is kept first, or nothing is replaced.
    if (!KeepLoadedFileIfDue(project_)) {
        failed_ = project_;
        return false;
    }
    // A second copy's folder that several projects share is written by one
    // save at a time; one that is the project's own folder is held already.
    const std::string folder = plat::FolderOfPath(second_);
    if (!folder.empty() && !ProjectLockCovers(folder) &&
        secondLock_.TryLock(folder) == plat::FolderLock::Result::kBusy) {
        SaveFailed("Dossier de la seconde copie en cours d'utilisation", folder);
        failed_ = second_;
        return false;
    }
    // The project copy's temporary first: its unique part names the second
    // copy's too, so that the record written before the second one is
    // created names both, and a save killed at any moment after it leaves
    // nothing unnamed in a folder that other projects may share.
    for (int attempt = 0; attempt < 8 && secondTemp_.empty(); ++attempt) {
        projectTemp_ = CreateUnique(project_, kCopyTempMark, CopyStep::kCreateProjectTemp);
        if (projectTemp_.empty())
            break;
        const std::string second =
            second_ + kCopyTempMark + projectTemp_.substr(projectTemp_.size() - kUniqueLength);
        recorded_ = WriteRecord(record_, {"write", second_, second, "", project_, projectTemp_});
        if (!recorded_)
            break;
        int fd = StepRuns(CopyStep::kCreateSecondTemp)
                     ? open(second.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)
                     : -1;
        if (fd >= 0) {
            close(fd);
            secondTemp_ = second;
        } else if (errno != EEXIST) {
            RemoveTemps();
            failed_ = second_;
            return false;
        } else {
            RemoveTemps(); // another save's name: try another
        }
    }
    if (secondTemp_.empty()) {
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
    // `error`: the system's error number of the call that failed, taken
    // before the clean-up calls.
    auto fail = [&](const std::string& copy, int error) {
        failed_ = copy;
        RemoveTemps();
        Failed(failed_, error);
        return false;
    };
    bool secondNarrowed = !secondTemp_.empty() && chmod(secondTemp_.c_str(), 0600) == 0;
    if (!secondNarrowed || projectTemp_.empty() || chmod(projectTemp_.c_str(), 0600) != 0)
        return fail(secondNarrowed ? project_ : second_, errno);
    // The temporaries' data on the disk before any name takes them: a power
    // cut after a rename then leaves the new copy whole, never an empty one.
    if (!plat::SyncFile(secondTemp_))
        return fail(second_, errno);
    if (!plat::SyncFile(projectTemp_))
        return fail(project_, errno);
    // A second name of the old second copy, to put it back with. It takes
    // the save's unique characters and is named by the record before it is
    // made, so that a save killed at any moment leaves nothing in the second
    // copy's folder that the record does not name. The folder is locked: no
    // other save makes a name there meanwhile.
    const bool hadSecond = plat::FileExists(second_);
    const std::string kept =
        hadSecond ? second_ + kCopyKeptMark + secondTemp_.substr(secondTemp_.size() - kUniqueLength)
                  : "";
    if (hadSecond && Exists(kept))
        return fail(second_, EEXIST);
    SaveRecord record{"replace", second_, secondTemp_, kept, project_, projectTemp_};
    if (!WriteRecord(record_, record)) // its folder synced with it
        return fail(project_, errno);
    const std::string secondFolder = plat::FolderOfPath(second_);
    if (hadSecond && (link(second_.c_str(), kept.c_str()) != 0 || !plat::SyncFolder(secondFolder))) {
        const int error = errno;
        if (SameFile(kept, second_))
            unlink(kept.c_str());
        return fail(second_, error);
    }
    // The second copy first, each folder synced after its rename, so that
    // what the disk holds after a power cut is old copies, or a new second
    // copy that the record's recovery completes, or new copies.
    const bool secondPut = Rename(CopyStep::kRenameSecond, secondTemp_, second_);
    if (secondPut)
        plat::SyncFolder(secondFolder);
    if (!secondPut || !Rename(CopyStep::kRenameProject, projectTemp_, project_)) {
        const int error = errno;
        // Said first, so that a start after a kill here undoes it too.
        record.state = "undo";
        WriteRecord(record_, record);
        Undo(record);
        secondTemp_.clear();
        projectTemp_.clear();
        return fail(secondPut ? project_ : second_, error);
    }
    plat::SyncFolder(plat::FolderOfPath(project_));
    secondTemp_.clear();
    projectTemp_.clear();
    if (!kept.empty()) {
        // Gone for good before the record that names it.
        unlink(kept.c_str());
        plat::SyncFolder(secondFolder);
    }
    RemoveTemps();
    return true;
}

void RecoverInterruptedSave() {
    const std::string project = CommDatPathIn(kDirProject);
    if (project.empty())
        return;
    const std::string path = RecordPathFor(project);
    std::string text;
    SaveRecord record;
    switch (plat::ReadRegularFile(path, 1 << 16, text)) {
    case plat::ReadFault::kMissing:
        RemoveStaleTemps(project);
        return;
    case plat::ReadFault::kNone:
        if (Decode(text, record) && record.project == project)
            break;
        [[fallthrough]];
    default:
        // Nothing of it is trusted: the copies stay as they are.
        RecordOwnError("COMM.DAT : enregistrement de sauvegarde illisible", path.c_str());
        unlink(path.c_str());
        RemoveStaleTemps(project);
        return;
    }
    // The second copy's folder is held as a save holds it.
    plat::FolderLock secondLock;
    const std::string secondFolder = plat::FolderOfPath(record.second);
    if (!ProjectLockCovers(secondFolder) &&
        secondLock.TryLock(secondFolder) == plat::FolderLock::Result::kBusy) {
        RecordOwnError("Dossier de la seconde copie en cours d'utilisation", secondFolder.c_str());
        return;
    }
    // Both temporaries there: no copy was replaced yet.
    const bool undo =
        record.state != "replace" || (Exists(record.secondTemp) && Exists(record.projectTemp));
    if (!(undo ? Undo(record) : Finish(record))) {
        // Left for the next start to try again.
        RecordOwnError("COMM.DAT : reprise de la sauvegarde interrompue impossible",
                       project.c_str());
        return;
    }
    // What was put back or finished is on the disk before the record goes.
    plat::SyncFolder(secondFolder);
    plat::SyncFolder(plat::FolderOfPath(project));
    unlink(path.c_str());
    RemoveStaleTemps(project);
    RecordOwnError(undo ? "COMM.DAT : sauvegarde interrompue annul\xE9"
                          "e"
                        : "COMM.DAT : sauvegarde interrompue termin\xE9"
                          "e",
                   project.c_str());
}
