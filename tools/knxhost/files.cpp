/*
 * Turns the text of a variable list or of a script into records, one for each line that is neither
 * blank nor a # comment. The text is first cut into numbered, trimmed lines; each is then taken
 * apart word by word from the left, by one reader for variables and one for actions, which hand
 * numbers to small strict converters. The first line that fails ends the parse: the reader says
 * why, and the public function adds the line's number. Group addresses are read and written here
 * too, as 16-bit numbers in one, two or three parts.
 */
#include "tools/knxhost/files.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace knxhost {

namespace {

// A carriage return counts as blank, so a text with CRLF line ends reads the same as one with LF.
// The line feed is missing because the lines are cut at it beforehand.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The lines of a text with their numbers, without the skipped ones.
struct Line {
    int number;
    std::string text;
};

std::vector<Line> Lines(const std::string& text) {
    std::vector<Line> lines;
    size_t at = 0;
    int number = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        ++number;
        std::string line = text.substr(at, end - at);
        size_t first = 0;
        while (first < line.size() && IsBlank(line[first]))
            ++first;
        size_t last = line.size();
        while (last > first && IsBlank(line[last - 1]))
            --last;
        line = line.substr(first, last - first);
        if (!line.empty() && line[0] != '#')
            lines.push_back({number, line});
        // The last line has no line feed to step over. After a final line feed this is an empty
        // line, which was dropped above.
        if (end == text.size())
            break;
        at = end + 1;
    }
    return lines;
}

// Splits off words one at a time; Rest() gives what is left as written.
class Words {
public:
    explicit Words(const std::string& text) : text_(text) {}
    // At the end it returns false and leaves `word` as it was. There is no quoting: blanks alone
    // part the words, so a ; or @ counts as a separate word only with blanks around it.
    bool Next(std::string& word) {
        Skip();
        if (at_ >= text_.size())
            return false;
        size_t start = at_;
        while (at_ < text_.size() && !IsBlank(text_[at_]))
            ++at_;
        word = text_.substr(start, at_ - start);
        return true;
    }
    bool AtEnd() {
        Skip();
        return at_ >= text_.size();
    }
    // Keeps the blanks between the words left, which joining them again from Next would lose. It
    // does not move past them.
    std::string Rest() {
        Skip();
        return text_.substr(at_);
    }

private:
    void Skip() {
        while (at_ < text_.size() && IsBlank(text_[at_]))
            ++at_;
    }
    std::string text_;
    size_t at_ = 0;
};

// Takes the whole text or nothing, and writes `out` only on success, so callers may pass a
// variable they have not set.
bool ToInt(const std::string& text, int64_t low, int64_t high, int64_t& out, int base = 10) {
    // strtoll would stop at once on an empty text, with its end at the terminator, and the check
    // below would take that for a 0.
    if (text.empty())
        return false;
    // strtoll sets errno on overflow but does not clear it, so an old error would make a good
    // number fail.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, base);
    if (errno != 0 || *end != '\0' || v < low || v > high)
        return false;
    out = v;
    return true;
}

