/*
 * Declares the two-way contract between the host and the plug-in as pairs of abstract classes, one
 * pair for the main services and one for the private ones. Each entry function takes a host
 * interface in and gives a plug-in interface out, so both pairs must be bound before either side
 * has everything it needs. Afterwards the plug-in calls the host to read variables, arm timers,
 * post objects and push values, and the host calls back through the task object when a timer falls
 * due, a posted object comes round or data changes. Both sides depend on the declaration order, so
 * a function inserted, removed or moved here shifts the later ones for a binary built against the
 * old order.
 */
#pragma once
// The manager host's interfaces as the KNX plug-in sees them, and the plug-in's
// own. These are plain virtual interfaces, not COM ones: slot n is the n-th
// declared virtual function, so none of them has a virtual destructor.
//
// Binding. ELF has no export ordinals; libqxmgrFalconKNX.so exports two C
// symbols in their place, and nothing else:
//   int qxmgr_ordinal_2(IQXMgr** out, IQXMgrHost* host);
//   int qxmgr_ordinal_5(IQXPrivateMgr** out, IQXPrivateMgrHost* host);
// Each stores the host pointer for the life of the process, gives the plug-in's
// object and returns 0.
#include <cstdint>

#include "platform/base/export.h"

// Holds one table position for a function that is not used here. The body makes it non-pure, so a
// host implements the named functions alone. The number only makes the name unique, as in
// Placeholder8; the position comes from where the line stands, so the two must be kept in step by
// hand.
#define MGRHOST_PLACEHOLDER(n)                                                                     \
    virtual int32_t Placeholder##n() {                                                             \
        return 0;                                                                                  \
    }

namespace mgrhost {

// Looked up by string at run time, so a spelling that differs from the exported symbol still
// compiles and shows only when the library is loaded.
constexpr const char* kOrdinal2Symbol = "qxmgr_ordinal_2";
constexpr const char* kOrdinal5Symbol = "qxmgr_ordinal_5";

// Host variable type of a register.
constexpr int32_t kHostTypeRegister = 3;
// Levels for HostTrace are plain numbers, not bits, and the fake host does not filter them by its
// trace mask.
constexpr int32_t kTraceInfo = 1;
constexpr int32_t kTraceError = 2;
// The second word of every HostTrace of the plug-in.
constexpr int32_t kTraceKind = 2;
// Single bits, so that a host can switch each on alone: with a host mask of 2048, a trace sent
// with 1024 is dropped and one sent with 2048 is kept; 3072 lets both through.
constexpr uint32_t kTraceMaskRead = 1024;
constexpr uint32_t kTraceMaskWrite = 2048;
constexpr int32_t kEnumBatch = 128;
// The terminating NUL counts: the fake host's GetPath cuts the path to size - 1, so a buffer of
// 260 holds at most 259 characters.
constexpr int32_t kPathBufferSize = 260;

} // namespace mgrhost

