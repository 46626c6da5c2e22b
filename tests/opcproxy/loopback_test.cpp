// Proxies and stubs joined by an in-process channel: what a proxy encodes the
// stub decodes, and the reply comes back into arrays of the caller.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "opcproxy/marshal.h"
#include "opcproxy/proxyfile.h"
#include "platform/com/ndr.h"
#include "platform/com/testing.h"
#include "tests/opcproxy/recording_server.h"

using namespace com;
using namespace opcze;
using opcze::testing::RecordingServer;

namespace {

// State shared by the channels of one test. A channel made for a returned interface pointer gets
// the same Exports, so ids, the send count and a forged reply apply across all of them.
struct Exports {
    // Objects passed by reference, keyed by the id that travels in the reply. An entry holds its
    // object until TearDown clears the map.
    std::map<uint64_t, ComPtr<IUnknown>> objects;
    uint64_t next = 1;
    // Counts requests that reach a channel, so a test can tell a call refused or answered in the
    // proxy from one that was sent.
    int sends = 0;
    // Replaces the next reply when set.
    std::vector<uint8_t> forgedReply;
    bool forge = false;
};

// Stands in for the transport: SendReceive hands the request bytes straight to a stub on the same
// thread and returns the stub's reply bytes. One channel serves one object and one interface.
class LoopbackChannel final : public IRpcChannelBuffer {
public:
    LoopbackChannel(std::shared_ptr<Exports> exports, IUnknown* object, const IID& iid)
        : exports_(std::move(exports)), object_(object), iid_(iid) {
        OpczeFactory().CreateStub(iid, object, stub_.Put());
    }
    HRESULT QueryInterface(const IID&, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return refs_.Increment(); }
    uint32_t Release() override {
        uint32_t n = refs_.Decrement();
        if (n == 0)
            delete this;
        return n;
    }
    HRESULT SendReceive(uint32_t method, const std::vector<uint8_t>& request,
                        std::vector<uint8_t>& reply) override {
        ++exports_->sends;
        // This request is answered here by asking the object directly, without the stub. The reply
        // carries the HRESULT first and, only on success, the id and IID of the new pointer.
        if (method == kRemoteQueryInterface) {
            NdrReader r(request.data(), request.size());
            IID iid = r.Guid();
            ComPtr<IUnknown> other;
            NdrWriter w;
            HRESULT hr = object_->QueryInterface(iid, other.PutVoid());
            w.I32(hr);
            if (SUCCEEDED(hr)) {
                uint64_t id = 0;
                MarshalInterface(other.Get(), iid, &id);
                w.Interface(id, iid);
            }
            reply = w.Bytes();
            // The transport worked even if the object refused the interface; that refusal travels
            // inside the reply.
            return S_OK;
        }
        RpcMessage message;
        message.method = method;
        // The message borrows the request bytes, which stay valid because Invoke finishes before
        // this function returns.
        message.body = request.data();
        message.size = request.size();
        // Passing this channel lets the stub marshal interface pointers that the call returns,
        // such as ppUnk of AddPolledGroup.
        HRESULT hr = stub_->Invoke(message, this);
        // The server has already run when a forged reply is swapped in, so only the proxy's
        // decoding is put to the test. The flag is cleared afterwards, so one setting affects one
        // call.
        reply = exports_->forge ? exports_->forgedReply : message.reply;
        exports_->forge = false;
        return hr;
    }
    // Turns an id from a reply into a new proxy with a channel of its own. An unknown id fails
    // with E_UNEXPECTED.
    HRESULT UnmarshalInterface(uint64_t objectId, const IID& iid, void** out) override {
        auto found = exports_->objects.find(objectId);
        if (found == exports_->objects.end())
            return E_UNEXPECTED;
        return MakeProxy(exports_, found->second.Get(), iid, out);
    }
    // Each call takes a fresh id, so an object marshalled twice gets two entries, each with its
    // own reference.
    HRESULT MarshalInterface(IUnknown* object, const IID&, uint64_t* objectId) override {
        *objectId = exports_->next++;
        exports_->objects[*objectId] = object;
        return S_OK;
    }

