// One input as a project's COMM.DAT, fed to the loader from memory on the
// example's definitions: no file is written and the library stays started,
// so that each input costs only its own load. Every frame built must hold
// descriptors of its own, and every element a name that the loader's line
// checks take.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <unistd.h>

#include "config/model/checks/commdat_checks.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/definitions/definitions.h"
#include "config/model/lifecycle/lifecycle.h"
#include "config/model/loader/commdat_loader.h"
#include "fuzz/commdat_workspace.h"
#include "host/journal/testing.h"
#include "host/qxShrdCfg/qxshrdcfg.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxkrnl/testing.h"
#include "host/qxuiu/testing.h"
#include "platform/base/file.h"

namespace {

struct Workspace {
    std::string project = fuzzcommdat::MakeDir("/tmp/qx_fuzz_commdat_text_XXXXXX");

    Workspace() {
        fuzzcommdat::PrepareExampleDefinitions(project);
        kernel::testing::SetDir(kDirProject, project);
        kernel::testing::SetDir(kDirDefinitions, project);
        kernel::testing::SetDir(kDirSecondCopy, project);
        vekStaticInit();
        SetDataFilePaths();
        open = OpenDefinitions();
    }
    bool open = false;
};

// Empties what one load builds, keeping the definitions open and the card
// and protocol lists built from them.
void ClearLoad() {
    ComContext& c = *comContext;
    ReleaseTreePaths();
    c.arbre->arbre.DelAll();
    ComWindow& sel = *c.cfgcom;
    sel.frameList = sel.eqtList = sel.netList = nullptr;
    sel.curEnv = nullptr;
    sel.curNet = nullptr;
    sel.curEqt = nullptr;
    sel.curFrame = nullptr;
    c.lienMemLists->Purge();
    for (LinkList* list : {c.boardLines, c.networkLines, c.eqtLines, c.frameLines})
        list->Purge();
    c.boardLoaded = 0;
    c.lastLienNumber = 0;
    CMoxlineConfigurationAccess access(kConfigWriteAccess);
    if (access.mode == kConfigWriteAccess)
        access.Reset();
}

// A name of the tree that the line checks would refuse.
bool Refused(const Earbre& element) {
    const char* name = element.eaName.c_str();
    return name == nullptr || *name == 0 || RefusedNameCharacter(name) != 0;
}

void CheckTree() {
    std::set<const void*> seen;
    BaseLinkList& envs = comContext->arbre->arbre.GetRoot();
    for (EltList* env = envs.GetFirst(); env; env = envs.GetNext(env)) {
        auto* e = static_cast<Earbre*>(env);
        if (Refused(*e))
            std::abort();
        for (EltList* net = e->GetChildren().GetFirst(); net; net = e->GetChildren().GetNext(net)) {
            auto* n = static_cast<Earbre*>(net);
            if (Refused(*n))
                std::abort();
            for (EltList* eqt = n->GetChildren().GetFirst(); eqt;
                 eqt = n->GetChildren().GetNext(eqt)) {
                auto* q = static_cast<Earbre*>(eqt);
                if (Refused(*q))
                    std::abort();
                for (EltList* f = q->GetChildren().GetFirst(); f; f = q->GetChildren().GetNext(f)) {
                    auto* frame = dynamic_cast<Etrame*>(f);
                    if (frame == nullptr || frame->lienPtr == nullptr || frame->memPtr == nullptr)
                        std::abort();
                    if (Refused(*frame))
                        std::abort();
                    if (!seen.insert(frame->lienPtr).second || !seen.insert(frame->memPtr).second)
                        std::abort();
                }
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Workspace workspace;
    if (!workspace.open)
        return 0;
    qxuiu::testing::ResetBoxes();
    ClearLoad();
    LoadCommDatText(reinterpret_cast<const char*>(data), size);
    CheckTree();
    journal::testing::Clear();
    return 0;
}
