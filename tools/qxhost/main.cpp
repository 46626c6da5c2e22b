// qxhost: the stand-in configuration host. Loads the configuration library
// with dlopen, gives it the product's directories, message table and settings,
// starts it and its project, runs a script of export calls and host actions,
// and stops it; standard output is the journal in its text form with a result
// line after each call that has one.
//
//     qxhost [--project DIR] [--definitions DIR] [--second-copy DIR]
//            [--messages FILE] [--setting N=V]... [SCRIPT]
//
// Without options it runs on the example project that the build lays out
// beside the programs. Without SCRIPT it reads the script from standard input.
// Exit 0; 1 when the library, one of its exports, the message table or the
// script cannot be loaded, or a file a script line names cannot be read; 2 for
// a bad command line.
#include <sys/stat.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/qxkrnl/testing.h"
#include "host/qxuiu/testing.h"
#include "platform/base/file.h"
#include "tools/qxhost/exports.h"
#include "tools/qxhost/host.h"
#include "tools/qxhost/script.h"

namespace {

struct Options {
    std::string project, definitions, secondCopy, messages, script;
    std::vector<std::pair<int, std::string>> settings;
};

std::string Directory(const std::string& file) {
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? "." : file.substr(0, slash);
}

int Usage(const char* why) {
    std::fprintf(stderr,
                 "qxhost: %s\nusage: qxhost [--project DIR] [--definitions DIR] "
                 "[--second-copy DIR] [--messages FILE] [--setting N=V]... [SCRIPT]\n",
                 why);
    return 2;
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& slot) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            slot = argv[++i];
            return true;
        };
        if (arg == "--project" || arg == "--definitions" || arg == "--second-copy" ||
            arg == "--messages") {
            std::string& slot = arg == "--project"       ? o.project
                                : arg == "--definitions" ? o.definitions
                                : arg == "--second-copy" ? o.secondCopy
                                                         : o.messages;
            if (!value(slot))
                return false;
        } else if (arg == "--setting") {
            std::string setting;
            if (!value(setting))
                return false;
            size_t equals = setting.find('=');
            auto id = equals == std::string::npos ? std::nullopt
                                                  : qxhost::ParseInteger(setting.substr(0, equals));
            if (!id) {
                error = "a setting is N=V: " + setting;
                return false;
            }
            o.settings.emplace_back(static_cast<int>(*id), setting.substr(equals + 1));
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            error = "unknown option " + arg;
            return false;
        } else if (o.script.empty()) {
            o.script = arg;
        } else {
            error = "more than one script";
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!ParseOptions(argc, argv, o, error))
        return Usage(error.c_str());

    const std::string bin = plat::ExecutableFolder();
    const std::string example = bin + "/example";
    if (o.project.empty())
        o.project = example;
    if (o.definitions.empty())
        o.definitions = example;
    if (o.messages.empty())
        o.messages = example + "/messages.txt";
    if (o.secondCopy.empty()) {
        o.secondCopy = bin + "/example_second";
        mkdir(o.secondCopy.c_str(), 0755); // the example's own; may exist already
    }

    for (auto [id, path] :
         {std::pair{kDirProject, o.project}, std::pair{kDirDefinitions, o.definitions},
          std::pair{kDirSecondCopy, o.secondCopy}}) {
        if (!kernel::testing::SetDir(id, path)) {
            std::fprintf(stderr, "qxhost: directory too long: %s\n", path.c_str());
            return 1;
        }
    }
    // Suffixes of the two analog system variables of each element.
    kernel::testing::SetGblStr(43, "Etat");
    kernel::testing::SetGblStr(44, "EtatComp");
    for (const auto& [id, value] : o.settings) {
        if (!kernel::testing::SetGblStr(id, value)) {
            std::fprintf(stderr, "qxhost: setting %d too long\n", id);
            return 1;
        }
        if (auto number = qxhost::ParseInteger(value))
            kernel::testing::SetGblInt(id, static_cast<int>(*number));
    }
    if (!qxuiu::testing::LoadMessages(o.messages)) {
        std::fprintf(stderr, "qxhost: cannot read the message table %s\n", o.messages.c_str());
        return 1;
    }

    std::string script;
    std::string base = ".";
    if (o.script.empty() || o.script == "-") {
        std::ostringstream in;
        in << std::cin.rdbuf();
        script = in.str();
    } else {
        if (!plat::ReadWholeFile(o.script, script)) {
            std::fprintf(stderr, "qxhost: cannot read the script %s\n", o.script.c_str());
            return 1;
        }
        base = Directory(o.script);
    }

    void* library = nullptr;
    qxhost::Exports exports{};
    if (!qxhost::LoadExports(bin + "/../lib/libqxvek.so", library, exports, error)) {
        std::fprintf(stderr, "qxhost: %s\n", error.c_str());
        return 1;
    }

    qxhost::Host host(exports, stdout, stderr);
    host.Start();
    std::istringstream lines(script);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
        host.RunLine(line, number, base);
    host.Stop();
    return host.MissedFile() ? 1 : 0;
}
