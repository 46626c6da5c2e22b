#include "config/model/writer/commdat_writer.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "config/model/checks/commdat_checks.h"
#include "config/model/commdat_codec/commdat_eqt.h"
#include "config/model/commdat_codec/commdat_fields.h"
#include "config/model/commdat_codec/commdat_frame.h"
#include "config/model/commdat_codec/commdat_lines.h"
#include "config/model/writer/commdat_copies.h"
#include "config/model/writer/refused_copy.h"
#include "config/model/loader/commdat_loader.h"
#include "config/model/commdat_codec/commdat_network.h"
#include "config/model/commdat_codec/commdat_trace.h"
#include "config/model/context/context.h"
#include "config/model/definitions/definitions.h"
#include "config/model/context/sharedops.h"
#include "host/qxShrdCfg/qxshrdcfg.h"
#include "host/qxkrnl/kernel.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"

namespace {

// Room for one line: far more than any element's columns can take.
constexpr size_t kLineRoom = 32768;

void CloseFile(plat::File*& file) {
    if (file != nullptr)
        aifclose(file);
    file = nullptr;
}

// The first environment among the root's elements, or null.
Eenv* FirstEnvironmentOf(BaseLinkList& root) {
    for (EltList* e = root.GetFirst(); e != nullptr; e = root.GetNext(e))
        if (auto* env = dynamic_cast<Eenv*>(e))
            return env;
    return nullptr;
}

// A temporary of a copy, opened for writing by its owner only (the file
// holds passwords in clear), or null.
plat::File* OpenOwnerOnly(const std::string& path) {
    auto* file = new plat::File;
    if (!file->OpenOwnerOnly(path)) {
        delete file;
        return nullptr;
    }
    return file;
}


// Writes the lines of one write to the two open copies.
class LineWriter {
public:
    explicit LineWriter(ComContext& c) : c_(c), line_(kLineRoom) {}

    bool ok = true;
    char* Buffer() { return line_.data(); }
    // The line formed in the buffer reads back as the element's own columns;
    // otherwise the save fails, with an error-log entry naming the element,
    // before either copy is replaced.
    bool ReadsBack(LineKind kind, const std::string& element) {
        std::string fault;
        // A character that the file's code page lacks would be written as
        // '?': the next load would read another text.
        if (CheckAnsiKeptInOem(line_.data(), fault) &&
            ReadsBackAsWritten(line_.data(), kind, fault))
            return true;
        SaveFailed(FormatText("COMM.DAT : ligne non relisible (%s)", fault.c_str()), element);
        ok = false;
        return false;
    }
    size_t Size() const { return line_.size(); }

    // The line formed in the buffer, in the file's code page.
    const std::string& Converted() {
        converted_ = plat::AnsiToOem(std::string(line_.data()));
        return converted_;
    }
    // Writes the converted line: traced and in the second copy only when the
    // element's level flag is 0, in the project copy always.
    void Write(int levelFlag, uint16_t eqtProtocol = 0) {
        if (levelFlag == 0) {
            Trace(kCommDatTraceMask, "Write COMM.DAT %s",
                  TraceFormOfLine(converted_.c_str(), eqtProtocol).c_str());
            ok = c_.commFile->Write(converted_) && ok;
        }
        if (c_.commCopyFile != nullptr)
            ok = c_.commCopyFile->Write(converted_) && ok;
    }

private:
    ComContext& c_;
    std::vector<char> line_;
    std::string converted_;
};

} // namespace

void RenumberTree() {
    ComContext& c = *comContext;
    int envPosition = 0;
    BaseLinkList& root = c.arbre->arbre.GetRoot();
    for (EltList* e = root.GetFirst(); e; e = root.GetNext(e)) {
        auto* env = dynamic_cast<Eenv*>(e);
        if (env == nullptr)
            continue;
        env->index = env->number = envPosition++;
        int netPosition = 0;
        int eqtCount = 0;
        int frameCount = 0;
        EachChild<Eres>(*env, [&](Eres& net) {
            net.index = net.number = netPosition++;
            int eqtPosition = 0;
            int netFrames = 0;
            EachChild<Eeqt>(net, [&](Eeqt& eqt) {
                eqt.index = eqtPosition++;
                eqt.number = eqtCount++;
                EachChild<Etrame>(eqt, [&](Etrame& frame) {
                    frame.index = netFrames++;
                    frame.number = frameCount++;
                });
            });
        });
    }
    int position = 0;
    LinkList& links = *c.lienMemLists->lienList;
    for (c.curLien = static_cast<Elien*>(links.GetFirst()); c.curLien != nullptr;
         c.curLien = static_cast<Elien*>(links.GetNext(c.curLien)))
        c.curLien->number = position++;
    position = 0;
    LinkList& memories = *c.lienMemLists->memList;
    for (c.curMem = static_cast<Emem*>(memories.GetFirst()); c.curMem != nullptr;
         c.curMem = static_cast<Emem*>(memories.GetNext(c.curMem)))
        c.curMem->number = position++;
}

