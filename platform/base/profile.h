#pragma once
// Profile (INI) files with the platform's rules: sections and keys compared
// without regard to case, surrounding blanks and one pair of matching quotes
// removed from a value, the default when absent, results cut to the caller's
// buffer. Rewriting keeps comments and blank lines and replaces the file whole.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/export.h"

namespace plat {

// Copies the value of `key` in `section` into `buffer` (size bytes, terminated)
// and returns the number of characters copied, cut to size - 1. Without a key,
// gives the section's key names; without a section, the section names: each
// name terminated, the list ending with a second terminator (cut to size - 2).
QX_EXPORT size_t GetPrivateProfileString(const char* section, const char* key,
                                         const char* defaultValue, char* buffer, size_t size,
                                         const std::string& path);
// The key's value as a signed decimal number (0 when it has none), or the
// default when the key is absent.
QX_EXPORT int GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                                   const std::string& path);
// Sets the key's value. A null value removes the key, a null key the whole section.
// On failure `why`, when given, tells the reason the file was not replaced.
QX_EXPORT bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                                         const std::string& path, std::string* why = nullptr);

// Whole-file access for callers that read many values.
class QX_EXPORT ProfileFile {
public:
    bool Load(const std::string& path); // false when the file cannot be read
    bool Save(const std::string& path, std::string* why = nullptr) const;
    bool Find(const char* section, const char* key, std::string& value) const;
    void Set(const char* section, const char* key, const char* value);
    void RemoveKey(const char* section, const char* key);
    void RemoveSection(const char* section);
    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(const char* section) const;

private:
    std::vector<std::string> lines_;
};

} // namespace plat