    // Creates a proxy and connects it to a new channel whose stub faces the object. If the proxy
    // can't be created, no channel is made.
    static HRESULT MakeProxy(std::shared_ptr<Exports> exports, IUnknown* object, const IID& iid,
                             void** out) {
        ComPtr<IRpcProxyBuffer> proxy;
        HRESULT hr = OpczeFactory().CreateProxy(nullptr, iid, proxy.Put(), out);
        if (FAILED(hr))
            return hr;
        auto* channel = new LoopbackChannel(std::move(exports), object, iid);
        proxy->Connect(channel);
        // Gives up the creating reference; from here the connected proxy keeps the channel alive.
        channel->Release();
        return S_OK;
    }

private:
    ~LoopbackChannel() = default;
    RefCount refs_;
    std::shared_ptr<Exports> exports_;
    // Borrowed: the channel takes no reference of its own through this pointer, so the object must
    // outlive it.
    IUnknown* object_;
    IID iid_;
    ComPtr<IRpcStubBuffer> stub_;
};

struct Loopback : ::testing::Test {
    // The server inherits IUnknown through three interfaces, so a direct conversion would be
    // ambiguous. The cast picks the same base that the server's QueryInterface returns for
    // IUnknown. Attach takes over the reference from MakeProxy without adding another.
    template <typename T> ComPtr<T> Proxy(const IID& iid) {
        void* out = nullptr;
        EXPECT_EQ(
            LoopbackChannel::MakeProxy(exports, static_cast<IOPCZERecipeMgt*>(&server), iid, &out),
            S_OK);
        return ComPtr<T>::Attach(static_cast<T*>(out));
    }
    void TearDown() override {
        // The exported entries hold references to the server, so they must go before its count is
        // checked. The zero checks then show that the test left no proxy, stub, string or memory
        // block behind.
        exports->objects.clear();
        EXPECT_EQ(server.refs, 0u);
        EXPECT_EQ(OpczeLibraryUse().Value(), 0);
        EXPECT_EQ(com::testing::LiveBstrs(), 0);
        EXPECT_EQ(com::testing::LiveTaskMemBlocks(), 0);
    }
    RecordingServer server;
    std::shared_ptr<Exports> exports = std::make_shared<Exports>();
};

TEST_F(Loopback, ReadRecipeItemsGivesTheCallerItsOwnArrays) {
    auto recipes = Proxy<IOPCZERecipeMgt>(IID_IOPCZERecipeMgt);
    EXPECT_EQ(OpczeLibraryUse().Value(), 2); // the proxy and its stub
    char16_t first[] = u"first";
    char16_t third[] = u"third";
    // The null in the middle must arrive as a null, not as an empty string or a shift of the later
    // ids.
    LPWSTR ids[] = {first, nullptr, third};
    OPCITEMSTATE* values = nullptr;
    HRESULT* errors = nullptr;
    ASSERT_EQ(recipes->ReadRecipeItems(42, 3, ids, &values, &errors), S_FALSE);
    EXPECT_EQ(server.ids, (std::vector<std::string>{"first", "<null>", "third"}));
    ASSERT_NE(values, nullptr);
    ASSERT_NE(errors, nullptr);
    EXPECT_EQ(values[1].hClient, 101u);
    // The server adds the index to 0x11111111, so item 2 gives 0x11111113.
    EXPECT_EQ(values[2].ftTimeStamp.dwLowDateTime, 0x11111113u);
    EXPECT_EQ(values[0].wQuality, 0xC0);
    EXPECT_EQ(opcze::testing::VariantText(values[0].vDataValue), "I4:0");
    EXPECT_EQ(opcze::testing::VariantText(values[1].vDataValue), "BSTR:value 1");
    EXPECT_EQ(opcze::testing::VariantText(values[2].vDataValue), "R8:1.500000");
    EXPECT_EQ(errors[1], E_INVALIDARG);
    // The server's arrays are gone; what is live is the caller's.
    EXPECT_EQ(com::testing::LiveBstrs(), 1);
    // The string is the one in values[1], the only BSTR among three items; the two blocks are the
    // values and errors arrays.
    EXPECT_EQ(com::testing::LiveTaskMemBlocks(), 2);
    for (int i = 0; i < 3; ++i)
        VariantClear(&values[i].vDataValue);
    CoTaskMemFree(values);
    CoTaskMemFree(errors);
}

TEST_F(Loopback, AddPolledGroupOptionalValuesAndItsInterfacePointer) {
    auto sampling = Proxy<IOPCZESamplingMgt>(IID_IOPCZESamplingMgt);
    DWORD group = 0, revised = 0;
    IUnknown* unk = nullptr;
    // The null time bias and deadband must reach the server as absent, not as zero. The requested
    // rate of 20 comes back as 100, the server's minimum.
    ASSERT_EQ(sampling->AddPolledGroup(u"g1", 1, 20, 3, nullptr, nullptr, 0x409, 0, 0, &group,
                                       &revised, IID_IOPCZERecipeMgt, &unk),
              S_OK);
    EXPECT_FALSE(server.timeBias.has_value());
    EXPECT_FALSE(server.deadband.has_value());
    EXPECT_EQ(group, 7u);
    EXPECT_EQ(revised, 100u);
    ASSERT_NE(unk, nullptr);
    DWORD handle = 0;
    // The cast is valid because IOPCZERecipeMgt was the interface requested. The call goes through
    // a second proxy and channel, built from the id in the reply.
    ASSERT_EQ(static_cast<IOPCZERecipeMgt*>(unk)->AddRecipe(1, u"via group", &handle), S_OK);
    EXPECT_EQ(server.lastCall, "AddRecipe 1 via group");
    EXPECT_EQ(handle, 42u);
    unk->Release();

    int32_t bias = 30;
    float deadband = 2.5f;
    ASSERT_EQ(sampling->AddPolledGroup(u"g2", 0, 500, 4, &bias, &deadband, 0, 1, 2, &group,
                                       &revised, IID_IOPCZERecipeMgt, &unk),
              S_OK);
    EXPECT_EQ(server.timeBias, 30);
    EXPECT_EQ(server.deadband, 2.5f);
    unk->Release();
}

TEST_F(Loopback, WriteAndWriteRecipeItemsCarryTheirValues) {
    auto async = Proxy<IZEOPCAsyncIO>(IID_IZEOPCAsyncIO);
    DWORD handles[] = {9, 10};
    VARIANT values[2];
    VariantInit(&values[0]);
    VariantSetBstr(&values[0], "on");
    VariantInit(&values[1]);
    values[1].vt = VT_I4;
    values[1].lVal = -3;
    DWORD cancel = 0;
    HRESULT* errors = nullptr;
    ASSERT_EQ(async->Write(2, handles, values, 55, ZEOPC_WS_PROGRAM, &cancel, &errors), S_OK);
    EXPECT_EQ(server.source, 2);
    EXPECT_EQ(server.values, (std::vector<std::string>{"BSTR:on", "I4:-3"}));
    // The server adds 1000 to the transaction id: 55 gives 1055.
    EXPECT_EQ(cancel, 1055u);
    CoTaskMemFree(errors);

    auto recipes = Proxy<IOPCZERecipeMgt>(IID_IOPCZERecipeMgt);
    char16_t a[] = u"a";
    LPWSTR ids[] = {a, nullptr};
    // The same values are sent again, which also shows that the first call left the caller's input
    // intact.
    ASSERT_EQ(recipes->WriteRecipeItems(42, 2, ids, values, &errors), S_OK);
    EXPECT_EQ(server.ids, (std::vector<std::string>{"a", "<null>"}));
    EXPECT_EQ(server.values, (std::vector<std::string>{"BSTR:on", "I4:-3"}));
    CoTaskMemFree(errors);
    VariantClear(&values[0]);
}

TEST_F(Loopback, NullReferencePointersAreRefusedBeforeSending) {
    auto recipes = Proxy<IOPCZERecipeMgt>(IID_IOPCZERecipeMgt);
    auto async = Proxy<IZEOPCAsyncIO>(IID_IZEOPCAsyncIO);
    OPCITEMSTATE* values = nullptr;
    HRESULT* errors = nullptr;
    DWORD handle = 0;
    EXPECT_EQ(recipes->AddRecipe(0, nullptr, &handle), RPC_X_NULL_REF_POINTER);
    EXPECT_EQ(recipes->ReadRecipeItems(1, 2, nullptr, &values, &errors), RPC_X_NULL_REF_POINTER);
    // A count of 0 does not excuse the null pointers.
    EXPECT_EQ(recipes->ReadRecipeItems(1, 0, nullptr, nullptr, &errors), RPC_X_NULL_REF_POINTER);
    DWORD cancel = 0;
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(async->Write(1, &handle, &v, 1, static_cast<ZEOPCWRITESOURCE>(3), &cancel, &errors),
              RPC_X_ENUM_VALUE_OUT_OF_RANGE);
    // An interface pointer is a variant type this call does not carry, so it is refused in the
    // proxy too.
    v.vt = VT_UNKNOWN;
    EXPECT_EQ(async->Write(1, &handle, &v, 1, ZEOPC_WS_HMI, &cancel, &errors), DISP_E_BADVARTYPE);
    EXPECT_EQ(exports->sends, 0);
    EXPECT_EQ(server.calls, 0);
}

TEST_F(Loopback, ARepliedCountThatDisagreesFailsWithNullOuts) {
    auto recipes = Proxy<IOPCZERecipeMgt>(IID_IOPCZERecipeMgt);
    NdrWriter forged;
    forged.I32(S_OK);
    forged.Pointer(true);
    // The forged reply claims success and a present array, so the count is the only thing wrong
    // with it.
    forged.U32(5); // conformance 5 for dwCount 1
    exports->forgedReply = forged.Bytes();
    exports->forge = true;
    char16_t a[] = u"a";
    LPWSTR ids[] = {a};
    VARIANT v;
    VariantInit(&v);
    // Starts non-null so the test can see the failed call reset it.
    HRESULT* errors = reinterpret_cast<HRESULT*>(1);
    EXPECT_EQ(recipes->WriteRecipeItems(42, 1, ids, &v, &errors), RPC_X_BAD_STUB_DATA);
    EXPECT_EQ(errors, nullptr);
}

TEST_F(Loopback, QueryInterfaceAsksTheServerAndBuildsAProxy) {
    auto recipes = Proxy<IOPCZERecipeMgt>(IID_IOPCZERecipeMgt);
    ComPtr<IZEOPCAsyncIO> async;
    ASSERT_EQ(recipes.As(IID_IZEOPCAsyncIO, async), S_OK);
    // The new interface took one round trip; the IUnknown request below must leave this count
    // unchanged.
    EXPECT_EQ(exports->sends, 1);
    ComPtr<IUnknown> same;
    ASSERT_EQ(recipes.As(IID_IUnknown, same), S_OK); // answered locally
    EXPECT_EQ(exports->sends, 1);
    ComPtr<IUnknown> none;
    const IID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(recipes.As(other, none), E_NOINTERFACE);
}

} // namespace
