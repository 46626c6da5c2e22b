/*
 * Compares GUIDs, lays them out as 16 bytes and converts them to and from the braced text form.
 * The three integer fields go out low byte first whatever the host, and CompareGuidBytes sorts by
 * that layout. ParseGuid reads the text that GuidToString produces and fills its result only when
 * the whole text is valid.
 */
#include <cstdio>
#include <cstring>

#include "platform/base/format.h"
#include "platform/com/com.h"

namespace com {

bool operator==(const GUID& a, const GUID& b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

void GuidBytes(const GUID& guid, uint8_t out[16]) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(guid.Data1 >> (8 * i));
    out[4] = static_cast<uint8_t>(guid.Data2);
    out[5] = static_cast<uint8_t>(guid.Data2 >> 8);
    out[6] = static_cast<uint8_t>(guid.Data3);
    out[7] = static_cast<uint8_t>(guid.Data3 >> 8);
    std::memcpy(out + 8, guid.Data4, 8);
}

// The order is that of the bytes, not of the numbers: Data1 0x00000100 starts 00 01 and sorts
// before 0x00000001, which starts 01 00.
int CompareGuidBytes(const GUID& a, const GUID& b) {
    uint8_t x[16], y[16];
    GuidBytes(a, x);
    GuidBytes(b, y);
    return std::memcmp(x, y, 16);
}

std::string GuidToString(const GUID& g) {
    // The text takes 38 characters, 39 with the terminator.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1],
                  g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

namespace {

// Reads `digits` hexadecimal digits at `pos`.
bool ReadHex(const std::string& text, size_t pos, int digits, uint32_t& value) {
    // The length is not checked here; ParseGuid has fixed it at 38 before calling. The digits "1F"
    // build up as 1, then 0x1F.
    value = 0;
    for (int i = 0; i < digits; ++i) {
        int d = plat::HexDigitValue(text[pos + i]);
        if (d < 0)
            return false;
        value = (value << 4) | static_cast<uint32_t>(d);
    }
    return true;
}

} // namespace

bool ParseGuid(const std::string& text, GUID& out) {
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' ||
        text[14] != '-' || text[19] != '-' || text[24] != '-')
        return false;
    GUID g{};
    uint32_t v;
    if (!ReadHex(text, 1, 8, v))
        return false;
    g.Data1 = v;
    if (!ReadHex(text, 10, 4, v))
        return false;
    g.Data2 = static_cast<uint16_t>(v);
    if (!ReadHex(text, 15, 4, v))
        return false;
    g.Data3 = static_cast<uint16_t>(v);
    // The step from 22 to 25 passes over the dash at 24, and the last pair ends at 36, just before
    // the brace.
    static const size_t bytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(text, bytePos[i], 2, v))
            return false;
        g.Data4[i] = static_cast<uint8_t>(v);
    }
    out = g;
    return true;
}

} // namespace com