// What the plug-in calls. In the fake host 0 means refused and 1 done, except in NextVariables,
// where 0 can also end a successful run.
class IQXMgrHost {
public:
    MGRHOST_PLACEHOLDER(0)
    MGRHOST_PLACEHOLDER(1)
    virtual int32_t VariableExists(const char* name) = 0;                 // 2
    // The fake host writes `type` only when it returns 1; for an unknown name the caller's
    // variable keeps its old value.
    virtual int32_t GetVariableType(const char* name, int32_t* type) = 0; // 3
    // Opens a run that NextVariables continues from where it stopped. In the fake host 300
    // variables read 128 at a time come as 128, 128 and 44 with results 1, 1 and 0, so the last
    // batch arrives together with a 0 and `count` must be used before the result ends the loop.
    virtual int32_t BeginVariableEnum(void** handle) = 0;                 // 4
    virtual int32_t EndVariableEnum(void* handle) = 0;                    // 5
    // Fills up to `max` descriptors of 18 words each (see VariableDescriptor);
    // nonzero when more follow.
    virtual int32_t NextVariables(void* handle, int32_t max, void* descriptors,
                                  int32_t* count) = 0;                   // 6
    virtual int32_t FreeVariables(int32_t count, void* descriptors) = 0; // 7
    MGRHOST_PLACEHOLDER(8)
    virtual int32_t AdviseVariable(const char* name, void* cookie) = 0;   // 9
    // The fake host finds the entry by cookie and then wants the very name given to
    // AdviseVariable, letter case included, although its variable lookup ignores case.
    virtual int32_t UnadviseVariable(const char* name, void* cookie) = 0; // 10
    MGRHOST_PLACEHOLDER(11)
    MGRHOST_PLACEHOLDER(12)
    virtual int32_t SetRegisterValue(const char* name, double value, int32_t zero) = 0; // 13
    MGRHOST_PLACEHOLDER(14)
    MGRHOST_PLACEHOLDER(15)
    MGRHOST_PLACEHOLDER(16)
    MGRHOST_PLACEHOLDER(17)
    MGRHOST_PLACEHOLDER(18)
    virtual int32_t SetTaskTimer(uint32_t milliseconds, int32_t id) = 0; // 19
    // The pointer comes back unchanged through IQXMgr::OnPostedEvent. The fake host only queues it
    // and neither reads nor frees the object, which must therefore outlive the wait.
    virtual int32_t PostObject(void* object) = 0;                        // 20
    // The format positions count the hidden `this` as argument 1, so `format` is 4 here and its
    // values begin at 5.
    virtual int32_t HostTrace(int32_t level, int32_t kind, const char* format, ...)
        QX_PRINTF(4, 5) = 0;                                                                   // 21
    virtual int32_t HostTraceMask(uint32_t mask, const char* format, ...) QX_PRINTF(3, 4) = 0; // 22
    // `size` must be the record's exact size: the fake host refuses any other and leaves the
    // record untouched, otherwise it zeroes it.
    virtual int32_t InitVarDescription(int32_t size, void* record) = 0;                        // 23
    virtual int32_t ReleaseVarDescription(void* record) = 0;                                   // 24
    virtual int32_t GetVarDescription(const char* name, void* record) = 0;                     // 25
    MGRHOST_PLACEHOLDER(26)
    MGRHOST_PLACEHOLDER(27)
    MGRHOST_PLACEHOLDER(28)
    MGRHOST_PLACEHOLDER(29)
    MGRHOST_PLACEHOLDER(30)
    MGRHOST_PLACEHOLDER(31)
    virtual int32_t InitVarInfo(int32_t size, void* record) = 0;    // 32
    virtual int32_t ReleaseVarInfo(void* record) = 0;               // 33
    virtual int32_t GetVarInfo(const char* name, void* record) = 0; // 34
    MGRHOST_PLACEHOLDER(35)
    MGRHOST_PLACEHOLDER(36)
    virtual int32_t PushValue(int32_t count, void* items, int32_t zero) = 0; // 37
    MGRHOST_PLACEHOLDER(38)
    MGRHOST_PLACEHOLDER(39)
    virtual int32_t GetPath(int32_t which, char* buffer, int32_t size) = 0; // 40
    MGRHOST_PLACEHOLDER(41)
    MGRHOST_PLACEHOLDER(42)
    MGRHOST_PLACEHOLDER(43)
    MGRHOST_PLACEHOLDER(44)
    MGRHOST_PLACEHOLDER(45)
    virtual int32_t NotifyStarted() = 0;  // 46
    virtual int32_t NotifyStopping() = 0; // 47
    MGRHOST_PLACEHOLDER(48)
    MGRHOST_PLACEHOLDER(49)
    MGRHOST_PLACEHOLDER(50)
    MGRHOST_PLACEHOLDER(51)
    MGRHOST_PLACEHOLDER(52)
    MGRHOST_PLACEHOLDER(53)
    MGRHOST_PLACEHOLDER(54)
    MGRHOST_PLACEHOLDER(55)
    MGRHOST_PLACEHOLDER(56)
    MGRHOST_PLACEHOLDER(57)
    virtual int32_t InitTaskInfo(int32_t size, void* record) = 0; // 58
    // The fake host counts the init, release and set calls for task info in one counter, refused
    // ones included.
    virtual int32_t ReleaseTaskInfo(void* record) = 0;            // 59
    MGRHOST_PLACEHOLDER(60)
    virtual int32_t SetTaskInfo(void* record) = 0; // 61

protected:
    // Protected, so that deleting through an interface pointer does not compile: neither side may
    // free the other's object this way.
    ~IQXMgrHost() = default;
};

// A table of its own, with slots counted from 0 again. One object may implement both host
// interfaces, as the fake host does, but the two base pointers can differ, so each must come from
// a proper conversion and not from a cast of the other.
class IQXPrivateMgrHost {
public:
    MGRHOST_PLACEHOLDER(0)
    MGRHOST_PLACEHOLDER(1)
    MGRHOST_PLACEHOLDER(2)
    MGRHOST_PLACEHOLDER(3)
    virtual int32_t RegisterVariable(const char* name) = 0;   // 4
    virtual int32_t UnregisterVariable(const char* name) = 0; // 5

protected:
    ~IQXPrivateMgrHost() = default;
};

