/*
 * Carries calls on the three interfaces from a client to the server object over an RPC channel. A
 * method checks its pointers, clears its outputs, encodes the inputs in wire order and passes a
 * decoder to Call, which sends the request, reads the server's result and runs the decoder over
 * the rest of the reply. Outputs are stored only after the reply has decoded without error, so a
 * bad reply leaves them zero or null. The field order must match what the stubs read and write. A
 * proxy needs Connect before it can send anything.
 */
#include <string>
#include <vector>

#include "opcproxy/marshal.h"
#include "opcproxy/opcze.h"
#include "opcproxy/proxyfile.h"
#include "platform/com/ndr.h"
#include "platform/com/psregistry.h"

namespace opcze {
namespace {

using com::FAILED;
using com::HRESULT;
using com::NdrReader;
using com::NdrWriter;
using com::SUCCEEDED;

// One object with two faces: the client's interface Itf and the control interface through which
// the channel is attached and dropped. Both share one reference count, so the object lives until
// the last holder of either lets go.
template <typename Itf> class ProxyBase : public Itf, public com::IRpcProxyBuffer {
public:
    explicit ProxyBase(const IID& iid) : iid_(iid) { OpczeLibraryUse().Increment(); }
    // Release deletes through this base, so the destructor must be virtual for the derived proxy
    // to be destroyed whole. The decrement pairs with the constructor's increment, so the library
    // counts as in use for as long as the proxy exists.
    virtual ~ProxyBase() { OpczeLibraryUse().Decrement(); }

    HRESULT QueryInterface(const IID& iid, void** out) override {
        if (!out)
            return com::E_POINTER;
        *out = nullptr;
        if (iid == com::IID_IUnknown || iid == iid_) {
            *out = static_cast<Itf*>(this);
        } else if (iid == com::IID_IRpcProxyBuffer) {
            *out = static_cast<com::IRpcProxyBuffer*>(this);
        } else {
            // Returns without reaching the AddRef below: the pointer comes from the channel, so
            // this proxy's own count must not rise for it.
            return RemoteQuery(iid, out);
        }
        AddRef();
        return com::S_OK;
    }
    uint32_t AddRef() override { return refs_.Increment(); }
    uint32_t Release() override {
        // The new count is kept in a local because refs_ no longer exists once the object is
        // deleted.
        uint32_t n = refs_.Decrement();
        if (n == 0)
            delete this;
        return n;
    }
    // A null channel is stored too, so it leaves the proxy disconnected as well as returning
    // E_POINTER.
    HRESULT Connect(com::IRpcChannelBuffer* channel) override {
        channel_ = channel;
        return channel ? com::S_OK : com::E_POINTER;
    }
    void Disconnect() override { channel_.Reset(); }

protected:
    // Sends the request and gives a reader over the reply and the server's result.
    HRESULT Send(uint32_t method, const NdrWriter& request, std::vector<uint8_t>& reply) {
        if (!channel_)
            return com::RPC_E_DISCONNECTED;
        return channel_->SendReceive(method, request.Bytes(), reply);
    }
    // Sends the request and hands the reply to `decode` with the server's
    // result, read first; a failed send is the call's result as it stands.
    template <typename Decode>
    HRESULT Call(uint32_t method, const NdrWriter& request, Decode decode) {
        std::vector<uint8_t> reply;
        HRESULT hr = Send(method, request, reply);
        if (FAILED(hr))
            return hr;
        NdrReader r(reply.data(), reply.size());
        // This read isn't checked here, so the decoders test the reader with Ok or Finish before
        // they rely on `result`.
        HRESULT result = r.I32();
        return decode(r, result);
    }
    com::IRpcChannelBuffer* Channel() const { return channel_.Get(); }

private:
    // Asks the server object for another interface. The reply yields an object id, which the
    // channel turns into a pointer for `iid`. QueryInterface has already set `out` to null, so it
    // stays null if the send or the reply fails.
    HRESULT RemoteQuery(const IID& iid, void** out) {
        NdrWriter w;
        w.Guid(iid);
        std::vector<uint8_t> reply;
        HRESULT hr = Send(kRemoteQueryInterface, w, reply);
        if (FAILED(hr))
            return hr;
        uint64_t objectId = 0;
        hr = com::ReadQueryReply(reply, iid, objectId);
        if (FAILED(hr))
            return hr;
        return channel_->UnmarshalInterface(objectId, iid, out);
    }

    com::RefCount refs_;
    IID iid_;
    com::ComPtr<com::IRpcChannelBuffer> channel_;
};

// The VARIANTs must all be of the wire subset before anything is sent.
HRESULT WriteVariants(NdrWriter& w, const VARIANT* values, DWORD count) {
    w.U32(count);
    for (DWORD i = 0; i < count; ++i) {
        // A refused value leaves `w` partly filled. The callers return at once, so that request is
        // dropped unsent.
        HRESULT hr = w.Variant(values[i]);
        if (FAILED(hr))
            return hr;
    }
    return com::S_OK;
}

// Writes the count, then a null-or-not flag for each element, and only then the strings of the
// non-null ones. For {"A", null, "B"} that is 3, the flags yes, no, yes, then "A" and "B".
// ReadItemIds on the stub side reads the same order.
void WriteItemIds(NdrWriter& w, LPWSTR* ids, DWORD count) {
    w.U32(count);
    for (DWORD i = 0; i < count; ++i)
        w.Pointer(ids[i] != nullptr);
    for (DWORD i = 0; i < count; ++i)
        if (ids[i])
            w.WideString(ids[i]);
}

// The reply's unique pointer to `count` HRESULTs, allocated for the caller.
HRESULT* ReadErrors(NdrReader& r, DWORD count) {
    if (!r.Pointer())
        return nullptr;
    r.Conformance(count);
    // The count is checked at 4 bytes per HRESULT before it sizes the allocation.
    if (!r.CheckCount(count, 4))
        return nullptr;
    // A count of zero still allocates one byte, so an empty array stays distinct from the null
    // that means no array was sent.
    auto* errors = static_cast<HRESULT*>(com::CoTaskMemAlloc(count ? count * sizeof(HRESULT) : 1));
    if (!errors) {
        // Recorded in the reader so that the caller's Finish reports it; the null return alone
        // would look like a null pointer sent by the server.
        r.Fail(com::E_OUTOFMEMORY);
        return nullptr;
    }
    for (DWORD i = 0; i < count; ++i)
        errors[i] = r.I32();
    return errors;
}

class RecipeMgtProxy final : public ProxyBase<IOPCZERecipeMgt> {
public:
    RecipeMgtProxy() : ProxyBase(IID_IOPCZERecipeMgt) {}

