#pragma once
// Texts stored in fixed fields of the tree elements and descriptors.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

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
