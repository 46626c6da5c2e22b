// The plug-in's entry: the two binding exports and the objects they hand out.
#include "host/mgrhost/mgrhost.h"
#include "knxmanager/changes.h"
#include "knxmanager/task.h"
#include "platform/base/export.h"

namespace knx {
namespace {

using A = intptr_t;

// Holds no state: the life cycle, posted objects, the timer, configuration changes and data
// changes go on to the task's functions, while the numbered slots do nothing and answer 0. A
// forwarded call also answers 0 whatever came of it, so the result tells the host nothing;
// OnDataChange alone answers 1.
class IUsrMgr final : public IQXMgr {
public:
    int32_t Version() override { return 120000; }
    int32_t Slot1() override { return 0; }
    int32_t Slot2() override { return 0; }
    int32_t Init() override {
        TaskInit();
        return 0;
    }
    int32_t Slot4() override { return 0; }
    int32_t Start() override {
        TaskStart();
        return 0;
    }
    int32_t Stop() override {
        TaskStop();
        return 0;
    }
    int32_t Slot7() override { return 0; }
    int32_t Slot8(A) override { return 0; }
    int32_t Slot9(A) override { return 0; }
    int32_t Slot10(A, A) override { return 0; }
    int32_t OnPostedEvent(void* object) override {
        TaskOnPostedEvent(object);
        return 0;
    }
    int32_t OnTimer(int32_t id) override {
        TaskOnTimer(id);
        return 0;
    }
    int32_t Slot13(A, A) override { return 0; }
    int32_t Slot14(A, A) override { return 0; }
    int32_t Slot15(A, A) override { return 0; }
    int32_t Slot16(A, A, A, A, A, A, A) override { return 0; }
    int32_t Slot17(A, A) override { return 0; }
    int32_t Slot18(A, A) override { return 0; }
    int32_t Slot19(A, A) override { return 0; }
    int32_t Slot20(A, A) override { return 0; }
    int32_t Slot21(A, A) override { return 0; }
    int32_t Slot22(A, A, A, A, A, A, A, A, A) override { return 0; }
    int32_t Slot23(A, A, A, A, A) override { return 0; }
    int32_t Slot24(A, A, A) override { return 0; }
    int32_t Slot25(A, A, A) override { return 0; }
    int32_t OnConfigChange(int32_t kind, const char* name) override {
        // The qualifier is needed: an unqualified OnConfigChange would find this method first and
        // call itself without end.
        knx::OnConfigChange(kind, name);
        return 0;
    }
    int32_t Slot27(A, A) override { return 0; }
    int32_t OnDataChange(int32_t count, void* const* cookies, const int32_t* codes,
                         const void* items, const void* /*timeStamps*/,
                         const int32_t* qualities) override {
        // The time stamps are dropped here; `items` arrives untyped and goes on as an array of
        // pointers. The qualifier reaches the free function, which the member of the same name
        // hides.
        knx::OnDataChange(count, cookies, codes, static_cast<const void* const*>(items), qualities);
        return 1;
    }
    int32_t Slot29(A, A, A, A, A, A) override { return 0; }
    int32_t Slot30(A, A, A, A, A, A, A) override { return 0; }
    int32_t Slot31(A, A, A, A) override { return 0; }
    int32_t Slot32(A, A, A, A, A, A, A, A, A, A) override { return 0; }
    int32_t Slot33(A, A, A) override { return 0; }
    int32_t Slot34(A, A, A) override { return 0; }
    int32_t Slot35(A, A, A) override { return 0; }
    int32_t Slot36(A, A, A) override { return 0; }
    int32_t Slot37(A, A, A, A, A, A, A, A, A) override { return 0; }
    int32_t Slot38(A, A) override { return 0; }
    int32_t Slot39(A, A) override { return 0; }
    int32_t Slot40(A, A, A) override { return 0; }
    int32_t Slot41(A, A, A, A) override { return 0; }
    int32_t Slot42(A, A, A, A) override { return 0; }
    int32_t Slot43(A, A, A, A) override { return 0; }
    int32_t Slot44(A, A, A) override { return 0; }
    int32_t Slot45(A, A, A, A) override { return 0; }
};

class PrivateMgr final : public IQXPrivateMgr {
public:
    int32_t PrivateVersion() override { return 110; }
};

// One object of each kind serves all callers. The exports hand out its address, so the caller owns
// nothing and must not delete it.
IUsrMgr usrMgr;
PrivateMgr privateMgr;

} // namespace
} // namespace knx

extern "C" {

// Stores the host before it looks at `out`, so a call with a null `out` still registers the host.
// A later call replaces the stored pointer.
QX_EXPORT int qxmgr_ordinal_2(IQXMgr** out, IQXMgrHost* host) {
    knx::Task().host = host;
    if (out)
        *out = &knx::usrMgr;
    return 0;
}

// Works like qxmgr_ordinal_2 for the private pair. The two host pointers have separate fields in
// the task, so the two exports can be called in either order.
QX_EXPORT int qxmgr_ordinal_5(IQXPrivateMgr** out, IQXPrivateMgrHost* host) {
    knx::Task().privateHost = host;
    if (out)
        *out = &knx::privateMgr;
    return 0;
}

} // extern "C"
