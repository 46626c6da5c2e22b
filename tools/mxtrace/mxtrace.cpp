// mxtrace: a trace-pipe client standing in for the communication manager's
// processes. It connects to the viewer's pipe, sends its name, then the trace lines
// and audit records it is given, and prints every object name written back.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "auditviewer/tracemessage.h"
#include "platform/base/format.h"
#include "platform/pipe/pipe.h"
#include "tools/common/program.h"

namespace {

constexpr char kPipeName[] = "\\\\.\\PIPE\\MXTRACE";
constexpr size_t kMessageSize = 1000;

constexpr char kUsage[] =
    "usage: mxtrace [--pipe-dir DIR] [--pipe-group NAME] [--name NAME]\n"
    "               [--file FILE] [MESSAGE...]\n"
    "Connects to the viewer's trace pipe MXTRACE, sends its name and the messages,\n"
    "then prints every object name that the viewer writes back, one a line.\n"
    "options:\n"
    "  --pipe-dir DIR     the pipe folder (else MOXLINE_PIPE_DIR, else\n"
    "                     $XDG_RUNTIME_DIR/moxline, else moxline-UID in the temporary folder)\n"
    "  --pipe-group NAME  accepted for the viewer's sake; a client needs none\n"
    "  --name NAME        the client name sent first (default mxtrace)\n"
    "  --file FILE        messages from FILE, one a line, in the words below\n"
    "  --help             print this and exit\n"
    "MESSAGE is one of:\n"
    "  trace SOURCE CATEGORY TEXT   a trace line; SOURCE and CATEGORY in hex\n"
    "  audit COMMAND NAME           an audit record, e.g. audit ADD_NET 1.NET1\n"
    "In a FILE a trace's TEXT is the rest of its line; blank lines and lines\n"
    "starting with # are skipped.\n"
    "Exit status: 0 done; 1 a FILE that cannot be read or holds a line that cannot\n"
    "be read, no viewer to talk to, or output that cannot be written; 2 a bad\n"
    "command line.\n";

// A bad command line: one line naming what is wrong, then where to look.
int BadCommandLine(const std::string& what) {
    std::fprintf(stderr, "mxtrace: %s\nTry 'mxtrace --help'.\n", what.c_str());
    return 2;
}

// A file of messages that cannot be used: one line naming it and why.
int BadFile(const std::string& what) {
    std::fprintf(stderr, "mxtrace: %s\n", what.c_str());
    return 1;
}

bool ParseHex(const std::string& word, unsigned long& value) {
    const char* text = word.c_str();
    if (std::strncmp(text, "0x", 2) == 0 || std::strncmp(text, "0X", 2) == 0)
        text += 2;
    if (!*text || std::strlen(text) > 8)
        return false;
    char* end = nullptr;
    value = std::strtoul(text, &end, 16);
    return *end == '\0';
}

// The word, the two hex words and blanks between, laid as the viewer reads them,
// then the text and CR LF. A text too long for one message is cut before its
// CR LF, which the viewer relies on to end the line.
std::string TraceMessage(unsigned long source, unsigned long category, const std::string& text) {
    using namespace tracemessage;
    std::string head(kPayloadStart + kTextStart, ' ');
    head.replace(0, sizeof kWord - 1, kWord);
    head.replace(kPayloadStart + kSourceStart, kWordDigits,
                 plat::FormatBounded(kWordDigits, "%08lX", source));
    head.replace(kPayloadStart + kCategoryStart, kWordDigits,
                 plat::FormatBounded(kWordDigits, "%08lX", category));
    size_t room = kMessageSize - 1 - head.size() - 2; // the NUL, then CR LF
    return head + text.substr(0, room) + "\r\n";
}

// A field as the viewer's reader takes it: quoted when it holds a comma.
std::string AuditField(const std::string& field) {
    return field.find(',') == std::string::npos ? field : "\"" + field + "\"";
}

// Comma-separated fields ending with LF: "AUDIT", two hex words, an unused field,
// the command and the object's name.
std::string AuditMessage(const std::string& command, const std::string& name) {
    return plat::FormatBounded(kMessageSize, "AUDIT,%08X,%08X,mxtrace,%s,%s\n",
                               static_cast<unsigned>(::getpid()), 0u, AuditField(command).c_str(),
                               AuditField(name).c_str());
}

// Turns words into a message. Returns false with a reason on error.
bool BuildMessage(const std::vector<std::string>& words, std::string& message,
                  std::string& reason) {
    if (words.empty()) {
        reason = "empty message";
        return false;
    }
    if (words[0] == "trace") {
        unsigned long source = 0, category = 0;
        if (words.size() < 4 || !ParseHex(words[1], source) || !ParseHex(words[2], category)) {
            reason = "trace needs SOURCE CATEGORY TEXT, the words in hex";
            return false;
        }
        std::string text = words[3];
        for (size_t i = 4; i < words.size(); ++i)
            text += " " + words[i];
        message = TraceMessage(source, category, text);
        return true;
    }
    if (words[0] == "audit") {
        if (words.size() != 3) {
            reason = "audit needs COMMAND NAME";
            return false;
        }
        if (words[1].find('"') != std::string::npos || words[2].find('"') != std::string::npos) {
            reason = "an audit field cannot hold a double quote";
            return false;
        }
        message = AuditMessage(words[1], words[2]);
        // Cut, it would lose its line feed and the viewer would drop it.
        if (message.size() + 1 > kMessageSize) {
            reason = "audit record longer than a message (" + std::to_string(kMessageSize - 1) +
                     " characters)";
            return false;
        }
        return true;
    }
    reason = "unknown message kind '" + words[0] + "'";
    return false;
}

std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        // A CR is a blank too, so that the blank lines of a CR LF file give no words.
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= line.size())
            break;
        // A trace keeps the rest of its line as its text.
        if (words.size() == 3 && words[0] == "trace") {
            size_t end = line.find_last_not_of(" \t\r");
            words.push_back(line.substr(i, end == std::string::npos ? 0 : end + 1 - i));
            break;
        }
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return tools::CloseOutput("mxtrace") ? 0 : 1;
        }
    std::string problem;
    if (!plat::pipe::ParsePipeOptions(argc, argv, &problem))
        return BadCommandLine(problem);
    std::string name = "mxtrace";
    std::vector<std::string> messages;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string reason;
        if (arg == "--name" || arg == "--file") {
            if (i + 1 >= argc)
                return BadCommandLine("bad argument '" + arg + "' (it needs a value)");
            std::string value = argv[++i];
            if (arg == "--name") {
                // The name is one message: refused here, rather than dropped by the
                // viewer.
                if (value.size() + 1 > kMessageSize)
                    return BadCommandLine("bad argument '--name': the name is longer than a "
                                          "message (" +
                                          std::to_string(kMessageSize - 1) + " characters)");
                name = value;
                continue;
            }
            std::ifstream file(value);
            if (!file)
                return BadFile("cannot read " + value + ": " + std::strerror(errno));
            std::string line;
            int lineNumber = 0;
            while (std::getline(file, line)) {
                ++lineNumber;
                std::vector<std::string> words = SplitWords(line);
                if (words.empty() || words[0][0] == '#')
                    continue;
                std::string message;
                if (!BuildMessage(words, message, reason))
                    return BadFile(value + ":" + std::to_string(lineNumber) + ": " + reason);
                messages.push_back(message);
            }
            // A folder opens, then fails its first read: it is no file of messages.
            if (file.bad())
                return BadFile("cannot read " + value + ": " + std::strerror(errno ? errno : EIO));
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-')
            return BadCommandLine("unknown option '" + arg + "'");
        // Words on the command line: the kind tells how many follow.
        size_t count = arg == "trace" ? 4 : arg == "audit" ? 3 : 1;
        if (static_cast<size_t>(argc - i) < count)
            return BadCommandLine("bad argument '" + arg + "' (it lacks its words)");
        std::vector<std::string> words(argv + i, argv + i + count);
        i += static_cast<int>(count) - 1;
        std::string message;
        if (!BuildMessage(words, message, reason))
            return BadCommandLine("bad argument '" + arg + "': " + reason);
        messages.push_back(message);
    }

    int error = 0;
    auto client = plat::pipe::PipeClient::Connect(kPipeName, error);
    if (!client) {
        std::fprintf(stderr, "mxtrace: cannot connect to the viewer in %s: %s\n",
                     plat::pipe::ResolvePipeDir().c_str(), std::strerror(error));
        return 1;
    }
    // Messages carry their terminating NUL, as the manager's processes send them.
    if (client->Write(name.c_str(), name.size() + 1) != 0) {
        std::fprintf(stderr, "mxtrace: the viewer closed the connection\n");
        return 1;
    }
    for (const std::string& message : messages) {
        if (client->Write(message.c_str(), message.size() + 1) != 0) {
            std::fprintf(stderr, "mxtrace: the viewer closed the connection\n");
            return 1;
        }
    }
    client->ShutdownSend();
    char buffer[kMessageSize + 1];
    size_t length = 0;
    while (client->Read(buffer, kMessageSize, length) == 0) {
        if (length == 0)
            continue;
        std::printf("%s\n", buffer); // up to its NUL
        std::fflush(stdout);
    }
    return tools::CloseOutput("mxtrace") ? 0 : 1;
}
