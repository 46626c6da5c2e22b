#pragma once
// The configuration host: runs a script of export calls and host actions on
// the loaded configuration library and prints the journal as it grows, with a
// result line after each call that has a result.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tools/qxhost/exports.h"

namespace qxhost {

class Host {
public:
    Host(const Exports& exports, std::FILE* out, std::FILE* err)
        : e_(exports), out_(out), err_(err) {}

    // Starts the library and the project. False when the library's error log
    // tells that it cannot use the project folder.
    bool Start();
    // The temporary copy the run works on: its path is printed as "<copy>",
    // so that two runs print the same text.
    void SetCopyFolder(const std::string& folder) { copyFolder_ = folder; }
    // Runs one script line; `base` is the directory relative paths start from.
    // False (reported on the error stream) when the line cannot be read or a
    // file it names cannot be read; the line is then skipped.
    bool RunLine(const std::string& line, int number, const std::string& base);
    // Stops the project and the library.
    void Stop();
    // Whether a file named by a script line could not be read.
    bool MissedFile() const { return missedFile_; }

private:
    struct Attributes {
        std::string all;
        std::vector<std::string> single;
    };
    using Words = std::vector<std::string>;

    bool Call(const Words& w, const std::string& base, std::string& error);
    bool HostAction(const Words& w, const std::string& base, std::string& error, bool& handled);
    void Result(const std::string& name, const std::string& value);
    // Prints the journal's new events and learns the objects the manager is
    // told about.
    void Flush();
    std::string Masked(const std::string& channel, const std::string& event);
    void Learn(const std::string& line);
    Earbre* Frame(const std::string& fullName);

    Exports e_;
    std::FILE* out_;
    std::FILE* err_;
    bool missedFile_ = false;
    // While the project starts: the error-log suffix naming the project
    // folder, and whether an entry printed so far carried it.
    std::string folderEntry_;
    bool folderRefused_ = false;
    std::string copyFolder_;
    std::map<int, unsigned> networkProtocols_;
    std::map<std::string, Attributes> attributes_;
};

} // namespace qxhost
