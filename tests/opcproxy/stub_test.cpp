/*
 * Sends hand-built NDR request bodies to the server-side stubs and checks both what reaches a
 * recording server object and what the reply carries. A test writes its request with NdrWriter in
 * the order the stub reads it and hands it to StubFixture::Call, which creates a stub over the
 * recording server, invokes one method and copies the reply out for NdrReader to take apart. The
 * fixture's TearDown then checks that no string, task memory block, server reference or library
 * use is left over. The parameterized cases at the end send requests that must fail with a given
 * code, without a call on the server and with an empty reply.
 */
#include <gtest/gtest.h>

#include <functional>

#include "opcproxy/marshal.h"
#include "opcproxy/proxyfile.h"
#include "platform/com/ndr.h"
#include "platform/com/psregistry.h"
#include "platform/com/testing.h"
#include "tests/case_names.h"
#include "tests/opcproxy/recording_server.h"

using namespace com;
using namespace opcze;
using opcze::testing::RecordingServer;

namespace {

// Stands for the server side of a connection: records the exports it is asked for.
class ExportingChannel final : public IRpcChannelBuffer {
public:
    HRESULT QueryInterface(const IID&, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are constants because the channel is a member of the fixture and lives as long as
    // it, whatever references are taken.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    // A stub answering a request has no reason to send one or to unmarshal an object here, so both
    // give an error that would show up in Invoke's result.
    HRESULT SendReceive(uint32_t, const std::vector<uint8_t>&, std::vector<uint8_t>&) override {
        return E_UNEXPECTED;
    }
    HRESULT UnmarshalInterface(uint64_t, const IID&, void**) override { return E_UNEXPECTED; }
    // Notes whether there was an object and under which IID, and takes no reference on it. The
    // fixed id 77 is what AddPolledGroupWithAndWithoutTheOptionalValues looks for in the reply.
    HRESULT MarshalInterface(IUnknown* object, const IID& iid, uint64_t* objectId) override {
        exported = object != nullptr;
        exportedIid = iid;
        *objectId = 77;
        return S_OK;
    }
    bool exported = false;
    IID exportedIid{};
};

struct StubFixture : ::testing::Test {
    // Runs when Call has returned and its stub is released, so a nonzero count means that
    // something was kept. The BSTR count takes in the strings of the test itself, which is why
    // tests clear their variants before they end.
    void TearDown() override {
        EXPECT_EQ(com::testing::LiveBstrs(), 0);
        EXPECT_EQ(com::testing::LiveTaskMemBlocks(), 0);
        EXPECT_EQ(server.refs, 0u);
        EXPECT_EQ(OpczeLibraryUse().Value(), 0);
    }

    // Runs a request through the stub of `iid`; gives Invoke's result.
    HRESULT Call(const IID& iid, uint32_t method, const std::vector<uint8_t>& body,
                 std::vector<uint8_t>& reply) {
        // The stub lives only for this call: leaving the function releases it, and with it the
        // library use that TearDown expects to be back at 0.
        ComPtr<IRpcStubBuffer> stub;
        // The same base pointer of the server is passed whichever `iid` is asked for.
        HRESULT hr =
            OpczeFactory().CreateStub(iid, static_cast<IOPCZERecipeMgt*>(&server), stub.Put());
        if (FAILED(hr))
            return hr;
        // Exactly one stub is alive at this point, and it counts as one use of the library.
        EXPECT_EQ(OpczeLibraryUse().Value(), 1);
        RpcMessage message;
        // Numbers count the slots of the interface from 0, of which 0 to 2 are IUnknown's, so the
        // first method of an interface's own is 3.
        message.method = method;
        // The message points into the caller's vector, which must stay alive until Invoke returns.
        // A temporary given as `body` does, since it lasts to the end of the caller's full
        // expression.
        message.body = body.data();
        message.size = body.size();
        hr = stub->Invoke(message, &channel);
        // Copied on failure too, so that the forged requests can check that nothing was put in the
        // reply.
        reply = message.reply;
        return hr;
    }

