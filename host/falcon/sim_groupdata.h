/*
 * Plays the client's end of a bus held in memory: a client attaches a GroupData to a connection,
 * asks it for a connection point, advises a sink there and then reads and writes. The object and
 * its points share one SinkTable, so a sink advised through one point gets the events of the whole
 * object. Read and Write work on the shared state under its mutex, let go of it, and only then
 * deliver. Attach comes before them, as it sets the gateway whose addresses they use.
 */
#pragma once
// The simulated group-data transfer object, attached to a connection: it reads
// and writes the bus's group addresses, and its connection point advises the
// sinks that its events and those of its gateway's other objects go to.
#include "host/falcon/sim_connection.h"
#include "host/falcon/sim_events.h"

namespace falcon::sim {

class ConnectionPoint final : public IConnectionPoint, public Counted {
public:
    explicit ConnectionPoint(std::shared_ptr<SinkTable> table) : table_(std::move(table)) {}
    HRESULT QueryInterface(const IID& iid, void** out) override {
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IConnectionPoint)
            return E_NOINTERFACE;
        *out = static_cast<IConnectionPoint*>(this);
        DoAddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return DoAddRef(); }
    uint32_t Release() override { return DoRelease(); }
    HRESULT GetConnectionInterface(IID* iid) override {
        if (!iid)
            return E_POINTER;
        *iid = IID_ICustomClientGroupDataEvent;
        return S_OK;
    }
    HRESULT GetConnectionPointContainer(IConnectionPointContainer**) override { return E_NOTIMPL; }
    HRESULT Advise(IUnknown* sink, uint32_t* cookie) override {
        if (!OnOwnThread())
            return RPC_E_WRONG_THREAD;
        Record("Advise");
        // A scripted failure is answered before the arguments are looked at, so it comes back even
        // for a null sink, and nothing is advised.
        if (HRESULT hr = Failure(Step::Advise); FAILED(hr))
            return hr;
        if (!sink || !cookie)
            return E_POINTER;
        // QueryInterface runs the sink's own code, so it is called before the table's lock is
        // taken. The reference it yields becomes the table's: Unadvise or the table's destructor
        // gives it back.
        ICustomClientGroupDataEvent* events = nullptr;
        if (FAILED(sink->QueryInterface(IID_ICustomClientGroupDataEvent,
                                        reinterpret_cast<void**>(&events))) ||
            !events)
            return CONNECT_E_CANNOTCONNECT;
        // Cookies count up from 1 and a freed one is not refilled: after two Advise calls and
        // Unadvise(1), the next cookie is 3. An event still queued for cookie 1 then finds no sink
        // rather than a newer one.
        std::lock_guard<std::mutex> guard(table_->mutex);
        *cookie = table_->nextCookie++;
        table_->sinks[*cookie] = SinkTable::Entry{events, CurrentInbox()};
        ++table_->version;
        return S_OK;
    }
    HRESULT Unadvise(uint32_t cookie) override {
        if (!OnOwnThread())
            return RPC_E_WRONG_THREAD;
        Record("Unadvise " + std::to_string(cookie));
        if (HRESULT hr = Failure(Step::Unadvise); FAILED(hr))
            return hr;
        ICustomClientGroupDataEvent* sink = nullptr;
        {
            std::lock_guard<std::mutex> guard(table_->mutex);
            auto it = table_->sinks.find(cookie);
            if (it == table_->sinks.end())
                return CONNECT_E_NOCONNECTION;
            sink = it->second.sink;
            table_->sinks.erase(it);
            // Without this step a drain could go on using the sink it had looked up earlier, after
            // its reference is given back.
            ++table_->version;
        }
        // Released outside the table's lock, since the sink's code may run here and call Advise or
        // Unadvise, which take that lock again.
        sink->Release();
        return S_OK;
    }
    void Retire() override;
    // A retired point keeps nothing: the sinks of its table are released with
    // the last of the objects that share it.
    void FinalRelease() override { table_.reset(); }

private:
    std::shared_ptr<SinkTable> table_;
};

