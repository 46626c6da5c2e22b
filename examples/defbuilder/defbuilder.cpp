// The definition-file builder: field tables per record kind and the parser.
#include "examples/defbuilder/defbuilder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/base/file.h"

namespace defbuilder {
namespace {

// Compiles line-based text into a flat run of 80-byte records. Tables give the fields of each
// record kind their byte offset and type. The parser walks the text once and remembers the current
// kind: a header line picks the table and appends a zeroed record, and a field line finds its name
// in that table and writes into the last record. The first bad line ends the parse with its number
// and no bytes. The file wrapper checks and reads the source, parses it whole, and goes on to the
// target only after success.
constexpr size_t kRecordSize = 80;

// Selects how a value is parsed and how many bytes it fills: Word 2, Text its room plus a closing
// zero, Float 4, Triples up to 48 and also the count word at offset 26.
enum class Type { Word, Text, Float, Triples };

struct Field {
    const char* name;
    // Counted from the start of the record. The writes do not check it again, so a new entry must
    // end within the 80 bytes.
    size_t offset;
    Type type;
    size_t room = 0; // characters a text may hold
};

struct Kind {
    const char* name;
    std::vector<Field> fields;
};

// The two heads differ just in the room of defName. With 21 characters and a zero it fills bytes 2
// to 23, up to defCode at 24; with 15 it ends at byte 17, which leaves 18 to 23 to the protocol's
// own words. A room other than 21 gives the narrow table.
const std::vector<Field>& HeadFields(size_t nameRoom) {
    static const std::vector<Field> wide = {
        {"defClass", 0, Type::Word}, {"defName", 2, Type::Text, 21}, {"defCode", 24, Type::Word}};
    static const std::vector<Field> narrow = {
        {"defClass", 0, Type::Word}, {"defName", 2, Type::Text, 15}, {"defCode", 24, Type::Word}};
    return nameRoom == 21 ? wide : narrow;
}

// Works on a copy of head, so the shared static heads stay unchanged while each kind gets its own
// list.
std::vector<Field> With(const std::vector<Field>& head, std::vector<Field> part) {
    std::vector<Field> all = head;
    all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Built on the first call and kept until the program ends, so the parser may hold pointers to a
// Kind across lines. Gaps between offsets, such as bytes 8 to 11 of a zonetype, stay zero because
// records start zeroed.
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"card", With(HeadFields(21), {{"firstProtRecord", 26, Type::Word},
                                       {"protRecordCount", 28, Type::Word},
                                       {"firstTypeRecord", 30, Type::Word},
                                       {"typeRecordCount", 32, Type::Word}})},
        {"protocol", With(HeadFields(15), {{"protKindWord", 18, Type::Word},
                                           {"protKeyWord0", 20, Type::Word},
                                           {"protKeyWord1", 22, Type::Word},
                                           {"protKeyWord2", 24, Type::Word},
                                           {"firstEqtTypeRecord", 26, Type::Word},
                                           {"eqtTypeRecordCount", 28, Type::Word},
                                           {"baudSetting", 30, Type::Word},
                                           {"defaultBaud", 32, Type::Word},
                                           {"paritySetting", 34, Type::Word},
                                           {"defaultParity", 36, Type::Word},
                                           {"dataBitsSetting", 38, Type::Word},
                                           {"defaultDataBits", 40, Type::Word},
                                           {"stopBitsSetting", 42, Type::Word},
                                           {"defaultStopBits", 44, Type::Word},
                                           // What the protocol fixes for its equipment.
                                           {"fixedTimeout", 46, Type::Word},
                                           {"defaultTimeout", 48, Type::Word},
                                           {"eqtAddressMin", 50, Type::Word},
                                           {"eqtAddressMax", 52, Type::Word},
                                           {"stationAddress", 54, Type::Word},
                                           {"protFilterWord", 58, Type::Word}})},
        {"nettype", With(HeadFields(21), {{"minBaud", 26, Type::Word},
                                          {"maxBaud", 28, Type::Word},
                                          {"minDataBits", 30, Type::Word},
                                          {"maxDataBits", 32, Type::Word},
                                          {"minStopBits", 34, Type::Word},
                                          {"maxStopBits", 36, Type::Word},
                                          {"evenAllowed", 38, Type::Word},
                                          {"oddAllowed", 40, Type::Word},
                                          {"noParityAllowed", 42, Type::Word}})},
        {"eqttype", With(HeadFields(21), {{"zoneTripleCount", 26, Type::Word},
                                          {"zoneTriples", 28, Type::Triples}})},
        {"zonetype",
         {{"variant", 0, Type::Word},
          {"itemsPerAddress", 2, Type::Float},
          {"zoneKind", 6, Type::Word},
          {"radix", 12, Type::Word},
          {"prefixLen", 14, Type::Word},
          {"prefix", 16, Type::Text, 15},
          {"firstAddress", 32, Type::Word},
          {"lastAddress", 34, Type::Word},
          {"baseOffset", 36, Type::Word},
          {"direction", 38, Type::Word},
          {"granularity", 40, Type::Word},
          {"maxAddresses", 42, Type::Word},
          {"zoneCode", 44, Type::Word},
          {"offsetStep", 46, Type::Word},
          {"codings", 48, Type::Word},
          {"anyOffset", 52, Type::Word}}},
    };
    return kinds;
}

