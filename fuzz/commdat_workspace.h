#pragma once
// The folder the COMM.DAT fuzz targets load their inputs in: the example's
// definitions built there and its message table loaded, the journal counting
// only, so that no event text is built or kept.
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "examples/defbuilder/defbuilder.h"
#include "host/journal/testing.h"
#include "host/qxuiu/testing.h"
#include "platform/base/file.h"

namespace fuzzcommdat {

inline std::string MakeDir(const char* pattern) {
    std::string name = pattern;
    const char* made = mkdtemp(name.data());
    return made ? std::string(made) : std::string("/tmp");
}

// Builds CONFLYN.DAT and copies CONFLYN.PRM into `folder`.
inline void PrepareExampleDefinitions(const std::string& folder) {
    const std::string example = QX_EXAMPLE_PROJECT;
    std::string error;
    defbuilder::BuildFile(example + "/conflyn.txt", folder + "/CONFLYN.DAT", error);
    plat::CopyFile(example + "/CONFLYN.PRM", folder + "/CONFLYN.PRM", true);
    qxuiu::testing::LoadMessages(example + "/messages.txt");
    journal::testing::SetCounting(true);
}

} // namespace fuzzcommdat
