#pragma once
// Failures of one step of a replacement of both copies of COMM.DAT, and the
// files a replacement may leave beside a copy.
#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/model/writer/commdat_copies.h"

namespace qxtest {

// Fails `step` with `error` (an errno value) while it lives.
class FailCopyStep {
public:
    FailCopyStep(CopyStep step, int error) {
        failing_ = step;
        error_ = error;
        SetCopyStepHook(&Hook);
    }
    ~FailCopyStep() { SetCopyStepHook(nullptr); }
    FailCopyStep(const FailCopyStep&) = delete;
    FailCopyStep& operator=(const FailCopyStep&) = delete;

private:
    static int Hook(CopyStep step) { return step == failing_ ? error_ : 0; }
    static inline CopyStep failing_ = CopyStep::kCreateSecondTemp;
    static inline int error_ = 0;
};

// The names in `folder` that start with "COMM.DAT" but are not COMM.DAT
// itself (temporaries, second names, records), sorted.
inline std::vector<std::string> CopyLeftovers(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.rfind("COMM.DAT", 0) == 0 && name != "COMM.DAT")
                names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace qxtest
