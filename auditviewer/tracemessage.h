#pragma once
// The layout of a trace message on the trace pipe: the word "TRACE", one byte,
// then the payload. The payload holds a byte, the source word in 8 hex digits,
// two bytes, the category word in 8 hex digits, a byte, then the text and
// CR LF. The senders write it so and the viewer reads it so.
#include <cstddef>

namespace tracemessage {

constexpr char kWord[] = "TRACE";
// Where the payload starts in the message.
constexpr size_t kPayloadStart = sizeof kWord;
// In the payload: the two words, each of kWordDigits hex digits, and the text.
constexpr size_t kWordDigits = 8;
constexpr size_t kSourceStart = 1;
constexpr size_t kCategoryStart = kSourceStart + kWordDigits + 2;
constexpr size_t kTextStart = kCategoryStart + kWordDigits + 1;

static_assert(kPayloadStart == 6 && kCategoryStart == 11 && kTextStart == 20);

} // namespace tracemessage
