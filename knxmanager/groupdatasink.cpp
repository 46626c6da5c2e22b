/*
 * Receives Falcon's group-data events through a COM connection point and passes each one to the
 * host thread as a GroupDataEventRecord. Advise connects the sink, the event methods funnel into
 * PostGroupDataEvent, and Unadvise followed by Drop ends the connection and the creator's hold. A
 * record is taken from the sink's cache, filled by SetValue, posted, and read back through Value.
 * Caches exchange records in batches through one shared list guarded by a mutex; a cache has no
 * lock of its own, so one thread at a time must use it.
 */
#include "knxmanager/groupdatasink.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "knxmanager/lifetime.h"
#include "knxmanager/posted.h"
#include "knxmanager/task.h"
#include "platform/base/thread.h"
#include "platform/com/connpt.h"

namespace knx {

using namespace com;

CCustomClientGroupDataEvent::CCustomClientGroupDataEvent() = default;

CCustomClientGroupDataEvent::~CCustomClientGroupDataEvent() {
    if (selfUnknown_) {
        selfUnknown_->Release();
        selfUnknown_ = nullptr;
    }
}

HRESULT CCustomClientGroupDataEvent::QueryInterface(const IID& iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != falcon::IID_ICustomClientGroupDataEvent)
        return E_NOINTERFACE;
    *out = static_cast<falcon::ICustomClientGroupDataEvent*>(this);
    AddRef();
    return S_OK;
}

uint32_t CCustomClientGroupDataEvent::AddRef() {
    return refs_.Increment();
}

uint32_t CCustomClientGroupDataEvent::Release() {
    // Kept in a local because the object, refs_ included, may be gone by the return.
    const uint32_t n = refs_.Decrement();
    if (n == 0)
        delete this;
    return n;
}

void CCustomClientGroupDataEvent::Drop() {
    if (selfUnknown_) {
        // The creator's reference still counts here, so this release cannot free the sink; the one
        // below can. With the creator's, the sink's own and one Falcon reference the count goes 3,
        // 2, 1, and the 1 that remains makes the code stay loaded.
        com::IUnknown* self = selfUnknown_;
        selfUnknown_ = nullptr;
        self->Release();
    }
    // Still referenced: the Falcon library holds the sink (its Unadvise
    // failed, or the server keeps the object it is advised on) and releases it
    // when it likes, so the code behind it must stay.
    if (Release() != 0)
        StayLoaded();
}

HRESULT CCustomClientGroupDataEvent::Advise(falcon::IFalconGroupDataTransfer* groupData) {
    if (!groupData)
        return E_POINTER;
    ComPtr<IConnectionPointContainer> container;
    HRESULT hr = groupData->QueryInterface(IID_IConnectionPointContainer, container.PutVoid());
    if (FAILED(hr))
        return hr;
    ComPtr<falcon::IFalconConnection> connection;
    hr = groupData->GetConnection(connection.Put());
    if (FAILED(hr))
        return hr;
    uint32_t id = 0;
    if (connection)
        connection->GetUserId(&id);
    // Set before the sink is advised, because events may arrive from then on and each carries this
    // id. Without a connection object it is 0.
    interfaceId_ = id;
    connection.Reset();
    ComPtr<IConnectionPoint> point;
    hr = container->FindConnectionPoint(falcon::IID_ICustomClientGroupDataEvent, point.Put());
    if (FAILED(hr))
        return hr;
    // QueryInterface adds a reference that the sink holds on itself until Unadvise or Drop: on a
    // fresh sink the count goes from 1 to 2. A second Advise without an Unadvise between them
    // would overwrite the pointer and lose that reference.
    hr = QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&selfUnknown_));
    if (FAILED(hr))
        return hr;
    return point->Advise(selfUnknown_, &cookie_);
}

// cookie_ returns to 0 only when the connection point accepts the Unadvise, so a call after a
// failure tries again. Past the first check the self reference is given up either way; the
// creator's reference keeps the sink alive through this method.
void CCustomClientGroupDataEvent::Unadvise(falcon::IFalconGroupDataTransfer* groupData) {
    if (!groupData || cookie_ == 0)
        return;
    ComPtr<IConnectionPointContainer> container;
    if (SUCCEEDED(groupData->QueryInterface(IID_IConnectionPointContainer, container.PutVoid()))) {
        ComPtr<IConnectionPoint> point;
        if (SUCCEEDED(container->FindConnectionPoint(falcon::IID_ICustomClientGroupDataEvent,
                                                     point.Put())) &&
            SUCCEEDED(point->Unadvise(cookie_)))
            cookie_ = 0;
    }
    if (selfUnknown_) {
        com::IUnknown* self = selfUnknown_;
        selfUnknown_ = nullptr;
        self->Release();
    }
}

