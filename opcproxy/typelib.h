#pragma once
// The content of the OPCZE type library as a static description: the library's
// identity and its type infos in index order, with the interfaces' methods and
// the records' layouts. The shared library carries it as its "TYPELIB"
// resource 1: an ELF note of owner "TYPELIB" and type 1, mapped with the
// library, whose descriptor is the description's text form, one item a line
// ("library ...", "interface ...", "  method ...", "    param ...", "record
// ...", "  field ...", "enum ...", "  constant ..."). It is not loadable by
// Windows tools.
#include <cstdint>

#include "platform/com/com.h"

namespace opcze {

enum class TypeKind { Interface, Record, Enumeration };

struct TypeLibParam {
    const char* name;
    const char* type;       // as the interface definition spells it
    const char* attributes; // "in", "out", "in, string", "in, unique", ...
};

struct TypeLibMethod {
    const char* name;
    const TypeLibParam* params;
    uint32_t paramCount;
};

struct TypeLibField {
    const char* name;
    const char* type;
    uint32_t offset;
};

struct TypeLibConstant {
    const char* name;
    int32_t value;
};

struct TypeLibTypeInfo {
    const char* name;
    TypeKind kind;
    const com::GUID* guid;  // interfaces only
    const char* helpString; // null when it has none
    uint32_t size;          // records and enumerations
    uint32_t alignment;
    const TypeLibMethod* methods; // after IUnknown's three, in slot order
    uint32_t methodCount;
    const TypeLibField* fields;
    uint32_t fieldCount;
    const TypeLibConstant* constants;
    uint32_t constantCount;
};

struct TypeLibrary {
    const char* name;
    const com::GUID* libraryId;
    uint16_t majorVersion;
    uint16_t minorVersion;
    uint32_t locale;
    const char* target;
    const char* helpString;
    const char* importedLibrary;
    const TypeLibTypeInfo* typeInfos; // in index order
    uint32_t typeInfoCount;
};

const TypeLibrary& OpczeTypeLibrary();

constexpr uint32_t kTypeLibResourceId = 1;
// The resource's note; the entry points refer to it so that the linker keeps
// it in the shared library.
const void* OpczeTypeLibResource();

} // namespace opcze
