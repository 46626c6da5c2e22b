// The simulated KNX communication library: a connection object, a group-data
// transfer object with its event connection point, and a bus held in memory.
// This unit holds their class factories and the test side's control.
#include "host/falcon/sim_connection.h"
#include "host/falcon/sim_events.h"
#include "host/falcon/sim_groupdata.h"
#include "host/falcon/sim_state.h"

namespace falcon::sim {
namespace {

// Registers class factories for the two simulated classes and lets a test steer and observe the
// objects they make. A creation reaches Factory, which either returns the failure scripted for its
// step or makes an object and queries the wanted interface. ControlImpl writes scripts and
// switches into the shared state behind S() and reads counters, telegrams and bus values back from
// it. Its waits sleep on the state's condition variable, and injected events are recorded under
// the lock but delivered after it.
template <typename Object> class Factory final : public IClassFactory {
public:
    explicit Factory(Step create) : create_(create) {}
    // Hands out the factory without counting a reference, as the count of this object is fixed.
    HRESULT QueryInterface(const IID& iid, void** out) override {
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IClassFactory)
            return E_NOINTERFACE;
        *out = this;
        return S_OK;
    }
    // The factories are members of the one static control, so their lifetime does not depend on
    // references: the constants only tell callers that the object is still alive.
    uint32_t AddRef() override { return 2; }
    uint32_t Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) override {
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        if (HRESULT hr = Failure(create_); FAILED(hr))
            return hr;
        auto* object = new Object;
        // This reference keeps the object alive through the query and is given back at the end;
        // the caller's own comes from QueryInterface.
        object->AddRef();
        HRESULT hr = object->QueryInterface(iid, out);
        // Only group-data objects can be held. The extra reference outlasts the client's releases
        // until DropHeld, and the guard ends with this block, before the Release below.
        if constexpr (std::is_same_v<Object, GroupData>) {
            std::lock_guard<std::mutex> guard(S().mutex);
            if (S().holdGroupData) {
                object->AddRef();
                S().held.push_back(static_cast<IFalconGroupDataTransfer*>(object));
            }
        }
        object->Release();
        return hr;
    }
    HRESULT LockServer(int32_t) override { return S_OK; }

private:
    Step create_;
};

