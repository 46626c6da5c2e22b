#include "config/model/lifecycle/lifecycle.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "config/model/checks/commdat_checks.h"
#include "config/model/loader/commdat_loader.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/definitions/definitions.h"
#include "config/model/definitions/projectlock.h"
#include "config/model/context/sharedops.h"
#include "config/model/writer/commdat_copies.h"
#include "host/qxShrdCfg/qxshrdcfg.h"
#include "host/qxkrnl/kernel.h"
#include "platform/base/file.h"

namespace {

CommDatLoader commDatLoader = nullptr;

// The project folder is missing or cannot be written (WORK.DAT cannot be
// created): the host learns it from its error log, and the trace names the
// folder too. What can be read of the project still loads.
void ReportProjectFolder() {
    char folder[kMaxDirPath] = {};
    qxGetDir(kDirProject, folder, 0);
    RecordOwnError("Dossier du projet absent ou en lecture seule", folder);
    Trace(kCommDatTraceMask, "Dossier du projet absent ou en lecture seule : %s", folder);
}

// What stands at WORK.DAT's name as the project opens.
enum class WorkFile { kReady, kFolderFault, kNotRegular };

// Creates WORK.DAT empty, or empties the regular file there, without
// following a link (a link to COMM.DAT or to a file outside the project
// would be truncated) and without blocking (a FIFO would hold the start for
// ever). Anything there but a regular file of one name (a link, a FIFO, a
// device, a folder, a second name of another file) is left untouched.
WorkFile PrepareWorkFile(const char* path) {
    int fd = open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == ELOOP || errno == ENXIO || errno == EISDIR || errno == ENODEV ||
                       errno == ETXTBSY || errno == EOPNOTSUPP
                   ? WorkFile::kNotRegular
                   : WorkFile::kFolderFault;
    struct stat st {};
    WorkFile result = WorkFile::kFolderFault;
    if (fstat(fd, &st) == 0)
        result = !S_ISREG(st.st_mode) || st.st_nlink != 1 ? WorkFile::kNotRegular
                 : ftruncate(fd, 0) == 0                 ? WorkFile::kReady
                                                         : WorkFile::kFolderFault;
    close(fd);
    return result;
}

// The project is not started: the host learns it from its error log, naming
// the file, and the trace says it too.
void ReportNotLoaded(const std::string& why, const char* path) {
    const std::string text = std::string("COMM.DAT : projet non charg\xE9 (") + why + ")";
    RecordOwnError(text.c_str(), path);
    Trace(kCommDatTraceMask, "%s : %s", text.c_str(), path);
}

// WORK.DAT made ready, named for the stop to remove. False, with an entry
// naming it, when what stands there is no regular file: the project is not
// started then.
bool PrepareWorkFileOf(ComContext& c) {
    switch (PrepareWorkFile(c.paths[kPathWorkDat])) {
    case WorkFile::kReady:
        std::snprintf(c.workDatCreated, sizeof c.workDatCreated, "%s", c.paths[kPathWorkDat]);
        return true;
    case WorkFile::kFolderFault:
        ReportProjectFolder();
        return true;
    case WorkFile::kNotRegular:
        break;
    }
    ReportNotLoaded("WORK.DAT n'est pas un fichier ordinaire", c.paths[kPathWorkDat]);
    return false;
}

template <class T> T* As(EltList* e) {
    return dynamic_cast<T*>(e);
}

} // namespace

void SetCommDatLoader(CommDatLoader loader) {
    commDatLoader = loader;
}

void OpenProject() {
    if (comContext == nullptr)
        return;
    ComContext& c = *comContext;
    c.interactive = 1;
    SetDataFilePaths();
    c.modified = 0;
    c.boardLoaded = 0;
    c.lastLienNumber = 0;
    if (OpenDefinitions())
        LoadProjectFile();
}

void LoadProjectFile() {
    ComContext& c = *comContext;
    LastLoadRefusals() = LoadRefusals();
    if (!PrepareWorkFileOf(c)) {
        c.projectClosed = true;
        return;
    }
    // A project copy that is a symbolic link is not read: no save could
    // replace it (the link would become a file and its target stay old).
    if (CommDatCopyIsLink(c.paths[kPathCommDat])) {
        ReportNotLoaded("lien symbolique", c.paths[kPathCommDat]);
        return;
    }
    // Only a regular file within the bound is read: a link to a device or a
    // FIFO would hold the start for ever.
    CommDatFileFault fault = CheckCommDatFile(c.paths[kPathCommDat]);
    if (fault != CommDatFileFault::kNone && fault != CommDatFileFault::kMissing) {
        ReportNotLoaded(CommDatFileFaultText(fault), c.paths[kPathCommDat]);
        return;
    }
    c.commFile = aifopen(c.paths[kPathCommDat], "rb");
    if (c.commFile == nullptr && !plat::FileExists(c.paths[kPathCommDat])) {
        // Created empty, readable and writable by its owner only, as every
        // copy of COMM.DAT.
        plat::File empty;
        if (empty.OpenOwnerOnly(c.paths[kPathCommDat])) {
            empty.Close();
            c.commFile = aifopen(c.paths[kPathCommDat], "rb");
        }
    }
    if (c.commFile == nullptr)
        return;
    if (commDatLoader != nullptr)
        commDatLoader(c.commFile);
    else
        LoadCommDat();
    CloseProjectFile(c.commFile);
}

void ReleaseEqtPaths(Eeqt* equipment) {
    if (equipment != nullptr)
        equipment->ReleasePaths();
}