    RecordingServer server;
    ExportingChannel channel;
};

// Writes an array of optional strings as NDR lays it out: the size, then the pointers of all
// elements, then the strings of the non-null ones. {u"a.b", nullptr, u"c"} gives 3, then true,
// false, true, then "a.b" and "c"; the reader knows from the pointers which strings follow.
void ItemIds(NdrWriter& w, const std::vector<const char16_t*>& ids) {
    w.U32(static_cast<uint32_t>(ids.size()));
    for (const char16_t* id : ids)
        w.Pointer(id != nullptr);
    for (const char16_t* id : ids)
        if (id)
            w.WideString(id);
}

TEST_F(StubFixture, ReadRecipeItemsPassesNullIdsAndSendsStatesAndErrors) {
    NdrWriter w;
    w.U32(42);
    // The count goes as a parameter of its own, and ItemIds writes the size of the array again.
    // The two must agree, as the case ConformanceDisagreesWithCount shows.
    w.U32(3);
    ItemIds(w, {u"a.b", nullptr, u"c"});
    std::vector<uint8_t> reply;
    ASSERT_EQ(Call(IID_IOPCZERecipeMgt, 5, w.Bytes(), reply), S_OK);
    EXPECT_EQ(server.ids, (std::vector<std::string>{"a.b", "<null>", "c"}));

    NdrReader r(reply.data(), reply.size());
    // The method's own result leads the reply, apart from the S_OK of Invoke. S_FALSE goes with
    // the one item that fails below.
    EXPECT_EQ(r.I32(), S_FALSE);
    ASSERT_TRUE(r.Pointer());
    EXPECT_EQ(r.U32(), 3u);
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.U32(), 100u + i);
        // These four fields are read only to reach the variant behind them; leaving one out would
        // shift every later read.
        r.U32();
        r.U32();
        r.U16();
        r.U16();
        VARIANT v;
        // The variant must be empty before it is read into, and it is cleared in each turn because
        // the second one holds a BSTR.
        VariantInit(&v);
        r.Variant(&v);
        seen.push_back(opcze::testing::VariantText(v));
        VariantClear(&v);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"I4:0", "BSTR:value 1", "R8:1.500000"}));
    // The second array holds one error code for each item, in the order of the ids: only the null
    // id in the middle was refused.
    ASSERT_TRUE(r.Pointer());
    EXPECT_EQ(r.U32(), 3u);
    EXPECT_EQ(r.I32(), S_OK);
    EXPECT_EQ(r.I32(), E_INVALIDARG);
    EXPECT_EQ(r.I32(), S_OK);
    // Together these say that no read ran past the reply and that no byte was left unread.
    EXPECT_TRUE(r.Ok() && r.AtEnd());
}

// Builds the request for method 3 of IOPCZESamplingMgt. Each optional value follows its own
// pointer directly, unlike the strings of ItemIds, which wait until the whole array of pointers is
// written: with values the middle part is true, -60, true, 0.5, without them it is false, false.
NdrWriter PolledGroupRequest(bool withValues, const IID& riid) {
    NdrWriter w;
    w.WideString(u"group");
    w.I32(1);
    w.U32(50);
    w.U32(9);
    w.Pointer(withValues);
    if (withValues)
        w.I32(-60);
    w.Pointer(withValues);
    if (withValues)
        w.F32(0.5f);
    w.U32(0x409);
    w.I32(1);
    w.I32(3);
    w.Guid(riid);
    return w;
}

TEST_F(StubFixture, AddPolledGroupWithAndWithoutTheOptionalValues) {
    for (bool withValues : {false, true}) {
        NdrWriter w = PolledGroupRequest(withValues, IID_IOPCZERecipeMgt);
        std::vector<uint8_t> reply;
        ASSERT_EQ(Call(IID_IOPCZESamplingMgt, 3, w.Bytes(), reply), S_OK);
        // The recorded text has the fields in request order without the two optional ones, which
        // are checked on their own; 0x409 appears as 1033.
        EXPECT_EQ(server.lastCall, "AddPolledGroup group 1 50 9 1033 1 3");
        EXPECT_EQ(server.timeBias, withValues ? std::optional<int32_t>(-60) : std::nullopt);
        EXPECT_EQ(server.deadband, withValues ? std::optional<float>(0.5f) : std::nullopt);
        EXPECT_TRUE(channel.exported);
        EXPECT_EQ(channel.exportedIid, IID_IOPCZERecipeMgt);
        NdrReader r(reply.data(), reply.size());
        EXPECT_EQ(r.I32(), S_OK);
        EXPECT_EQ(r.U32(), 7u);
        EXPECT_EQ(r.U32(), 100u);
        uint64_t objectId = 0;
        IID iid{};
        // An interface pointer travels as the id the channel gave for it together with its IID.
        r.Interface(objectId, iid);
        EXPECT_EQ(objectId, 77u);
        EXPECT_EQ(iid, IID_IOPCZERecipeMgt);
        EXPECT_TRUE(r.Ok() && r.AtEnd());
    }
}

