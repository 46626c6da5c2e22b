/*
 * Edits and searches a byte string held in a std::string, with letter case taken from the
 * Windows-1252 code page. Positions out of range and null texts are turned into an empty result,
 * -1 or no change before the std::string is asked. The editing calls work in place, and the
 * trimming and case ones return the string itself so that they can be chained. GetBuffer opens the
 * text for direct writing, and ReleaseBuffer then sets its length.
 */
#include "platform/base/cstring.h"

#include <algorithm>
#include <cstring>

#include "platform/base/format.h"

namespace plat {

unsigned char AnsiUpper(unsigned char c) {
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 0x20);
    // Accented letters also lie 0x20 apart: 0xE9 becomes 0xC9. 0xF7 is the division sign, not a
    // letter, and 0xFF has its capital at 0x9F, so it is handled below.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 0x20);
    switch (c) {
    case 0x9A:
        return 0x8A; // š
    case 0x9C:
        return 0x8C; // œ
    case 0x9E:
        return 0x8E; // ž
    case 0xFF:
        return 0x9F; // ÿ
    default:
        return c;
    }
}

unsigned char AnsiLower(unsigned char c) {
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0x8A:
        return 0x9A;
    case 0x8C:
        return 0x9C;
    case 0x8E:
        return 0x9E;
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

} // namespace plat

namespace {
const char* kSpaces = " \t\r\n\v\f";
}

char CString::GetAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= text_.size())
        return '\0';
    return text_[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char c) {
    if (index >= 0 && static_cast<size_t>(index) < text_.size())
        text_[static_cast<size_t>(index)] = c;
}

int CString::Compare(const char* text) const {
    int r = std::strcmp(text_.c_str(), text ? text : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Both sides are folded to lower case, so '_' (0x5F) sorts before 'A' (compared as 0x61), although
// Compare puts it after. A shorter text meets its zero first and sorts lower.
int CString::CompareNoCase(const char* text) const {
    const unsigned char* a = reinterpret_cast<const unsigned char*>(text_.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text ? text : "");
    for (;; ++a, ++b) {
        unsigned char ca = plat::AnsiLower(*a);
        unsigned char cb = plat::AnsiLower(*b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

CString CString::Left(int count) const {
    if (count <= 0)
        return CString();
    return CString(text_.substr(0, static_cast<size_t>(count)));
}

CString CString::Mid(int first) const {
    if (first < 0)
        first = 0;
    if (static_cast<size_t>(first) >= text_.size())
        return CString();
    return CString(text_.substr(static_cast<size_t>(first)));
}

// A negative start moves to 0 without shortening the count: Mid(-2, 3) of "abcdef" is "abc". A
// count past the end is cut by substr.
CString CString::Mid(int first, int count) const {
    if (first < 0)
        first = 0;
    if (count <= 0 || static_cast<size_t>(first) >= text_.size())
        return CString();
    return CString(text_.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
    if (count <= 0)
        return CString();
    // Limited to the length, or the subtraction below would wrap around.
    size_t n = std::min(static_cast<size_t>(count), text_.size());
    return CString(text_.substr(text_.size() - n));
}

int CString::Find(char c, int start) const {
    if (start < 0 || static_cast<size_t>(start) >= text_.size())
        return -1;
    size_t pos = text_.find(c, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char* text, int start) const {
    // Unlike the search for a character, a start equal to the length is allowed: an empty text is
    // found there, so Find("", 3) in "abc" gives 3.
    if (text == nullptr || start < 0 || static_cast<size_t>(start) > text_.size())
        return -1;
    size_t pos = text_.find(text, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char c) const {
    size_t pos = text_.rfind(c);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

CString& CString::MakeUpper() {
    for (char& c : text_)
        c = static_cast<char>(plat::AnsiUpper(static_cast<unsigned char>(c)));
    return *this;
}

CString& CString::MakeLower() {
    for (char& c : text_)
        c = static_cast<char>(plat::AnsiLower(static_cast<unsigned char>(c)));
    return *this;
}

CString& CString::Trim() {
    return Trim(kSpaces);
}
CString& CString::TrimLeft() {
    return TrimLeft(kSpaces);
}
CString& CString::TrimRight() {
    return TrimRight(kSpaces);
}

CString& CString::Trim(const char* chars) {
    TrimRight(chars);
    return TrimLeft(chars);
}

CString& CString::TrimLeft(const char* chars) {
    // A null set counts as empty, and nothing is trimmed. When every character is in the set the
    // search gives npos, and the whole text goes.
    size_t pos = text_.find_first_not_of(chars ? chars : "");
    text_.erase(0, pos == std::string::npos ? text_.size() : pos);
    return *this;
}

CString& CString::TrimRight(const char* chars) {
    size_t pos = text_.find_last_not_of(chars ? chars : "");
    text_.erase(pos == std::string::npos ? 0 : pos + 1);
    return *this;
}

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again: "a" to "aa" turns "aba" into "aabaa" and returns 2. An empty `from` would match
// everywhere and is refused.
int CString::Replace(const char* from, const char* to) {
    if (from == nullptr || *from == '\0')
        return 0;
    std::string replacement = to ? to : "";
    size_t fromLength = std::strlen(from);
    int count = 0;
    for (size_t pos = text_.find(from); pos != std::string::npos;
         pos = text_.find(from, pos + replacement.size())) {
        text_.replace(pos, fromLength, replacement);
        ++count;
    }
    return count;
}

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
    text_ = plat::FormatBoundedV(kMaxFormat, format, args);
}

// Only ever lengthens the text, filling with zeros. The pointer holds until the text is next
// changed in size.
char* CString::GetBuffer(int minLength) {
    if (minLength > 0 && text_.size() < static_cast<size_t>(minLength))
        text_.resize(static_cast<size_t>(minLength), '\0');
    return text_.data();
}

void CString::ReleaseBuffer(int newLength) {
    // A negative length means up to the first zero: after GetBuffer(10) and writing "abc" into an
    // empty string, the length becomes 3. A length beyond the current one changes nothing.
    size_t n = newLength < 0 ? std::strlen(text_.c_str()) : static_cast<size_t>(newLength);
    if (n < text_.size())
        text_.resize(n);
}
