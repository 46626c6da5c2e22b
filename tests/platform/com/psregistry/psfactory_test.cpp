/*
 * Covers the way from an interface identifier to its proxy/stub factory: lookup in a sorted entry
 * table, the standard factory and its use count, and registration with the later lookup. The
 * lookup goes from interface to class, from class to library path and from there to the library's
 * entry point, and the registration tests break one step at a time to see its own error code. The
 * tables at the top are shared by the tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "platform/base/registry.h"
#include "platform/base/testing.h"
#include "platform/com/psfactory.h"
#include "platform/com/psregistry.h"
#include "platform/com/regstore.h"

using namespace com;

namespace {

constexpr IID kFirst = {0x00000010, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
constexpr IID kSecond = {0x00000020, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
constexpr IID kThird = {0x01000000, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}}; // low byte 0
constexpr IID kFourth = {0x00000030, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
constexpr CLSID kClass = {0xC1A55000, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};

// kThird's first byte in memory is 0x00, so it sorts first.
const ProxyFileEntry kEntries[] = {
    {"Third", &kThird, 4, nullptr, nullptr},
    {"First", &kFirst, 5, nullptr, nullptr},
    {"Second", &kSecond, 6, nullptr, nullptr},
    {"Fourth", &kFourth, 7, nullptr, nullptr},
};
// LookupSortedIid relies on kEntries being in memory order of the identifiers. The first bytes are
// 0x00, 0x10, 0x20 and 0x30; a new entry has to go in at its place.
bool Lookup(const IID& iid, int* index) {
    return LookupSortedIid(kEntries, std::size(kEntries), iid, index);
}
const ProxyFileInfo kFile = {kEntries, std::size(kEntries), Lookup};
// The list of files ends with a null pointer, not a count.
const ProxyFileInfo* const kFiles[] = {&kFile, nullptr};

TEST(ProxyFileLookup, FindsEachEntryAndNothingElse) {
    for (int i = 0; i < static_cast<int>(std::size(kEntries)); ++i) {
        int index = -1;
        EXPECT_TRUE(Lookup(*kEntries[i].iid, &index)) << kEntries[i].name;
        EXPECT_EQ(index, i);
    }
    // The missing identifiers lie before the first entry, between First (0x10) and Second (0x20),
    // and after the last. An empty table must find nothing either.
    const IID between = {0x00000015, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    const IID after = {
        0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    for (const IID& missing : {IID_IUnknown, between, after}) {
        int index = -1;
        EXPECT_FALSE(Lookup(missing, &index));
        EXPECT_FALSE(LookupSortedIid(kEntries, 0, missing, &index));
    }
}

TEST(StandardFactory, ClassObjectAndUseCount) {
    ProxyLibraryUse use;
    StandardPSFactory factory(kFiles, use);
    EXPECT_EQ(ProxyDllCanUnloadNow(use), S_OK);

    // Starts as a non-null value, so the null check below proves that the failing call wrote to
    // out.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(ProxyDllGetClassObject(kFirst, IID_IPSFactoryBuffer, &out, kClass, factory),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
    out = reinterpret_cast<void*>(1);
    EXPECT_EQ(ProxyDllGetClassObject(kClass, kFirst, &out, kClass, factory), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);

    IPSFactoryBuffer* buffer = nullptr;
    ASSERT_EQ(ProxyDllGetClassObject(kClass, IID_IPSFactoryBuffer,
                                     reinterpret_cast<void**>(&buffer), kClass, factory),
              S_OK);
    // The class object is the factory itself, not a copy. The reference handed out keeps the
    // library in use until the Release at the end.
    EXPECT_EQ(buffer, &factory);
    EXPECT_EQ(ProxyDllCanUnloadNow(use), S_FALSE);

    // Interfaces the files do not hold, and entries without a proxy or stub.
    IRpcProxyBuffer* proxy = nullptr;
    void* ppv = nullptr;
    EXPECT_EQ(buffer->CreateProxy(nullptr, IID_IUnknown, &proxy, &ppv), E_NOINTERFACE);
    EXPECT_EQ(buffer->CreateProxy(nullptr, kFirst, &proxy, &ppv), E_NOTIMPL);
    // The factory merely stands in as a non-null outer object. Aggregation is refused ahead of the
    // missing proxy, which gave E_NOTIMPL one line earlier.
    EXPECT_EQ(buffer->CreateProxy(buffer, kFirst, &proxy, &ppv), CLASS_E_NOAGGREGATION);
    IRpcStubBuffer* stub = nullptr;
    EXPECT_EQ(buffer->CreateStub(kSecond, buffer, &stub), E_NOTIMPL);
    EXPECT_EQ(proxy, nullptr);
    EXPECT_EQ(stub, nullptr);

    buffer->Release();
    EXPECT_EQ(ProxyDllCanUnloadNow(use), S_OK);
}

class ProxyRegistrationTest : public ::testing::Test {
protected:
    // Gives each test a registry in its own temporary folder. TearDown runs before dir_ is
    // destroyed, so the registry no longer points there when the folder goes.
    void SetUp() override { plat::SetRegistryFolder(dir_.Path()); }
    void TearDown() override { plat::SetRegistryFolder(""); }
    plat::testing::TempDir dir_;
};

TEST_F(ProxyRegistrationTest, LookUpFailsWithTheStepThatIsMissing) {
    IPSFactoryBuffer* factory = reinterpret_cast<IPSFactoryBuffer*>(1);
    EXPECT_EQ(GetPSFactory(kFirst, &factory), REGDB_E_IIDNOTREG);
    EXPECT_EQ(factory, nullptr);

    // The interface names the class but the class is gone.
    ASSERT_EQ(ProxyDllRegister("/nowhere/libmissing.so", kFiles, kClass), S_OK);
    CLSID clsid;
    // kFourth is the last entry of the file, so finding it shows that registration went past the
    // first one.
    ASSERT_EQ(GetPSClsid(kFourth, clsid), S_OK);
    EXPECT_EQ(clsid, kClass);
    // Registration accepted a path with no file behind it; the missing library is noticed when the
    // factory is loaded.
    EXPECT_EQ(GetPSFactory(kFirst, &factory), CO_E_DLLNOTFOUND);

    // Removes the class's server section and leaves the interface entries, so the lookup now gets
    // past the interface and stops at the class.
    ASSERT_TRUE(EditRegistry([](plat::ProfileFile& store) {
        store.RemoveSection((ClassKey(kClass) + "\\InProcServer32").c_str());
        return true;
    }));
    EXPECT_EQ(GetPSFactory(kFirst, &factory), REGDB_E_CLASSNOTREG);

    // A library without the entry point.
    ASSERT_EQ(ProxyDllRegister(QXBASE_LIBRARY_PATH, kFiles, kClass), S_OK);
    // This library does exist and loads, so the error differs from the one for a missing file.
    EXPECT_EQ(GetPSFactory(kFirst, &factory), CO_E_ERRORINDLL);
    EXPECT_EQ(factory, nullptr);
}

TEST_F(ProxyRegistrationTest, OnlyAbsolutePathsAreRegisteredOrUsed) {
    EXPECT_EQ(ProxyDllRegister("libmissing.so", kFiles, kClass), E_UNEXPECTED);
    EXPECT_EQ(ProxyDllRegister("", kFiles, kClass), E_UNEXPECTED);
    // Writes the relative path straight into the store, since ProxyDllRegister would refuse it.
    // That way the reading side is tested by itself, and it treats the class as not registered.
    ASSERT_TRUE(EditRegistry([](plat::ProfileFile& store) {
        store.Set((ClassKey(kClass) + "\\InProcServer32").c_str(), kRegDefaultValue,
                  RegTextForm("relative/lib.so").c_str());
        return true;
    }));
    std::string path;
    EXPECT_EQ(GetInprocServerPath(kClass, path), REGDB_E_CLASSNOTREG);
}

} // namespace
