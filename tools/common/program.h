#pragma once
// What the tree's programs share at their edges: a temporary folder removed on
// every way out of the run, and the last check of standard output.
#include <string>

namespace tools {

// A fresh folder PREFIX-XXXXXX under $TMPDIR (else /tmp), made by the process
// that builds the object and removed, with all it holds, when the object goes
// or when SIGINT, SIGPIPE or SIGTERM ends that process; a signal the process
// was started with ignored stays ignored. A child the process forks removes
// nothing. Path() is empty when the folder cannot be made, errno telling why.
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

// Hands standard output what it still holds and closes it. False, with
// "PROGRAM: cannot write the standard output: WHY" on standard error, when any
// of the run's output could not be written (a full disk, a closed pipe with
// SIGPIPE ignored): the run did not give what was asked.
bool CloseOutput(const char* program);

} // namespace tools
