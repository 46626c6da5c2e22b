#pragma once
// What a form's store keeps of a text field whose edit is shorter than the
// text it loaded.
#include <cstddef>
#include <string_view>

// What a store keeps of a text field whose edit (`size` bytes, the terminator
// included) shows `shown`: a stored text longer than the edit loads cut to
// it, and while the edit still holds that cut the element keeps its whole
// `stored` text; otherwise what the edit holds.
std::string_view KeptText(std::string_view stored, const char* shown, size_t size);
