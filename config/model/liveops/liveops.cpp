/*
 * Runs operations on live communication objects by name: it changes parameters, sends messages,
 * starts and stops objects, sets frame scan periods and the running mode, and reads back
 * attributes and states. A caller's name is checked for separators, given the "1." prefix and
 * looked up in the tree, and its number of dots gives the level: 1 network, 2 equipment, 3 frame.
 * Commands are then built in the shared lineBuffer, checked for a whole line end and handed to the
 * manager, so nothing may build another line between those steps. Operations that send need an
 * open project; the reads need only a started library.
 */
#include "config/model/context/hostmessages.h"
#include "config/model/liveops/liveops.h"

#include <cmath>
#include <cstring>

#include "config/model/declarations/commands.h"
#include "config/model/context/context.h"
#include "config/model/context/msgformat.h"
#include "config/model/context/sharedops.h"
#include "config/model/declarations/sysvars.h"
#include "host/mx32/attributes.h"
#include "host/qxShrdCfg/qxshrdcfg.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxuiu/messages.h"
#include "host/zeqxc/zeqxc.h"
#include "platform/base/format.h"

namespace {

constexpr uint32_t kTraceMask = 0x100000;

// Null until a handler is registered; NotifyToChangeMoxlineMode then applies the mode itself.
MoxlineModeHandler modeHandler = nullptr;

// Expects the full name, "1." included. Null means either no tree yet or no such element, and
// callers treat both as an unknown object.
Earbre* FindInTree(const char* fullName) {
    if (comContext == nullptr || comContext->arbre == nullptr)
        return nullptr;
    return comContext->arbre->arbre.Get(fullName);
}

// The dot count of a full name is its level: "1.NET" gives 1, "1.NET.EQT" gives 2 and
// "1.NET.EQT.FRAME" gives 3.
int CountDots(const char* name) {
    int dots = 0;
    for (const char* p = name; *p; ++p)
        dots += *p == '.';
    return dots;
}

// A caller's text must not end the command line early or add one: CR and LF
// are refused everywhere, a comma wherever it would shift the line's fields.
bool HasLineEnd(const char* text) {
    return std::strpbrk(text, "\r\n") != nullptr;
}
bool SafeName(const char* name) {
    return std::strpbrk(name, "\r\n,") == nullptr;
}

// Gives back -1 so that a caller can trace and refuse in one return statement.
// ObjFrameReadAfterWrite drops that value because its own result stays 0.
int RefuseName(const char* name) {
    Trace(kTraceMask, "nomenclature de l'ObjCom %s incorrecte", name);
    return -1;
}
int RefuseText(const char* name, const char* text) {
    Trace(kTraceMask, "texte de l'ObjCom %s refuse : %s", name, text);
    return -1;
}

// The line builders cut what does not fit lineBuffer; a cut line has lost its
// line end (callers' texts hold none), so it must not be sent.
bool LineComplete(const char* line) {
    size_t length = std::strlen(line);
    // The length test comes first: on an empty or one-character line, length - 2 would wrap round
    // and index outside the buffer.
    return length >= 2 && line[length - 2] == '\r' && line[length - 1] == '\n';
}
int RefuseLongLine(const char* name) {
    Trace(kTraceMask, "ligne de l'ObjCom %s trop longue", name);
    return -1;
}

// Common steps of the single-object operations: full name, tree look-up, level.
// Returns the level (1..3), or -1 after the refusal's trace.
int ResolveObject(const char* name, char* fullName) {
    // The name is built before the look-up, and a name too long leaves fullName empty. The trace
    // then shows the caller's name instead.
    if (!FullObjComName(fullName, name) || FindInTree(fullName) == nullptr) {
        Trace(kTraceMask, "ObjCom %s inconnu", fullName[0] ? fullName : name);
        return -1;
    }
    int level = CountDots(fullName);
    if (level < 1 || level > 3)
        return RefuseName(name);
    return level;
}

// Quiet counterpart of ResolveObject for the state reads: no trace and no level check. Null covers
// a name too long, an unknown object and an element that is not an Ecom.
Ecom* FindObject(const char* name) {
    char fullName[kFullObjComNameSize];
    if (!FullObjComName(fullName, name))
        return nullptr;
    return dynamic_cast<Ecom*>(FindInTree(fullName));
}

// Sends what the caller has just built in lineBuffer, so the line builder must run immediately
// before. A cut line is traced as refused and false is returned, with nothing sent.
bool SendChecked(const char* name, long channel) {
    if (!LineComplete(lineBuffer)) {
        RefuseLongLine(name);
        return false;
    }
    Trace(kTraceMask, "%s", lineBuffer);
    SendToManager(lineBuffer, channel);
    return true;
}

} // namespace