// Text of blanks alone gives an empty string. The carriage return counts as a blank, so lines
// ending in CR LF parse like those ending in LF.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Low byte first whatever the host's byte order: 0x1234 is stored as 34 12. The caller guarantees
// that offset + 1 is inside the record.
void PutWord(uint8_t* record, size_t offset, uint16_t value) {
    record[offset] = static_cast<uint8_t>(value & 0xFF);
    record[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// A word 0..65535, decimal or 0x hexadecimal.
bool ParseWord(const std::string& text, uint16_t& out) {
    // strtoull accepts a sign and wraps negative numbers into large unsigned ones, so signs are
    // refused before it runs.
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return false;
    // strtoull sets errno on overflow but does not clear it on success, so an older error would
    // otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    // Refuses a number beyond 64 bits, text without digits, trailing text as in "12x", and values
    // from 65536 up. The output is left untouched in these cases.
    if (errno != 0 || end == text.c_str() || *end != '\0' || v > 0xFFFF)
        return false;
    out = static_cast<uint16_t>(v);
    return true;
}

} // namespace

// Holds two pieces of state between lines: the records so far and the kind of the last one. A kind
// that is not null implies at least one record, which makes records.back() valid for field lines.
// Text without records still succeeds and gives the 80-byte record 0 with a count of 0.
Result Build(const std::string& text) {
    Result result;
    std::vector<std::vector<uint8_t>> records;
    const Kind* kind = nullptr;
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    // Drops the bytes and leaves ok false, so a caller does not get a partial file. The line
    // number is the one last read, counted from 1 with blank and comment lines included.
    auto fail = [&](const std::string& what) {
        result.errorLine = lineNumber;
        result.error = "line " + std::to_string(lineNumber) + ": " + what;
        result.bytes.clear();
        return result;
    };
    while (std::getline(in, raw)) {
        ++lineNumber;
        size_t hash = raw.find('#');
        std::string line = Trim(hash == std::string::npos ? raw : raw.substr(0, hash));
        if (line.empty())
            continue;
        if (line.front() == '[') {
            // A lone '[' fails here because it is its own last character, so the line has at least
            // two characters when size() - 2 is taken.
            if (line.back() != ']')
                return fail("unclosed record header");
            std::istringstream head(line.substr(1, line.size() - 2));
            std::string name, number;
            head >> name >> number;
            kind = nullptr;
            for (const Kind& k : Kinds())
                if (name == k.name)
                    kind = &k;
            if (kind == nullptr)
                return fail("unknown record kind '" + name + "'");
            // Appended before the number is checked, so that size() is already this record's
            // number; record 0 is added at the end. The number is compared as text: "[card 3]"
            // passes on the third header, "[card 03]" does not.
            records.emplace_back(kRecordSize, 0);
            if (!number.empty() && number != std::to_string(records.size()))
                return fail("record is number " + std::to_string(records.size()) + ", not " +
                            number);
            // The count has to fit the 16-bit word at the start of record 0.
            if (records.size() > 0xFFFF)
                return fail("too many records");
            continue;
        }
        // The first '=' splits the line, so a text value may hold others: "prefix = A=B" gives
        // "A=B".
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            return fail("expected <field> = <value>");
        if (kind == nullptr)
            return fail("field before the first record header");
        std::string fieldName = Trim(line.substr(0, eq));
        std::string value = Trim(line.substr(eq + 1));
        const Field* field = nullptr;
        for (const Field& f : kind->fields)
            if (fieldName == f.name)
                field = &f;
        if (field == nullptr)
            return fail("no field '" + fieldName + "' in a " + kind->name + " record");
        uint8_t* record = records.back().data();
        switch (field->type) {
        case Type::Word: {
            uint16_t w;
            if (!ParseWord(value, w))
                return fail("value '" + value + "' does not fit " + fieldName + " (0 to 65535)");
            PutWord(record, field->offset, w);
            break;
        }
        case Type::Text:
            if (value.size() > field->room)
                return fail(fieldName + " '" + value + "' is longer than " +
                            std::to_string(field->room) + " characters");
            // Clears the whole room and the closing zero first, so a shorter value given after a
            // longer one leaves no tail of the old one.
            std::memset(record + field->offset, 0, field->room + 1);
            std::memcpy(record + field->offset, value.data(), value.size());
            break;
        case Type::Float: {
            char* end = nullptr;
            float f = std::strtof(value.c_str(), &end);
            // The empty value needs its own test, since strtof then stops at the terminator as it
            // does after a full number. The finite test refuses "inf", "nan" and overflow such as
            // 1e50.
            if (value.empty() || *end != '\0' || !std::isfinite(f))
                return fail("value '" + value + "' is not a number for " + fieldName);
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof(bits));
            // Stored low byte first like the words: 1.5 is 0x3FC00000 and becomes 00 00 C0 3F.
            for (int b = 0; b < 4; ++b)
                record[field->offset + static_cast<size_t>(b)] =
                    static_cast<uint8_t>(bits >> (8 * b));
            break;
        }
        case Type::Triples: {
            std::vector<uint16_t> words;
            std::istringstream groups(value);
            std::string group;
            int count = 0;
            // "1 0 4, 2 8 1" gives six words at offsets 28 to 38 and a count of 2. An empty group
            // between two commas has no numbers and fails the test for three.
            while (std::getline(groups, group, ',')) {
                std::istringstream parts(group);
                std::string part;
                int n = 0;
                while (parts >> part) {
                    uint16_t w;
                    if (!ParseWord(part, w))
                        return fail("value '" + part + "' does not fit zoneTriples (0 to 65535)");
                    words.push_back(w);
                    ++n;
                }
                if (n != 3)
                    return fail("zoneTriples wants three numbers a triple");
                ++count;
            }
            // Eight triples are 24 words, bytes 28 to 75 of the record; a ninth would run to byte
            // 81, past its end.
            if (count > 8)
                return fail("zoneTriples holds at most 8 triples");
            for (size_t k = 0; k < words.size(); ++k)
                PutWord(record, field->offset + 2 * k, words[k]);
            PutWord(record, 26, static_cast<uint16_t>(count));
            break;
        }
        }
    }
    // Record 0 comes first, so record n starts at byte 80 * n: two records give 240 bytes with 02
    // 00 at the front.
    result.bytes.assign(kRecordSize, 0);
    PutWord(result.bytes.data(), 0, static_cast<uint16_t>(records.size()));
    for (const auto& r : records)
        result.bytes.insert(result.bytes.end(), r.begin(), r.end());
    result.ok = true;
    return result;
}

