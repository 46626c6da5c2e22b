/*
 * Announces the configuration tree to the managers and the equipment interface, and takes it down
 * again. DeclareNetworks handles networks and equipments and registers the frames with the
 * interface; DeclareFrames sends the frames' own lines. Deletion works through the selection in
 * comContext->cfgcom: names are built from its current elements and nodes are unlinked from its
 * lists, so each level moves the selection before it deletes its children. Children go before
 * their parent, and every node is unlinked before it is freed.
 */
#include "config/model/declarations/declarations.h"

#include <string>

#include "config/model/declarations/commands.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/lifecycle/lifecycle.h"
#include "config/model/context/sharedops.h"
#include "config/model/declarations/sysvars.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxkrnl2/qxkrnl2.h"
#include "platform/base/format.h"

namespace {

// Also gives null when the first element is not a T, which ends the deletion loops below.
template <class T> T* First(BaseLinkList* list) {
    return list ? dynamic_cast<T*>(list->GetFirst()) : nullptr;
}

// Flags are only ever set here: a result of 0 leaves the element's earlier values as they were.
void TakeFlags(Ecom& element, uint16_t flags) {
    if (flags & 1)
        element.hasStateVar = 1;
    if (flags & 2)
        element.hasWord1Var = 1;
}

const char* N(Ecom* e) {
    return e ? e->eaName.c_str() : "";
}

// The full names of an equipment's frames, built on the equipment's own: its
// full name and a '.' kept, each frame's name put after them.
class FrameNames {
public:
    // The name is copied out of lineBuffer, so it survives the lines built during the walk.
    FrameNames(Eenv* env, Eres& net, Eeqt& eqt) : name_(FullName(env, &net, &eqt)) {
        name_ += '.';
        prefix_ = name_.size();
    }
    // Cuts back to the prefix, then adds the frame: after "E.N.Q.F1", the frame F2 gives
    // "E.N.Q.F2". The pointer holds until the next call.
    const char* Of(Etrame& frame) {
        name_.resize(prefix_);
        name_ += N(&frame);
        return name_.c_str();
    }

private:
    std::string name_;
    size_t prefix_;
};

} // namespace

int NotifyEqtInterface(const char* fullName, Ecom* node, int level, unsigned char flag) {
    return GetEqtIntf()->Announce(fullName, node, level, flag);
}

int RemoveFromEqtInterface(const char* fullName, Ecom* node, int level, unsigned char flag) {
    return GetEqtIntf()->Remove(fullName, node, level, flag);
}

void DeclareNetworks() {
    Eenv* env = FirstEnvironment();
    if (env == nullptr)
        return;
    // One maker serves the whole walk, so the settings and suffixes are read once and not for
    // every element.
    SysVarMaker vars;
    EachChild<Eres>(*env, [&](Eres& net) {
        // A copy is needed: LineRes writes its line over lineBuffer, and the name is used again
        // for the interface.
        std::string full = FullName(env, &net);
        SendToManager(LineRes(full.c_str(), net.protocol));
        NotifyEqtInterface(full.c_str(), &net, 1, 0);
        TakeFlags(net, vars.Network(N(&net), net.attrText1.c_str()));
        EachChild<Eeqt>(net, [&](Eeqt& eqt) {
            std::string eqtFull = FullName(env, &net, &eqt);
            SendToManager(LineEqt(eqtFull.c_str()));
            NotifyEqtInterface(eqtFull.c_str(), &eqt, 2, 0);
            // Equipments and frames take the description of their network, not one of their own.
            TakeFlags(eqt, vars.Eqt(N(&net), N(&eqt), net.attrText1.c_str()));
            FrameNames frames(env, net, eqt);
            EachChild<Etrame>(eqt, [&](Etrame& frame) {
                NotifyEqtInterface(frames.Of(frame), &frame, 3, 0);
                TakeFlags(frame, vars.Frame(N(&net), N(&eqt), N(&frame), net.attrText1.c_str()));
            });
        });
    });
}

void DeclareFrames() {
    Eenv* env = FirstEnvironment();
    if (env == nullptr)
        return;
    EachChild<Eres>(*env, [&](Eres& net) {
        EachChild<Eeqt>(net, [&](Eeqt& eqt) {
            FrameNames frames(env, net, eqt);
            EachChild<Etrame>(eqt, [&](Etrame& frame) {
                const char* full = frames.Of(frame);
                int mode = FrameAccessMode(frame);
                // The return leaves only this frame's lambda: the frame is logged and not
                // declared, and the walk goes on with the next one.
                if (mode < 0) {
                    RecordOwnError("Mode d'acc\xE8s incorrect sur la trame ", full);
                    return;
                }
                // The OBJ line is handed over before LineFrame reuses the buffer. Both lines carry
                // the same frame number.
                SendToVariableManager(
                    LineObj(full, FrameNumber(frame), static_cast<unsigned>(mode)));
                SendToManager(LineFrame(full, FrameNumber(frame)));
            });
        });
    });
}