bool FullObjComName(char* buffer, const char* name) {
    size_t length = std::strlen(name);
    // The prefix takes 2 bytes and the terminator 1, so the longest accepted name fills the buffer
    // exactly: with a size of 10, 7 characters pass (9 < 10) and 8 are refused.
    if (length + 2 >= static_cast<size_t>(kFullObjComNameSize)) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, "1.", 2);
    // The extra byte copies the terminator along with the name.
    std::memcpy(buffer + 2, name, length + 1);
    return true;
}

// Returns 0 once the line is sent and -1 on each refusal. The value sits inside the line's fields,
// so it is held to the same rule as a name: no comma, CR or LF. For an equipment (level 2),
// parameters 2, 7 and 8 pass while 1 and 3 are refused.
int ObjComModifPrm(char* name, int parameter, char* value, int extra, long channel) {
    if (!ProjectOpen("ObjComModifPrm"))
        return -1;
    const char* given = name ? name : "";
    Trace(kTraceMask, "ObjComModifPrm : %s", given);
    if (!SafeName(given))
        return RefuseName(given);
    // No value is not an empty one: nothing is sent.
    if (value == nullptr)
        return RefuseText(given, "(null)");
    const char* text = value;
    if (!SafeName(text))
        return RefuseText(given, text);
    char fullName[kFullObjComNameSize];
    int level = ResolveObject(given, fullName);
    if (level < 0)
        return -1;
    // Indexed by level - 1; ResolveObject has already limited the level to 1..3.
    static const char* const kRefusals[] = {"modif reseau, parametre %d inconnu",
                                            "modif eqt, parametre %d inconnu",
                                            "modif trame, parametre %d inconnu"};
    // Each level accepts its own parameter (its level number) and 7 and 8.
    if (parameter != level && parameter != 7 && parameter != 8) {
        Trace(kTraceMask, kRefusals[level - 1], parameter);
        return -1;
    }
    LineModify(level, fullName, parameter, text, extra);
    return SendChecked(given, channel) ? 0 : -1;
}

int ObjComSendMessage(const char* name, const char* text, long channel) {
    if (!ProjectOpen("ObjComSendMessage"))
        return -1;
    const char* given = name ? name : "";
    // No message is not an empty one: nothing is sent.
    if (text == nullptr)
        return RefuseText(given, "(null)");
    // Commas stay allowed in the message: it is the line's last field.
    if (given[0] == '\0') {
        if (HasLineEnd(text))
            return RefuseText(given, text);
        LineSendMsg(4, "", text);
        return SendChecked(given, channel) ? 0 : -1;
    }
    Trace(kTraceMask, "ObjComSendMessage : %s", given);
    if (!SafeName(given))
        return RefuseName(given);
    if (HasLineEnd(text))
        return RefuseText(given, text);
    char fullName[kFullObjComNameSize];
    int level = ResolveObject(given, fullName);
    if (level < 0)
        return -1;
    LineSendMsg(level, fullName, text);
    return SendChecked(given, channel) ? 0 : -1;
}