// The count goes once and the conformance with each of the two arrays, so a caller can make them
// disagree: WriteRequest(5, 1, 1) announces five items but carries one. Element i has the number
// 500 + i and the VT_I4 value i.
NdrWriter WriteRequest(uint32_t count, uint32_t conformance, uint16_t source) {
    NdrWriter w;
    w.U32(count);
    w.U32(conformance);
    for (uint32_t i = 0; i < conformance; ++i)
        w.U32(500 + i);
    w.U32(conformance);
    for (uint32_t i = 0; i < conformance; ++i) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = static_cast<int32_t>(i);
        w.Variant(v);
    }
    w.U32(1234);
    w.U16(source);
    return w;
}

TEST_F(StubFixture, WriteCarriesTheSourceAndValues) {
    std::vector<uint8_t> reply;
    ASSERT_EQ(Call(IID_IZEOPCAsyncIO, 3, WriteRequest(2, 2, ZEOPC_WS_PROGRAM).Bytes(), reply),
              S_OK);
    EXPECT_EQ(server.source, 2);
    EXPECT_EQ(server.ids, (std::vector<std::string>{"500", "501"}));
    EXPECT_EQ(server.values, (std::vector<std::string>{"I4:0", "I4:1"}));
    NdrReader r(reply.data(), reply.size());
    EXPECT_EQ(r.I32(), S_OK);
    // The request carried 1234, so a stub that only echoed it would fail here.
    EXPECT_EQ(r.U32(), 2234u);
}

TEST_F(StubFixture, WriteRecipeItemsCarriesItsVariants) {
    NdrWriter w;
    w.U32(42);
    w.U32(2);
    ItemIds(w, {u"x", u"y"});
    w.U32(2);
    VARIANT a, b;
    VariantInit(&a);
    VariantSetBstr(&a, "hello");
    VariantInit(&b);
    b.vt = VT_BOOL;
    b.boolVal = VARIANT_TRUE;
    w.Variant(a);
    w.Variant(b);
    // The writer has its bytes by now, so the test's string can go. The other variant holds a
    // boolean and owns nothing.
    VariantClear(&a);
    std::vector<uint8_t> reply;
    ASSERT_EQ(Call(IID_IOPCZERecipeMgt, 6, w.Bytes(), reply), S_OK);
    // VARIANT_TRUE is -1, not 1, hence the text of the second value.
    EXPECT_EQ(server.values, (std::vector<std::string>{"BSTR:hello", "BOOL:-1"}));
}

// One request that must fail. The body is a function, so its bytes are built when the test runs
// and not while the cases are registered. The name becomes part of the test's name, so it must be
// unique and made of letters, digits and underscores.
struct Forged {
    const char* name;
    IID iid;
    uint32_t method;
    std::function<std::vector<uint8_t>()> body;
    HRESULT expected;
};

void PrintTo(const Forged& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "iid", c.iid, "method", c.method, "body", c.body,
                        "expected", c.expected);
}

// Deriving from StubFixture applies its TearDown to these requests too: a stub that gives up
// midway must still free what it had already read.
class ForgedRequests : public StubFixture, public ::testing::WithParamInterface<Forged> {};

TEST_P(ForgedRequests, FailWithTheirCodeWithoutReachingTheObject) {
    std::vector<uint8_t> reply;
    EXPECT_EQ(Call(GetParam().iid, GetParam().method, GetParam().body(), reply),
              GetParam().expected);
    EXPECT_EQ(server.calls, 0);
    EXPECT_TRUE(reply.empty());
}

