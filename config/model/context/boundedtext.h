#pragma once
// A zero-terminated text built in a caller's buffer of fixed size: each
// append is cut to the room left, as a bounded format cuts its output.
#include <cstddef>
#include <cstring>

class BoundedText {
public:
    BoundedText(char* buffer, size_t size) : buffer_(buffer), size_(size) {}

    void Append(const char* text, size_t n) {
        if (size_ == 0)
            return;
        size_t room = size_ - 1 - length_;
        if (n > room)
            n = room;
        std::memcpy(buffer_ + length_, text, n);
        length_ += n;
        buffer_[length_] = '\0';
    }
    void Append(const char* text) { Append(text, std::strlen(text)); }
    size_t Length() const { return length_; }
    size_t Room() const { return size_ - 1 - length_; }

private:
    char* buffer_;
    size_t size_;
    size_t length_ = 0;
};
