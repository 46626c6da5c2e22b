#pragma once
// The failure of the save under way, shared by the writer and by the copies'
// replacement: whichever step fails first records why, with its error-log
// entry, and the save reports that cause.
#include <string>

// Why the last SaveCommDat failed, as its first error-log entry says, and
// the file that entry names; both empty after a save that succeeded. With
// the system's error number of the call that failed (0 for a failure of the
// save's own rules).
struct SaveFailure {
    std::string cause, file;
    int error = 0;
};
const SaveFailure& LastSaveFailure();
// Records a failure of the save under way with its error-log entry.
void SaveFailed(const std::string& cause, const std::string& file, int error = 0);
// Forgets the last save's failure, as a save starts.
void ClearSaveFailure();
