/*
 * Checks the binary layout that COM callers depend on, the reference counting of ComPtr, and the
 * text form and order of GUIDs. Slotted implements an interface with placeholder slots, and its
 * functions are called through raw vtable entries to prove their positions. The same class then
 * serves as the counted object for the smart pointer test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/com/com.h"

using namespace com;

namespace {

// An interface with unnamed slots between its named ones.
struct ISlotted : IUnknown {
    virtual int32_t First() = 0; // slot 3
    // Each placeholder takes up one vtable entry and returns E_NOTIMPL when called. Removing one
    // would move Sixth down from slot 6 and break callers that use slot numbers.
    COM_PLACEHOLDER_SLOT(4)
    COM_PLACEHOLDER_SLOT(5)
    virtual int32_t Sixth(int32_t x) = 0; // slot 6

protected:
    // Not virtual, because a virtual destructor would add vtable entries of its own. Being
    // protected, it stops deletion through the interface pointer.
    ~ISlotted() = default;
};

class Slotted final : public ISlotted {
public:
    HRESULT QueryInterface(const IID& iid, void** out) override {
        *out = iid == IID_IUnknown ? this : nullptr;
        if (!*out)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return refs.Increment(); }
    uint32_t Release() override { return refs.Decrement(); }
    int32_t First() override { return 3; }
    int32_t Sixth(int32_t x) override { return 600 + x; }
    RefCount refs;
};

using SlotFn = void*;
// Reads the vtable address from the first pointer-sized field of the object, where the platform's
// C++ ABI puts it.
void** VTable(void* object) {
    return *reinterpret_cast<void***>(object);
}

} // namespace

TEST(ComSlots, RawVtableEntryNIsTheNthDeclaredFunction) {
    Slotted object;
    void** vt = VTable(static_cast<ISlotted*>(&object));
    // The raw entries are called as plain functions with the object as first argument, which
    // matches how the ABI passes this.
    auto addRef = reinterpret_cast<uint32_t (*)(ISlotted*)>(vt[1]);
    auto release = reinterpret_cast<uint32_t (*)(ISlotted*)>(vt[2]);
    auto first = reinterpret_cast<int32_t (*)(ISlotted*)>(vt[3]);
    auto placeholder = reinterpret_cast<HRESULT (*)(ISlotted*)>(vt[4]);
    auto sixth = reinterpret_cast<int32_t (*)(ISlotted*, int32_t)>(vt[6]);
    auto query = reinterpret_cast<HRESULT (*)(ISlotted*, const IID&, void**)>(vt[0]);
    EXPECT_EQ(addRef(&object), 2u);
    EXPECT_EQ(release(&object), 1u);
    EXPECT_EQ(first(&object), 3);
    EXPECT_EQ(placeholder(&object), E_NOTIMPL);
    EXPECT_EQ(sixth(&object, 7), 607);
    void* out = nullptr;
    EXPECT_EQ(query(&object, IID_IUnknown, &out), S_OK);
    EXPECT_EQ(out, static_cast<void*>(&object));
    // Gives back the reference that the raw query call took.
    object.Release();
}

TEST(ComPtrTest, CountsReferences) {
    Slotted object;
    {
        ComPtr<ISlotted> a(&object);
        EXPECT_EQ(object.refs.Value(), 2u);
        ComPtr<ISlotted> b = a;
        EXPECT_EQ(object.refs.Value(), 3u);
        // A move hands over b's reference, so the count stays at 3. As takes a new one and makes
        // it 4.
        ComPtr<ISlotted> c = std::move(b);
        EXPECT_EQ(object.refs.Value(), 3u);
        ComPtr<IUnknown> unk;
        EXPECT_EQ(a.As(IID_IUnknown, unk), S_OK);
        EXPECT_EQ(object.refs.Value(), 4u);
    }
    EXPECT_EQ(object.refs.Value(), 1u);
}

TEST(Guid, TextRoundTrip) {
    GUID g;
    // The text mixes lower and upper case digits; GuidToString writes upper case.
    ASSERT_TRUE(ParseGuid("{0826ffc4-FF34-11D3-B34B-009027434FFA}", g));
    EXPECT_EQ(g.Data1, 0x0826FFC4u);
    EXPECT_EQ(g.Data2, 0xFF34);
    EXPECT_EQ(g.Data3, 0x11D3);
    EXPECT_EQ(g.Data4[0], 0xB3);
    EXPECT_EQ(g.Data4[7], 0xFA);
    EXPECT_EQ(GuidToString(g), "{0826FFC4-FF34-11D3-B34B-009027434FFA}");
    GUID again;
    ASSERT_TRUE(ParseGuid(GuidToString(g), again));
    EXPECT_EQ(g, again);
}

TEST(Guid, MalformedTextIsRefused) {
    GUID g{};
    // The texts are an empty one, one without braces, one with a digit too few, one with a digit
    // too many, one with a wrong separator and one with a letter that is not hexadecimal.
    for (const char* text :
         {"", "0826FFC4-FF34-11D3-B34B-009027434FFA", "{0826FFC4-FF34-11D3-B34B-009027434FF}",
          "{0826FFC4-FF34-11D3-B34B-009027434FFAA}", "{0826FFC4_FF34-11D3-B34B-009027434FFA}",
          "{0826FFCG-FF34-11D3-B34B-009027434FFA}"})
        EXPECT_FALSE(ParseGuid(text, g)) << text;
}

TEST(Guid, OrderIsTheMemoryOrderNotTheTextOrder) {
    // As text, A < B (0x01000002 < 0x02000001); in memory Data1 lies low byte
    // first, so A's first byte 0x02 is greater than B's 0x01.
    GUID a, b;
    ASSERT_TRUE(ParseGuid("{01000002-0000-0000-0000-000000000000}", a));
    ASSERT_TRUE(ParseGuid("{02000001-0000-0000-0000-000000000000}", b));
    EXPECT_LT(GuidToString(a), GuidToString(b));
    EXPECT_TRUE(b < a);
    EXPECT_FALSE(a < b);

    // The three proxy interfaces sort IZEOPCAsyncIO, IOPCZESamplingMgt, IOPCZERecipeMgt.
    std::vector<GUID> ids(3);
    // The first bytes in memory are 0x68, 0x48 and 0x0E, so sorting reverses the order in which
    // the texts are listed.
    ASSERT_TRUE(ParseGuid("{2953CE68-7D43-45DC-AE4E-14AC83DD38B6}", ids[0]));
    ASSERT_TRUE(ParseGuid("{9406AF48-45E3-47F5-8911-163FEA9CC788}", ids[1]));
    ASSERT_TRUE(ParseGuid("{B295720E-CE72-4DD0-A959-1B8EE815BE97}", ids[2]));
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(GuidToString(ids[0]), "{B295720E-CE72-4DD0-A959-1B8EE815BE97}");
    EXPECT_EQ(GuidToString(ids[1]), "{9406AF48-45E3-47F5-8911-163FEA9CC788}");
    EXPECT_EQ(GuidToString(ids[2]), "{2953CE68-7D43-45DC-AE4E-14AC83DD38B6}");
}