namespace {

// One level's attribute functions with its trace texts. The texts serve as formats, so their
// placeholders must keep the order and types ObjComGetConfiguration passes: allRead takes two
// strings; oneRead takes a string, an int and a string.
struct AttributeCalls {
    uint16_t (*handle)(const char*, MxObjHandle*);
    uint16_t (*all)(MxObjHandle, char*, int);
    uint16_t (*one)(MxObjHandle, uint16_t, char*, int);
    const char* unknown;
    const char* badKind;
    const char* allRead;
    const char* allFailed;
    const char* oneRead;
    const char* oneFailed;
};

// Rows follow the levels, network, equipment, frame, since the row is picked with level - 1.
// Reordering them would query the wrong kind of object.
const AttributeCalls kAttributeCalls[] = {
    {MxGetNetworkHandle, MxGetNetworkUserAttributes_FromHandle,
     MxGetNetworkUserAttribute_FromHandle, "Unknown network: %s",
     "Type de modif NETWORK non-implemente: %d", "User Attributes Network(%s): %s",
     "MxGetNetworkUserAttributes_FromHandle(%s) FAILED", "User Attribute Network(%s,%i): %s",
     "MxGetNetworkUserAttribute_FromHandle(%s,%i) FAILED"},
    {MxGetEquipmentHandle, MxGetEquipmentUserAttributes_FromHandle,
     MxGetEquipmentUserAttribute_FromHandle, "Unknown equipment: %s",
     "Type de modif EQT non-implemente: %d", "User Attributes Equipment(%s): %s",
     "MxGetEquipmentUserAttributes_FromHandle(%s) FAILED", "User Attribute Equipment(%s,%i): %s",
     "MxGetEquipmentUserAttribute_FromHandle(%s,%i) FAILED"},
    {MxGetFrameHandle, MxGetFrameUserAttributes_FromHandle, MxGetFrameUserAttribute_FromHandle,
     "Unknown frame: %s", "Type de modif FRAME non-implemente: %d", "User Attributes Frame(%s): %s",
     "MxGetFrameUserAttribute_FromHandle(%s) FAILED", "User Attribute Frame(%s,%i): %s",
     "MxGetFrameUserAttribute_FromHandle(%s,%i) FAILED"},
};

} // namespace

// Kind 7 reads all the user attributes of the object into out, kind 8 the single one at index;
// another kind is traced and refused. Returns 0 when read, -1 otherwise.
int ObjComGetConfiguration(const char* name, int kind, int index, char* out, int size) {
    const char* given = name ? name : "";
    // Emptied before the first check, so a caller that ignores the result finds an empty string
    // after an early refusal, not old content.
    if (out != nullptr && size > 0)
        out[0] = '\0';
    if (!LibraryStarted("ObjComGetConfiguration"))
        return -1;
    Trace(kTraceMask, "ObjComGetConfiguration : %s", given);
    if (!SafeName(given))
        return RefuseName(given);
    char fullName[kFullObjComNameSize];
    int level = ResolveObject(given, fullName);
    if (level < 0)
        return -1;
    const AttributeCalls& calls = kAttributeCalls[level - 1];
    MxObjHandle handle = 0;
    if (calls.handle(fullName, &handle) != kMxOk) {
        Trace(kTraceMask, calls.unknown, fullName);
        return -1;
    }
    if (out == nullptr || size <= 0) {
        // Nowhere to read into: the read fails as one that does not fit.
        out = nullptr;
        size = 0;
    }
    // Attribute numbers are 16 bits wide, so a larger index wraps: 65537 reads attribute 1. The
    // traces print the cut value, the one really asked for.
    const uint16_t cut = static_cast<uint16_t>(index);
    if (kind == 7) {
        if (out != nullptr && calls.all(handle, out, size) == kMxOk) {
            Trace(kTraceMask, calls.allRead, fullName, out);
            return 0;
        }
        Trace(kTraceMask, calls.allFailed, fullName);
        return -1;
    }
    if (kind == 8) {
        if (out != nullptr && calls.one(handle, cut, out, size) == kMxOk) {
            Trace(kTraceMask, calls.oneRead, fullName, static_cast<int>(cut), out);
            return 0;
        }
        Trace(kTraceMask, calls.oneFailed, fullName, static_cast<int>(cut));
        return -1;
    }
    Trace(kTraceMask, calls.badKind, kind);
    return -1;
}

