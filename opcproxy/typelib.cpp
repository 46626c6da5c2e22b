/*
 * Describes the library's interfaces, records and enumeration in constant tables and renders them
 * as text embedded in the binary. Parameter tables feed method tables, which feed the type infos
 * and the library record at the top. Describe walks that record twice: once with a Counter to
 * learn the text's length, then with a Filler to store it in an ELF note. The tables and the note
 * are each reachable through an accessor. A change to a table therefore changes both.
 */
#include "opcproxy/typelib.h"

#include <cstddef>
#include <iterator>

#include "opcproxy/opcze.h"

namespace opcze {
namespace {

// Entries follow the order of the method's parameters, and the text lists them in that order.
constexpr TypeLibParam kAddRecipe[] = {
    {"bLog", "long", "in"},
    {"szName", "LPWSTR", "in, string"},
    {"phRecipe", "DWORD*", "out"},
};
constexpr TypeLibParam kRemoveRecipe[] = {
    {"hRecipe", "DWORD", "in"},
};
constexpr TypeLibParam kReadRecipeItems[] = {
    {"hRecipe", "DWORD", "in"},
    {"dwCount", "DWORD", "in"},
    {"phItemIDs", "LPWSTR*", "in, size_is(dwCount), string"},
    {"ppItemValues", "tagOPCITEMSTATE**", "out, size_is(,dwCount)"},
    {"ppErrors", "HRESULT**", "out, size_is(,dwCount)"},
};
constexpr TypeLibParam kWriteRecipeItems[] = {
    {"hRecipe", "DWORD", "in"},
    {"dwCount", "DWORD", "in"},
    {"phItemIDs", "LPWSTR*", "in, size_is(dwCount), string"},
    {"pItemValues", "VARIANT*", "in, size_is(dwCount)"},
    {"ppErrors", "HRESULT**", "out, size_is(,dwCount)"},
};
constexpr TypeLibMethod kRecipeMethods[] = {
    {"AddRecipe", kAddRecipe, std::size(kAddRecipe)},
    {"RemoveRecipe", kRemoveRecipe, std::size(kRemoveRecipe)},
    {"ReadRecipeItems", kReadRecipeItems, std::size(kReadRecipeItems)},
    {"WriteRecipeItems", kWriteRecipeItems, std::size(kWriteRecipeItems)},
};

constexpr TypeLibParam kAddPolledGroup[] = {
    {"szName", "LPWSTR", "in, string"},
    {"bActive", "long", "in"},
    {"dwRequestedUpdateRate", "DWORD", "in"},
    {"hClientGroup", "DWORD", "in"},
    {"pTimeBias", "long*", "in, unique"},
    {"pPercentDeadband", "float*", "in, unique"},
    {"dwLCID", "DWORD", "in"},
    {"bEnableSynchronization", "long", "in"},
    {"lSynchronizationKind", "long", "in"},
    {"phServerGroup", "DWORD*", "out"},
    {"pRevisedUpdateRate", "DWORD*", "out"},
    {"riid", "GUID*", "in"},
    {"ppUnk", "IUnknown**", "out, iid_is(riid)"},
};
constexpr TypeLibMethod kSamplingMethods[] = {
    {"AddPolledGroup", kAddPolledGroup, std::size(kAddPolledGroup)},
};

constexpr TypeLibParam kWrite[] = {
    {"dwCount", "DWORD", "in"},
    {"phServer", "DWORD*", "in, size_is(dwCount)"},
    {"pItemValues", "VARIANT*", "in, size_is(dwCount)"},
    {"dwTransactionID", "DWORD", "in"},
    {"dwSource", "tagZEOPCWRITESOURCE", "in"},
    {"pdwCancelID", "DWORD*", "out"},
    {"ppErrors", "HRESULT**", "out, size_is(,dwCount)"},
};
constexpr TypeLibMethod kAsyncMethods[] = {
    {"Write", kWrite, std::size(kWrite)},
};

// Offsets come from offsetof, and the record's size and alignment from sizeof and alignof, so the
// description follows the structure as compiled.
constexpr TypeLibField kItemStateFields[] = {
    {"hClient", "DWORD", offsetof(tagOPCITEMSTATE, hClient)},
    {"ftTimeStamp", "_FILETIME", offsetof(tagOPCITEMSTATE, ftTimeStamp)},
    {"wQuality", "WORD", offsetof(tagOPCITEMSTATE, wQuality)},
    {"wReserved", "WORD", offsetof(tagOPCITEMSTATE, wReserved)},
    {"vDataValue", "VARIANT", offsetof(tagOPCITEMSTATE, vDataValue)},
};
constexpr TypeLibField kFiletimeFields[] = {
    {"dwLowDateTime", "DWORD", offsetof(_FILETIME, dwLowDateTime)},
    {"dwHighDateTime", "DWORD", offsetof(_FILETIME, dwHighDateTime)},
};
constexpr TypeLibConstant kWriteSources[] = {
    {"ZEOPC_WS_HMI", ZEOPC_WS_HMI},
    {"ZEOPC_WS_PROGRAM", ZEOPC_WS_PROGRAM},
};

// An entry fills only the arrays that suit its kind: methods for an interface, fields for a
// record, constants for an enumeration. The others are null with a count of 0, so the loops in
// Describe skip them. Interfaces carry 0 for size and alignment, which are not printed.
constexpr TypeLibTypeInfo kTypeInfos[] = {
    {"IOPCZERecipeMgt", TypeKind::Interface, &IID_IOPCZERecipeMgt, "IOPCZERecipeMgt Interface", 0,
     0, kRecipeMethods, std::size(kRecipeMethods), nullptr, 0, nullptr, 0},
    {"tagOPCITEMSTATE", TypeKind::Record, nullptr, nullptr, sizeof(tagOPCITEMSTATE),
     alignof(tagOPCITEMSTATE), nullptr, 0, kItemStateFields, std::size(kItemStateFields), nullptr,
     0},
    {"_FILETIME", TypeKind::Record, nullptr, nullptr, sizeof(_FILETIME), alignof(_FILETIME),
     nullptr, 0, kFiletimeFields, std::size(kFiletimeFields), nullptr, 0},
    {"IOPCZESamplingMgt", TypeKind::Interface, &IID_IOPCZESamplingMgt,
     "IOPCZESamplingMgt Interface", 0, 0, kSamplingMethods, std::size(kSamplingMethods), nullptr, 0,
     nullptr, 0},
    {"IZEOPCAsyncIO", TypeKind::Interface, &IID_IZEOPCAsyncIO, nullptr, 0, 0, kAsyncMethods,
     std::size(kAsyncMethods), nullptr, 0, nullptr, 0},
    {"tagZEOPCWRITESOURCE", TypeKind::Enumeration, nullptr, nullptr, 4, 4, nullptr, 0, nullptr, 0,
     kWriteSources, std::size(kWriteSources)},
};

constexpr TypeLibrary kLibrary = {
    "OPCZE",
    &LIBID_OPCZE,
    1,
    0,
    0x0409,
    "32-bit Windows",
    "OPCZE 1.0 Type Library",
    "stdole2",
    kTypeInfos,
    std::size(kTypeInfos),
};

// The library's text form, written by any `Out` with Put(char): built at
// compile time into the resource below.
template <typename Out> constexpr void Text(Out& out, const char* text) {
    for (; *text; ++text)
        out.Put(*text);
}

template <typename Out> constexpr void Decimal(Out& out, uint64_t value) {
    // 20 digits are enough for the largest 64-bit value, 18446744073709551615.
    char digits[20] = {};
    int n = 0;
    // Digits come out lowest first and are written back in reverse: 24 is stored as '4', '2' and
    // printed as 24. Testing after the first pass makes 0 print as a single 0.
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    while (n)
        out.Put(digits[--n]);
}

// Prints exactly `width` digits, highest first, with leading zeros. The locale 0x0409 at width 4
// uses shifts 12, 8, 4 and 0 and gives 0409. Digits above the width are dropped.
template <typename Out> constexpr void Hex(Out& out, uint64_t value, int width) {
    for (int shift = (width - 1) * 4; shift >= 0; shift -= 4)
        out.Put("0123456789ABCDEF"[(value >> shift) & 0xF]);
}

template <typename Out> constexpr void Guid(Out& out, const com::GUID& g) {
    out.Put('{');
    Hex(out, g.Data1, 8);
    out.Put('-');
    Hex(out, g.Data2, 4);
    out.Put('-');
    Hex(out, g.Data3, 4);
    out.Put('-');
    for (int i = 0; i < 8; ++i) {
        // Puts the last dash after the first two bytes of Data4, which gives groups of 8, 4, 4, 4
        // and 12 digits.
        if (i == 2)
            out.Put('-');
        Hex(out, g.Data4[i], 2);
    }
    out.Put('}');
}

template <typename Out> constexpr void Quoted(Out& out, const char* text) {
    out.Put('"');
    Text(out, text);
    out.Put('"');
}

// Writes one line for the library, one per type, and indented lines for the members. `Out` needs
// only Put, and the output must depend on `lib` alone: the counting pass sizes the buffer that the
// second pass fills.
template <typename Out> constexpr void Describe(Out& out, const TypeLibrary& lib) {
    Text(out, "library ");
    Text(out, lib.name);
    out.Put(' ');
    Guid(out, *lib.libraryId);
    out.Put(' ');
    Decimal(out, lib.majorVersion);
    out.Put('.');
    Decimal(out, lib.minorVersion);
    Text(out, " locale 0x");
    Hex(out, lib.locale, 4);
    Text(out, " target ");
    Quoted(out, lib.target);
    Text(out, " help ");
    Quoted(out, lib.helpString);
    Text(out, " imports ");
    Text(out, lib.importedLibrary);
    out.Put('\n');
    for (uint32_t t = 0; t < lib.typeInfoCount; ++t) {
        const TypeLibTypeInfo& info = lib.typeInfos[t];
        Text(out, info.kind == TypeKind::Interface ? "interface "
                  : info.kind == TypeKind::Record  ? "record "
                                                   : "enum ");
        Text(out, info.name);
        if (info.guid) {
            out.Put(' ');
            Guid(out, *info.guid);
        }
        if (info.kind != TypeKind::Interface) {
            Text(out, " size ");
            Decimal(out, info.size);
            Text(out, " align ");
            Decimal(out, info.alignment);
        }
        if (info.helpString) {
            Text(out, " help ");
            Quoted(out, info.helpString);
        }
        out.Put('\n');
        for (uint32_t m = 0; m < info.methodCount; ++m) {
            Text(out, "  method ");
            Text(out, info.methods[m].name);
            out.Put('\n');
            for (uint32_t p = 0; p < info.methods[m].paramCount; ++p) {
                const TypeLibParam& param = info.methods[m].params[p];
                Text(out, "    param ");
                Text(out, param.name);
                out.Put(' ');
                Text(out, param.type);
                Text(out, " [");
                Text(out, param.attributes);
                Text(out, "]\n");
            }
        }
        for (uint32_t f = 0; f < info.fieldCount; ++f) {
            Text(out, "  field ");
            Text(out, info.fields[f].name);
            out.Put(' ');
            Text(out, info.fields[f].type);
            out.Put(' ');
            Decimal(out, info.fields[f].offset);
            out.Put('\n');
        }
        for (uint32_t c = 0; c < info.constantCount; ++c) {
            Text(out, "  constant ");
            Text(out, info.constants[c].name);
            out.Put(' ');
            // Converted to unsigned for Decimal, so a constant has to be non-negative to print as
            // its own value.
            Decimal(out, static_cast<uint64_t>(info.constants[c].value));
            out.Put('\n');
        }
    }
}

struct Counter {
    size_t size = 0;
    constexpr void Put(char) { ++size; }
};

// Evaluated at compile time, because the length sets the size of an array in TypeLibNote.
constexpr size_t kTextSize = [] {
    Counter counter;
    Describe(counter, kLibrary);
    return counter.size;
}();

// Put doesn't check the bound, so N must be at least the length of the text. Bytes past the text
// stay zero and serve as the padding.
template <size_t N> struct Filler {
    char data[N] = {};
    size_t size = 0;
    constexpr void Put(char c) { data[size++] = c; }
};

// The resource, as an ELF note that the loader maps with the library: owner
// "TYPELIB", type 1 (the resource's identifier), the text as its descriptor,
// padded to 4 bytes.
constexpr size_t kPaddedSize = (kTextSize + 3) & ~size_t(3);

// An ELF note starts with three 32-bit words: name size, descriptor size and type. The name takes
// 8 bytes with its terminator, already a multiple of 4, so the descriptor follows at offset 12 + 8
// = 20 without a gap.
struct TypeLibNote {
    uint32_t nameSize;
    uint32_t descriptorSize;
    uint32_t type;
    char name[8];
    char descriptor[kPaddedSize];
};

constexpr TypeLibNote MakeNote() {
    Filler<kPaddedSize> text;
    Describe(text, kLibrary);
    // The descriptor size is the length without padding: a text of 1001 bytes would sit in a
    // 1004-byte array and still be recorded as 1001.
    TypeLibNote note{8, static_cast<uint32_t>(kTextSize), kTypeLibResourceId, "TYPELIB", {}};
    for (size_t i = 0; i < kPaddedSize; ++i)
        note.descriptor[i] = text.data[i];
    return note;
}

// The `used` attribute makes the compiler emit the note even where nothing refers to it, and the
// alignment keeps its 32-bit words on 4-byte boundaries.
[[gnu::section(".note.typelib"), gnu::used, gnu::aligned(4)]] const TypeLibNote kNote = MakeNote();

} // namespace

const TypeLibrary& OpczeTypeLibrary() {
    return kLibrary;
}

// Returns the start of the note, header included, so a reader has to step over the header and name
// to reach the text. It should take the length from descriptorSize: a text whose length is a
// multiple of 4 has no zero byte after it.
const void* OpczeTypeLibResource() {
    return &kNote;
}

} // namespace opcze