    HRESULT AddRecipe(int32_t bLog, LPCWSTR szName, DWORD* phRecipe) override {
        if (!szName || !phRecipe)
            return com::RPC_X_NULL_REF_POINTER;
        *phRecipe = 0;
        NdrWriter w;
        w.I32(bLog);
        w.WideString(szName);
        return Call(kAddRecipe, w, [&](NdrReader& r, HRESULT hr) {
            // Read whatever the result is, because the stub writes a handle even for a failed
            // call, as 0.
            DWORD handle = r.U32();
            if (FAILED(r.Finish()))
                return r.Error();
            if (SUCCEEDED(hr))
                *phRecipe = handle;
            return hr;
        });
    }

    HRESULT RemoveRecipe(DWORD hRecipe) override {
        NdrWriter w;
        w.U32(hRecipe);
        return Call(kRemoveRecipe, w,
                    [](NdrReader& r, HRESULT hr) { return FAILED(r.Finish()) ? r.Error() : hr; });
    }

    HRESULT ReadRecipeItems(DWORD hRecipe, DWORD dwCount, LPWSTR* phItemIDs,
                            OPCITEMSTATE** ppItemValues, HRESULT** ppErrors) override {
        if (!ppItemValues || !ppErrors || (dwCount && !phItemIDs))
            return com::RPC_X_NULL_REF_POINTER;
        *ppItemValues = nullptr;
        *ppErrors = nullptr;
        NdrWriter w;
        w.U32(hRecipe);
        // Written here as the dwCount parameter; WriteItemIds writes the same number again as the
        // size of the array.
        w.U32(dwCount);
        WriteItemIds(w, phItemIDs, dwCount);
        return Call(kReadRecipeItems, w, [&](NdrReader& r, HRESULT hr) {
            OPCITEMSTATE* values = nullptr;
            HRESULT* errors = nullptr;
            // After a failed call the stub sends the result alone, so there is nothing more to
            // decode and both arrays stay null.
            if (r.Ok() && SUCCEEDED(hr)) {
                if (r.Pointer()) {
                    r.Conformance(dwCount);
                    // Each state is at least 16 bytes plus a VARIANT header.
                    if (r.CheckCount(dwCount, 24)) {
                        values = static_cast<OPCITEMSTATE*>(
                            com::CoTaskMemAlloc(dwCount ? dwCount * sizeof(OPCITEMSTATE) : 1));
                        if (!values)
                            r.Fail(com::E_OUTOFMEMORY);
                        // Every element is initialised before any is decoded. If decoding stops
                        // partway, the cleanup below can then run VariantClear over all dwCount
                        // elements, including those never reached.
                        for (DWORD i = 0; values && i < dwCount; ++i) {
                            values[i] = OPCITEMSTATE{};
                            com::VariantInit(&values[i].vDataValue);
                        }
                        for (DWORD i = 0; values && i < dwCount && r.Ok(); ++i) {
                            values[i].hClient = r.U32();
                            values[i].ftTimeStamp.dwLowDateTime = r.U32();
                            values[i].ftTimeStamp.dwHighDateTime = r.U32();
                            values[i].wQuality = r.U16();
                            values[i].wReserved = r.U16();
                            r.Variant(&values[i].vDataValue);
                        }
                    }
                }
                // Runs even if the states failed to decode; the cleanup below frees whatever
                // either step allocated.
                errors = ReadErrors(r, dwCount);
            }
            // The arrays go to the caller only after Finish succeeds. Until then they belong to
            // this method, which clears the VARIANTs first because freeing the block would not
            // release what they hold.
            if (FAILED(r.Finish())) {
                for (DWORD i = 0; values && i < dwCount; ++i)
                    com::VariantClear(&values[i].vDataValue);
                com::CoTaskMemFree(values);
                com::CoTaskMemFree(errors);
                return r.Error();
            }
            *ppItemValues = values;
            *ppErrors = errors;
            return hr;
        });
    }

