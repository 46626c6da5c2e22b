/*
 * Turns the lines of a script into words and those words into numbers and scripted user actions. A
 * line is first cut by SplitWords, and ParseUserAction then checks the words against a table of
 * action shapes, using the number parsers to tell ids and indexes from names and texts. Parsers
 * report refusal through an empty optional or through false with an error text, and they share no
 * state between calls.
 */
#include "tools/qxhost/script.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/base/format.h"

namespace qxhost {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

bool SplitWords(std::string_view line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (IsBlank(c)) {
            ++i;
            continue;
        }
        // Only a '#' opening the first word starts a comment; in `press #5` it belongs to the
        // second word.
        if (words.empty() && c == '#')
            return true;
        if (c == '"') {
            size_t end = i + 1;
            // A backslash is skipped together with the byte after it, so \" does not close the
            // word. A backslash ending the line moves `end` one past the size, hence the >= below.
            while (end < line.size() && line[end] != '"')
                end += line[end] == '\\' ? 2 : 1;
            if (end >= line.size()) {
                error = "unterminated quoted word";
                words.clear();
                return false;
            }
            std::string word;
            if (!Unescape(line.substr(i + 1, end - i - 1), word)) {
                error = "bad escape in a quoted word";
                words.clear();
                return false;
            }
            words.push_back(std::move(word));
            i = end + 1;
            // Without this check `"a"b` would silently split into two words.
            if (i < line.size() && !IsBlank(line[i])) {
                error = "text right after a quoted word";
                words.clear();
                return false;
            }
            continue;
        }
        size_t end = i;
        while (end < line.size() && !IsBlank(line[end]))
            ++end;
        words.emplace_back(line.substr(i, end - i));
        i = end;
    }
    return true;
}

std::optional<long> ParseInteger(const std::string& word) {
    if (word.empty())
        return std::nullopt;
    // strtol sets errno on overflow but never clears it, so an earlier failure would otherwise
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    // Base 0 lets the prefix choose the base: "0x10" gives 16 and "010" gives 8.
    long value = std::strtol(word.c_str(), &end, 0);
    if (errno != 0 || end == word.c_str() || *end != '\0')
        return std::nullopt;
    return value;
}

std::optional<int> ParseInt(const std::string& word) {
    auto value = ParseInteger(word);
    if (!value || *value < INT_MIN || *value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(*value);
}

// Ignores errno on purpose: strtol consumes all the digits even when the value overflows, so a
// 30-digit number still counts as whole.
bool WholeNumber(const std::string& word) {
    if (word.empty())
        return false;
    char* end = nullptr;
    std::strtol(word.c_str(), &end, 0);
    return end != word.c_str() && *end == '\0';
}

// Call it only for a word already refused: any whole number is reported as out of range, without
// its value being compared.
std::string NumberFault(const std::string& what, const std::string& word, bool isLong) {
    if (!WholeNumber(word))
        return what + " is not a whole number: " + word;
    return what + (isLong ? " out of the range of a long (" + std::to_string(LONG_MIN) + " to " +
                                std::to_string(LONG_MAX) + "): "
                          : " out of the range of an int (" + std::to_string(INT_MIN) + " to " +
                                std::to_string(INT_MAX) + "): ") +
           word;
}

std::optional<double> ParseReal(const std::string& word) {
    if (word.empty())
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(word.c_str(), &end);
    if (errno == ERANGE || end == word.c_str() || *end != '\0')
        return std::nullopt;
    return value;
}

namespace {

struct ActionShape {
    const char* verb;
    UserAction::Kind kind;
    // Words after the verb: a control, and then a value.
    bool control;
    bool value;
};

// The two flags fix the exact word count: `type` needs 3 words, `tick` 2 and `enter` 1.
constexpr ActionShape kActions[] = {
    {"type", UserAction::Type, true, true},       {"pick", UserAction::Pick, true, true},
    {"open", UserAction::Open, true, true},       {"tick", UserAction::Tick, true, false},
    {"untick", UserAction::Untick, true, false},  {"choose", UserAction::Choose, true, false},
    {"press", UserAction::Press, true, false},    {"activate", UserAction::Activate, true, false},
    {"enter", UserAction::Enter, false, false},   {"close", UserAction::Close, false, false},
    {"dump", UserAction::Dump, false, false},
};

} // namespace

bool ParseUserAction(const std::vector<std::string>& words, UserAction& action,
                     std::string& error) {
    // Clears what an earlier action left behind. A later refusal can leave `action` partly filled,
    // so use it only after true.
    action = UserAction{};
    const ActionShape* shape = nullptr;
    if (!words.empty())
        for (const ActionShape& a : kActions)
            if (words[0] == a.verb)
                shape = &a;
    if (shape == nullptr) {
        error = "not a user action: " + (words.empty() ? std::string() : words[0]);
        return false;
    }
    const size_t expected = 1 + (shape->control ? 1 : 0) + (shape->value ? 1 : 0);
    if (words.size() != expected) {
        error = "wrong arguments for " + words[0];
        return false;
    }
    action.kind = shape->kind;
    if (shape->control) {
        const std::string& control = words[1];
        auto id = ParseInt(control);
        // "12" becomes id 12 and "OK" a name with id left at -1, while "-3" is refused because -1
        // marks a control given by name.
        if (id && *id >= 0) {
            action.id = *id;
        } else if (ParseInteger(control) || shape->kind == UserAction::Choose || control.empty()) {
            // A number is an id, never a name: one out of range is refused.
            // A radio button is chosen by its id only.
            error = "wrong arguments for " + words[0];
            return false;
        } else {
            action.name = control;
        }
    }
    if (shape->value) {
        const std::string& value = words[2];
        // Text to type is never read as a number, so `type 5 42` types "42", whereas `pick 5 42`
        // picks index 42.
        auto index = shape->kind == UserAction::Type ? std::nullopt : ParseInt(value);
        if ((index && *index < 0) ||
            (!index && shape->kind != UserAction::Type && ParseInteger(value))) {
            error = "wrong arguments for " + words[0];
            return false;
        }
        if (index)
            action.index = *index;
        else
            action.text = value;
    }
    return true;
}

} // namespace qxhost
