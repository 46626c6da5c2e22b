#pragma once
// The configuration host: runs a script of export calls and host actions on
// the loaded configuration library and prints the journal as it grows, with a
// result line after each call that has a result. The editor's modal runs are
// driven by a scripted user whose actions the script gives in blocks; every
// fault of that script is printed as a "user" line.
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/journal/testing.h"

#include "host/qxuiu/testing.h"

#include "host/qxcvmfc/cwnd.h"
#include "tools/qxhost/exports.h"
#include "tools/qxhost/script.h"

namespace qxhost {

class Host {
public:
    Host(const Exports& exports, std::FILE* out, std::FILE* err);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Starts the library and the project; from then on the journal's events
    // are printed as they are recorded, a batch at a time and all of them at
    // each Flush. False when the library's error log tells that it cannot use
    // the project folder.
    bool Start();
    // After a Start that failed: whether the folder is in use by another host.
    bool ProjectInUse() const { return folderInUse_; }
    // The temporary copy the run works on: its path is printed as "<copy>",
    // so that two runs print the same text.
    void SetCopyFolder(const std::string& folder) { copyFolder_ = folder; }
    // Prints only the lines of these channels (all of them when empty); what
    // the run does, and its exit status, stay the same.
    void SetChannels(std::vector<std::string> channels) { channels_ = std::move(channels); }
    // Prints the code page's characters decoded (for a terminal) rather than
    // escaped.
    void SetDecoded(bool decoded) { decoded_ = decoded; }
    // Runs one script line; `base` is the directory relative paths start from.
    // False (reported on the error stream) when the line cannot be read, is no
    // call or action, or names a file that cannot be read; the line is then
    // skipped.
    bool RunLine(const std::string& line, int number, const std::string& base);
    // Ends the script: a block left open is reported (its actions are skipped),
    // and so are the blocks and answers left unused. Then stops the project and
    // the library.
    void Stop();
    // Whether a script line was skipped, or a block left without its end.
    bool Skipped() const { return skipped_; }
    // Whether the library refused the project's COMM.DAT when it started (its
    // error-log entry says the project is not loaded).
    bool ProjectRefused() const { return projectRefused_; }
    // The lines of the project's COMM.DAT that the start set aside (refused
    // or skipped), as its error-log entries count them.
    int LinesSetAside() const { return linesSetAside_; }
    // Whether a save or an import of the project file failed during the run
    // (each is said on the error stream after its script line).
    bool ProjectFileFailed() const { return projectFileFailed_; }
    // How a line is named on the error stream: "script line N", or "line N"
    // for lines typed at a terminal.
    void SetTyped(bool typed) { lineWord_ = typed ? "line" : "script line"; }
    // Whether the scripted user met a fault: a refused action, a modal run
    // with no block, a question with no answer, a block or answer left unused.
    bool UserFault() const { return userFault_; }
    // Carries out one user action on a dialog and prints what it sent out:
    // a block's action, or one typed at the terminal. False when refused.
    bool Act(qxuiu::testing::User& user, const UserAction& action);

private:
    // What the handlers of the export calls are given (host.cpp).
    friend struct CallRequest;

    struct Attributes {
        std::string all;
        std::vector<std::string> single;
    };
    using Words = std::vector<std::string>;

    bool Call(const Words& w, const std::string& base, std::string& error);
    bool HostAction(const Words& w, const std::string& base, std::string& error, bool& handled);
    // A line of the open block, or the line that opens one.
    bool BlockLine(const Words& w, int number, std::string& error, bool& handled);
    // Runs the editor over the host window (or its handle), then checks that
    // its script was used up.
    void ConfigureEqt(bool byHandle);
    void VerifyUser();
    // Prints a fault of the scripted user, one "user" line per line of it.
    void UserFailure(const std::string& why);
    void Lines(const char* prefix, const std::string& text);
    void Result(const std::string& name, const std::string& value);
    // Prints one line of a channel, when that channel is shown.
    void WriteLine(std::string_view channel, std::string_view text);
    bool Shown(std::string_view channel) const;
    // Prints events of the journal (the reader of its events, from Start on).
    void Print(const journal::testing::Lines& events);
    // Learns the objects the manager was told about since the last Flush, and
    // flushes the output.
    void Flush();
    bool Masked(std::string_view channel, std::string_view event, std::string& text);
    // Keeps the object that a text sent to the manager names, if any.
    void KeepToLearn(std::string_view escaped);
    void Learn(int level, const std::string& name);
    Earbre* Frame(const std::string& fullName);

    Exports e_;
    std::FILE* out_;
    std::FILE* err_;
    bool skipped_ = false;
    // The objects the manager was told about since the last Flush, and
    // texts reused for each event.
    std::vector<std::string> toLearn_;
    std::string lastKept_; // the name of the object kept last
    size_t keptCount_ = 0; // the objects kept, and their names' bytes
    size_t keptBytes_ = 0;
    std::string masked_;
    std::string unescaped_;
    // While the project starts: the error-log suffix naming the project
    // folder, and whether an entry printed so far carried it.
    std::string folderEntry_;
    bool folderRefused_ = false;
    bool folderInUse_ = false; // the entry says another host holds it
    // Whether the library refused the project's COMM.DAT as it started.
    bool projectRefused_ = false;
    int linesSetAside_ = 0;
    // The first error-log entry of a failed save or import of the project
    // file met during the script line being run, and whether any was met.
    std::string projectFileFault_;
    bool projectFileFailed_ = false;
    const char* lineWord_ = "script line";
    std::string copyFolder_;
    std::vector<std::string> channels_;
    bool decoded_ = false;
    std::string decodedLine_;
    // A remark on the script line being run, printed after it: the line ran.
    std::string note_;
    std::map<int, unsigned> networkProtocols_;
    std::map<std::string, Attributes, std::less<>> attributes_;
    // The window the editor opens over.
    CWnd window_;
    bool userFault_ = false;
    // The block being read: its dialog, its actions and the line it began on.
    bool inBlock_ = false;
    std::string blockDialog_;
    std::vector<UserAction> blockActions_;
    int blockLine_ = 0;
};

} // namespace qxhost
