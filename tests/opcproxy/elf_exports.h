#pragma once
// The names a 64-bit ELF shared library defines in its dynamic symbol table
// with global or weak binding, read from the file.
#include <cstdint>
#include <set>
#include <string>

bool ReadElfExports(const std::string& path, std::set<std::string>& names);

// The descriptor of the note of `owner` and `type` in the loaded library that
// holds `address`, read from the library's mapped note segments.
bool ReadLoadedNote(const void* address, const std::string& owner, uint32_t type,
                    std::string& descriptor);
