/*
 * Pulls two things out of 64-bit ELF libraries: the dynamic symbols a library file defines, and a
 * note from a library already loaded in this process. ReadElfExports works on a private copy of
 * the file and bounds-checks section, symbol and name positions against it. ReadLoadedNote works
 * on mapped memory instead. It passes a NoteSearch to dl_iterate_phdr, which calls SearchObject
 * for the loaded objects in turn until one call returns nonzero, and the outcome comes back
 * through that struct.
 */
#include "tests/opcproxy/elf_exports.h"

#include <elf.h>
#include <link.h>

#include <cstring>

#include "platform/base/file.h"

// Names are added to what the set already holds, and a false return may leave some of them
// inserted.
bool ReadElfExports(const std::string& path, std::set<std::string>& names) {
    std::string image;
    if (!plat::ReadWholeFile(path, image) || image.size() < sizeof(Elf64_Ehdr))
        return false;
    // Comparing size with the room left after offset avoids computing offset + size, which could
    // wrap for values taken from the file.
    auto at = [&](uint64_t offset, uint64_t size) -> const char* {
        return offset <= image.size() && size <= image.size() - offset ? image.data() + offset
                                                                       : nullptr;
    };
    Elf64_Ehdr header;
    std::memcpy(&header, image.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return false;
    auto section = [&](unsigned index, Elf64_Shdr& out) {
        const char* p = at(header.e_shoff + uint64_t(index) * sizeof(Elf64_Shdr), sizeof out);
        if (p)
            std::memcpy(&out, p, sizeof out);
        return p != nullptr;
    };
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr symbols, strings;
        if (!section(i, symbols) || symbols.sh_type != SHT_DYNSYM ||
            !section(symbols.sh_link, strings))
            continue;
        for (uint64_t n = 0; n < symbols.sh_size / sizeof(Elf64_Sym); ++n) {
            Elf64_Sym symbol;
            const char* p = at(symbols.sh_offset + n * sizeof symbol, sizeof symbol);
            if (!p)
                return false;
            std::memcpy(&symbol, p, sizeof symbol);
            int binding = ELF64_ST_BIND(symbol.st_info);
            // Undefined symbols are the library's imports; the reserved null symbol at index 0 is
            // dropped here too.
            if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK))
                continue;
            const char* name = at(strings.sh_offset + symbol.st_name, 1);
            if (!name)
                return false;
            // The length is capped at the end of the image, so a name without a terminator cannot
            // be read past it.
            names.insert(std::string(name, strnlen(name, image.size() - (name - image.data()))));
        }
        return true;
    }
    return false;
}

namespace {

struct NoteSearch {
    uintptr_t address;
    std::string owner;
    uint32_t type;
    std::string* descriptor;
    bool found = false;
};

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
size_t Align4(size_t n) {
    return (n + 3) & ~size_t(3);
}

int SearchObject(dl_phdr_info* info, size_t, void* data) {
    auto* search = static_cast<NoteSearch*>(data);
    bool holds = false;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        if (segment.p_type == PT_LOAD && search->address >= start &&
            search->address < start + segment.p_memsz)
            holds = true;
    }
    if (!holds)
        return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        // Notes in segments with 8-byte alignment are padded differently, so the 4-byte steps
        // below would misread them.
        if (segment.p_type != PT_NOTE || segment.p_align > 4)
            continue;
        auto* p = reinterpret_cast<const char*>(info->dlpi_addr + segment.p_vaddr);
        size_t left = segment.p_memsz;
        // A note begins with three 32-bit words: name size, descriptor size and type. The name
        // size counts the terminator, so "TYPELIB" has size 8 and its descriptor starts at 12 + 8
        // = 20.
        while (left >= 12) {
            uint32_t header[3];
            std::memcpy(header, p, sizeof header);
            size_t total = 12 + Align4(header[0]) + Align4(header[1]);
            if (total > left)
                break;
            const char* name = p + 12;
            if (header[2] == search->type && header[0] == search->owner.size() + 1 &&
                std::memcmp(name, search->owner.c_str(), header[0]) == 0) {
                search->descriptor->assign(name + Align4(header[0]), header[1]);
                search->found = true;
                return 1;
            }
            p += total;
            left -= total;
        }
    }
    return 1; // the library holding the address has no such note
}

} // namespace

bool ReadLoadedNote(const void* address, const std::string& owner, uint32_t type,
                    std::string& descriptor) {
    NoteSearch search{reinterpret_cast<uintptr_t>(address), owner, type, &descriptor};
    dl_iterate_phdr(SearchObject, &search);
    return search.found;
}