// Shared by ObjComStart and ObjComStop, which check that the project is open before calling.
// Networks and equipments get a start/stop line and return 0 when it is sent; a frame's result is
// that of ObjFrameScanMdf, where 1 means sent.
int StartStopObjCom(char* name, int start) {
    const char* given = name ? name : "";
    if (!SafeName(given))
        return RefuseName(given);
    char fullName[kFullObjComNameSize];
    if (!FullObjComName(fullName, given)) {
        Trace(kTraceMask, "ObjCom %s inconnu", given);
        return -1;
    }
    int level = CountDots(fullName);
    if (FindInTree(fullName) == nullptr) {
        // A component "ALL" addresses every object at its place: the name need
        // not be in the tree.
        bool all = false;
        char component[kFullObjComNameSize];
        for (int i = 1; i <= level && !all; ++i) {
            // The comparison ignores case, so "all" works as well as "ALL".
            QxGetEltInName(i, fullName, kFullObjComNameSize - 1, component);
            all = CString(component).CompareNoCase("ALL") == 0;
        }
        if (!all) {
            Trace(kTraceMask, "ObjCom %s inconnu", given);
            return -1;
        }
    }
    // A frame is started or stopped through its scan period: -1.0 starts it and 0.0 stops it. The
    // caller's name is passed, not fullName; with its two dots, ObjFrameTranslateName adds the
    // prefix again.
    if (level == 3)
        return ObjFrameScanMdf(name, start ? -1.0 : 0.0);
    if (level != 1 && level != 2)
        return RefuseName(given);
    LineStartStop(start != 0, level, fullName);
    if (!LineComplete(lineBuffer))
        return RefuseLongLine(given);
    SendToManager(lineBuffer);
    return 0;
}

int ObjComStart(char* name) {
    if (!ProjectOpen("ObjComStart"))
        return -1;
    Trace(kTraceMask, "ObjComStart: %s ", name ? name : "");
    return StartStopObjCom(name, 1);
}

int ObjComStop(char* name) {
    if (!ProjectOpen("ObjComStop"))
        return -1;
    Trace(kTraceMask, "ObjComStop: %s ", name ? name : "");
    return StartStopObjCom(name, 0);
}

// Returns the low bit of the first state word, 0 or 1, or -1 when the object is not found.
int ObjComGetState(char* name) {
    if (!LibraryStarted("ObjComGetState"))
        return -1;
    Ecom* element = FindObject(name ? name : "");
    if (element == nullptr)
        return -1;
    return element->state[0] & 1;
}

// The count itself cannot signal an error, since 0 is a valid value; notFound is therefore set on
// every path, 1 when there is nothing to read and 0 otherwise.
long ObjComGetCpterrech(char* name, int& notFound) {
    if (!LibraryStarted("ObjComGetCpterrech")) {
        notFound = 1;
        return 0;
    }
    Ecom* element = FindObject(name ? name : "");
    if (element == nullptr) {
        notFound = 1;
        return 0;
    }
    notFound = 0;
    return element->state[4];
}

int ObjComGetStateMoxline() {
    if (!LibraryStarted("ObjComGetStateMoxline"))
        return -1;
    // The query text is copied into a writable local array before the call. The answer is read
    // from lineBuffer, which loses whatever line it held.
    char cmd[17];
    plat::CopyTo(cmd, sizeof(cmd), kLineStateQuery);
    QueryManager(cmd, lineBuffer);
    return static_cast<int>(AdGetU(lineBuffer, 1, nullptr));
}

// The result is 0 whether the line was sent or refused; only the trace tells a refusal.
int ObjFrameReadAfterWrite(const char* name, int value) {
    if (!ProjectOpen("ObjFrameReadAfterWrite"))
        return 0; // as its other refusals
    // No frame named: nothing is sent.
    if (name == nullptr) {
        RefuseName("(null)");
        return 0;
    }
    const char* given = name;
    if (!SafeName(given)) {
        RefuseName(given);
        return 0;
    }
    CString frame;
    ObjFrameTranslateName(frame, given);
    LineReadAfterWrite(frame, value);
    if (!LineComplete(lineBuffer)) {
        RefuseLongLine(given);
        return 0;
    }
    SendToManager(lineBuffer);
    return 0;
}