class ControlImpl final : public testing::Control {
public:
    void Install() {
        // A mutex of its own, so that the COM registration calls run without the state's lock. The
        // installed_ flag makes a repeated call do nothing, which keeps the cookies those of the
        // current registration.
        std::lock_guard<std::mutex> guard(installMutex_);
        if (installed_)
            return;
        CoRegisterClassObject(CLSID_FalconConnection, &connectionFactory_, &cookies_[0]);
        CoRegisterClassObject(CLSID_FalconGroupDataTransfer, &groupFactory_, &cookies_[1]);
        installed_ = true;
    }
    void Uninstall() {
        std::lock_guard<std::mutex> guard(installMutex_);
        if (!installed_)
            return;
        CoRevokeClassObject(cookies_[0]);
        CoRevokeClassObject(cookies_[1]);
        installed_ = false;
    }
    void SetClassAbsent(bool absent) override { absent ? Uninstall() : Install(); }
    // The result stays stored for that step until another call or Reset replaces it; S_OK takes
    // the failure away.
    void Fail(Step step, HRESULT hr) override {
        std::lock_guard<std::mutex> guard(S().mutex);
        S().failures[static_cast<int>(step)] = hr;
    }
    void RefuseReads(int32_t error) override {
        std::lock_guard<std::mutex> guard(S().mutex);
        S().readError = error;
    }
    void RefuseWrites(int32_t error) override {
        std::lock_guard<std::mutex> guard(S().mutex);
        S().writeError = error;
    }
    // Scripts Connection::Open for one exact connection string. With {S_OK, 5}, Open returns S_OK,
    // sets the error to 5 and leaves the connection unopened; with a failed hr it returns that hr
    // and the error stays 0.
    void ScriptOpen(const std::string& text, HRESULT hr, int32_t error) override {
        std::lock_guard<std::mutex> guard(S().mutex);
        S().openScripts[text] = {hr, error};
    }
    void SetLinkAbsent(bool absent) override {
        std::lock_guard<std::mutex> guard(S().mutex);
        S().linkAbsent = absent;
    }
    void BlockReads(bool block) override {
        std::lock_guard<std::mutex> guard(S().mutex);
        S().blockReads = block;
    }
    // Advances a generation and leaves blockReads as it is. The notification comes after the lock
    // is dropped, so a woken thread need not wait for this one.
    void ReleaseReads() override {
        {
            std::lock_guard<std::mutex> guard(S().mutex);
            ++S().releaseGeneration;
        }
        S().changed.notify_all();
    }
    void SetInlineDelivery(bool on) override {
        std::lock_guard<std::mutex> guard(S().mutex);
        S().inlineDelivery = on;
    }
    void HoldGroupData(bool hold) override {
        std::lock_guard<std::mutex> guard(S().mutex);
        S().holdGroupData = hold;
    }
    // Swapping the list out under the lock means that a second call finds it empty and releases
    // nothing twice.
    void DropHeld() override {
        std::vector<IUnknown*> held;
        {
            std::lock_guard<std::mutex> guard(S().mutex);
            held.swap(S().held);
        }
        for (IUnknown* object : held)
            object->Release(); // outside the lock: the last release frees the object
    }
    void SetBusValue(const std::string& gateway, uint16_t address,
                     const std::vector<uint8_t>& octets) override {
        std::lock_guard<std::mutex> guard(S().mutex);
        S().bus[gateway][address] = octets;
    }
    // Looks the gateway up with find, so that asking does not create an entry. When there is no
    // value, octets is left untouched.
    bool BusValue(const std::string& gateway, uint16_t address,
                  std::vector<uint8_t>& octets) override {
        std::lock_guard<std::mutex> guard(S().mutex);
        auto g = S().bus.find(gateway);
        if (g == S().bus.end() || !g->second.count(address))
            return false;
        octets = g->second[address];
        return true;
    }
    // Kinds 1 to 3 are the read, write and response indications, 4 to 6 the matching
    // confirmations; another kind is recorded but reaches no sink method.
    void Inject(int kind, const std::string& gateway, uint16_t address, int32_t routing,
                int32_t priority, const VARIANT& data) override {
        // The tables are gathered under the lock and used after it: with inline delivery a sink
        // may run on this very thread, and its calls back into the simulator could need the same
        // mutex.
        FewRefs<SinkTable> tables;
        {
            State& s = S();
            std::lock_guard<std::mutex> guard(s.mutex);
            if (data.vt == (VT_ARRAY | VT_UI1) && data.parray)
                s.telegrams.RecordOctets(kind, gateway, address,
                                         static_cast<const uint8_t*>(data.parray->pvData),
                                         SafeArrayElementCount(data.parray), true);
            else
                s.telegrams.Record(testing::Telegram{kind, gateway, address, DataText(data), true});
            for (GroupData* g : s.groupData)
                if (g->gateway_ == gateway)
                    tables.Add(g->table_);
            s.changed.notify_all();
        }
        tables.ForEach([&](const std::shared_ptr<SinkTable>& t) {
            DeliverTo(t, kind, address, routing, priority, data);
        });
    }
    std::vector<testing::Telegram> Telegrams() override {
        std::lock_guard<std::mutex> guard(S().mutex);
        return S().telegrams.List();
    }
    std::vector<testing::Call> Calls() override { return S().calls.All(); }
    size_t Violations() override {
        std::lock_guard<std::mutex> guard(S().mutex);
        return S().violations;
    }
    size_t OverReleases() override {
        std::lock_guard<std::mutex> guard(S().mutex);
        return S().overReleases;
    }
    size_t LiveObjects() override {
        std::lock_guard<std::mutex> guard(S().mutex);
        return S().live;
    }
    size_t BlockedReads() override {
        std::lock_guard<std::mutex> guard(S().mutex);
        return S().blockedReads;
    }
    // The count runs from the last Reset, not from this call: after two reads, AwaitReads(2, ms)
    // returns true at once.
    bool AwaitReads(size_t n, uint32_t ms) override {
        return Await(ms, [n] { return S().reads >= n; });
    }
    bool AwaitWrites(size_t n, uint32_t ms) override {
        return Await(ms, [n] { return S().writes >= n; });
    }
    bool AwaitTelegrams(size_t n, uint32_t ms) override {
        return Await(ms, [n] { return S().telegrams.Size() >= n; });
    }
    // Clears scripts, switches, the bus, the logs and the counters. The held list and the live
    // count stay, since those objects still exist; DropHeld lets go of the held ones.
    void Reset() override {
        std::lock_guard<std::mutex> guard(S().mutex);
        for (auto& f : S().failures)
            f = S_OK;
        S().readError = S().writeError = 0;
        S().openScripts.clear();
        S().linkAbsent = S().blockReads = S().inlineDelivery = S().holdGroupData = false;
        S().bus.clear();
        S().telegrams.Clear();
        S().calls.Clear();
        S().reads = S().writes = S().violations = S().overReleases = 0;
    }

private:
    // The condition is tested under the lock before sleeping and after each wake, so a change that
    // came earlier is not missed. Returns false if it still does not hold after ms milliseconds.
    template <typename F> bool Await(uint32_t ms, F done) {
        std::unique_lock<std::mutex> lock(S().mutex);
        return S().changed.wait_for(lock, std::chrono::milliseconds(ms), done);
    }

    std::mutex installMutex_;
    bool installed_ = false;
    uint32_t cookies_[2] = {};
    Factory<Connection> connectionFactory_{Step::CreateConnection};
    Factory<GroupData> groupFactory_{Step::CreateGroupData};
};

ControlImpl& TheControl() {
    static ControlImpl control;
    return control;
}

} // namespace
} // namespace falcon::sim

// The caller borrows the control and must not delete it. Calling again returns the same one, and
// registers the classes anew if SetClassAbsent had revoked them.
extern "C" QX_EXPORT falcon::testing::Control* falcon_sim_install() {
    falcon::sim::TheControl().Install();
    return &falcon::sim::TheControl();
}
