// commdat_lean_floor COMM.DAT: the lean load of a project file as a whole
// process (bench/commdat/lean_floor.h), the floor qxhost's start is measured
// by. Prints the lines and the names indexed; exits 1 when the file cannot
// be read.
#include <cstdio>

#include "bench/commdat/lean_floor.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s COMM.DAT\n", argv[0]);
        return 2;
    }
    leanfloor::Project project;
    if (!leanfloor::Load(argv[1], project)) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    std::printf("%zu lines, %zu names\n", project.elements.size(), project.index.Size());
    return 0;
}