    HRESULT WriteRecipeItems(DWORD hRecipe, DWORD dwCount, LPWSTR* phItemIDs, VARIANT* pItemValues,
                             HRESULT** ppErrors) override {
        // With a count of zero the input arrays may be null, since no element is read from them.
        if (!ppErrors || (dwCount && (!phItemIDs || !pItemValues)))
            return com::RPC_X_NULL_REF_POINTER;
        *ppErrors = nullptr;
        NdrWriter w;
        w.U32(hRecipe);
        w.U32(dwCount);
        WriteItemIds(w, phItemIDs, dwCount);
        HRESULT hr = WriteVariants(w, pItemValues, dwCount);
        if (FAILED(hr))
            return hr;
        return Call(kWriteRecipeItems, w, [&](NdrReader& r, HRESULT hr) {
            HRESULT* errors = r.Ok() && SUCCEEDED(hr) ? ReadErrors(r, dwCount) : nullptr;
            if (FAILED(r.Finish())) {
                com::CoTaskMemFree(errors);
                return r.Error();
            }
            *ppErrors = errors;
            return hr;
        });
    }
};

class SamplingMgtProxy final : public ProxyBase<IOPCZESamplingMgt> {
public:
    SamplingMgtProxy() : ProxyBase(IID_IOPCZESamplingMgt) {}

    HRESULT AddPolledGroup(LPCWSTR szName, int32_t bActive, DWORD rate, DWORD hClientGroup,
                           int32_t* pTimeBias, float* pPercentDeadband, DWORD dwLCID,
                           int32_t enable, int32_t kind, DWORD* phServerGroup,
                           DWORD* pRevisedUpdateRate, const IID& riid, IUnknown** ppUnk) override {
        if (!szName || !phServerGroup || !pRevisedUpdateRate || !ppUnk)
            return com::RPC_X_NULL_REF_POINTER;
        *phServerGroup = 0;
        *pRevisedUpdateRate = 0;
        *ppUnk = nullptr;
        // The group's interface pointer can only come back as one of the
        // interfaces this library marshals: refused before the server would
        // create a group the caller never learns of.
        int index = 0;
        if (!OpczeIidLookup(riid, &index))
            return com::REGDB_E_IIDNOTREG;
        NdrWriter w;
        w.WideString(szName);
        w.I32(bActive);
        w.U32(rate);
        w.U32(hClientGroup);
        // An optional argument travels as a flag followed by its value if there is one. A null
        // pointer thus stays distinct from a pointer to 0.
        w.Pointer(pTimeBias != nullptr);
        if (pTimeBias)
            w.I32(*pTimeBias);
        w.Pointer(pPercentDeadband != nullptr);
        if (pPercentDeadband)
            w.F32(*pPercentDeadband);
        w.U32(dwLCID);
        w.I32(enable);
        w.I32(kind);
        w.Guid(riid);
        return Call(kAddPolledGroup, w, [&](NdrReader& r, HRESULT hr) {
            DWORD serverGroup = 0, revised = 0;
            uint64_t objectId = 0;
            IID iid{};
            if (r.Ok() && SUCCEEDED(hr)) {
                serverGroup = r.U32();
                revised = r.U32();
                r.Interface(objectId, iid);
                // The interface pointer must be of the interface riid names.
                if (r.Ok() && objectId != 0 && iid != riid)
                    r.Fail(com::RPC_X_BAD_STUB_DATA);
            }
            if (FAILED(r.Finish()))
                return r.Error();
            if (FAILED(hr))
                return hr;
            // An id of 0 stands for a null interface pointer: the call still succeeds and *ppUnk
            // stays null.
            if (objectId != 0) {
                HRESULT unmarshalled =
                    Channel()->UnmarshalInterface(objectId, riid, reinterpret_cast<void**>(ppUnk));
                // The group handle and the revised rate are stored further down, so a failure here
                // leaves them 0 along with the null pointer.
                if (FAILED(unmarshalled)) {
                    *ppUnk = nullptr;
                    return unmarshalled;
                }
            }
            *phServerGroup = serverGroup;
            *pRevisedUpdateRate = revised;
            return hr;
        });
    }
};

class AsyncIOProxy final : public ProxyBase<IZEOPCAsyncIO> {
public:
    AsyncIOProxy() : ProxyBase(IID_IZEOPCAsyncIO) {}