bool ToDouble(const std::string& text, double& out) {
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod also reads "inf" and "nan"; neither is let through as a limit or a value.
    if (errno != 0 || *end != '\0' || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

bool ToInt32(const std::string& text, int32_t& out) {
    int64_t v;
    if (!ToInt(text, INT32_MIN, INT32_MAX, v))
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

// One or two hexadecimal digits, with or without 0x: "10" is 16, and "0x5" is 5. The prefix goes
// first so that it does not count towards the two digits. "0x" alone keeps its x and is refused by
// the digit check, which also keeps out signs.
bool ToOctet(const std::string& text, uint8_t& out) {
    std::string t = text;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
        t = t.substr(2);
    if (t.empty() || t.size() > 2 ||
        t.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    int64_t v;
    if (!ToInt(t, 0, 255, v, 16))
        return false;
    out = static_cast<uint8_t>(v);
    return true;
}

// NAME TYPE LOW HIGH [@N] [ATTRIBUTE...], from the words left.
bool ReadVariable(Words& words, Variable& v, std::string& why) {
    std::string type, low, high;
    if (!words.Next(v.name) || !words.Next(type) || !words.Next(low) || !words.Next(high)) {
        why = "expected NAME TYPE LOW HIGH";
        return false;
    }
    if (!ToInt32(type, v.type)) {
        why = "type is not a number: " + type;
        return false;
    }
    if (!ToDouble(low, v.low) || !ToDouble(high, v.high)) {
        why = "limits are not numbers";
        return false;
    }
    std::string rest = words.Rest();
    // The rest of the line is free text, so only a leading @ marks a number: "@3 some text" gives
    // number 3 and the attribute "some text". Without it the number keeps its default, and the
    // whole rest is the attribute. A bare @ leaves an empty number, which ToInt refuses.
    if (!rest.empty() && rest[0] == '@') {
        Words tail(rest);
        std::string number;
        tail.Next(number);
        int64_t n;
        if (!ToInt(number.substr(1), 1, 16, n)) {
            why = "attribute number outside 1..16: " + number;
            return false;
        }
        v.attributeNumber = static_cast<int>(n);
        rest = tail.Rest();
    }
    v.attribute = rest;
    return true;
}

// The three names stand for 1 to 3, and the digits 1 to 6 are taken as they are. 0 means not a
// kind, which is why the search starts after the empty name.
int32_t EventKind(const std::string& word) {
    static const char* const names[] = {"", "read", "write", "response"};
    for (int32_t k = 1; k <= 3; ++k)
        if (word == names[k])
            return k;
    int64_t v;
    return ToInt(word, 1, 6, v) ? static_cast<int32_t>(v) : 0;
}

// Reads NAME VALUE and then pairs of a word and a number, in any order; a pair given twice keeps
// the last number.
bool ReadItem(const std::vector<std::string>& w, WriteItem& item, std::string& why) {
    if (w.size() < 2) {
        why = "expected NAME VALUE";
        return false;
    }
    item.name = w[0];
    if (w[1] == "true" || w[1] == "false") {
        item.isTruth = true;
        item.truth = w[1] == "true" ? 1 : 0;
        // A truth value sets kind 1, which a "kind" pair further on may replace.
        item.kind = 1;
    } else if (!ToDouble(w[1], item.number)) {
        why = "value is neither true, false nor a number: " + w[1];
        return false;
    }
    for (size_t i = 2; i < w.size(); i += 2) {
        // The pairs start at the third word, so an odd word count means the last one has no
        // number.
        if (i + 1 >= w.size()) {
            why = "missing value after " + w[i];
            return false;
        }
        int32_t* target = w[i] == "kind"      ? &item.kind
                          : w[i] == "code"    ? &item.code
                          : w[i] == "quality" ? &item.quality
                                              : nullptr;
        if (!target || !ToInt32(w[i + 1], *target)) {
            why = "expected kind, code or quality with a number: " + w[i];
            return false;
        }
        // Marks a kind written in the script, to tell it from the 1 that true or false sets.
        if (target == &item.kind)
            item.kindGiven = true;
    }
    return true;
}

// Items are parted by a ; standing alone: "write A 1 ; B true" gives two. Each is gathered in
// `current` and read when its ; or the end of the line comes.
bool ReadWrite(Words& words, Action& a, std::string& why) {
    std::vector<std::string> current;
    std::string word;
    auto flush = [&]() {
        WriteItem item;
        if (!ReadItem(current, item, why))
            return false;
        a.items.push_back(item);
        current.clear();
        return true;
    };
    while (words.Next(word)) {
        if (word == ";") {
            if (!flush())
                return false;
            continue;
        }
        current.push_back(word);
    }
    // The last item has no ; after it. This also refuses a bare "write" and a ; at the end, as
    // both leave ReadItem with no words.
    return flush();
}

bool ReadOctets(Words& words, std::vector<uint8_t>& out, std::string& why) {
    std::string word;
    while (words.Next(word)) {
        uint8_t o;
        if (!ToOctet(word, o)) {
            why = "not an octet: " + word;
            return false;
        }
        out.push_back(o);
    }
    return true;
}

// The verb picks the kind and the words that must follow. Each branch fills only its own fields of
// the action. On failure `why` is set and the action may be half filled, so the caller must drop
// it.
bool ReadAction(const std::string& text, Action& a, std::string& why) {
    Words words(text);
    std::string verb, word;
    words.Next(verb);
    if (verb == "start" || verb == "stop") {
        a.kind = verb == "start" ? ActionKind::Start : ActionKind::Stop;
        if (!words.AtEnd()) {
            why = verb + " takes nothing";
            return false;
        }
        return true;
    }
    if (verb == "write") {
        a.kind = ActionKind::Write;
        return ReadWrite(words, a, why);
    }
    // Both verbs take a gateway, a group address and octets, but inject has an event kind before
    // the address: "inject G write 1/2/3 0C" against "bus G 1/2/3 0C".
    if (verb == "inject" || verb == "bus") {
        a.kind = verb == "inject" ? ActionKind::Inject : ActionKind::Bus;
        if (!words.Next(a.gateway)) {
            why = "expected a gateway";
            return false;
        }
        if (a.kind == ActionKind::Inject) {
            if (!words.Next(word) || (a.eventKind = EventKind(word)) == 0) {
                why = "expected an event kind: read, write, response or 1 to 6";
                return false;
            }
        }
        std::optional<uint16_t> address;
        if (!words.Next(word) || !(address = ParseGroupAddress(word))) {
            why = "expected a group address";
            return false;
        }
        a.address = *address;
        if (!ReadOctets(words, a.octets, why))
            return false;
        // An inject may come without octets; a bus action may not.
        if (a.kind == ActionKind::Bus && a.octets.empty()) {
            why = "bus needs the value's octets";
            return false;
        }
        return true;
    }
    if (verb == "edit") {
        a.kind = ActionKind::Edit;
        if (!words.Next(a.section) || !words.Next(a.key)) {
            why = "expected SECTION KEY";
            return false;
        }
        // The value is the rest of the line with its inner blanks. With nothing after the key it
        // is not assigned, so it keeps the state the action began with.
        if (!words.AtEnd())
            a.value = words.Rest();
        return true;
    }
    if (verb == "config") {
        // The result needs no check: with no word left, `word` stays empty and the test for add
        // and modify refuses it.
        words.Next(word);
        if (word == "delete") {
            a.kind = ActionKind::ConfigDelete;
            if (!words.Next(a.variable.name) || !words.AtEnd()) {
                why = "expected config delete NAME";
                return false;
            }
            return true;
        }
        if (word != "add" && word != "modify") {
            why = "expected config add, modify or delete";
            return false;
        }
        a.kind = word == "add" ? ActionKind::ConfigAdd : ActionKind::ConfigModify;
        return ReadVariable(words, a.variable, why);
    }
    if (verb == "advance") {
        a.kind = ActionKind::Advance;
        int64_t ms;
        // The range is that of the 32-bit field, so the cast below loses nothing.
        if (!words.Next(word) || !ToInt(word, 0, UINT32_MAX, ms) || !words.AtEnd()) {
            why = "expected advance MILLISECONDS";
            return false;
        }
        a.milliseconds = static_cast<uint32_t>(ms);
        return true;
    }
    if (verb == "fail") {
        a.kind = ActionKind::Fail;
        static const std::pair<const char*, Failure> kinds[] = {
            {"component", Failure::Component}, {"open", Failure::Open},
            {"advise", Failure::Advise},       {"unadvise", Failure::Unadvise},
            {"reads", Failure::Reads}};
        bool known = false;
        if (words.Next(word))
            for (const auto& [name, failure] : kinds)
                if (word == name) {
                    a.failure = failure;
                    known = true;
                }
        if (!known) {
            why = "expected fail component, open, advise, unadvise or reads";
            return false;
        }
        std::string value;
        // Reads takes an error number, which may be negative; the other failures take on or off,
        // kept as 1 or 0 in the same field.
        if (a.failure == Failure::Reads) {
            int64_t error;
            if (!words.Next(value) || !ToInt(value, INT32_MIN, INT32_MAX, error) || !words.AtEnd()) {
                why = "expected fail reads ERROR";
                return false;
            }
            a.failValue = static_cast<int32_t>(error);
            return true;
        }
        if (!words.Next(value) || (value != "on" && value != "off") || !words.AtEnd()) {
            why = "expected on or off";
            return false;
        }
        a.failValue = value == "on" ? 1 : 0;
        return true;
    }
    why = "unknown action: " + verb;
    return false;
}

} // namespace

// On failure `out` holds the variables of the lines before the bad one, so a caller must look at
// the result before using them. `error` is written only on failure.
bool ParseVariables(const std::string& text, std::vector<Variable>& out, ParseError& error) {
    out.clear();
    for (const Line& line : Lines(text)) {
        Words words(line.text);
        Variable v;
        if (!ReadVariable(words, v, error.why)) {
            error.line = line.number;
            return false;
        }
        out.push_back(v);
    }
    return true;
}

bool ParseScript(const std::string& text, std::vector<Action>& out, ParseError& error) {
    out.clear();
    for (const Line& line : Lines(text)) {
        Action a;
        // Number and text are kept with the action, so that it can be traced back to its line once
        // the script is parsed.
        a.line = line.number;
        a.text = line.text;
        if (!ReadAction(line.text, a, error.why)) {
            error.line = line.number;
            return false;
        }
        out.push_back(a);
    }
    return true;
}

// Takes the forms 2563, 1/515 and 1/2/3, which are all the same address: 1 << 11 is 2048, 2 << 8
// is 512, and 2048 + 512 + 3 = 2563. Each part has its own upper limit, so no part can spill into
// the bits of the one before it.
std::optional<uint16_t> ParseGroupAddress(const std::string& text) {
    std::vector<std::string> parts;
    size_t at = 0;
    for (;;) {
        size_t slash = text.find('/', at);
        parts.push_back(
            text.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
        if (slash == std::string::npos)
            break;
        at = slash + 1;
    }
    int64_t a = 0, b = 0, c = 0;
    // Digits only, since strtoll would also accept a sign. Empty parts, as in "1//3" or an empty
    // text, end here too.
    for (const std::string& p : parts)
        if (p.empty() || p.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
    if (parts.size() == 1 && ToInt(parts[0], 0, 65535, a))
        return static_cast<uint16_t>(a);
    if (parts.size() == 2 && ToInt(parts[0], 0, 31, a) && ToInt(parts[1], 0, 2047, b))
        return static_cast<uint16_t>(a << 11 | b);
    if (parts.size() == 3 && ToInt(parts[0], 0, 31, a) && ToInt(parts[1], 0, 7, b) &&
        ToInt(parts[2], 0, 255, c))
        return static_cast<uint16_t>(a << 11 | b << 8 | c);
    return std::nullopt;
}

// Always writes the three-part form, whichever one was read: 2563 gives 1/2/3, from the top 5
// bits, the next 3 and the low 8. ParseGroupAddress reads it back to the same number.
std::string GroupAddressText(uint16_t address) {
    return std::to_string(address >> 11) + "/" + std::to_string((address >> 8) & 7) + "/" +
           std::to_string(address & 255);
}

} // namespace knxhost
