#pragma once
// The names a 64-bit ELF shared library defines in its dynamic symbol table
// with global or weak binding, read from the file.
#include <set>
#include <string>

bool ReadElfExports(const std::string& path, std::set<std::string>& names);
