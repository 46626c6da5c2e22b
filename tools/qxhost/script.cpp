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
        if (words.empty() && c == '#')
            return true;
        if (c == '"') {
            size_t end = i + 1;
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
    errno = 0;
    char* end = nullptr;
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

} // namespace qxhost
