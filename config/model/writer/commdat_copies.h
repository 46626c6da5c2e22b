#pragma once
// The two copies of COMM.DAT, the project copy (host directory 514) and the
// second copy (528), and their replacement together: each is written to a
// temporary beside it, and the temporaries take the copies' place only when
// both were written, so that the two copies never differ after a failure.
#include <string>

#include "platform/base/file.h"

// "COMM.DAT" in host directory `directory`; empty when the host gives no
// such directory (the copy would land in the working directory).
std::string CommDatPathIn(int directory);

// The temporary written beside a copy is named after it: the copy's name,
// this mark, then six characters that make the name unique.
constexpr const char* kCopyTempMark = ".new";
// The second name the old second copy keeps while a replacement runs: the
// copy's name, this mark and six unique characters.
constexpr const char* kCopyKeptMark = ".old";
// The record of a replacement under way, beside the project copy: the
// copy's name and this mark.
constexpr const char* kSaveRecordMark = ".save";

// One replacement of both copies. The temporaries are created exclusively,
// each under a unique name beside its copy, readable and writable by their
// owner only (COMM.DAT holds passwords in clear), so that two writers never
// share one; a replacement that is not put in place removes them. From its
// temporaries' creation to its end the replacement keeps a record beside the
// project copy of what it is doing, so that a start after a save killed on
// the way can finish or undo it (RecoverInterruptedSave).
class CopiesReplacement {
public:
    CopiesReplacement(std::string second, std::string project);
    ~CopiesReplacement();
    CopiesReplacement(const CopiesReplacement&) = delete;
    CopiesReplacement& operator=(const CopiesReplacement&) = delete;

    // Refuses a copy that is a symbolic link (RefuseLinkedCopy), keeps the
    // project copy when the last load set lines aside (KeepLoadedFileIfDue),
    // locks the second copy's folder, the way the started project holds its
    // own, for as long as the replacement lives, then creates both
    // temporaries, empty. False when a copy is a link, the loaded file cannot
    // be kept, the folder is in use by another host (each with an error-log
    // entry naming it) or a temporary cannot be created (FailedCopy names its
    // copy); none is left then.
    bool Begin();
    const std::string& SecondTemp() const { return secondTemp_; }
    const std::string& ProjectTemp() const { return projectTemp_; }
    // Writes the two texts into the temporaries. False when one cannot be
    // written (FailedCopy names its copy).
    bool Write(const std::string& secondText, const std::string& projectText);
    // Puts the two written temporaries in place of the two copies, both or
    // neither: when the second rename fails, the second copy is put back as
    // it was, from a second name it keeps until the end. The temporaries are
    // narrowed to owner read and write and synced to the disk first, and
    // each folder is synced after its rename, so that a power cut leaves the
    // old copies or the new ones whole; they are gone afterwards in every
    // case. False on failure, with an error-log entry naming the copy
    // that could not be replaced.
    bool PutInPlace();
    // The copy whose temporary could not be created, written or put in place.
    const std::string& FailedCopy() const { return failed_; }

private:
    void RemoveTemps();

    std::string second_, project_;
    std::string secondTemp_, projectTemp_;
    std::string failed_;
    std::string record_;
    bool recorded_ = false;
    plat::FolderLock secondLock_;
};

// Whether `copy` is a symbolic link, which no write path replaces: true with
// the save's failure recorded (an error-log entry naming the link).
bool RefuseLinkedCopy(const std::string& copy);

// At the start of a project whose folder is locked: a save that was killed
// on the way, as its record tells, is finished when the second copy was
// already replaced and undone otherwise, so that both copies are whole and
// of one save again; its leftovers go, with one error-log entry saying which
// was done. Temporaries of killed saves left in the project folder are
// removed.
void RecoverInterruptedSave();

// Steps of a replacement that a test may fail, as a full disk or a refused
// rename would: the hook answers 0 to let the step run, or an errno value
// that the step then fails with. Null (the default) runs every step.
enum class CopyStep { kCreateSecondTemp, kCreateProjectTemp, kRenameSecond, kRenameProject };
using CopyStepHook = int (*)(CopyStep step);
void SetCopyStepHook(CopyStepHook hook);
