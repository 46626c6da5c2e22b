// defbuild <source.txt> <CONFLYN.DAT>: builds a definition file from its text.
#include <cstdio>
#include <string>

#include "examples/defbuilder/defbuilder.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <source> <target>\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!defbuilder::BuildFile(argv[1], argv[2], error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
