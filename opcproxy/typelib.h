#pragma once
// The content of the OPCZE type library as a static description: the library's
// identity and its type infos in index order, with the interfaces' methods and
// the records' layouts. On Windows this is the library's embedded "TYPELIB"
// resource; ELF has no place for one, and nothing here is loadable by Windows
// tools.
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

} // namespace opcze
