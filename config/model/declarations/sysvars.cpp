/*
 * Creates the system variables that mirror each element's state, and writes them when a state
 * record arrives. SysVarMaker makes one digital and two analog variables per element and returns
 * flags that callers store on it; vekRcvAckWatchState later writes an analog value only where its
 * flag is set. Old and new state words are compared so that only changes are sent, and
 * ResetNodeStates sets the words to -1 so that the next record is sent in full. The last functions
 * copy text parameters for the protocols that have them.
 */
#include "config/model/declarations/sysvars.h"

#include <cfloat>
#include <cstring>
#include <initializer_list>
#include <string>

#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/context/sharedops.h"
#include "config/model/tree/protocols.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxkrnl2/qxkrnl2.h"
#include "platform/base/format.h"

namespace {

constexpr int kSettingSysVars = 19;
constexpr int kNoSysVarsBit = 8;
// These two settings give the suffixes both at creation and when values are written, so the two
// uses must stay on the same numbers.
constexpr int kSuffixState = 43;
constexpr int kSuffixStateComp = 44;

SysVarDesc Describe(const char* text, double minimum, double maximum) {
    SysVarDesc desc{};
    // Both code pages are single-byte: a plain cut splits no character.
    CopyField(desc.description, text, 40);
    desc.minimum = minimum;
    desc.maximum = maximum;
    desc.type = 132;
    desc.kind = 0;
    return desc;
}

std::string Suffix(int setting) {
    char suffix[257];
    GetGblStr(setting, suffix, 32);
    return suffix;
}

} // namespace

// The bit switches creation off: a setting of 9 contains it and creates nothing, a setting of 7
// does not.
SysVarMaker::SysVarMaker() : on_((GetGblInt(kSettingSysVars) & kNoSysVarsBit) == 0) {
    if (!on_)
        return;
    suffixes_[0] = Suffix(kSuffixState);
    suffixes_[1] = Suffix(kSuffixStateComp);
    name_.reserve(96);
}

uint16_t SysVarMaker::Network(const char* net, const char* description) {
    return Create({net}, description);
}

uint16_t SysVarMaker::Eqt(const char* net, const char* eqt, const char* description) {
    return Create({net, eqt}, description);
}

uint16_t SysVarMaker::Frame(const char* net, const char* eqt, const char* frame,
                            const char* description) {
    return Create({net, eqt, frame}, description);
}

// "@System." and the element's names joined by '.' name the digital
// variable; each analog one is that name, a '.' and its suffix, built on in
// the same text.
uint16_t SysVarMaker::Create(std::initializer_list<const char*> names, const char* description) {
    // With 0 returned, no flag is set on the element through this call.
    if (!on_)
        return 0;
    name_ = "@System";
    for (const char* n : names) {
        name_ += '.';
        if (n != nullptr)
            name_ += n;
    }
    // The elements of a network share its description: described once.
    const char* text = description != nullptr ? description : "";
    // described_ covers the first call, when there is no earlier text to compare with and an empty
    // description must still be built.
    if (!described_ || describedText_ != text) {
        digital_ = Describe(text, -DBL_MAX, DBL_MAX);
        analog_ = Describe(text, 0.0, 65535.0);
        describedText_ = text;
        described_ = true;
    }
    CIVarSystem* vars = GetVarSysIntf();
    vars->CreateDigitalVar(name_.c_str(), &digital_);
    const size_t digitalLength = name_.size();
    for (const std::string& suffix : suffixes_) {
        // Removes the suffix of the previous round, so the second analog name does not contain the
        // first one's.
        name_.resize(digitalLength);
        name_ += '.';
        name_ += suffix;
        vars->CreateAnalogVar(name_.c_str(), &analog_);
    }
    // Bits 1 and 2 together, one for each analog variable; TakeFlags turns them into hasStateVar
    // and hasWord1Var.
    return 3;
}

// The single-element forms build a maker for each call and so read the settings again; a walk over
// many elements should keep one SysVarMaker.
uint16_t CreateSysVarsNetwork(const char* net, const char* description) {
    return SysVarMaker().Network(net, description);
}

uint16_t CreateSysVarsEqt(const char* net, const char* eqt, const char* description) {
    return SysVarMaker().Eqt(net, eqt, description);
}

uint16_t CreateSysVarsFrame(const char* net, const char* eqt, const char* frame,
                            const char* description) {
    return SysVarMaker().Frame(net, eqt, frame, description);
}

