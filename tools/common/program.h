#pragma once
// What the tree's programs share at their edges: a temporary folder removed on
// every way out of the run, and the last check of standard output.
#include <string>

#include "platform/base/file.h"

namespace tools {

// A fresh folder PREFIX-XXXXXX under $TMPDIR (else /tmp), made by the process
// that builds the object and removed, with all it holds, when the object goes
// or when SIGINT, SIGPIPE, SIGTERM, SIGHUP or SIGQUIT ends that process; a
// signal the process was started with ignored stays ignored. Those signals are
// held back while the folder is made and registered, and while it is removed,
// so that none finds it half done. A child the process forks removes nothing.
// Path() is empty when the folder cannot be made, errno telling why.
class TempFolder {
public:
    explicit TempFolder(const char* prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Leaves the folder where it is when the object goes.
    void Keep();

private:
    std::string path_;
    int slot_ = -1;
};

// Hands standard output what it still holds and closes it: false, with the
// line on standard error, when any of the run's output could not be written
// (plat::CloseStandardOutput).
inline bool CloseOutput(const char* program) {
    return plat::CloseStandardOutput(program);
}

} // namespace tools
