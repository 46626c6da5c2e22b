#pragma once
// 8-bit text string with the interface the system's code is written against.
// Text is in the ANSI code page (Windows-1252); case changes follow that page.
#include <cstdarg>
#include <cstddef>
#include <string>

#include "platform/base/export.h"

class QX_EXPORT CString {
public:
    // Longest text that Format produces; longer output is cut.
    static constexpr size_t kMaxFormat = 1 << 20;

    CString() = default;
    CString(const char* text) : text_(text ? text : "") {}
    CString(const char* text, size_t length) : text_(text ? std::string(text, length) : "") {}
    CString(char c, size_t count = 1) : text_(count, c) {}
    CString(const std::string& text) : text_(text) {}
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const char* text) {
        text_ = text ? text : "";
        return *this;
    }
    CString& operator=(char c) {
        text_.assign(1, c);
        return *this;
    }

    int GetLength() const { return static_cast<int>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }
    void Empty() { text_.clear(); }
    operator const char*() const { return text_.c_str(); }
    const char* c_str() const { return text_.c_str(); }
    const std::string& str() const { return text_; }

    // Out-of-range positions read as '\0' and write nothing.
    char GetAt(int index) const;
    void SetAt(int index, char c);
    char operator[](int index) const { return GetAt(index); }

    CString& operator+=(const CString& other) {
        text_ += other.text_;
        return *this;
    }
    CString& operator+=(const char* text) {
        if (text)
            text_ += text;
        return *this;
    }
    CString& operator+=(char c) {
        text_ += c;
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) {
        return CString(a.text_ + b.text_);
    }
    friend CString operator+(const CString& a, const char* b) {
        return CString(a.text_ + (b ? b : ""));
    }
    friend CString operator+(const char* a, const CString& b) {
        return CString((a ? a : "") + b.text_);
    }
    friend CString operator+(const CString& a, char b) { return CString(a.text_ + b); }

    int Compare(const char* text) const;
    int CompareNoCase(const char* text) const;
    friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend bool operator<(const CString& a, const CString& b) { return a.text_ < b.text_; }

    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;
    int Find(char c, int start = 0) const;
    int Find(const char* text, int start = 0) const;
    int ReverseFind(char c) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim(const char* chars);
    CString& TrimLeft(const char* chars);
    CString& TrimRight(const char* chars);
    int Replace(const char* from, const char* to);

    // printf-style; the result is cut at kMaxFormat characters.
    void Format(const char* format, ...) QX_PRINTF(2, 3);
    void FormatV(const char* format, va_list args);

    // Direct access for C-style writers: GetBuffer gives room for at least
    // `minLength` characters and a terminator; ReleaseBuffer(-1) takes the length
    // up to the first '\0', ReleaseBuffer(n) cuts at n.
    char* GetBuffer(int minLength = 0);
    void ReleaseBuffer(int newLength = -1);

private:
    std::string text_;
};

namespace plat {
// Upper and lower case of one Windows-1252 character.
QX_EXPORT unsigned char AnsiUpper(unsigned char c);
QX_EXPORT unsigned char AnsiLower(unsigned char c);
} // namespace plat