namespace {

constexpr size_t kSharedRecords = 4096;
constexpr size_t kRecordBatch = 32;

// Aligned on a line of its own: the workers and the host thread write it at
// each batch, and a line shared with data read for every event (the task's
// host pointer) would be taken from every reader at each batch.
struct alignas(64) SharedRecords {
    std::mutex mutex;
    std::vector<GroupDataEventRecord*> list; // guarded by mutex
    ~SharedRecords() {
        for (GroupDataEventRecord* record : list)
            delete record;
    }
};

// Made when the library is loaded: a sink that the Falcon library releases at
// its own end, after the plug-in's task has ended, still gives its records back.
SharedRecords shared;

SharedRecords& Shared() {
    return shared;
}

// Sets `into` to `count` octets; an octet array of that length already there
// is written in place, so that a reused record allocates nothing for it.
void AssignOctets(com::VARIANT& into, const uint8_t* octets, uint32_t count) {
    const VARTYPE octetArray = VT_ARRAY | VT_UI1;
    // Only an equal length is reused: 4 octets over a 4-octet array are copied in place, while 3
    // octets over it fall through to a fresh array.
    if (into.vt == octetArray && into.parray && SafeArrayElementCount(into.parray) == count) {
        void* to = nullptr;
        if (SUCCEEDED(SafeArrayAccessData(into.parray, &to))) {
            std::copy_n(octets, count, static_cast<uint8_t*>(to));
            SafeArrayUnaccessData(into.parray);
            return;
        }
    }
    VariantClear(&into);
    VariantSetOctets(&into, octets, count);
}

} // namespace

// alignas(64) rounds the size up in steps of 64, so a record that outgrows the line becomes 128
// bytes and stops the build here.
static_assert(sizeof(GroupDataEventRecord) == 64, "a record fills one cache line");

const com::VARIANT& GroupDataEventRecord::Value(com::VARIANT& scratch) const {
    if (!inlineOctets)
        return data;
    AssignOctets(scratch, octets, octetCount);
    return scratch;
}

// An octet array of up to 16 goes inline, a longer one into `data`, and any other type through
// VariantCopy, which also serves an array that cannot be locked. The caller still owns `value`.
void GroupDataEventRecord::SetValue(const VARIANT& value) {
    const VARTYPE octetArray = VT_ARRAY | VT_UI1;
    if (value.vt == octetArray && value.parray &&
        SafeArrayElementCount(value.parray) <= kInlineOctets) {
        void* from = nullptr;
        if (SUCCEEDED(SafeArrayAccessData(value.parray, &from))) {
            octetCount = static_cast<uint8_t>(SafeArrayElementCount(value.parray));
            std::copy_n(static_cast<const uint8_t*>(from), octetCount, octets);
            SafeArrayUnaccessData(value.parray);
            inlineOctets = true;
            // A recycled record may hold a long array from an earlier event; it is freed now that
            // the value is inline.
            VariantClear(&data);
            return;
        }
    }
    // A recycled record may still have this set, and Value would then return the old octets.
    inlineOctets = false;
    if (value.vt == octetArray && value.parray) {
        void* from = nullptr;
        if (SUCCEEDED(SafeArrayAccessData(value.parray, &from))) {
            AssignOctets(data, static_cast<const uint8_t*>(from),
                         SafeArrayElementCount(value.parray));
            SafeArrayUnaccessData(value.parray);
            return;
        }
    }
    VariantClear(&data);
    VariantCopy(&data, &value);
}

GroupDataRecordCache::~GroupDataRecordCache() {
    Flush();
}

GroupDataEventRecord* GroupDataRecordCache::Take() {
    if (records_.empty()) {
        SharedRecords& shared = Shared();
        plat::BriefLock guard(shared.mutex);
        const size_t n = std::min(kRecordBatch, shared.list.size());
        // The last n pointers are copied and then cut from the list under the same lock, so each
        // record keeps a single owner. From 100 shared records 32 are taken and 68 remain; from 10
        // all are taken.
        records_.insert(records_.end(), shared.list.end() - static_cast<std::ptrdiff_t>(n),
                        shared.list.end());
        shared.list.resize(shared.list.size() - n);
    }
    if (records_.empty())
        return new GroupDataEventRecord;
    GroupDataEventRecord* record = records_.back();
    records_.pop_back();
    // The host thread read the next record last: its line is claimed now,
    // while this one is filled and posted.
    if (!records_.empty())
        plat::PrefetchForWrite(records_.back());
    return record;
}