void vekRcvAckWatchState(void* record) {
    if (!LibraryStarted("vekRcvAckWatchState"))
        return;
    auto* ack = static_cast<ObjStateAck*>(record);
    if (ack == nullptr)
        return;
    Arbre& tree = comContext->arbre->arbre;
    // 1. The element of the name.
    auto* element = dynamic_cast<Ecom*>(tree.Get(ack->name.c_str()));
    if (element == nullptr)
        return;
    // 2. Keep the old words 0 and 1, take the new five.
    const int32_t old0 = element->state[0];
    // Both old words must be saved before the copy below overwrites them.
    const int32_t old1 = element->state[1];
    std::memcpy(element->state, ack->words, sizeof(element->state));
    const int32_t new0 = element->state[0];
    // 3. The open main window, with the name's parts from the look-up.
    ComWindow* window = comContext->cfgcom;
    if (window != nullptr && window->mainWindowOpen)
        window->UpdateNodeState(tree.GetPart(0), tree.GetPart(1), tree.GetPart(2), tree.GetPart(3));
    // 4. The name without its environment.
    const char* dot = std::strchr(ack->name.c_str(), '.');
    // A name without a dot is an environment alone, which has no variable. Otherwise "E.N.Q"
    // becomes "System.N.Q".
    if (dot == nullptr)
        return;
    char varName[300];
    plat::FormatTo(varName, sizeof(varName), "System.%s", dot + 1);
    // -1 marks a state not yet known. It has every bit set, so without this test a first record
    // that is "on" would look unchanged and not be sent.
    const bool first = old0 == -1;
    // 5. The digital variable's request.
    bool newOn, oldOn;
    // Kinds 1 and 2 look at bit 0x100 alone, the others at the whole word. Going from 0 to 1 is
    // therefore no change for kind 1 but switches any other kind on.
    if (ack->kind == 1 || ack->kind == 2) {
        newOn = (new0 & 0x100) != 0;
        oldOn = (old0 & 0x100) != 0;
    } else {
        newOn = new0 != 0;
        oldOn = old0 != 0;
    }
    if (newOn != oldOn || first) {
        VarHandle* handle = nullptr;
        GetVarDBIntf()->FindVar(0, varName, &handle);
        // An unknown variable ends the whole function, so the digital and analog values below are
        // not written either.
        if (handle == nullptr)
            return;
        CIVarRequest* requests = GetVarRequestIntf();
        if (newOn)
            requests->PostSetRequest(5, "", GvTag(handle), 0, 0, 0, 0, 0);
        else
            requests->PostResetRequest(5, "", GvTag(handle), 0, 0, 0, 0, 0);
    }
    // 6. The digital value.
    if ((new0 & 1) != (old0 & 1) || first)
        varSetVarSysCom(varName, static_cast<unsigned char>(new0 & 1));
    // 7, 8. The analog values, as unsigned 32-bit numbers.
    if (element->hasStateVar && (new0 != old0 || first))
        varSetAnaSys((std::string(varName) + "." + Suffix(kSuffixState)).c_str(),
                     static_cast<double>(static_cast<uint32_t>(new0)));
    // Word 1 is compared with its own old value, but the first-record test still rests on word 0.
    // The unsigned step turns -1 into 4294967295 and not into a negative number.
    if (element->hasWord1Var && (element->state[1] != old1 || first))
        varSetAnaSys((std::string(varName) + "." + Suffix(kSuffixStateComp)).c_str(),
                     static_cast<double>(static_cast<uint32_t>(element->state[1])));
}

namespace {

// Word 0 at -1 is what vekRcvAckWatchState takes as a first record.
void Unknown(Ecom* e) {
    for (int32_t& word : e->state)
        word = -1;
}

} // namespace

void ResetNodeStates() {
    if (comContext == nullptr)
        return;
    if (Eenv* env = FirstEnvironment()) {
        EachChild<Eres>(*env, [](Eres& net) {
            Unknown(&net);
            EachChild<Eeqt>(net, [](Eeqt& eqt) {
                Unknown(&eqt);
                EachChild<Etrame>(eqt, [](Etrame& frame) { Unknown(&frame); });
            });
        });
    }
    // Refreshed after the walk, so the window reads the reset words; this happens even when there
    // is no environment.
    ComWindow* window = comContext->cfgcom;
    if (window != nullptr && window->mainWindowOpen)
        window->RefreshStates();
}

namespace {

// Answers false for a null network, so the copy functions below need no null test of their own for
// it.
bool HasTextParam(const Eres* network) {
    return network != nullptr && protocols::kTextParam.Has(network->protocol);
}

} // namespace

void CopyNetworkTextParam(const char* text, Eres* network) {
    if (HasTextParam(network))
        CopyField(network->textParam, text, 260);
}

// The protocol is read from the network, so the network must be the one the equipment belongs to.
void CopyEqtTextParam(const char* text, Eres* network, Eeqt* equipment) {
    if (HasTextParam(network) && equipment != nullptr)
        CopyField(equipment->textParam, text, 260);
}

// As for an equipment, the network's protocol decides; for other protocols the frame's text is
// left untouched.
void CopyFrameTextParam(const char* text, Eres* network, Etrame* frame) {
    if (HasTextParam(network) && frame != nullptr)
        CopyField(frame->textParam.Buffer(), text, 260);
}
