/*
 * Receives the calls that the proxies send and makes them on the real server object. Invoke checks
 * the method number and the connection, then passes the request to the Dispatch of the stub's
 * class, which decodes the inputs, calls the server and encodes the result and outputs. The server
 * is called only after the whole request has decoded without error. Its own failure code travels
 * inside the reply, whereas a failure returned by Dispatch means that no reply is set. Arrays that
 * the server allocates for its outputs are freed here once encoded.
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

// The smallest wire size of a VARIANT: its 8-byte header.
constexpr size_t kMinVariantWire = 8;

// The dispatch count of `iid` as the proxy file registers it.
uint32_t DispatchCount(const IID& iid) {
    int index = 0;
    // An interface missing from the table gives 0, and Invoke then refuses every method number.
    return OpczeIidLookup(iid, &index) ? OpczeProxyEntries()[index].dispatchCount : 0;
}

// Holds what the three stubs share: the reference count, the library use count, the connection to
// the server and the checks before Dispatch. The IID fixes both the interface asked of the server
// and the range of method numbers accepted.
class StubBase : public com::IRpcStubBuffer {
public:
    explicit StubBase(const IID& iid) : iid_(iid), dispatchCount_(DispatchCount(iid)) {
        OpczeLibraryUse().Increment();
    }
    virtual ~StubBase() { OpczeLibraryUse().Decrement(); }

    HRESULT QueryInterface(const IID& iid, void** out) override {
        if (!out)
            return com::E_POINTER;
        if (iid == com::IID_IUnknown || iid == com::IID_IRpcStubBuffer) {
            *out = static_cast<com::IRpcStubBuffer*>(this);
            AddRef();
            return com::S_OK;
        }
        *out = nullptr;
        return com::E_NOINTERFACE;
    }
    uint32_t AddRef() override { return refs_.Increment(); }
    uint32_t Release() override {
        uint32_t n = refs_.Decrement();
        if (n == 0)
            delete this;
        return n;
    }
    HRESULT Connect(IUnknown* server) override {
        // The earlier server is let go first, so a null or unsuitable new one leaves the stub
        // disconnected rather than tied to the old object.
        server_.Reset();
        if (!server)
            return com::E_POINTER;
        // Asking for iid_ is what makes the static_casts in the Dispatch methods valid: the stored
        // pointer, though typed IUnknown, is the one the server returned for that interface.
        return server->QueryInterface(iid_, server_.PutVoid());
    }
    void Disconnect() override { server_.Reset(); }
    bool IsIIDSupported(const IID& iid) override { return iid == iid_; }

    HRESULT Invoke(com::RpcMessage& message, com::IRpcChannelBuffer* channel) override {
        // The upper bound is exclusive: IOPCZERecipeMgt is registered with 7, so 6 is the last
        // number let through. The Dispatch methods rely on this check, as they don't refuse
        // unknown numbers themselves.
        if (message.method < kFirstOwnMethod || message.method >= dispatchCount_)
            return com::RPC_S_PROCNUM_OUT_OF_RANGE;
        if (!server_)
            return com::RPC_E_DISCONNECTED;
        NdrReader in(message.body, message.size);
        NdrWriter out;
        HRESULT hr = Dispatch(message.method, in, out, channel);
        // Leaves message.reply untouched. A failure of the server's own method doesn't come this
        // way, because Dispatch writes it into the reply and returns S_OK.
        if (FAILED(hr))
            return hr;
        message.reply = std::move(out.Bytes());
        return com::S_OK;
    }

protected:
    // Decodes, calls and encodes one method; a failure means the object was not
    // called (or the reply could not be built).
    virtual HRESULT Dispatch(uint32_t method, NdrReader& in, NdrWriter& out,
                             com::IRpcChannelBuffer* channel) = 0;
    com::IUnknown* Server() const { return server_.Get(); }

private:
    com::RefCount refs_;
    IID iid_;
    uint32_t dispatchCount_;
    com::ComPtr<IUnknown> server_;
};

// [in, size_is(dwCount), string] wide-string array whose elements are unique.
struct ItemIds {
    std::vector<std::u16string> texts;
    std::vector<char16_t*> pointers;
};

// Reads what WriteItemIds wrote: the size, a flag per element, then the strings of the elements
// present. A size or flag error leaves both vectors empty. The caller learns of any error from the
// reader's Finish.
void ReadItemIds(NdrReader& in, uint32_t count, ItemIds& ids) {
    in.Conformance(count);
    if (!in.CheckCount(count, 4))
        return;
    std::vector<bool> present(count);
    for (uint32_t i = 0; i < count && in.Ok(); ++i)
        present[i] = in.Pointer();
    if (!in.Ok())
        return;
    ids.texts.resize(count);
    ids.pointers.assign(count, nullptr);
    for (uint32_t i = 0; i < count && in.Ok(); ++i)
        if (present[i])
            ids.texts[i] = in.WideString();
    // A separate pass after all strings are in place, because assigning a string can replace its
    // buffer and leave an earlier pointer dangling. Elements that were null on the client stay
    // null here.
    for (uint32_t i = 0; i < count; ++i)
        if (present[i])
            ids.pointers[i] = ids.texts[i].data();
}

// [in, size_is(dwCount)] VARIANT*; the caller clears what it gets.
void ReadVariants(NdrReader& in, uint32_t count, std::vector<com::VARIANT>& values) {
    in.Conformance(count);
    if (!in.CheckCount(count, kMinVariantWire))
        return;
    values.resize(count);
    // All elements are initialised before the first is decoded, so ClearVariants can run over the
    // whole vector even if decoding stops partway.
    for (com::VARIANT& v : values)
        com::VariantInit(&v);
    for (uint32_t i = 0; i < count && in.Ok(); ++i)
        in.Variant(&values[i]);
}

void ClearVariants(std::vector<com::VARIANT>& values) {
    for (com::VARIANT& v : values)
        com::VariantClear(&v);
}

// [out, size_is(,dwCount)] HRESULT**: a unique pointer to a conformant array.
// Frees the server's array.
void WriteErrors(NdrWriter& out, HRESULT* errors, uint32_t count) {
    // The flag, size and values are in the order ReadErrors expects. The array is freed even for a
    // count of zero, so callers must not use or free `errors` afterwards.
    out.Pointer(errors != nullptr);
    if (errors) {
        out.U32(count);
        for (uint32_t i = 0; i < count; ++i)
            out.I32(errors[i]);
    }
    com::CoTaskMemFree(errors);
}

class RecipeMgtStub final : public StubBase {
public:
    RecipeMgtStub() : StubBase(IID_IOPCZERecipeMgt) {}

protected:
    HRESULT Dispatch(uint32_t method, NdrReader& in, NdrWriter& out,
                     com::IRpcChannelBuffer*) override {
        auto* server = static_cast<IOPCZERecipeMgt*>(Server());
        switch (method) {
        case kAddRecipe: {
            int32_t bLog = in.I32();
            std::u16string name = in.WideString();
            if (FAILED(in.Finish()))
                return in.Error();
            DWORD hRecipe = 0;
            HRESULT hr = server->AddRecipe(bLog, name.c_str(), &hRecipe);
            out.I32(hr);
            // The handle follows even a failed result, as 0, because the proxy reads it before
            // looking at the result.
            out.U32(SUCCEEDED(hr) ? hRecipe : 0);
            return com::S_OK;
        }
        case kRemoveRecipe: {
            DWORD hRecipe = in.U32();
            if (FAILED(in.Finish()))
                return in.Error();
            out.I32(server->RemoveRecipe(hRecipe));
            return com::S_OK;
        }
        case kReadRecipeItems: {
            DWORD hRecipe = in.U32();
            DWORD count = in.U32();
            ItemIds ids;
            ReadItemIds(in, count, ids);
            if (FAILED(in.Finish()))
                return in.Error();
            OPCITEMSTATE* values = nullptr;
            HRESULT* errors = nullptr;
            HRESULT hr =
                server->ReadRecipeItems(hRecipe, count, ids.pointers.data(), &values, &errors);
            out.I32(hr);
            // After a failure only the result is sent. The proxy makes the same test and reads no
            // arrays in that case.
            if (SUCCEEDED(hr)) {
                out.Pointer(values != nullptr);
                if (values) {
                    out.U32(count);
                    for (DWORD i = 0; i < count; ++i) {
                        out.U32(values[i].hClient);
                        out.U32(values[i].ftTimeStamp.dwLowDateTime);
                        out.U32(values[i].ftTimeStamp.dwHighDateTime);
                        out.U16(values[i].wQuality);
                        out.U16(values[i].wReserved);
                        // Some VARIANT has to be written for each state, since the proxy reads
                        // exactly `count` of them and would misread the following ones if one were
                        // left out.
                        if (FAILED(out.Variant(values[i].vDataValue))) {
                            com::VARIANT empty;
                            com::VariantInit(&empty);
                            out.Variant(empty); // a type outside the subset travels as empty
                        }
                    }
                }
                WriteErrors(out, errors, count);
                // WriteErrors has freed the array; without this the CoTaskMemFree below would free
                // it a second time.
                errors = nullptr;
            }
            // Runs for failed calls too, so arrays that a server set before failing are released
            // as well.
            if (values)
                for (DWORD i = 0; i < count; ++i)
                    com::VariantClear(&values[i].vDataValue);
            com::CoTaskMemFree(values);
            com::CoTaskMemFree(errors);
            return com::S_OK;
        }
        // Can serve as the default because Invoke has already refused numbers past the registered
        // range.
        default: { // kWriteRecipeItems
            DWORD hRecipe = in.U32();
            DWORD count = in.U32();
            ItemIds ids;
            ReadItemIds(in, count, ids);
            std::vector<com::VARIANT> values;
            ReadVariants(in, count, values);
            if (FAILED(in.Finish())) {
                // Some VARIANTs may already have been decoded when a later field fails, so they
                // are cleared on this path too.
                ClearVariants(values);
                return in.Error();
            }
            HRESULT* errors = nullptr;
            HRESULT hr = server->WriteRecipeItems(hRecipe, count, ids.pointers.data(),
                                                  values.data(), &errors);
            ClearVariants(values);
            out.I32(hr);
            if (SUCCEEDED(hr))
                WriteErrors(out, errors, count);
            else
                com::CoTaskMemFree(errors);
            return com::S_OK;
        }
        }
    }
};

class SamplingMgtStub final : public StubBase {
public:
    SamplingMgtStub() : StubBase(IID_IOPCZESamplingMgt) {}

protected:
    HRESULT Dispatch(uint32_t, NdrReader& in, NdrWriter& out,
                     com::IRpcChannelBuffer* channel) override {
        std::u16string name = in.WideString();
        int32_t bActive = in.I32();
        DWORD rate = in.U32();
        DWORD hClientGroup = in.U32();
        // The value follows only if the flag is set. The flag also decides below whether the
        // server gets a pointer or null, so a client's explicit 0 and its null pointer arrive as
        // different arguments.
        bool hasTimeBias = in.Pointer();
        int32_t timeBias = hasTimeBias ? in.I32() : 0;
        bool hasDeadband = in.Pointer();
        float deadband = hasDeadband ? in.F32() : 0.0f;
        DWORD lcid = in.U32();
        int32_t enableSync = in.I32();
        int32_t syncKind = in.I32();
        IID riid = in.Guid();
        if (FAILED(in.Finish()))
            return in.Error();
        // A group whose interface pointer could not be sent back would stay on
        // the server unknown to the client: refused before the call.
        int index = 0;
        if (!OpczeIidLookup(riid, &index))
            return com::REGDB_E_IIDNOTREG;
        DWORD serverGroup = 0, revisedRate = 0;
        IUnknown* unk = nullptr;
        HRESULT hr = static_cast<IOPCZESamplingMgt*>(Server())->AddPolledGroup(
            name.c_str(), bActive, rate, hClientGroup, hasTimeBias ? &timeBias : nullptr,
            hasDeadband ? &deadband : nullptr, lcid, enableSync, syncKind, &serverGroup,
            &revisedRate, riid, &unk);
        uint64_t objectId = 0;
        // Marshalling comes before the result is written because its failure replaces the server's
        // success. The client then gets that error and no outputs.
        if (SUCCEEDED(hr) && unk) {
            HRESULT marshalled =
                channel ? channel->MarshalInterface(unk, riid, &objectId) : com::E_UNEXPECTED;
            if (FAILED(marshalled))
                hr = marshalled;
        }
        // The reference the server returned belongs to this method, which drops it after
        // marshalling has finished with the pointer, whether or not that worked.
        if (unk)
            unk->Release();
        out.I32(hr);
        if (SUCCEEDED(hr)) {
            out.U32(serverGroup);
            out.U32(revisedRate);
            // An id of 0 goes out if the server succeeded without giving an interface pointer; the
            // proxy then leaves *ppUnk null.
            out.Interface(objectId, riid);
        }
        return com::S_OK;
    }
};

class AsyncIOStub final : public StubBase {
public:
    AsyncIOStub() : StubBase(IID_IZEOPCAsyncIO) {}

protected:
    HRESULT Dispatch(uint32_t, NdrReader& in, NdrWriter& out, com::IRpcChannelBuffer*) override {
        DWORD count = in.U32();
        in.Conformance(count);
        std::vector<DWORD> handles;
        // The vector is sized only after the count has passed the check. Otherwise it stays empty
        // and Finish stops the call before the server sees it.
        if (in.CheckCount(count, 4)) {
            handles.resize(count);
            for (DWORD& h : handles)
                h = in.U32();
        }
        std::vector<com::VARIANT> values;
        ReadVariants(in, count, values);
        DWORD transactionId = in.U32();
        // The bounds are passed to the reader, so a source outside them is reported by Finish and
        // not handed to the server.
        auto source = static_cast<ZEOPCWRITESOURCE>(in.Enum16(ZEOPC_WS_HMI, ZEOPC_WS_PROGRAM));
        if (FAILED(in.Finish())) {
            ClearVariants(values);
            return in.Error();
        }
        DWORD cancelId = 0;
        HRESULT* errors = nullptr;
        HRESULT hr = static_cast<IZEOPCAsyncIO*>(Server())->Write(
            count, handles.data(), values.data(), transactionId, source, &cancelId, &errors);
        ClearVariants(values);
        out.I32(hr);
        if (SUCCEEDED(hr)) {
            out.U32(cancelId);
            WriteErrors(out, errors, count);
        } else {
            com::CoTaskMemFree(errors);
        }
        return com::S_OK;
    }
};

// Creates a stub and connects it at once, so the caller gets either a stub holding the server's
// interface or null with an error. A null server fails in Connect with E_POINTER.
template <typename Stub> HRESULT CreateStub(IUnknown* server, com::IRpcStubBuffer** stub) {
    if (!stub)
        return com::E_POINTER;
    *stub = nullptr;
    auto* created = new Stub();
    HRESULT hr = created->Connect(server);
    if (FAILED(hr)) {
        // Drops the only reference, which deletes the stub and takes it off the library's use
        // count.
        created->Release();
        return hr;
    }
    *stub = created;
    return com::S_OK;
}

} // namespace

HRESULT CreateRecipeMgtStub(IUnknown* server, com::IRpcStubBuffer** stub) {
    return CreateStub<RecipeMgtStub>(server, stub);
}
HRESULT CreateSamplingMgtStub(IUnknown* server, com::IRpcStubBuffer** stub) {
    return CreateStub<SamplingMgtStub>(server, stub);
}
HRESULT CreateAsyncIOStub(IUnknown* server, com::IRpcStubBuffer** stub) {
    return CreateStub<AsyncIOStub>(server, stub);
}

} // namespace opcze