class GroupData final : public IFalconGroupDataTransfer,
                        public IConnectionPointContainer,
                        public IRunnableObject,
                        public Counted {
public:
    // The table exists before the object joins the live set, because a Write on another thread may
    // pick it up from there as soon as the lock is free.
    GroupData() : table_(std::make_shared<SinkTable>()) {
        std::lock_guard<std::mutex> guard(S().mutex);
        S().groupData.insert(this);
    }
    HRESULT QueryInterface(const IID& iid, void** out) override {
        *out = nullptr;
        if (iid == IID_IFalconGroupDataTransfer) {
            if (HRESULT hr = Failure(Step::QueryGroupData); FAILED(hr))
                return hr;
        }
        // IUnknown is answered through the same base as the transfer interface. Each of the three
        // interfaces has an IUnknown of its own, and COM needs one fixed pointer for an object's
        // identity.
        if (iid == IID_IUnknown || iid == IID_IFalconGroupDataTransfer)
            *out = static_cast<IFalconGroupDataTransfer*>(this);
        else if (iid == IID_IRunnableObject)
            *out = static_cast<IRunnableObject*>(this);
        else if (iid == IID_IConnectionPointContainer) {
            if (HRESULT hr = Failure(Step::NoContainer); FAILED(hr))
                return hr;
            *out = static_cast<IConnectionPointContainer*>(this);
        } else
            return E_NOINTERFACE;
        DoAddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return DoAddRef(); }
    uint32_t Release() override { return DoRelease(); }
    HRESULT Run(void*) override { return Failure(Step::RunGroupData); }

    HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!OnOwnThread())
            return RPC_E_WRONG_THREAD;
        if (HRESULT hr = Failure(Step::FindConnectionPoint); FAILED(hr))
            return hr;
        if (iid != IID_ICustomClientGroupDataEvent)
            return CONNECT_E_NOCONNECTION;
        // Each call makes a new point over the same table, so a cookie from one point can be
        // unadvised through another. The count starts at 0, and the AddRef below makes the caller
        // its owner.
        auto* point = new ConnectionPoint(table_);
        point->AddRef();
        *out = point;
        return S_OK;
    }
    HRESULT GetConnection(IFalconConnection** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!OnOwnThread())
            return RPC_E_WRONG_THREAD;
        if (HRESULT hr = Failure(Step::GetConnection); FAILED(hr))
            return hr;
        if (!connection_)
            return E_FAIL;
        connection_->AddRef();
        *out = connection_.Get();
        return S_OK;
    }
    HRESULT Attach(IUnknown* link) override {
        if (!OnOwnThread())
            return RPC_E_WRONG_THREAD;
        Record("Attach");
        if (!link)
            return E_POINTER;
        ComPtr<IFalconConnection> c;
        if (FAILED(link->QueryInterface(IID_SimConnection, c.PutVoid())))
            return E_INVALIDARG;
        // Write calls of other objects, on their own threads, compare this gateway under the state
        // lock, so it changes under that lock too.
        std::lock_guard<std::mutex> guard(S().mutex);
        connection_ = c;
        gateway_ = static_cast<Connection*>(c.Get())->gateway_;
        return S_OK;
    }
    HRESULT Read(VARIANT address, int32_t a, int32_t b, int32_t* error) override {
        if (!OnOwnThread())
            return RPC_E_WRONG_THREAD;
        uint16_t ga = address.uiVal;
        Record("Read " + std::to_string(ga) + " " + std::to_string(a) + " " + std::to_string(b));
        if (error)
            *error = 0;
        std::vector<uint8_t> value;
        bool known = false;
        std::string gateway;
        {
            std::unique_lock<std::mutex> lock(S().mutex);
            // Counted and announced before a scripted block or fault, so a thread waiting on
            // `changed` learns of a read that goes on to fail.
            ++S().reads;
            S().changed.notify_all();
            if (S().blockReads) {
                // The wait ends only when the generation moves, so the other notices sent on
                // `changed` do not let the read through. A released read does not look at
                // blockReads again.
                uint64_t generation = S().releaseGeneration;
                ++S().blockedReads;
                S().changed.notify_all();
                S().changed.wait(lock, [&] { return S().releaseGeneration != generation; });
                --S().blockedReads;
            }
            // Taken straight from the array, as Failure() would lock the mutex this thread already
            // holds. Coming after the wait, it also sees a fault scripted while the read was
            // blocked.
            HRESULT hr = S().failures[static_cast<int>(Step::Read)];
            if (FAILED(hr))
                return hr;
            // A scripted read error leaves the call itself successful: the code goes out through
            // `error`, with no telegram and no event.
            if (S().readError != 0) {
                if (error)
                    *error = S().readError;
                return S_OK;
            }
            gateway = gateway_;
            S().telegrams.Record(testing::Telegram{0, gateway, ga, ""});
            // Looked up with find, so that reading an unknown address adds nothing to the bus.
            // Such a read returns S_OK with just its first telegram recorded.
            auto g = S().bus.find(gateway);
            if (g != S().bus.end()) {
                auto v = g->second.find(ga);
                if (v != g->second.end()) {
                    known = true;
                    value = v->second;
                    // The text is made anew from the octets: a value written as "0x0C " is
                    // answered as "0x0c".
                    S().telegrams.Record(testing::Telegram{3, gateway, ga, OctetText(value)});
                }
            }
            S().changed.notify_all();
        }
        // Delivered from a copy, after the lock is gone: a sink called inline may itself call Read
        // or Write, which lock the state again.
        if (known) {
            VARIANT data;
            VariantInit(&data);
            VariantSetOctets(&data, value.data(), static_cast<uint32_t>(value.size()));
            DeliverTo(table_, 3, ga, 6, 3, data);
            VariantClear(&data);
        }
        return S_OK;
    }
    HRESULT Write(VARIANT address, int32_t a, int32_t b, int32_t boolean, VARIANT data,
                  int32_t* error) override {
        if (!OnOwnThread())
            return RPC_E_WRONG_THREAD;
        uint16_t ga = address.uiVal;
        // Data other than a BSTR becomes an empty text, which ParseOctets refuses, so it ends as
        // kErrorBadData below.
        std::string text = data.vt == VT_BSTR ? BstrToAnsi(data.bstrVal) : std::string();
        Record("Write " + std::to_string(ga) + " " + std::to_string(a) + " " + std::to_string(b) +
               " " + std::to_string(boolean) + " " + text);
        if (error)
            *error = 0;
        std::vector<uint8_t> octets;
        std::vector<std::shared_ptr<SinkTable>> others;
        {
            std::lock_guard<std::mutex> guard(S().mutex);
            ++S().writes;
            S().changed.notify_all();
            HRESULT hr = S().failures[static_cast<int>(Step::Write)];
            if (FAILED(hr))
                return hr;
            // Both cases return S_OK with the code in `error`, the scripted one first, and leave
            // the bus unchanged.
            if (S().writeError != 0 || !ParseOctets(text, octets)) {
                if (error)
                    *error = S().writeError != 0 ? S().writeError : kErrorBadData;
                return S_OK;
            }
            S().bus[gateway_][ga] = octets;
            // The telegram shows the data text as the writer sent it.
            S().telegrams.Record(testing::Telegram{5, gateway_, ga, text});
            // The tables are held by shared pointers, so they outlast the lock even if another
            // object is released meanwhile. An object in this set still has its table, as Retire
            // takes it out before FinalRelease drops it.
            for (GroupData* g : S().groupData)
                if (g != this && g->gateway_ == gateway_)
                    others.push_back(g->table_);
            S().changed.notify_all();
        }
        VARIANT value;
        VariantInit(&value);
        VariantSetOctets(&value, octets.data(), static_cast<uint32_t>(octets.size()));
        // One value serves all the tables and is cleared after the last delivery. This object's
        // sinks get it as kind 5, those of the gateway's other objects as kind 2.
        DeliverTo(table_, 5, ga, 6, 3, value);
        for (auto& t : others)
            DeliverTo(t, 2, ga, 6, 3, value);
        VariantClear(&value);
        return S_OK;
    }
    // DoRelease calls this with the state lock held, so it must not lock again. The graveyard
    // keeps the memory, and a later Release still finds a count of 0 to report.
    void Retire() override {
        S().groupData.erase(this);
        S().graveyard.emplace_back(static_cast<IFalconGroupDataTransfer*>(this), [](IUnknown* p) {
            delete static_cast<GroupData*>(static_cast<IFalconGroupDataTransfer*>(p));
        });
    }
    // A connection point that the client still holds shares the table, and its sinks then stay
    // until that point goes too.
    void FinalRelease() override {
        connection_.Reset();
        table_.reset(); // releases the sinks still advised
    }

    std::shared_ptr<SinkTable> table_;
    // Guarded by the state lock, as other objects' Write calls read it.
    std::string gateway_;

private:
    ComPtr<IFalconConnection> connection_;
};

inline void ConnectionPoint::Retire() {
    // The deleter casts back through the same interface the pointer was stored as, and so deletes
    // the whole object by its real type.
    S().graveyard.emplace_back(static_cast<IConnectionPoint*>(this), [](IUnknown* p) {
        delete static_cast<ConnectionPoint*>(static_cast<IConnectionPoint*>(p));
    });
}

} // namespace falcon::sim