    HRESULT Write(DWORD dwCount, DWORD* phServer, VARIANT* pItemValues, DWORD dwTransactionID,
                  ZEOPCWRITESOURCE dwSource, DWORD* pdwCancelID, HRESULT** ppErrors) override {
        if (!pdwCancelID || !ppErrors || (dwCount && (!phServer || !pItemValues)))
            return com::RPC_X_NULL_REF_POINTER;
        *pdwCancelID = 0;
        *ppErrors = nullptr;
        // Checked before encoding, since the stub accepts only the range from ZEOPC_WS_HMI to
        // ZEOPC_WS_PROGRAM.
        if (dwSource != ZEOPC_WS_HMI && dwSource != ZEOPC_WS_PROGRAM)
            return com::RPC_X_ENUM_VALUE_OUT_OF_RANGE;
        NdrWriter w;
        // The count goes out three times: as the parameter, as the size of phServer and, in
        // WriteVariants, as the size of pItemValues. Two items give 2, 2, handle, handle, 2,
        // VARIANT, VARIANT, followed by the transaction id and the source.
        w.U32(dwCount);
        w.U32(dwCount);
        for (DWORD i = 0; i < dwCount; ++i)
            w.U32(phServer[i]);
        HRESULT hr = WriteVariants(w, pItemValues, dwCount);
        if (FAILED(hr))
            return hr;
        w.U32(dwTransactionID);
        w.Enum16(dwSource);
        return Call(kAsyncWrite, w, [&](NdrReader& r, HRESULT hr) {
            DWORD cancelId = 0;
            HRESULT* errors = nullptr;
            if (r.Ok() && SUCCEEDED(hr)) {
                cancelId = r.U32();
                errors = ReadErrors(r, dwCount);
            }
            if (FAILED(r.Finish())) {
                com::CoTaskMemFree(errors);
                return r.Error();
            }
            *pdwCancelID = cancelId;
            *ppErrors = errors;
            return hr;
        });
    }
};

// Returns the same object through two pointers, each with its own reference, so the holder of one
// can release it without ending the other. The proxy has no channel yet: until Connect is called
// on the control side, its calls return RPC_E_DISCONNECTED.
template <typename Proxy, typename Itf> HRESULT Create(com::IRpcProxyBuffer** proxy, void** ppv) {
    if (!proxy || !ppv)
        return com::E_POINTER;
    auto* created = new Proxy(); // one reference, for the control side
    created->AddRef();           // and one for the interface
    *proxy = created;
    *ppv = static_cast<Itf*>(created);
    return com::S_OK;
}

} // namespace

HRESULT CreateRecipeMgtProxy(com::IRpcProxyBuffer** proxy, void** ppv) {
    return Create<RecipeMgtProxy, IOPCZERecipeMgt>(proxy, ppv);
}
HRESULT CreateSamplingMgtProxy(com::IRpcProxyBuffer** proxy, void** ppv) {
    return Create<SamplingMgtProxy, IOPCZESamplingMgt>(proxy, ppv);
}
HRESULT CreateAsyncIOProxy(com::IRpcProxyBuffer** proxy, void** ppv) {
    return Create<AsyncIOProxy, IZEOPCAsyncIO>(proxy, ppv);
}

} // namespace opcze
