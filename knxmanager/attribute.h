#pragma once
// The KNX binding written in a host variable's attribute:
// "KNX#<interface>#<address>#<type>#<options>".
//
// The parse itself has no side effect; the variable applies the result (its
// trace, the host limits and the registration with the host).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace knx {

enum ValueType : int32_t {
    kTypeNone = 0,
    kTypeB1 = 1,
    kTypeB2 = 2,
    kTypeF16 = 3,
    kTypeF32 = 4,
    kTypeN2 = 5,
    kTypeN8 = 6,
    kTypeU8 = 7,
    kTypeU16 = 8,
    kTypeU32 = 9,
    kTypeV8 = 10,
    kTypeV16 = 11,
    kTypeV32 = 12,
    kTypeR2U6 = 13,
    kTypeXV16 = 14,
    kTypeXF16 = 15,
};

// The types of one element of a multi-element value.
constexpr bool IsElementType(int32_t type) {
    return type == kTypeXV16 || type == kTypeXF16;
}

struct ValueTypeInfo {
    int32_t type = kTypeNone;
    double rawLow = 0;
    double rawHigh = 0;
};

// The type of a type text, ignoring case. The element types "xV16" and "xF16"
// are known only when the element form of the attribute produced them.
ValueTypeInfo LookupValueType(std::string_view text, bool elementForm);
// The symbol of a type code ("U8"), empty for 0 or an unknown code.
const char* ValueTypeText(int32_t type);

// The leading decimal number of a text (spaces and a sign allowed before it),
// 0 if none; a number beyond 32 bits saturates.
int32_t LeadingNumber(std::string_view text);
// The group address of an address text: "a" (0 to 65535), "a/b" (a 0 to 31, b 0 to
// 2047) or "a/b/c" (a 0 to 31, b 0 to 7, c 0 to 255); text after a third "/" is
// ignored, and an empty or unreadable number reads as 0. None when a number or a
// level does not fit: kept to its bits it would name another group.
std::optional<uint16_t> ParseGroupAddress(std::string_view text);

struct ParsedAttribute {
    // The element index was not below the element count: nothing is bound.
    bool invalidIndex = false;
    char countChar = 0; // the characters that the invalid-index trace shows
    char indexChar = 0;
    // The group address does not fit its levels (`addressText` holds it): nothing
    // is bound, as for an invalid element index.
    bool invalidAddress = false;
    std::string interfaceName;
    std::string addressText;
    std::string key;
    uint16_t groupAddress = 0;
    ValueTypeInfo type;
    bool writable = false;
    bool readable = false;
    uint16_t period = 0;
    uint8_t elementCount = 0;
    int32_t elementIndex = -1;
    bool disable = false; // the address is "Disable": advised, not registered
};

ParsedAttribute ParseAttributeText(std::string_view text);

// The registry key of a group address on an interface: "<interface>#<address>".
std::string GroupKey(const std::string& interfaceName, uint16_t groupAddress);

// Case rules of host names and settings, ASCII only, whatever the locale.
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string UpperCase(std::string text);

} // namespace knx
