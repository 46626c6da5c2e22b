// defbuild SOURCE TARGET: builds a definition file from its text.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "examples/defbuilder/defbuilder.h"
#include "platform/base/file.h"

namespace {

// Command-line front end of the definition-file builder. It sorts the arguments into options and
// file names, insists on exactly two names and passes them to BuildFile. Messages about failures
// go to standard error, and the exit status separates a bad command line (2) from a failed build
// (1).
constexpr const char kUsage[] =
    "usage: defbuild SOURCE TARGET\n"
    "       defbuild --help\n"
    "Builds the definition file TARGET (CONFLYN.DAT) from its text SOURCE, whose\n"
    "format docs/commdat.md gives. TARGET is replaced whole: when the run fails it\n"
    "keeps what it held.\n"
    "Exit status: 0 done; 1 a SOURCE that cannot be read or is not a regular file,\n"
    "a line of it that cannot be read (SOURCE: line N: why), or a TARGET that\n"
    "cannot be written or is not a regular file (a link is written through to\n"
    "the regular file it names); 2 a bad command line.\n";

// A bad command line: one line naming what is wrong, then where to look.
int BadCommandLine(const std::string& what) {
    std::fprintf(stderr, "defbuild: %s\nTry 'defbuild --help'.\n", what.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        // Acts as soon as it is met, even after file names, but an unknown option before it is
        // reported first.
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            // Help that could not be written out counts as a failure.
            return plat::CloseStandardOutput("defbuild") ? 0 : 1;
        }
        // A lone "-" is not an option and is kept as a file name.
        if (argv[i][0] == '-' && argv[i][1] != '\0')
            return BadCommandLine(std::string("unknown option '") + argv[i] + "'");
        files.push_back(argv[i]);
    }
    if (files.size() != 2)
        return BadCommandLine("bad argument count: " + std::to_string(files.size()) +
                              " given, 2 expected (SOURCE TARGET)");
    std::string error;
    if (!defbuilder::BuildFile(files[0], files[1], error)) {
        std::fprintf(stderr, "defbuild: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
