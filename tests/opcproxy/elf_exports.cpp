#include "tests/opcproxy/elf_exports.h"

#include <elf.h>

#include <cstring>

#include "platform/base/file.h"

bool ReadElfExports(const std::string& path, std::set<std::string>& names) {
    std::string image;
    if (!plat::ReadWholeFile(path, image) || image.size() < sizeof(Elf64_Ehdr))
        return false;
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
            if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK))
                continue;
            const char* name = at(strings.sh_offset + symbol.st_name, 1);
            if (!name)
                return false;
            names.insert(std::string(name, strnlen(name, image.size() - (name - image.data()))));
        }
        return true;
    }
    return false;
}
