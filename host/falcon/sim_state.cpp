// The simulation's shared state and the texts of its records.
#include "host/falcon/sim_state.h"

namespace falcon::sim {

// Made at the first call, which C++ keeps to one thread even when several arrive together.
State& S() {
    static State state;
    return state;
}

// Locks the state, so a caller must not hold its mutex. A step with nothing scripted gives 0,
// which is S_OK.
HRESULT Failure(Step step) {
    std::lock_guard<std::mutex> guard(S().mutex);
    return S().failures[static_cast<int>(step)];
}

void Record(const std::string& text) {
    S().calls.Keep(testing::Call{text, std::this_thread::get_id()});
}

// "0x0c 0x33": each octet as "0x%02x", separated by spaces.
std::string OctetText(const uint8_t* octets, size_t count) {
    static constexpr char kHex[] = "0123456789abcdef";
    // Two octets take 5 * 2 - 1 = 9 characters, and the fill supplies the space between them. The
    // test for 0 keeps the unsigned length from wrapping.
    std::string text(count ? 5 * count - 1 : 0, ' ');
    for (size_t i = 0; i < count; ++i) {
        text[5 * i] = '0';
        text[5 * i + 1] = 'x';
        text[5 * i + 2] = kHex[octets[i] >> 4];
        text[5 * i + 3] = kHex[octets[i] & 15];
    }
    return text;
}

std::string OctetText(const std::vector<uint8_t>& octets) {
    return OctetText(octets.data(), octets.size());
}

std::string DataText(const VARIANT& data) {
    // Anything else, a null array included, shows its type number: a BSTR gives "vt=8".
    if (data.vt == (VT_ARRAY | VT_UI1) && data.parray)
        return OctetText(static_cast<const uint8_t*>(data.parray->pvData),
                         SafeArrayElementCount(data.parray));
    return "vt=" + std::to_string(data.vt);
}

// "0x0c 0x33" (a trailing space allowed); false for any other text.
bool ParseOctets(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        if (text.size() - i < 4 || text[i] != '0' || (text[i + 1] != 'x' && text[i + 1] != 'X'))
            return false;
        unsigned value = 0;
        for (int k = 2; k < 4; ++k) {
            const int d = plat::HexDigitValue(text[i + k]);
            if (d < 0)
                return false;
            // For "0x33" this goes 0, 3, 3 * 16 + 3 = 51.
            value = value * 16 + static_cast<unsigned>(d);
        }
        out.push_back(static_cast<uint8_t>(value));
        i += 4;
        if (i < text.size()) {
            if (text[i] != ' ')
                return false;
            ++i;
        }
    }
    // An empty text gets here without an octet and is refused.
    return !out.empty();
}

namespace {

// For "Port='12'" and the key Port, the value starts at 0 + 4 + 2 = 6 and ends before the quote at
// 8. A missing key or closing quote gives an empty string.
std::string Field(const std::string& text, const std::string& key) {
    size_t at = text.find(key + "='");
    if (at == std::string::npos)
        return std::string();
    size_t start = at + key.size() + 2;
    size_t end = text.find('\'', start);
    return end == std::string::npos ? std::string() : text.substr(start, end - start);
}

} // namespace

// Texts that differ only in other fields name the same gateway.
std::string GatewayOf(const std::string& connectionString) {
    std::string ip = Field(connectionString, "IpAddr");
    if (ip.empty())
        return connectionString;
    return ip + ":" + Field(connectionString, "Port");
}

} // namespace falcon::sim
