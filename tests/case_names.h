#pragma once
// Names and prints for the rows of parameterised tests. A table names each row
// through a generator over the row's own label (or, for a row without one, over
// the fields that set it apart), and each row type has a PrintTo built from
// PrintFields, so that a failing row reads by its name and its fields instead
// of an index and a byte dump.

#include <gtest/gtest.h>

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace qxtest {

namespace detail {

// The word a punctuation byte is spelled as in a test name; nullptr for bytes
// that only separate words.
inline const char* PunctuationWord(unsigned char c) {
    switch (c) {
    case '"':
        return "Quote";
    case '\'':
        return "Apostrophe";
    case ',':
        return "Comma";
    case '#':
        return "Hash";
    case '\r':
        return "CR";
    case '\n':
        return "LF";
    case '\t':
        return "Tab";
    case '\\':
        return "Backslash";
    case '%':
        return "Percent";
    case '=':
        return "Equals";
    case '+':
        return "Plus";
    case '*':
        return "Star";
    case '?':
        return "Question";
    case ';':
        return "Semicolon";
    case '|':
        return "Bar";
    case '&':
        return "Amp";
    case '<':
        return "Lt";
    case '>':
        return "Gt";
    case '!':
        return "Bang";
    case '@':
        return "At";
    case '$':
        return "Dollar";
    case '^':
        return "Caret";
    case '~':
        return "Tilde";
    case '(':
    case ')':
    case '[':
    case ']':
    case '{':
    case '}':
    case ' ':
    case '_':
    case '-':
    case '.':
    case ':':
    case '/':
        return nullptr;
    default:
        return "";
    }
}

template <class T>
concept Streamable = requires(std::ostream& os, const T& v) {
    os << v;
};

// One field as text inside a test name.
template <class T> std::string NamePart(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return v ? "true" : "false";
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        if constexpr (std::is_pointer_v<std::decay_t<T>>) {
            if (v == nullptr)
                return "Null";
        }
        std::string_view text(v);
        return text.empty() ? std::string("Empty") : std::string(text);
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<long long>(v));
    } else if constexpr (std::is_integral_v<T> && sizeof(T) == 1) {
        return std::to_string(static_cast<int>(v));
    } else if constexpr (std::is_arithmetic_v<T>) {
        std::ostringstream out;
        out << v;
        return out.str();
    } else {
        static_assert(Streamable<T>, "a name part must be text, a number or an enum");
        std::ostringstream out;
        out << v;
        return out.str();
    }
}

// One field as text inside a printed row.
template <class T> void PrintValue(std::ostream* os, const T& v) {
    if constexpr (std::is_pointer_v<T> &&
                  std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>) {
        if (v == nullptr) {
            *os << "NULL";
        } else {
            *os << ::testing::PrintToString(std::string(v));
        }
    } else if constexpr (
        std::is_function_v<std::remove_pointer_t<T>> ||
        requires {
            typename T::result_type;
            &T::operator();
        } ||
        requires { &T::operator(); }) {
        *os << "<code>";
    } else if constexpr (std::is_enum_v<T>) {
        *os << static_cast<long long>(v);
    } else {
        *os << ::testing::PrintToString(v);
    }
}

inline void PrintPairs(std::ostream*) {}

template <class T, class... Rest>
void PrintPairs(std::ostream* os, const char* name, const T& value, const Rest&... rest) {
    *os << ", " << name << ": ";
    PrintValue(os, value);
    PrintPairs(os, rest...);
}

} // namespace detail

// A valid test name from a label: letters and digits kept, separators folded
// into one '_', other punctuation spelled as a word so that labels differing
// only in it keep distinct names.
inline std::string CaseNameOf(std::string_view label) {
    std::string out;
    auto separate = [&out] {
        if (!out.empty() && out.back() != '_')
            out += '_';
    };
    for (unsigned char c : label) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            out += static_cast<char>(c);
            continue;
        }
        const char* word = detail::PunctuationWord(c);
        separate();
        if (word == nullptr)
            continue;
        if (*word == '\0') {
            static const char kHex[] = "0123456789ABCDEF";
            out += 'x';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += word;
        }
        out += '_';
    }
    while (!out.empty() && out.back() == '_')
        out.pop_back();
    return out.empty() ? std::string("Empty") : out;
}

// The test name of a row from one or more of its fields, joined by '_'.
template <class... T> std::string CaseName(const T&... parts) {
    std::string joined;
    ((joined += (joined.empty() ? "" : "_") + CaseNameOf(detail::NamePart(parts))), ...);
    return joined;
}

// Keeps the names of one table's rows distinct where their fields do not: a
// name an earlier row already has gets "_2", "_3", ... Held in a static of
// the table's generator, which gtest calls for every test of the suite and
// every row; a row keeps the name it was first given.
class DistinctNames {
public:
    std::string operator()(size_t index, const std::string& name) {
        if (auto it = byIndex_.find(index); it != byIndex_.end())
            return it->second;
        std::string given = name;
        for (int n = 2; taken_.count(given) != 0; ++n)
            given = name + "_" + std::to_string(n);
        taken_.insert(given);
        byIndex_[index] = given;
        return given;
    }

private:
    std::map<size_t, std::string> byIndex_;
    std::set<std::string> taken_;
};

// A row printed as "{label: value, ...}": text quoted, code shown as <code>.
template <class T, class... Rest>
void PrintFields(std::ostream* os, const char* name, const T& value, const Rest&... rest) {
    *os << "{" << name << ": ";
    detail::PrintValue(os, value);
    detail::PrintPairs(os, rest...);
    *os << "}";
}

} // namespace qxtest
