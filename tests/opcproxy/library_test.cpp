/*
 * Tests the built proxy library from outside, through its exported entry points and its file on
 * disk. The fixture loads the library, resolves five functions by name and points the registry at
 * a temporary folder, so registration tests write to a store of their own. Some tests then inspect
 * the export table and the embedded type library text, while others follow class objects, the
 * unload answer and registration. DllCanUnloadNow serves as the leak check: it must answer S_FALSE
 * while a factory is held and S_OK once the last one is released.
 */
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <set>
#include <string>
#include <vector>

#include "opcproxy/opcze.h"
#include "platform/base/dynlib.h"
#include "platform/base/registry.h"
#include "platform/base/testing.h"
#include "platform/com/psfactory.h"
#include "platform/com/psregistry.h"
#include "platform/com/regstore.h"
#include "tests/opcproxy/elf_exports.h"

using namespace com;

namespace {

using CanUnloadFn = HRESULT (*)();
using GetClassObjectFn = HRESULT (*)(const CLSID&, const IID&, void**);
using RegisterFn = HRESULT (*)();
using GetInfoFn = void (*)(const ProxyFileInfo* const**, const CLSID**);

// Falls back to the path as given when realpath fails. The buffer is copied into the returned
// string before it goes out of scope.
std::string RealPath(const char* path) {
    char buffer[PATH_MAX];
    return realpath(path, buffer) ? buffer : path;
}

class ProxyLibraryTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can call the function
    // pointers without checking them again.
    void SetUp() override {
        ASSERT_TRUE(library_.Load(OPCZE_PROXY_PATH)) << library_.Error();
        canUnload_ = library_.Function<CanUnloadFn>("DllCanUnloadNow");
        getClassObject_ = library_.Function<GetClassObjectFn>("DllGetClassObject");
        register_ = library_.Function<RegisterFn>("DllRegisterServer");
        unregister_ = library_.Function<RegisterFn>("DllUnregisterServer");
        getInfo_ = library_.Function<GetInfoFn>("GetProxyDllInfo");
        ASSERT_TRUE(canUnload_ && getClassObject_ && register_ && unregister_ && getInfo_);
        plat::SetRegistryFolder(dir_.Path());
    }
    void TearDown() override { plat::SetRegistryFolder(""); }

    // Every section and value of the store, one "[section] name=value" a line.
    static std::string StoreListing() {
        plat::ProfileFile store;
        EXPECT_TRUE(ReadRegistry(store));
        // The set sorts the lines, so two listings compare equal whatever order the store returns
        // its sections and keys in.
        std::set<std::string> lines;
        for (const std::string& section : store.Sections())
            for (const std::string& key : store.Keys(section.c_str())) {
                std::string value;
                store.Find(section.c_str(), key.c_str(), value);
                lines.insert("[" + section + "] " + key + "=" + value);
            }
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }

    plat::testing::TempDir dir_;
    plat::DynamicLibrary library_;
    CanUnloadFn canUnload_ = nullptr;
    GetClassObjectFn getClassObject_ = nullptr;
    RegisterFn register_ = nullptr;
    RegisterFn unregister_ = nullptr;
    GetInfoFn getInfo_ = nullptr;
};

TEST_F(ProxyLibraryTest, ExportsExactlyTheFiveEntryPoints) {
    std::set<std::string> names;
    ASSERT_TRUE(ReadElfExports(OPCZE_PROXY_PATH, names));
    EXPECT_EQ(names,
              (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                     "DllUnregisterServer", "GetProxyDllInfo"}));
}

