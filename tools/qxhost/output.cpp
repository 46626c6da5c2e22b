#include "tools/qxhost/output.h"

#include <algorithm>

#include "platform/base/codepage.h"
#include "platform/base/format.h"

namespace qxhost {

const std::vector<std::string_view>& Channels() {
    static const std::vector<std::string_view> channels = {
        "sysvar", "trace", "manager", "shrdcfg", "eqtintf", "result",
        "varmgr", "box",   "host",    "errlog",  "user",    "dump"};
    return channels;
}

bool ParseChannels(std::string_view list, std::vector<std::string>& channels, std::string& bad) {
    channels.clear();
    const auto& known = Channels();
    size_t start = 0;
    while (true) {
        size_t comma = list.find(',', start);
        std::string_view word = list.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (std::find(known.begin(), known.end(), word) == known.end()) {
            bad.assign(word);
            channels.clear();
            return false;
        }
        channels.emplace_back(word);
        if (comma == std::string_view::npos)
            return true;
        start = comma + 1;
    }
}

namespace {

// The Unicode character a terminal shows for a byte of the code page, or 0
// when the byte stays escaped.
char32_t Shown(unsigned char c, CodePage page) {
    if (page == CodePage::Oem && c >= 0x80)
        c = plat::OemToAnsiChar(c); // '?' when Windows-1252 has no counterpart
    if (c < 0x80 || c == 0xA0 || c == 0xAD)
        return 0;
    char32_t u = plat::AnsiToUnicode(c);
    return u == U'?' ? 0 : u; // '?' for the unassigned bytes
}

void AppendUtf8(std::string& out, char32_t u) {
    if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (u & 0x3F));
}

} // namespace

void AppendDecoded(std::string& out, std::string_view text, CodePage page) {
    size_t i = 0;
    while (i < text.size()) {
        size_t escape = text.find('\\', i);
        if (escape == std::string_view::npos)
            escape = text.size();
        out.append(text.data() + i, escape - i);
        i = escape;
        if (i == text.size())
            break;
        // An escape: \xHH of a character shown is decoded, any other is
        // copied whole (a backslash and the byte after it, or a cut end).
        if (i + 3 < text.size() && text[i + 1] == 'x') {
            int high = plat::HexDigitValue(text[i + 2]);
            int low = plat::HexDigitValue(text[i + 3]);
            char32_t u =
                high < 0 || low < 0 ? 0 : Shown(static_cast<unsigned char>(high * 16 + low), page);
            if (u != 0) {
                AppendUtf8(out, u);
                i += 4;
                continue;
            }
        }
        size_t size = std::min<size_t>(2, text.size() - i);
        out.append(text.data() + i, size);
        i += size;
    }
}

} // namespace qxhost
