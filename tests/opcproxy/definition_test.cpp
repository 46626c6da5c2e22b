/*
 * Pins down the two descriptions of the OPCZE interfaces, the type library and the proxy file
 * table, so that a change in names, order, layout or parameters shows up as a failed test. The
 * type library tests turn records and methods into text and compare it with the expected wording.
 * They pick entries by index, so they rely on the order that the first test checks. The proxy
 * tests cover the order of the table and the look-up by interface id.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "opcproxy/opcze.h"
#include "opcproxy/proxyfile.h"
#include "opcproxy/typelib.h"

using namespace opcze;

namespace {

TEST(TypeLibrary, IdentityAndTypeInfoOrder) {
    const TypeLibrary& lib = OpczeTypeLibrary();
    EXPECT_STREQ(lib.name, "OPCZE");
    EXPECT_EQ(com::GuidToString(*lib.libraryId), "{6920D966-8802-4556-949D-E49FEF164B66}");
    EXPECT_EQ(lib.majorVersion, 1);
    EXPECT_EQ(lib.minorVersion, 0);
    EXPECT_EQ(lib.locale, 0x0409u);
    EXPECT_STREQ(lib.helpString, "OPCZE 1.0 Type Library");
    EXPECT_STREQ(lib.importedLibrary, "stdole2");

    struct Expected {
        const char* name;
        TypeKind kind;
        const char* guid;
        const char* help;
    };
    // A nullptr here is a demand, not a gap: records and the enumeration must have no guid, and
    // entries without a help text must have none in the library.
    const Expected expected[] = {
        {"IOPCZERecipeMgt", TypeKind::Interface, "{2953CE68-7D43-45DC-AE4E-14AC83DD38B6}",
         "IOPCZERecipeMgt Interface"},
        {"tagOPCITEMSTATE", TypeKind::Record, nullptr, nullptr},
        {"_FILETIME", TypeKind::Record, nullptr, nullptr},
        {"IOPCZESamplingMgt", TypeKind::Interface, "{9406AF48-45E3-47F5-8911-163FEA9CC788}",
         "IOPCZESamplingMgt Interface"},
        {"IZEOPCAsyncIO", TypeKind::Interface, "{B295720E-CE72-4DD0-A959-1B8EE815BE97}", nullptr},
        {"tagZEOPCWRITESOURCE", TypeKind::Enumeration, nullptr, nullptr},
    };
    // ASSERT, because the loop below indexes the library by the length of this table and would
    // read past its end if the library were shorter.
    ASSERT_EQ(lib.typeInfoCount, std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const TypeLibTypeInfo& info = lib.typeInfos[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(info.name, expected[i].name);
        EXPECT_EQ(info.kind, expected[i].kind);
        if (expected[i].guid) {
            ASSERT_NE(info.guid, nullptr);
            EXPECT_EQ(com::GuidToString(*info.guid), expected[i].guid);
        } else {
            EXPECT_EQ(info.guid, nullptr);
        }
        if (expected[i].help)
            EXPECT_STREQ(info.helpString, expected[i].help);
        else
            EXPECT_EQ(info.helpString, nullptr);
    }
}

// Gives "size/alignment", then " name:type@offset" for each field and " name=value" for each
// constant. Records and enumerations share this one form, as a kind without fields or constants
// adds nothing for them.
std::string Describe(const TypeLibTypeInfo& info) {
    std::string text = std::to_string(info.size) + "/" + std::to_string(info.alignment);
    for (uint32_t i = 0; i < info.fieldCount; ++i)
        text += std::string(" ") + info.fields[i].name + ":" + info.fields[i].type + "@" +
                std::to_string(info.fields[i].offset);
    for (uint32_t i = 0; i < info.constantCount; ++i)
        text += std::string(" ") + info.constants[i].name + "=" +
                std::to_string(info.constants[i].value);
    return text;
}

TEST(TypeLibrary, RecordsAndEnumeration) {
    const TypeLibrary& lib = OpczeTypeLibrary();
    // The offsets follow from the sizes: a DWORD at 0, the 8-byte _FILETIME at 4 because it needs
    // only 4-byte alignment, two WORDs at 12 and 14, and the VARIANT at 16. The total of 32 leaves
    // the VARIANT 16 bytes, its size in a 32-bit layout.
    EXPECT_EQ(Describe(lib.typeInfos[1]), "32/8 hClient:DWORD@0 ftTimeStamp:_FILETIME@4 "
                                          "wQuality:WORD@12 wReserved:WORD@14 "
                                          "vDataValue:VARIANT@16");
    EXPECT_EQ(Describe(lib.typeInfos[2]), "8/4 dwLowDateTime:DWORD@0 dwHighDateTime:DWORD@4");
    EXPECT_EQ(Describe(lib.typeInfos[5]), "4/4 ZEOPC_WS_HMI=1 ZEOPC_WS_PROGRAM=2");
}

// Writes one line per method. Parameters are parted by semicolons because the attribute lists
// contain commas themselves.
std::string Signature(const TypeLibTypeInfo& info) {
    std::string text;
    for (uint32_t m = 0; m < info.methodCount; ++m) {
        text += std::string(info.methods[m].name) + "(";
        for (uint32_t p = 0; p < info.methods[m].paramCount; ++p) {
            const TypeLibParam& param = info.methods[m].params[p];
            text += std::string(p ? "; " : "") + "[" + param.attributes + "] " + param.type + " " +
                    param.name;
        }
        text += ")\n";
    }
    return text;
}

TEST(TypeLibrary, MethodsInSlotOrderWithTheirParameters) {
    const TypeLibrary& lib = OpczeTypeLibrary();
    // In size_is(,dwCount) the empty first place belongs to the outer pointer: the method returns
    // one pointer to an array of dwCount elements. Plain size_is(dwCount) describes an array that
    // the caller passes.
    EXPECT_EQ(Signature(lib.typeInfos[0]),
              "AddRecipe([in] long bLog; [in, string] LPWSTR szName; [out] DWORD* phRecipe)\n"
              "RemoveRecipe([in] DWORD hRecipe)\n"
              "ReadRecipeItems([in] DWORD hRecipe; [in] DWORD dwCount; [in, size_is(dwCount), "
              "string] LPWSTR* phItemIDs; [out, size_is(,dwCount)] tagOPCITEMSTATE** "
              "ppItemValues; [out, size_is(,dwCount)] HRESULT** ppErrors)\n"
              "WriteRecipeItems([in] DWORD hRecipe; [in] DWORD dwCount; [in, size_is(dwCount), "
              "string] LPWSTR* phItemIDs; [in, size_is(dwCount)] VARIANT* pItemValues; [out, "
              "size_is(,dwCount)] HRESULT** ppErrors)\n");
    EXPECT_EQ(Signature(lib.typeInfos[3]),
              "AddPolledGroup([in, string] LPWSTR szName; [in] long bActive; [in] DWORD "
              "dwRequestedUpdateRate; [in] DWORD hClientGroup; [in, unique] long* pTimeBias; [in, "
              "unique] float* pPercentDeadband; [in] DWORD dwLCID; [in] long "
              "bEnableSynchronization; [in] long lSynchronizationKind; [out] DWORD* "
              "phServerGroup; [out] DWORD* pRevisedUpdateRate; [in] GUID* riid; [out, "
              "iid_is(riid)] IUnknown** ppUnk)\n");
    EXPECT_EQ(Signature(lib.typeInfos[4]),
              "Write([in] DWORD dwCount; [in, size_is(dwCount)] DWORD* phServer; [in, "
              "size_is(dwCount)] VARIANT* pItemValues; [in] DWORD dwTransactionID; [in] "
              "tagZEOPCWRITESOURCE dwSource; [out] DWORD* pdwCancelID; [out, size_is(,dwCount)] "
              "HRESULT** ppErrors)\n");
}

TEST(ProxyFile, TableIsInMemoryOrderOfTheIids) {
    const com::ProxyFileInfo* const* list = OpczeProxyFileList();
    ASSERT_NE(list[0], nullptr);
    EXPECT_EQ(list[1], nullptr);
    const com::ProxyFileInfo& file = *list[0];
    ASSERT_EQ(file.count, 3u);
    const char* names[] = {"IZEOPCAsyncIO", "IOPCZESamplingMgt", "IOPCZERecipeMgt"};
    const IID* iids[] = {&IID_IZEOPCAsyncIO, &IID_IOPCZESamplingMgt, &IID_IOPCZERecipeMgt};
    // Each count is the interface's own methods plus the three of IUnknown: 4 + 3 = 7 for
    // IOPCZERecipeMgt and 1 + 3 = 4 for the other two.
    const uint32_t dispatch[] = {4, 4, 7};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(file.entries[i].name, names[i]);
        EXPECT_EQ(*file.entries[i].iid, *iids[i]);
        EXPECT_EQ(file.entries[i].dispatchCount, dispatch[i]);
        if (i > 0) {
            // The order is that of the bytes in memory, where the first guid field lies low byte
            // first. {B295720E-...} starts with 0x0E, {9406AF48-...} with 0x48 and {2953CE68-...}
            // with 0x68, so the table runs against the order of the printed text.
            uint8_t a[16], b[16];
            com::GuidBytes(*file.entries[i - 1].iid, a);
            com::GuidBytes(*file.entries[i].iid, b);
            EXPECT_LT(std::memcmp(a, b, 16), 0);
        }
    }
}

TEST(ProxyFile, LookUpGivesTheIndexOrNotFound) {
    const com::ProxyFileInfo& file = *OpczeProxyFileList()[0];
    struct Case {
        IID iid;
        bool found;
        int index;
    };
    // Between the first two in memory order: first byte 0x0E < 0x20 < 0x48.
    const IID between = {0x00000020, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
    // The cases that must fail include IUnknown, which the interfaces derive from but which has no
    // entry of its own, and the proxy's class id.
    const Case cases[] = {
        {IID_IZEOPCAsyncIO, true, 0},   {IID_IOPCZESamplingMgt, true, 1},
        {IID_IOPCZERecipeMgt, true, 2}, {com::IID_IUnknown, false, -1},
        {between, false, -1},           {CLSID_OPCZEProxy, false, -1},
    };
    for (const Case& c : cases) {
        int index = -1;
        EXPECT_EQ(file.IidLookup(c.iid, &index), c.found) << com::GuidToString(c.iid);
        // The index is compared only after a hit; what a failed look-up leaves in it is not laid
        // down here.
        if (c.found) {
            EXPECT_EQ(index, c.index);
        }
    }
}

} // namespace