// Writes one pointer and one string whatever the two numbers say, so with 0xFFFFFFFF the body ends
// long before the announced items do.
std::vector<uint8_t> ReadItems(uint32_t count, uint32_t conformance) {
    NdrWriter w;
    w.U32(42);
    w.U32(count);
    w.U32(conformance);
    w.Pointer(true);
    w.WideString(u"a");
    return w.Bytes();
}

// The last two cases lie on either side of the stub's range of methods: 4 is past the last one of
// IZEOPCAsyncIO, and 2 is still a slot of IUnknown.
INSTANTIATE_TEST_SUITE_P(
    Cases, ForgedRequests,
    ::testing::Values(Forged{"ConformanceDisagreesWithCount", IID_IOPCZERecipeMgt, 5,
                             [] { return ReadItems(1, 2); }, RPC_X_BAD_STUB_DATA},
                      Forged{"HugeCountShortBody", IID_IOPCZERecipeMgt, 5,
                             [] { return ReadItems(0xFFFFFFFF, 0xFFFFFFFF); }, RPC_S_INVALID_BOUND},
                      Forged{"StringWithoutTerminator", IID_IOPCZERecipeMgt, 3,
                             [] {
                                 NdrWriter w;
                                 w.I32(0);
                                 // A string by hand: maximum count 1, offset 0, actual count 1,
                                 // then its characters. The count includes the terminator, so the
                                 // single character would have to be zero, and 'A' is not.
                                 w.U32(1);
                                 w.U32(0);
                                 w.U32(1);
                                 w.U16(u'A');
                                 return w.Bytes();
                             },
                             RPC_X_BAD_STUB_DATA},
                      Forged{"EnumOutOfRange", IID_IZEOPCAsyncIO, 3,
                             [] { return WriteRequest(1, 1, 3).Bytes(); },
                             RPC_X_ENUM_VALUE_OUT_OF_RANGE},
                      Forged{"WriteConformanceDisagrees", IID_IZEOPCAsyncIO, 3,
                             [] { return WriteRequest(5, 1, 1).Bytes(); }, RPC_X_BAD_STUB_DATA},
                      Forged{"UnknownVariantType", IID_IOPCZERecipeMgt, 6,
                             [] {
                                 NdrWriter w;
                                 w.U32(42);
                                 w.U32(1);
                                 w.U32(1);
                                 // The id is null, so no string follows and the variant array
                                 // comes next. The variant is written field by field: its type,
                                 // three 16-bit words and a 64-bit value.
                                 w.Pointer(false);
                                 w.U32(1);
                                 w.U16(VT_UNKNOWN);
                                 w.U16(0);
                                 w.U16(0);
                                 w.U16(0);
                                 w.U64(0);
                                 return w.Bytes();
                             },
                             RPC_X_BAD_STUB_DATA},
                      Forged{"TrailingBytes", IID_IOPCZERecipeMgt, 4,
                             [] {
                                 // The first four bytes are a little-endian 1; the 9 is left over
                                 // once the argument is read.
                                 return std::vector<uint8_t>{1, 0, 0, 0, 9};
                             },
                             RPC_X_BAD_STUB_DATA},
                      Forged{"ShortBody", IID_IOPCZERecipeMgt, 4,
                             [] {
                                 // The body ends in the middle of the first four-byte value.
                                 return std::vector<uint8_t>{1, 0};
                             },
                             RPC_X_BAD_STUB_DATA},
                      // The group would stay on the server: its interface
                      // pointer cannot travel back.
                      Forged{"GroupOfAnInterfaceNotMarshalled", IID_IOPCZESamplingMgt, 3,
                             [] { return PolledGroupRequest(false, IID_IUnknown).Bytes(); },
                             REGDB_E_IIDNOTREG},
                      Forged{"MethodBeyondTheInterface", IID_IZEOPCAsyncIO, 4,
                             [] { return std::vector<uint8_t>{}; }, RPC_S_PROCNUM_OUT_OF_RANGE},
                      Forged{"IUnknownSlotsAreNotStubMethods", IID_IOPCZERecipeMgt, 2,
                             [] { return std::vector<uint8_t>{}; }, RPC_S_PROCNUM_OUT_OF_RANGE}),
    [](const ::testing::TestParamInfo<Forged>& info) { return info.param.name; });

} // namespace