// Returns 1 when the line is sent, 0 when the shared configuration does not know the frame, and -1
// on a refusal. The period is sent in ticks of 1/20 second.
int ObjFrameScanMdf(char* name, double seconds) {
    if (!ProjectOpen("ObjFrameScanMdf"))
        return -1;
    const char* given = name ? name : "";
    if (!SafeName(given))
        return RefuseName(given);
    CString frame;
    ObjFrameTranslateName(frame, given);
    {
        CMoxlineConfigurationAccess access(kConfigReadAccess);
        bool exists = access.IsFrameExist(frame);
        // The shared configuration is released before the line is built and sent, so it is not
        // held during the exchange with the manager.
        access.Unlock();
        if (!exists)
            return 0;
    }
    int ticks = 0;
    // These three values are commands, not periods, and go through unchanged. They must be tested
    // first: the range check below would refuse -1 and -2, and the minimum would turn 0 into 20
    // ticks.
    if (seconds == -2.0 || seconds == -1.0 || seconds == 0.0) {
        ticks = static_cast<int>(seconds);
    } else if (!(seconds >= 0.0 && seconds <= 3276.0)) {
        // NaN fails both comparisons and is out of range too.
        char format[kMesBoxSize];
        char text[kMesBoxSize];
        FormatMessage(text, sizeof(text), MesBox(kMsgScanOutOfRange, format), {"SCANMDF"});
        char value[64];
        plat::FormatTo(value, sizeof(value), "%.02f", seconds);
        RecordOwnError(text, value);
        return -1;
    } else if (seconds < 1.0) {
        char format[kMesBoxSize];
        char text[kMesBoxSize];
        FormatMessage(text, sizeof(text), MesBox(kMsgScanTooShort, format), {seconds});
        RecordOwnError(text, "");
        // A period under one second is logged but still accepted, raised to one second: 0.5 gives
        // 20 ticks, not 10.
        ticks = 20;
    } else {
        // Truncates to a whole tick: 1.27 s is 25.4 ticks and becomes 25. The upper bound of 3276
        // s gives 65520.
        ticks = static_cast<int>(seconds * 20.0);
    }
    LineScanMdf(frame, ticks);
    if (!LineComplete(lineBuffer))
        return RefuseLongLine(given);
    Trace(kTraceMask, "%s", lineBuffer);
    SendToManager(lineBuffer);
    return 1;
}

// Adds the prefix only to a name with exactly two dots: "NET.EQT.FRAME" becomes "1.NET.EQT.FRAME",
// while a name already full has three dots and is kept. Other names pass unchanged, for the caller
// to look up.
void ObjFrameTranslateName(CString& out, const char* name) {
    out = name ? name : "";
    if (CountDots(out) == 2)
        out = "1." + out;
}

// Unlike ObjFrameTranslateName, adds the prefix whatever the name holds, so a full name must not
// be passed here.
void ObjComTranslateName(CString& out, const char* name) {
    out = CString("1.") + (name ? name : "");
}

// Takes the full name, prefix included, and looks it up as given. The result is the level, 1 to 3,
// or -1 for an unknown object or one outside those levels.
int vekGetObjComType(const char* fullName) {
    if (!LibraryStarted("vekGetObjComType"))
        return -1;
    const char* name = fullName ? fullName : "";
    if (FindInTree(name) == nullptr) {
        Trace(kTraceMask, "ObjCom %s inconnu", name);
        return -1;
    }
    int level = CountDots(name);
    return level >= 1 && level <= 3 ? level : -1;
}

// Replaces the previous handler; null restores the direct change of mode.
void vekSetMoxlineModeNotifyCallback(MoxlineModeHandler handler) {
    modeHandler = handler;
}

// A registered handler takes the place of the change: the mode is then not set here, and it
// arrives unchecked, since the 0..2 range is tested only in vekSetMoxlineMode.
void NotifyToChangeMoxlineMode(int mode) {
    if (!ProjectOpen("NotifyToChangeMoxlineMode"))
        return;
    if (modeHandler != nullptr)
        modeHandler(mode);
    else
        vekSetMoxlineMode(mode);
}

void vekSetMoxlineMode(int mode) {
    if (!ProjectOpen("vekSetMoxlineMode"))
        return;
    if (mode < 0 || mode > 2)
        return;
    // Mode 0 alone clears the node states, and does so before the mode line goes to the manager.
    if (mode == 0)
        ResetNodeStates();
    SendToManager(LineMode(mode));
}
