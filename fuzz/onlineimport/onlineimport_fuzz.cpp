// Feeds message texts to the online import of a started library: the lines go
// to the shared configuration, both copies are saved, and the tree is loaded
// again from the saved project copy.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "config/model/lifecycle/lifecycle.h"
#include "config/model/import/onlineimport.h"
#include "examples/defbuilder/defbuilder.h"
#include "host/journal/testing.h"
#include "host/qxShrdCfg/qxshrdcfg.h"
#include "host/qxkrnl/testing.h"
#include "host/qxuiu/testing.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"

namespace {

bool StartLibrary() {
    static plat::testing::TempDir dir;
    const std::string project = dir.File("project"), second = dir.File("second");
    mkdir(project.c_str(), 0700);
    mkdir(second.c_str(), 0700);
    kernel::testing::SetDir(kDirProject, project);
    kernel::testing::SetDir(kDirSecondCopy, second);
    kernel::testing::SetDir(kDirDefinitions, dir.Path());
    kernel::testing::SetGblInt(19, 8);
    std::string error;
    if (!defbuilder::BuildFile(std::string(QX_EXAMPLE_PROJECT) + "/conflyn.txt",
                               dir.File("CONFLYN.DAT"), error) ||
        !plat::CopyFile(std::string(QX_EXAMPLE_PROJECT) + "/CONFLYN.PRM", dir.File("CONFLYN.PRM"),
                        true))
        std::abort();
    qxuiu::testing::LoadMessages(std::string(QX_EXAMPLE_PROJECT) + "/messages.txt");
    // Boxes the loader may show are answered no, without a report.
    qxuiu::testing::SetFailureSink([](const std::string&) {});
    journal::testing::SetCounting(true);
    vekStaticInit();
    vekStartProject();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = StartLibrary();
    (void)started;
    Message message;
    message.text = CString(reinterpret_cast<const char*>(data), size);
    int result = DoVEKCommand(&message);
    if (result != 0 && result != 1)
        std::abort();
    if (result != static_cast<int>(message.answered))
        std::abort();
    if (GetConfigStructure()->GetWriterCount() != 0)
        std::abort();
    return 0;
}