// The plug-in's task object. The no-op slots keep their argument counts.
class IQXMgr {
public:
    virtual int32_t Version() = 0;                   // 0: 120000
    virtual int32_t Slot1() = 0;                     // 1
    virtual int32_t Slot2() = 0;                     // 2
    virtual int32_t Init() = 0;                      // 3
    virtual int32_t Slot4() = 0;                     // 4
    virtual int32_t Start() = 0;                     // 5
    virtual int32_t Stop() = 0;                      // 6
    virtual int32_t Slot7() = 0;                     // 7
    virtual int32_t Slot8(intptr_t) = 0;             // 8
    virtual int32_t Slot9(intptr_t) = 0;             // 9
    virtual int32_t Slot10(intptr_t, intptr_t) = 0;  // 10
    virtual int32_t OnPostedEvent(void* object) = 0; // 11
    // `id` is the one given to SetTaskTimer. The fake host removes a timer before this call, so
    // each arming fires once and a repeating timer has to be armed again, which may be done from
    // inside the call.
    virtual int32_t OnTimer(int32_t id) = 0;         // 12
    // The numbered slots must stay even if they do nothing: OnDataChange is slot 28 only because
    // 28 functions stand before it.
    virtual int32_t Slot13(intptr_t, intptr_t) = 0;
    virtual int32_t Slot14(intptr_t, intptr_t) = 0;
    virtual int32_t Slot15(intptr_t, intptr_t) = 0;
    virtual int32_t Slot16(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                           intptr_t) = 0;
    virtual int32_t Slot17(intptr_t, intptr_t) = 0;
    virtual int32_t Slot18(intptr_t, intptr_t) = 0;
    virtual int32_t Slot19(intptr_t, intptr_t) = 0;
    virtual int32_t Slot20(intptr_t, intptr_t) = 0;
    virtual int32_t Slot21(intptr_t, intptr_t) = 0;
    virtual int32_t Slot22(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                           intptr_t, intptr_t) = 0;
    virtual int32_t Slot23(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) = 0;
    virtual int32_t Slot24(intptr_t, intptr_t, intptr_t) = 0;
    virtual int32_t Slot25(intptr_t, intptr_t, intptr_t) = 0;
    virtual int32_t OnConfigChange(int32_t kind, const char* name) = 0; // 26
    virtual int32_t Slot27(intptr_t, intptr_t) = 0;
    // 28: returns 1. `items` is an array of `count` pointers to value items
    // (DataChangeItem), parallel to the cookies, codes, time stamps and qualities.
    virtual int32_t OnDataChange(int32_t count, void* const* cookies, const int32_t* codes,
                                 const void* items, const void* timeStamps,
                                 const int32_t* qualities) = 0;
    virtual int32_t Slot29(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) = 0;
    virtual int32_t Slot30(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                           intptr_t) = 0;
    virtual int32_t Slot31(intptr_t, intptr_t, intptr_t, intptr_t) = 0;
    virtual int32_t Slot32(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                           intptr_t, intptr_t, intptr_t) = 0;
    virtual int32_t Slot33(intptr_t, intptr_t, intptr_t) = 0;
    virtual int32_t Slot34(intptr_t, intptr_t, intptr_t) = 0;
    virtual int32_t Slot35(intptr_t, intptr_t, intptr_t) = 0;
    virtual int32_t Slot36(intptr_t, intptr_t, intptr_t) = 0;
    virtual int32_t Slot37(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                           intptr_t, intptr_t) = 0;
    virtual int32_t Slot38(intptr_t, intptr_t) = 0;
    virtual int32_t Slot39(intptr_t, intptr_t) = 0;
    virtual int32_t Slot40(intptr_t, intptr_t, intptr_t) = 0;
    virtual int32_t Slot41(intptr_t, intptr_t, intptr_t, intptr_t) = 0;
    virtual int32_t Slot42(intptr_t, intptr_t, intptr_t, intptr_t) = 0;
    virtual int32_t Slot43(intptr_t, intptr_t, intptr_t, intptr_t) = 0;
    virtual int32_t Slot44(intptr_t, intptr_t, intptr_t) = 0;
    virtual int32_t Slot45(intptr_t, intptr_t, intptr_t, intptr_t) = 0;

protected:
    ~IQXMgr() = default;
};

class IQXPrivateMgr {
public:
    virtual int32_t PrivateVersion() = 0; // returns 110

protected:
    ~IQXPrivateMgr() = default;
};

extern "C" {
using QXMgrOrdinal2 = int (*)(IQXMgr** out, IQXMgrHost* host);
using QXMgrOrdinal5 = int (*)(IQXPrivateMgr** out, IQXPrivateMgrHost* host);
}