bool WriteCommDat(BaseLinkList& root) {
    ComContext& c = *comContext;
    if (c.commFile == nullptr)
        return false;
    // One writer access from the reset to the last line: other threads see
    // the shared configuration before the reset or after the whole tree.
    CMoxlineConfigurationAccess access(kConfigWriteAccess);
    bool shared = access.mode == kConfigWriteAccess;
    if (shared)
        access.Reset();
    LineWriter out(c);
    out.ok = c.commFile->Write(plat::AnsiToOem(std::string(kVersionLine)));
    Eenv* env = FirstEnvironmentOf(root);
    if (env == nullptr)
        return out.ok;
    if (FormatBoardLine(*env, out.Buffer(), out.Size())) {
        if (!out.ReadsBack(LineKind::Board, env->eaName.c_str()))
            return false;
        out.Converted();
        out.Write(env->levelFlag);
    } else {
        out.ok = false;
    }
    EachChild<Eres>(*env, [&](Eres& net) {
        if (!FormatNetworkLine(net, env->number, out.Buffer(), out.Size())) {
            out.ok = false;
        } else if (out.ReadsBack(LineKind::Network, net.eaName.c_str())) {
            const std::string& line = out.Converted();
            if (shared)
                access.SetNetwork(line.c_str());
            out.Write(net.levelFlag);
        }
        EachChild<Eeqt>(net, [&](Eeqt& eqt) {
            if (!FormatEqtLine(env->number, env->cardCode, net, eqt, out.Buffer(), out.Size())) {
                out.ok = false;
            } else if (out.ReadsBack(LineKind::Eqt, eqt.eaName.c_str())) {
                const std::string& line = out.Converted();
                if (shared)
                    access.SetEquipment(line.c_str());
                out.Write(eqt.levelFlag, net.protocol);
            }
            EachChild<Etrame>(eqt, [&](Etrame& frame) {
                if (!FormatFrameLine(env->number, net, eqt, frame, out.Buffer(), out.Size())) {
                    out.ok = false;
                    return;
                }
                if (!out.ReadsBack(LineKind::Frame, frame.eaName.c_str()))
                    return;
                const std::string& line = out.Converted();
                if (shared)
                    access.SetFrame(line.c_str());
                out.Write(frame.levelFlag);
            });
        });
    });
    return out.ok;
}

bool SaveCommDat() {
    if (comContext == nullptr)
        return false;
    ComContext& c = *comContext;
    ClearSaveFailure();
    SetDataFilePaths();
    std::string project = c.paths[kPathCommDatCopy];
    BaseLinkList& root = c.arbre->arbre.GetRoot();
    Eenv* env = FirstEnvironmentOf(root);
    if (project.empty()) {
        SaveFailed("COMM.DAT : chemin trop long", kCommDatName);
        return false;
    }
    if (env == nullptr) {
        // An empty tree removes the project copy; the second copy stays. A
        // copy that holds text is never removed: it may be all that is left
        // of a project that the load refused. A link is left as it is.
        if (RefuseLinkedCopy(project))
            return false;
        if (HoldsText(project)) {
            RecordOwnError("COMM.DAT : copie conserv\xE9"
                           "e (configuration vide)",
                           project.c_str());
            return true;
        }
        if (!plat::FileExists(project) || plat::RemoveFile(project))
            return true;
        SaveFailed("COMM.DAT : suppression impossible", project, errno);
        return false;
    }
    CloseFile(c.commFile);
    RenumberTree();
    std::string second = CommDatPathIn(kDirSecondCopy);
    if (second.empty()) {
        // Without its directory the second copy would land in the working one.
        SaveFailed("COMM.DAT : r\xE9pertoire de la copie absent", kCommDatName);
        return false;
    }
    // Each copy is written to a temporary of its own, which its replacement
    // removes on every way out but the one that puts both in place. What the
    // load set aside is in no line written: the replacement keeps the file
    // as it was loaded first.
    CopiesReplacement copies(second, project);
    if (copies.Begin()) {
        c.commFile = OpenOwnerOnly(copies.SecondTemp());
        c.commCopyFile = c.commFile != nullptr ? OpenOwnerOnly(copies.ProjectTemp()) : nullptr;
    }
    if (c.commFile == nullptr || c.commCopyFile == nullptr) {
        const int error = errno;
        // Nothing written, and the shared configuration is not reset.
        const std::string failed = !copies.FailedCopy().empty() ? copies.FailedCopy()
                                   : c.commFile == nullptr      ? second
                                                                : project;
        CloseFile(c.commFile);
        SaveFailed("COMM.DAT : cr\xE9"
                   "ation impossible",
                   failed, error);
        return false;
    }
    bool formed = WriteCommDat(root);
    // A stream's error flag tells which copy failed to take its lines.
    bool secondOk = c.commFile->Flush() && std::ferror(c.commFile->Handle()) == 0;
    const int secondError = errno;
    bool projectOk = c.commCopyFile->Flush() && std::ferror(c.commCopyFile->Handle()) == 0;
    const int writeError = secondOk ? errno : secondError;
    CloseFile(c.commFile);
    CloseFile(c.commCopyFile);
    if (!formed || !secondOk || !projectOk) {
        SaveFailed("COMM.DAT : \xE9"
                   "criture impossible",
                   secondOk ? project : second, formed ? writeError : 0);
        return false;
    }
    if (!copies.PutInPlace())
        return false;
    // The copies now hold the tree: nothing refused is left to keep.
    LastLoadRefusals() = LoadRefusals();
    return true;
}