void ReleaseNetworkPaths(Eres* network) {
    if (network == nullptr)
        return;
    EachChild<Eeqt>(*network, [](Eeqt& equipment) { equipment.ReleasePaths(); });
}

void ReleaseTreePaths() {
    if (comContext == nullptr || comContext->arbre == nullptr)
        return;
    BaseLinkList& envs = comContext->arbre->arbre.GetRoot();
    for (EltList* env = envs.GetFirst(); env; env = envs.GetNext(env)) {
        auto* node = As<Eenv>(env);
        if (node == nullptr)
            continue;
        BaseLinkList& nets = node->GetChildren();
        for (EltList* net = nets.GetFirst(); net; net = nets.GetNext(net))
            ReleaseNetworkPaths(As<Eres>(net));
    }
}

void ClearConfiguration() {
    ComContext* c = comContext;
    if (c == nullptr)
        return;
    ReleaseTreePaths();
    c->arbre->arbre.DelAll();
    if (c->cfgcom != nullptr) {
        c->cfgcom->frameList = nullptr;
        c->cfgcom->eqtList = nullptr;
        c->cfgcom->netList = nullptr;
        c->cfgcom->curEnv = nullptr;
        c->cfgcom->curNet = nullptr;
        c->cfgcom->curEqt = nullptr;
        c->cfgcom->curFrame = nullptr;
    }
    c->lienMemLists->Purge();
    for (LinkList* list :
         {c->protList, c->cardList, c->boardLines, c->networkLines, c->eqtLines, c->frameLines})
        list->Purge();
    CloseProjectFiles();
}

int ReloadProject() {
    CloseProjectFiles();
    ClearConfiguration();
    {
        // The loader only sets elements: without this reset an element removed
        // from the file would linger in the shared configuration.
        CMoxlineConfigurationAccess access(kConfigWriteAccess);
        if (access.mode == kConfigWriteAccess)
            access.Reset();
        else
            RecordOwnError("Configuration partag\xE9"
                           "e absente : remise \xE0 z\xE9ro impossible",
                           "");
    }
    OpenProject();
    return 1;
}

void vekStaticInit() {
    CreateSharedConfiguration(nullptr);
    {
        CMoxlineConfigurationAccess access(kConfigWriteAccess);
        if (access.mode == kConfigWriteAccess)
            access.LoadConfLyn();
        else
            RecordOwnError("Configuration partag\xE9"
                           "e absente : chargement impossible",
                           "");
        access.Unlock();
    }
    comContext = new ComContext;
    // Nothing is loaded yet: nothing set aside to keep.
    LastLoadRefusals() = LoadRefusals();
    if (comContext->cfgcom != nullptr)
        comContext->cfgcom->envList = &comContext->arbre->arbre.GetRoot();
}

void vekStaticEnd() {
    DeleteSharedConfiguration(nullptr, false);
    if (comContext != nullptr) {
        ClearConfiguration();
        delete comContext;
        comContext = nullptr;
    }
    UnlockProjectFolder();
}

void vekStartProject() {
    if (!LibraryStarted("vekStartProject"))
        return;
    if (!LockProjectFolder()) {
        // Another host holds the project: nothing of it is read or declared,
        // and the exports that edit, import or save refuse as on a closed
        // project.
        ClearConfiguration();
        comContext->projectClosed = true;
        return;
    }
    comContext->projectClosed = false;
    // Before anything of the project is written or read: what stands at
    // WORK.DAT's name refuses the start unless it is a regular file.
    SetDataFilePaths();
    if (!PrepareWorkFileOf(*comContext)) {
        ClearConfiguration();
        comContext->projectClosed = true;
        UnlockProjectFolder();
        return;
    }
    // A save killed on the way is finished or undone before the project is
    // read, so that what loads is one save's, in both copies.
    RecoverInterruptedSave();
    ReloadProject();
    if (comContext->projectClosed) {
        ClearConfiguration();
        UnlockProjectFolder();
        return;
    }
    DeclareNetworks();
    DeclareFrames();
    CMoxlineConfigurationAccess::InvokeEqtCfg(0, 0, "VALIDCFGCOM\r\n");
}

void vekStopProject() {
    if (!LibraryStarted("vekStopProject"))
        return;
    ClearConfiguration();
    comContext->projectClosed = true;
    UnlockProjectFolder();
}

void vekConfigureEQT(HWND window) {
    vekConfigureEQT(CWnd::FromHandle(window));
}

void vekConfigureEQT(CWnd* window) {
    if (ProjectOpen("vekConfigureEQT") && comContext->cfgcom != nullptr)
        comContext->cfgcom->Configure(window);
}

void vekUpdateFlowTuning() {
    if (ProjectOpen("vekUpdateFlowTuning") && comContext->cfgcom != nullptr)
        comContext->cfgcom->UpdateFlowTuning();
}

Arbre* vekGetArbreCom() {
    return comContext != nullptr ? &comContext->arbre->arbre : nullptr;
}

namespace {

// The frame's memory descriptor, or null for a null element, an element that
// is not a frame, or a frame without one.
const Emem* FrameMemory(Earbre* element) {
    auto* frame = dynamic_cast<Etrame*>(element);
    return frame != nullptr ? frame->memPtr : nullptr;
}

} // namespace

int vekGetFrameDataType(Earbre* frame) {
    const Emem* memory = FrameMemory(frame);
    return memory ? memory->dataType : 0;
}

int vekGetFrameDataSize(Earbre* frame) {
    const Emem* memory = FrameMemory(frame);
    return memory ? 2 * memory->nbWords : 0;
}

unsigned int vekGetNbFrameFormat() {
    return 6;
}
