/*
 * Implements the connection object that clients create through COM, with results a test can
 * script. Its interface methods other than the IUnknown ones and Run refuse a call from a foreign
 * thread before doing anything else, and Open, SetMode and SetUserId log themselves. A successful
 * Open stores the string and the gateway derived from it. Reference counting comes from Counted,
 * and Retire passes the object to the shared graveyard.
 */
#pragma once
// The simulated connection object: opened on a connection string, which names
// the gateway of the bus it reaches.
#include "host/falcon/sim_state.h"

namespace falcon::sim {

// The connection's second interface: nothing beyond IUnknown is used of it.
struct ILink : IUnknown {
protected:
    ~ILink() = default;
};

class Connection final : public IFalconConnection,
                         public ILink,
                         public IRunnableObject,
                         public Counted {
public:
    // Several bases derive from IUnknown, so each answer is cast to one of them. IUnknown itself
    // is answered with the IFalconConnection pointer each time, because COM clients compare that
    // pointer to tell objects apart. Refusals return before DoAddRef and so leave the count
    // unchanged.
    HRESULT QueryInterface(const IID& iid, void** out) override {
        *out = nullptr;
        if (iid == IID_IFalconConnection) {
            if (HRESULT hr = Failure(Step::QueryConnection); FAILED(hr))
                return hr;
        }
        if (iid == IID_IUnknown || iid == IID_IFalconConnection || iid == IID_SimConnection)
            *out = static_cast<IFalconConnection*>(this);
        else if (iid == IID_IRunnableObject)
            *out = static_cast<IRunnableObject*>(this);
        else if (iid == IID_IFalconConnectionLink) {
            std::lock_guard<std::mutex> guard(S().mutex);
            if (S().linkAbsent)
                return E_NOINTERFACE;
            *out = static_cast<ILink*>(this);
        } else
            return E_NOINTERFACE;
        DoAddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return DoAddRef(); }
    uint32_t Release() override { return DoRelease(); }
    HRESULT Run(void*) override { return Failure(Step::RunConnection); }

    HRESULT Open(GUID type, VARIANT connection, int32_t* error) override {
        if (!OnOwnThread())
            return RPC_E_WRONG_THREAD;
        std::string text =
            connection.vt == VT_BSTR ? BstrToAnsi(connection.bstrVal) : std::string();
        // Logged before any scripted failure, so refused opens show up in the calls too.
        Record("Open " + GuidToString(type) + " " + text);
        if (error)
            *error = 0;
        if (HRESULT hr = Failure(Step::Open); FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> guard(S().mutex);
        // A script can fail the call, or succeed with an error number; both return before the
        // fields below change. A script with neither falls through to a normal open.
        auto it = S().openScripts.find(text);
        if (it != S().openScripts.end()) {
            if (FAILED(it->second.first))
                return it->second.first;
            if (error)
                *error = it->second.second;
            if (it->second.second != 0)
                return S_OK;
        }
        connectionString_ = text;
        gateway_ = GatewayOf(text);
        opened_ = true;
        return S_OK;
    }
    HRESULT SetMode(int32_t value) override {
        if (!OnOwnThread())
            return RPC_E_WRONG_THREAD;
        Record("SetMode " + std::to_string(value));
        return S_OK;
    }
    HRESULT SetUserId(uint32_t id) override {
        if (!OnOwnThread())
            return RPC_E_WRONG_THREAD;
        Record("SetUserId " + std::to_string(id));
        userId_ = id;
        return S_OK;
    }
    HRESULT GetUserId(uint32_t* id) override {
        if (!OnOwnThread())
            return RPC_E_WRONG_THREAD;
        if (!id)
            return E_POINTER;
        *id = userId_;
        return S_OK;
    }
    // The graveyard keeps an IUnknown pointer, so its deleter casts back along the same
    // IFalconConnection path to reach the whole object.
    void Retire() override {
        S().graveyard.emplace_back(static_cast<IFalconConnection*>(this), [](IUnknown* p) {
            delete static_cast<Connection*>(static_cast<IFalconConnection*>(p));
        });
    }

    std::string gateway_;
    std::string connectionString_;
    bool opened_ = false;
    uint32_t userId_ = 0;
};

} // namespace falcon::sim
