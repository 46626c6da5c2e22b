#pragma once
// Texts stored in fixed fields of the tree elements and descriptors.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/base/cstring.h"

// A name with a 16-bit length word before a zero-terminated text of fixed
// width (Size bytes, terminator included). Its only setter cuts the text to the
// width and writes the length from it, so the length is always the text's.
template <size_t Size> struct LengthName {
    static_assert(Size >= 1 && Size < 65536);
    static constexpr size_t kMaxLength = Size - 1;

    uint16_t length = 0;
    char text[Size] = {};

    void Set(const char* value) {
        size_t n = value ? strnlen(value, kMaxLength) : 0;
        std::memcpy(text, value ? value : "", n);
        std::memset(text + n, 0, Size - n);
        length = static_cast<uint16_t>(n);
    }
    const char* c_str() const { return text; }
};

// A name that many elements hold alike (a frame's zone-type name, of which a
// project has a few): the elements of one name share one copy of it, a
// LengthName kept for the process (every name given, each once), and hold
// its text. Set as a LengthName is; it reads as the empty name until then.
template <size_t Size> class SharedLengthName {
public:
    static_assert(Size >= 1 && Size < 65536);
    static constexpr size_t kMaxLength = Size - 1;

    void Set(const char* value) {
        size_t n = value ? strnlen(value, kMaxLength) : 0;
        text = n == 0 ? kEmpty.text : Shared(value, n);
    }
    const char* c_str() const { return text; }

    // The shared copy's text, zero-terminated within the width.
    const char* text = kEmpty.text;

private:
    static inline const LengthName<Size> kEmpty{};
    // The text of the one copy of the first `n` (1 to kMaxLength) bytes of
    // `value`.
    static const char* Shared(const char* value, size_t n);
};

// Copies into a fixed char field, cut to fit and always terminated.
template <size_t Size> void SetField(char (&field)[Size], const char* value) {
    size_t n = value ? strnlen(value, Size - 1) : 0;
    std::memcpy(field, value ? value : "", n);
    std::memset(field + n, 0, Size - n);
}

// A text field of fixed width (Size bytes, terminator included) that nearly
// every element leaves empty: its bytes are held out of line and allocated,
// zeroed, on the first write. It reads as an empty text until then.
template <size_t Size> class SpareText {
public:
    static_assert(Size >= 1);

    SpareText() = default;
    SpareText(const SpareText& other) { *this = other; }
    SpareText& operator=(const SpareText& other) {
        if (this != &other) {
            if (other.bytes_)
                std::memcpy(Buffer(), other.bytes_.get(), Size);
            else
                bytes_.reset();
        }
        return *this;
    }

    // For reading: the text, or "" when it was never written.
    const char* c_str() const { return bytes_ ? bytes_.get() : ""; }
    operator const char*() const { return c_str(); }
    // For writing: the field's Size bytes.
    char* Buffer() {
        if (!bytes_)
            bytes_ = std::make_unique<char[]>(Size); // value-initialised: zeroed
        return bytes_.get();
    }
    operator char*() { return Buffer(); }
    // Whether the bytes are allocated.
    bool Held() const { return bytes_ != nullptr; }

private:
    std::unique_ptr<char[]> bytes_;
};

// An empty text leaves a field that was never written without its bytes.
template <size_t Size> void SetField(SpareText<Size>& field, const char* value) {
    size_t n = value ? strnlen(value, Size - 1) : 0;
    if (n == 0 && !field.Held())
        return;
    char* bytes = field.Buffer();
    std::memcpy(bytes, value ? value : "", n);
    std::memset(bytes + n, 0, Size - n);
}

// A CString member that nearly every element leaves empty: the string is held
// out of line, from its first non-empty write, and reads as the empty text
// until then.
class SpareCString {
public:
    SpareCString() = default;
    SpareCString(const SpareCString& other) { *this = other; }
    SpareCString& operator=(const SpareCString& other) {
        if (this != &other)
            *this = other.Get();
        return *this;
    }
    SpareCString& operator=(const CString& text) {
        if (text_)
            *text_ = text;
        else if (!text.IsEmpty())
            text_ = std::make_unique<CString>(text);
        return *this;
    }
    SpareCString& operator=(const char* text) {
        if (text_)
            *text_ = text;
        else if (text != nullptr && *text != '\0')
            text_ = std::make_unique<CString>(text);
        return *this;
    }

    const CString& Get() const { return text_ ? *text_ : Empty(); }
    operator const CString&() const { return Get(); }
    const char* c_str() const { return Get().c_str(); }
    const std::string& str() const { return Get().str(); }
    int GetLength() const { return Get().GetLength(); }
    bool IsEmpty() const { return Get().IsEmpty(); }
    CString Left(int count) const { return Get().Left(count); }
    friend bool operator==(const SpareCString& a, const char* b) { return a.Get() == b; }
    friend bool operator==(const SpareCString& a, const CString& b) { return a.Get() == b; }

private:
    static const CString& Empty() {
        static const CString empty;
        return empty;
    }
    std::unique_ptr<CString> text_;
};
