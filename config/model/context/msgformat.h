#pragma once
// A checked formatter for host texts used as formats (message texts). A
// conversion (flags, width and precision allowed) is replaced only when it
// matches the type of the next argument: d i u x X o c for an integer, f F e
// E g G for a double, s for a text. Any other conversion, a conversion with no
// argument left, and %n are written as they stand, and the argument waits for
// the next conversion. %% gives '%'. The output is cut to the buffer.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

struct MsgArg {
    enum class Kind { Integer, Double, Text };
    MsgArg(int v) : kind(Kind::Integer), integer(v) {}
    MsgArg(long v) : kind(Kind::Integer), integer(v) {}
    MsgArg(unsigned v) : kind(Kind::Integer), integer(v) {}
    MsgArg(unsigned long v) : kind(Kind::Integer), integer(static_cast<long long>(v)) {}
    MsgArg(double v) : kind(Kind::Double), real(v) {}
    MsgArg(const char* v) : kind(Kind::Text), text(v ? v : "") {}

    Kind kind;
    long long integer = 0;
    double real = 0;
    const char* text = "";
};

// Returns the length written (without the terminator).
size_t FormatMessage(char* buffer, size_t size, const char* format,
                     std::initializer_list<MsgArg> args);