void GroupDataRecordCache::GiveBack(GroupDataEventRecord* record) {
    if (!record)
        return;
    records_.push_back(record);
    if (records_.size() >= kRecordBatch)
        Flush();
}

void GroupDataRecordCache::Flush() {
    if (records_.empty())
        return;
    {
        SharedRecords& shared = Shared();
        plat::BriefLock guard(shared.mutex);
        // Reserved once at full size, so later pushes never reallocate while the lock is held.
        if (shared.list.capacity() == 0)
            shared.list.reserve(kSharedRecords);
        // The bound can split a batch: with 4090 records shared and 32 held, 6 move over and 26
        // are left to be deleted below.
        while (!records_.empty() && shared.list.size() < kSharedRecords) {
            shared.list.push_back(records_.back());
            records_.pop_back();
        }
    }
    // Done after the lock is released, so that freeing memory does not hold up the other threads.
    for (GroupDataEventRecord* record : records_)
        delete record;
    records_.clear();
}

void CCustomClientGroupDataEvent::PostGroupDataEvent(uint32_t interfaceId, int32_t kind,
                                                     uint16_t address, int32_t routing,
                                                     int32_t priority, const VARIANT& data) {
    // A recycled record still carries its last event, so every field that the host reads must be
    // set here, including any field added later.
    GroupDataEventRecord* record = records_.Take();
    record->interfaceId = interfaceId;
    record->kind = kind;
    record->groupAddress = address;
    record->routing = routing;
    record->priority = priority;
    record->SetValue(data);
    // The record now belongs to the host thread, which may already have read and recycled it, so
    // it must not be touched after this call.
    Host()->PostObject(static_cast<CPostedRecord*>(record));
}

// The six event methods differ only in the kind they pass on. The address is cut to 16 bits, the
// size of a KNX group address: 1/1/1 is 0x0901. The VARIANT is only copied from, never cleared
// here.
HRESULT CCustomClientGroupDataEvent::IndicationRead(uint32_t a, int32_t r, int32_t p, VARIANT d) {
    PostGroupDataEvent(interfaceId_, kIndicationRead, static_cast<uint16_t>(a), r, p, d);
    return S_OK;
}

HRESULT CCustomClientGroupDataEvent::IndicationWrite(uint32_t a, int32_t r, int32_t p, VARIANT d) {
    PostGroupDataEvent(interfaceId_, kIndicationWrite, static_cast<uint16_t>(a), r, p, d);
    return S_OK;
}

HRESULT CCustomClientGroupDataEvent::IndicationResponse(uint32_t a, int32_t r, int32_t p,
                                                        VARIANT d) {
    PostGroupDataEvent(interfaceId_, kIndicationResponse, static_cast<uint16_t>(a), r, p, d);
    return S_OK;
}

// The unnamed argument of the confirmations is not carried into the record.
HRESULT CCustomClientGroupDataEvent::ConfirmationRead(uint32_t a, int32_t r, int32_t p, int32_t,
                                                      VARIANT d) {
    PostGroupDataEvent(interfaceId_, kConfirmationRead, static_cast<uint16_t>(a), r, p, d);
    return S_OK;
}

HRESULT CCustomClientGroupDataEvent::ConfirmationWrite(uint32_t a, int32_t r, int32_t p, int32_t,
                                                       VARIANT d) {
    PostGroupDataEvent(interfaceId_, kConfirmationWrite, static_cast<uint16_t>(a), r, p, d);
    return S_OK;
}

HRESULT CCustomClientGroupDataEvent::ConfirmationResponse(uint32_t a, int32_t r, int32_t p, int32_t,
                                                          VARIANT d) {
    PostGroupDataEvent(interfaceId_, kConfirmationResponse, static_cast<uint16_t>(a), r, p, d);
    return S_OK;
}

HRESULT CCustomClientGroupDataEvent::Unnamed9(int32_t, int32_t) {
    return S_OK;
}

} // namespace knx