int DeleteFrameNode(Etrame* frame) {
    ComWindow* sel = comContext ? comContext->cfgcom : nullptr;
    if (frame == nullptr || sel == nullptr)
        return 1;
    // The parents come from the selection, not from the frame, so the selection must stand on the
    // frame's own equipment.
    std::string full = FullName(sel->curEnv, sel->curNet, sel->curEqt, frame);
    // The managers and the interface are told only when an object exists under this name; the rest
    // of the clean-up runs either way.
    if (GvComobj(full.c_str()) != nullptr) {
        RemoveFromEqtInterface(full.c_str(), frame, 3, 0);
        SendToVariableManager(LineDobj(full.c_str()));
        SendToManager(LineDframe(full.c_str(), FrameNumber(*frame)));
    }
    char vars[300];
    plat::FormatTo(vars, sizeof(vars), "%s.%s.%s.%s", "SYSTEM", N(sel->curNet), N(sel->curEqt),
                   N(frame));
    varDelVarSysCom(vars);
    // Must follow the DFRAME line, whose frame number is read from this descriptor. It is unlinked
    // first so that the list keeps no pointer to freed memory.
    if (frame->lienPtr != nullptr) {
        comContext->lienMemLists->lienList->Unlink(frame->lienPtr);
        delete frame->lienPtr;
        frame->lienPtr = nullptr;
    }
    if (frame->memPtr != nullptr) {
        comContext->lienMemLists->memList->Unlink(frame->memPtr);
        delete frame->memPtr;
        frame->memPtr = nullptr;
    }
    if (sel->frameList != nullptr)
        sel->frameList->Unlink(frame);
    delete frame;
    return 1;
}

// The equipment must already be sel->curEqt, because DeleteFrameNode builds the frame names from
// that field.
int DeleteEqtNode(Eeqt* equipment) {
    ComWindow* sel = comContext ? comContext->cfgcom : nullptr;
    if (equipment == nullptr || sel == nullptr)
        return 1;
    ReleaseEqtPaths(equipment);
    sel->frameList = &equipment->GetChildren();
    // Takes the first frame afresh each time. The loop ends because DeleteFrameNode unlinks the
    // frame from this same list.
    while (auto* frame = First<Etrame>(sel->frameList)) {
        sel->curFrame = frame;
        DeleteFrameNode(frame);
    }
    // DeleteFrameNode leaves curFrame on the frame it freed, so it is cleared here.
    sel->curFrame = nullptr;
    std::string full = FullName(sel->curEnv, sel->curNet, equipment);
    RemoveFromEqtInterface(full.c_str(), equipment, 2, 0);
    SendToManager(LineDeqt(full.c_str()));
    char vars[300];
    // The system variables are named with SYSTEM in the place of the environment: "SYSTEM.N.Q" for
    // equipment Q of network N.
    plat::FormatTo(vars, sizeof(vars), "%s.%s.%s", "SYSTEM", N(sel->curNet), N(equipment));
    varDelVarSysCom(vars);
    if (sel->eqtList != nullptr)
        sel->eqtList->Unlink(equipment);
    delete equipment;
    return 1;
}

// The network must already be sel->curNet, since the names of its equipments and frames are built
// from it. The lines for one branch leave in the order DFRAME, DEQT, DRES.
int DeleteNetworkNode(Eres* network) {
    ComWindow* sel = comContext ? comContext->cfgcom : nullptr;
    if (network == nullptr || sel == nullptr)
        return 1;
    sel->eqtList = &network->GetChildren();
    while (auto* eqt = First<Eeqt>(sel->eqtList)) {
        sel->curEqt = eqt;
        DeleteEqtNode(eqt);
    }
    sel->curEqt = nullptr;
    std::string full = FullName(sel->curEnv, network);
    RemoveFromEqtInterface(full.c_str(), network, 1, 0);
    SendToManager(LineDres(full.c_str()));
    char vars[300];
    plat::FormatTo(vars, sizeof(vars), "%s.%s", "SYSTEM", N(network));
    varDelVarSysCom(vars);
    if (sel->netList != nullptr)
        sel->netList->Unlink(network);
    delete network;
    return 1;
}

void DeleteTree() {
    Eenv* env = FirstEnvironment();
    ComWindow* sel = comContext ? comContext->cfgcom : nullptr;
    if (env == nullptr || sel == nullptr)
        return;
    // The cursor is set here, whatever the selection was moved to before.
    sel->curEnv = env;
    sel->netList = &env->GetChildren();
    while (auto* net = First<Eres>(sel->netList)) {
        sel->curNet = net;
        DeleteNetworkNode(net);
    }
    sel->curNet = nullptr;
    // The environment hangs on the tree's root and not on a list of the selection, so it is
    // unlinked there.
    comContext->arbre->arbre.GetRoot().Unlink(env);
    delete env;
    sel->curEnv = nullptr;
    sel->netList = nullptr;
}
