// One input as a project's COMM.DAT on the example's definitions: the project
// is started (read, built, checked and declared), saved to both copies, and
// the saved copy started again. Every frame must hold descriptors of its own.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <unistd.h>

#include "config/model/writer/commdat_writer.h"
#include "config/model/context/context.h"
#include "config/model/lifecycle/lifecycle.h"
#include "fuzz/commdat_workspace.h"
#include "host/journal/testing.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxkrnl/testing.h"
#include "host/qxuiu/testing.h"
#include "platform/base/file.h"

namespace {

struct Workspace {
    std::string project = fuzzcommdat::MakeDir("/tmp/qx_fuzz_commdat_XXXXXX");
    std::string second = fuzzcommdat::MakeDir("/tmp/qx_fuzz_commdat2_XXXXXX");

    Workspace() { fuzzcommdat::PrepareExampleDefinitions(project); }
    void Use() const {
        kernel::testing::SetDir(kDirProject, project);
        kernel::testing::SetDir(kDirDefinitions, project);
        kernel::testing::SetDir(kDirSecondCopy, second);
    }
};

// Every frame of the tree points at a link and a memory descriptor that no
// other frame holds.
void CheckDescriptors() {
    std::set<const void*> seen;
    BaseLinkList& envs = comContext->arbre->arbre.GetRoot();
    for (EltList* env = envs.GetFirst(); env; env = envs.GetNext(env))
        for (EltList* net = static_cast<Earbre*>(env)->GetChildren().GetFirst(); net;
             net = static_cast<Earbre*>(env)->GetChildren().GetNext(net))
            for (EltList* eqt = static_cast<Earbre*>(net)->GetChildren().GetFirst(); eqt;
                 eqt = static_cast<Earbre*>(net)->GetChildren().GetNext(eqt))
                for (EltList* f = static_cast<Earbre*>(eqt)->GetChildren().GetFirst(); f;
                     f = static_cast<Earbre*>(eqt)->GetChildren().GetNext(f)) {
                    auto* frame = dynamic_cast<Etrame*>(f);
                    if (frame == nullptr || frame->lienPtr == nullptr || frame->memPtr == nullptr)
                        std::abort();
                    if (!seen.insert(frame->lienPtr).second || !seen.insert(frame->memPtr).second)
                        std::abort();
                }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Workspace workspace;
    workspace.Use();
    if (!plat::ReplaceWhole(workspace.project + "/COMM.DAT",
                            std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    qxuiu::testing::ResetBoxes();
    vekStaticInit();
    vekStartProject();
    CheckDescriptors();
    SaveCommDat();
    vekStartProject();
    CheckDescriptors();
    vekStopProject();
    vekStaticEnd();
    journal::testing::Clear();
    return 0;
}