bool BuildFile(const std::string& sourcePath, const std::string& targetPath, std::string& error) {
    // Only a regular file is a source: a folder reads as no text at all, and
    // would give a file of no records; a device or a FIFO may never end.
    auto unread = [&](const char* why) {
        error = "cannot read " + sourcePath + ": " + why;
        return false;
    };
    struct stat source {};
    // stat follows links, so a link to a regular file passes as a source.
    if (stat(sourcePath.c_str(), &source) != 0)
        return unread(std::strerror(errno));
    if (!S_ISREG(source.st_mode))
        return unread("not a regular file");
    std::string content;
    if (!plat::ReadWholeFile(sourcePath, content))
        return unread(std::strerror(errno));
    Result r = Build(content);
    if (!r.ok) {
        error = sourcePath + ": " + r.error;
        return false;
    }
    // Replaced whole, so that a target that cannot be written keeps what it held;
    // a target that is not a regular file (a device, a FIFO) is refused.
    std::string why;
    // The string is built from iterators, not from a C string, because the bytes contain zeros.
    if (!plat::ReplaceWhole(targetPath, std::string(r.bytes.begin(), r.bytes.end()),
                            plat::Permissions::KeepTarget, &why)) {
        error = "cannot write " + targetPath + ": " + why;
        return false;
    }
    return true;
}

} // namespace defbuilder