// The type library travels in the shipped library as its resource, a note
// mapped with it: read from the loaded library, not from the sources.
TEST_F(ProxyLibraryTest, CarriesItsTypeLibraryResource) {
    std::string text;
    // Any address inside the library would do to pick it out among the loaded objects; an exported
    // function is one at hand.
    ASSERT_TRUE(ReadLoadedNote(reinterpret_cast<const void*>(getClassObject_), "TYPELIB", 1, text));
    std::vector<std::string> items; // the library and its type infos, in index order
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "every line ends";
        // Lines that start with a space are members, parameters or fields of the item above them,
        // so only unindented lines are collected.
        if (text[start] != ' ')
            items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(items, (std::vector<std::string>{
                         "library OPCZE {6920D966-8802-4556-949D-E49FEF164B66} 1.0 locale 0x0409 "
                         "target \"32-bit Windows\" help \"OPCZE 1.0 Type Library\" imports stdole2",
                         "interface IOPCZERecipeMgt {2953CE68-7D43-45DC-AE4E-14AC83DD38B6} help "
                         "\"IOPCZERecipeMgt Interface\"",
                         "record tagOPCITEMSTATE size 32 align 8",
                         "record _FILETIME size 8 align 4",
                         "interface IOPCZESamplingMgt {9406AF48-45E3-47F5-8911-163FEA9CC788} help "
                         "\"IOPCZESamplingMgt Interface\"",
                         "interface IZEOPCAsyncIO {B295720E-CE72-4DD0-A959-1B8EE815BE97}",
                         "enum tagZEOPCWRITESOURCE size 4 align 4",
                     }));
    // Each string must occur as one unbroken run, which also checks the order of its lines. The
    // second one ends with the next interface's header, so ppUnk must be the last parameter before
    // IZEOPCAsyncIO.
    for (const char* line : {
             "  method ReadRecipeItems\n    param hRecipe DWORD [in]\n    param dwCount DWORD [in]\n"
             "    param phItemIDs LPWSTR* [in, size_is(dwCount), string]\n"
             "    param ppItemValues tagOPCITEMSTATE** [out, size_is(,dwCount)]\n"
             "    param ppErrors HRESULT** [out, size_is(,dwCount)]\n",
             "    param ppUnk IUnknown** [out, iid_is(riid)]\ninterface IZEOPCAsyncIO",
             "  field vDataValue VARIANT 16\n",
             "  constant ZEOPC_WS_PROGRAM 2\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(ProxyLibraryTest, ClassObjectOnlyForTheProxyStubClass) {
    // The last entry differs from the proxy's class id only in its final byte, 0x97 instead of
    // 0x96, so a comparison that stops early would be caught.
    const CLSID others[] = {
        IID_IUnknown,
        opcze::IID_IOPCZERecipeMgt,
        opcze::LIBID_OPCZE,
        {0xDA6D6EB1, 0x3809, 0x4C36, {0x95, 0x24, 0xD6, 0xEC, 0x5D, 0x29, 0x71, 0x97}}};
    for (const CLSID& other : others) {
        // Starting from a non-null value shows that the failing call itself clears the pointer.
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(getClassObject_(other, IID_IPSFactoryBuffer, &out), MakeResult(0x80040111));
        EXPECT_EQ(out, nullptr);
    }
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(getClassObject_(opcze::CLSID_OPCZEProxy, IID_IClassFactory, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // The refused requests above must not have left a reference behind.
    EXPECT_EQ(canUnload_(), S_OK);

    IUnknown* unknown = nullptr;
    IPSFactoryBuffer* factory = nullptr;
    ASSERT_EQ(
        getClassObject_(opcze::CLSID_OPCZEProxy, IID_IUnknown, reinterpret_cast<void**>(&unknown)),
        S_OK);
    ASSERT_EQ(getClassObject_(opcze::CLSID_OPCZEProxy, IID_IPSFactoryBuffer,
                              reinterpret_cast<void**>(&factory)),
              S_OK);
    // Both requests must give the same object, as COM identity is judged by the IUnknown pointer.
    EXPECT_EQ(static_cast<IUnknown*>(factory), unknown);
    EXPECT_EQ(canUnload_(), S_FALSE);
    unknown->Release();
    // Two references were handed out, so after one Release the library is still in use.
    EXPECT_EQ(canUnload_(), S_FALSE);
    factory->Release();
    EXPECT_EQ(canUnload_(), S_OK);
}

TEST_F(ProxyLibraryTest, ProxyDllInfoGivesTheFileListAndClass) {
    const ProxyFileInfo* const* list = nullptr;
    const CLSID* clsid = nullptr;
    getInfo_(&list, &clsid);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(clsid, nullptr);
    EXPECT_EQ(GuidToString(*clsid), "{DA6D6EB1-3809-4C36-9524-D6EC5D297196}");
    ASSERT_NE(list[0], nullptr);
    // The list ends with a null entry, so this library describes a single proxy file, and that
    // file covers all three interfaces.
    EXPECT_EQ(list[1], nullptr);
    EXPECT_EQ(list[0]->count, 3u);
    int index = -1;
    EXPECT_TRUE(list[0]->IidLookup(opcze::IID_IOPCZERecipeMgt, &index));
    EXPECT_EQ(index, 2);
}

TEST_F(ProxyLibraryTest, RegistrationWritesExactlyItsEntriesAndRemovesThem) {
    ASSERT_TRUE(plat::RegSetString("Interface\\Unrelated", "@", "keep me"));
    ASSERT_TRUE(plat::RegSetInt("Moxline32\\MxAudit", "Left", 12));
    // Taken after the unrelated entries are written, so it serves twice: as part of the expected
    // store after registering, and as the exact state that unregistering must restore.
    const std::string before = StoreListing();

    ASSERT_EQ(register_(), S_OK);
    ASSERT_EQ(register_(), S_OK); // a second registration leaves one set
    const std::string path = RealPath(OPCZE_PROXY_PATH);
    const std::string clsid = "{DA6D6EB1-3809-4C36-9524-D6EC5D297196}";
    std::set<std::string> expected;
    // Builds a line in the format of StoreListing, where string values carry an sz: prefix and
    // quotes.
    auto add = [&](const std::string& section, const std::string& name, const std::string& text) {
        expected.insert("[" + section + "] " + name + "=sz:\"" + text + "\"");
    };
    // The method counts include the three of IUnknown: IOPCZERecipeMgt has four of its own, giving
    // 7, and the other two have one each, giving 4.
    struct Interface {
        const char* iid;
        const char* name;
        const char* methods;
    };
    for (const Interface& i :
         {Interface{"{2953CE68-7D43-45DC-AE4E-14AC83DD38B6}", "IOPCZERecipeMgt", "7"},
          Interface{"{9406AF48-45E3-47F5-8911-163FEA9CC788}", "IOPCZESamplingMgt", "4"},
          Interface{"{B295720E-CE72-4DD0-A959-1B8EE815BE97}", "IZEOPCAsyncIO", "4"}}) {
        std::string key = std::string("Interface\\") + i.iid;
        add(key, "@", i.name);
        add(key + "\\ProxyStubClsid32", "@", clsid);
        add(key + "\\NumMethods", "@", i.methods);
    }
    add("CLSID\\" + clsid, "@", "PSFactoryBuffer");
    add("CLSID\\" + clsid + "\\InProcServer32", "@", path);
    add("CLSID\\" + clsid + "\\InProcServer32", "ThreadingModel", "Both");
    // The store holds those entries and the unrelated ones, nothing else.
    std::set<std::string> all;
    std::string listing = StoreListing();
    // Every line of a listing ends with a newline, so stopping when no further newline is found
    // loses nothing.
    for (size_t start = 0, end; (end = listing.find('\n', start)) != std::string::npos;
         start = end + 1)
        all.insert(listing.substr(start, end - start));
    for (size_t start = 0, end; (end = before.find('\n', start)) != std::string::npos;
         start = end + 1)
        expected.insert(before.substr(start, end - start));
    // Comparing whole sets catches an extra entry as well as a missing or altered one.
    EXPECT_EQ(all, expected);

    ASSERT_EQ(unregister_(), S_OK);
    EXPECT_EQ(StoreListing(), before);
}

TEST_F(ProxyLibraryTest, LookUpThroughAFreshRegistrationLoadsTheFactory) {
    IPSFactoryBuffer* factory = nullptr;
    // Without a registration the lookup has to fail, which shows that the later success comes from
    // the entries register_ writes.
    EXPECT_EQ(GetPSFactory(opcze::IID_IZEOPCAsyncIO, &factory), REGDB_E_IIDNOTREG);
    ASSERT_EQ(register_(), S_OK);
    std::string path;
    ASSERT_EQ(GetInprocServerPath(opcze::CLSID_OPCZEProxy, path), S_OK);
    EXPECT_EQ(path, RealPath(OPCZE_PROXY_PATH));
    for (const IID& iid :
         {opcze::IID_IZEOPCAsyncIO, opcze::IID_IOPCZESamplingMgt, opcze::IID_IOPCZERecipeMgt}) {
        ASSERT_EQ(GetPSFactory(iid, &factory), S_OK);
        ASSERT_NE(factory, nullptr);
        EXPECT_EQ(canUnload_(), S_FALSE); // the same loaded library
        factory->Release();
        // Releasing the factory must bring the library back to idle on each pass, so the lookup
        // itself may not keep a reference.
        EXPECT_EQ(canUnload_(), S_OK);
    }
}

} // namespace
