#include "platform/base/codepage.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <unordered_map>

namespace plat {
namespace {

// Unicode code point of each byte of a code page, 0xFFFFFFFF where the page has none.
std::array<char32_t, 256> DecodePage(const char* page) {
    std::array<char32_t, 256> table{};
    table.fill(0xFFFFFFFF);
    iconv_t cd = iconv_open("UTF-32LE", page);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // Without the converter, ASCII still maps to itself.
        for (int i = 0; i < 128; ++i)
            table[static_cast<size_t>(i)] = static_cast<char32_t>(i);
        return table;
    }
    for (int i = 0; i < 256; ++i) {
        char in = static_cast<char>(i);
        unsigned char out[8] = {};
        char* inPtr = &in;
        size_t inLeft = 1;
        char* outPtr = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof(out);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) &&
            sizeof(out) - outLeft == 4) {
            table[static_cast<size_t>(i)] = static_cast<char32_t>(
                out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<uint32_t>(out[3]) << 24));
        }
    }
    iconv_close(cd);
    return table;
}

struct Tables {
    std::array<char32_t, 256> ansiCode{};
    std::array<unsigned char, 256> oemToAnsi{};
    std::array<unsigned char, 256> ansiToOem{};
    std::unordered_map<char32_t, unsigned char> unicodeToAnsi;

    Tables() {
        ansiCode = DecodePage("CP1252");
        std::array<char32_t, 256> oemCode = DecodePage("IBM850");
        std::unordered_map<char32_t, unsigned char> unicodeToOem;
        for (int i = 255; i >= 0; --i) {
            if (ansiCode[static_cast<size_t>(i)] != 0xFFFFFFFF)
                unicodeToAnsi[ansiCode[static_cast<size_t>(i)]] = static_cast<unsigned char>(i);
            if (oemCode[static_cast<size_t>(i)] != 0xFFFFFFFF)
                unicodeToOem[oemCode[static_cast<size_t>(i)]] = static_cast<unsigned char>(i);
        }
        for (size_t i = 0; i < 256; ++i) {
            auto a = unicodeToAnsi.find(oemCode[i]);
            oemToAnsi[i] = a == unicodeToAnsi.end() ? '?' : a->second;
            auto o = unicodeToOem.find(ansiCode[i]);
            ansiToOem[i] = o == unicodeToOem.end() ? '?' : o->second;
        }
    }
};

// Built once, when the library is loaded, so that every user shares one copy.
const Tables& GetTables() {
    static const Tables tables;
    return tables;
}
[[maybe_unused]] const Tables& kBuiltAtLoad = GetTables();

// Copies `length` bytes through a byte table. ASCII is the same in both pages, so
// eight bytes at a time without a high bit are copied as they stand (long texts,
// such as log buffers, are mostly ASCII).
void Convert(const std::array<unsigned char, 256>& table, const char* in, char* out,
             size_t length) {
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, in + i, sizeof word);
        if (word & kHighBits) {
            for (size_t j = i; j < i + 8; ++j)
                out[j] = static_cast<char>(table[static_cast<unsigned char>(in[j])]);
        } else {
            std::memcpy(out + i, &word, sizeof word);
        }
    }
    for (; i < length; ++i)
        out[i] = static_cast<char>(table[static_cast<unsigned char>(in[i])]);
}

} // namespace

unsigned char OemToAnsiChar(unsigned char c) {
    return GetTables().oemToAnsi[c];
}
bool OemCharHasAnsi(unsigned char c) {
    return c == '?' || GetTables().oemToAnsi[c] != '?';
}
bool AnsiCharSurvivesOem(unsigned char c) {
    const Tables& t = GetTables();
    return t.oemToAnsi[t.ansiToOem[c]] == c;
}
const char* FindAnsiCharLostInOem(const char* text) {
    if (!text)
        return nullptr;
    for (; *text; ++text)
        if (!AnsiCharSurvivesOem(static_cast<unsigned char>(*text)))
            return text;
    return nullptr;
}
unsigned char AnsiToOemChar(unsigned char c) {
    return GetTables().ansiToOem[c];
}

// The loops look each byte up in the table itself: a call per byte through the
// library's exported entry costs several times the lookup.
void OemToAnsiInPlace(char* text) {
    if (!text)
        return;
    // The length is found first so that the ASCII runs of the text (most of a
    // project file's line) go eight bytes at a time.
    Convert(GetTables().oemToAnsi, text, text, std::strlen(text));
}

void AnsiToOemInPlace(char* text) {
    if (!text)
        return;
    const auto& table = GetTables().ansiToOem;
    for (; *text; ++text)
        *text = static_cast<char>(table[static_cast<unsigned char>(*text)]);
}

void OemToAnsi(const char* in, char* out, size_t length) {
    Convert(GetTables().oemToAnsi, in, out, length);
}

void AnsiToOem(const char* in, char* out, size_t length) {
    Convert(GetTables().ansiToOem, in, out, length);
}

std::string OemToAnsi(const std::string& text) {
    std::string out(text.size(), '\0');
    OemToAnsi(text.data(), out.data(), text.size());
    return out;
}

std::string AnsiToOem(const std::string& text) {
    std::string out(text.size(), '\0');
    AnsiToOem(text.data(), out.data(), text.size());
    return out;
}

char32_t AnsiToUnicode(unsigned char c) {
    char32_t u = GetTables().ansiCode[c];
    return u == 0xFFFFFFFF ? U'?' : u;
}

unsigned char UnicodeToAnsi(char32_t c) {
    const auto& map = GetTables().unicodeToAnsi;
    auto it = map.find(c);
    return it == map.end() ? '?' : it->second;
}

} // namespace plat
