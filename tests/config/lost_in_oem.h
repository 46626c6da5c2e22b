#pragma once
// The ANSI bytes that do not come back unchanged from the project file's OEM
// code page: the 26 characters it lacks (the euro sign, typographic quotes and
// dashes, ligatures...) and the five bytes that are no character of ANSI.
#include <cstdio>
#include <string>

#include "host/qxuiu/testing.h"

namespace qxtest {

inline constexpr unsigned char kLostInOem[] = {
    0x80, 0x82, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8E, 0x91, 0x92, 0x93, 0x94,
    0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9E, 0x9F,
    // the five bytes that are no character of it
    0x81, 0x8D, 0x8F, 0x90, 0x9D};

// A byte above 0x7E as the journal's text form writes it.
inline std::string Escaped(unsigned char c) {
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02X", c);
    return text;
}

// The refusal's message as "<label's number> : <character>", its labels as
// "M<number>".
inline void SetLostCharacterMessages() {
    qxuiu::testing::SetMessage(93100, "%s : %s");
    for (int n = 93101; n <= 93110; ++n)
        qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
}

// The text of the refusal of `c` in the field labelled by message `label`,
// quoted as a shown box ends.
inline std::string LostCharacterText(int label, unsigned char c) {
    return "\"M" + std::to_string(label) + " : " + Escaped(c) + "\"";
}

} // namespace qxtest
