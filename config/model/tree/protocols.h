#pragma once
// The groups of protocol codes that share a line layout or a behaviour, each
// named once. A code that stands alone stays where the code speaks of it.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

class ProtocolGroup {
public:
    static constexpr size_t kMaxCodes = 64;

    // Built while compiling only: a group of more than kMaxCodes codes writes
    // past the array, which a constant evaluation refuses.
    consteval ProtocolGroup(std::initializer_list<uint16_t> codes) {
        for (uint16_t code : codes)
            codes_[count_++] = code;
    }

    constexpr bool Has(uint16_t code) const {
        for (size_t i = 0; i < count_; ++i)
            if (codes_[i] == code)
                return true;
        return false;
    }

private:
    uint16_t codes_[kMaxCodes] = {};
    size_t count_ = 0;
};

namespace protocols {

// Networks of one or two boards given by segment and port addresses, written
// in hexadecimal.
inline constexpr ProtocolGroup kTwoBoards = {215, 224};
// Networks whose specific word is a turnaround time, written as a time.
inline constexpr ProtocolGroup kTurnaround = {22, 24, 208};
// Every level carries a text parameter.
inline constexpr ProtocolGroup kTextParam = {10, 13};
// Networks with a text parameter.
inline constexpr ProtocolGroup kNetworkTextParam = {10, 13, 240, 302};
// Networks whose specific word is written as a plain number.
inline constexpr ProtocolGroup kNumericNetworkSpecifiq = {25, 215, 218, 224};
// Networks that take a level-2 parameter and have no built-in line of their
// own: the reader sets their level-2 parameter and takes a stored option 0 of
// 0 as it stands (another protocol's 0 reads as 1), and the forms turn their
// built-in line off (level-2 parameter 1, option 0 cleared) for these only.
// One list for both, so that what a form stores is what the next load reads.
inline constexpr ProtocolGroup kNetworkLevel2 = {
    10,  16,  25,  26,  100, 203, 206, 211, 215, 218, 219, 220, 221, 222, 223, 224, 226,
    231, 240, 247, 251, 253, 257, 258, 262, 263, 264, 265, 278, 279, 282, 284, 286, 288,
    289, 290, 292, 293, 296, 298, 299, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309};
// Networks that use none of the serial fields, the protocol's name and class
// included.
inline constexpr ProtocolGroup kNoSerialLine = {11,  26,  100, 203, 206, 211, 215, 219,
                                                221, 222, 223, 224, 240, 247, 251, 253};
// Networks that keep the protocol's name and class but no line settings.
inline constexpr ProtocolGroup kNoLineSettings = {25, 218, 220, 231};
// Equipment whose specific word is a time.
inline constexpr ProtocolGroup kTimedEquipment = {214, 218};
// Equipment whose level-1 column is five words.
inline constexpr ProtocolGroup kFiveLevel1Words = {100, 222, 223, 231};
// Equipment whose level-2 column holds texts 1 and 2 among its sub-fields.
inline constexpr ProtocolGroup kEquipmentTexts = {293, 296, 300, 306};
// Equipment with redundant paths, a host text first.
inline constexpr ProtocolGroup kHostPaths = {263, 301};
// Equipment with redundant paths of words only.
inline constexpr ProtocolGroup kWordPaths = {279, 292};
// Equipment reached by a telephone number.
inline constexpr ProtocolGroup kPhoneNumber = {278, 286};
// Equipment whose level-2 column is a host text and its connection words.
inline constexpr ProtocolGroup kHostConnection = {296, 306};
// Frames of points: type, offset and direction.
inline constexpr ProtocolGroup kPointFrames = {283, 285, 286};

} // namespace protocols
