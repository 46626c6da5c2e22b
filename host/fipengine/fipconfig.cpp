/*
 * Turns the text of a configuration file into a table of variables, line by line. ParseConfig
 * skips blank and comment lines and hands the others to ParseLine, which splits a line into words
 * and has Number check the numeric fields. The result is all or nothing: a bad line, or a name or
 * key already taken, empties the output and ends the parse.
 */
#include "host/fipengine/fipconfig.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace fip {

namespace {

// A whole number in decimal, or in hexadecimal with 0x, within [0, max].
bool Number(const std::string& word, unsigned long max, unsigned long& out, int base = 0) {
    // strtoul accepts a sign and wraps a negative number into an unsigned one, so a signed word is
    // refused before it.
    if (word.empty() || word[0] == '-' || word[0] == '+') {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    unsigned long v = std::strtoul(word.c_str(), &end, base);
    if (errno != 0 || end == word.c_str() || *end != '\0' || v > max) {
        return false;
    }
    out = v;
    return true;
}

bool ParseLine(const std::string& line, ConfigVariable& v) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    if (words.size() < 5 || words[0].size() > kMaxName) {
        return false;
    }
    unsigned long key, id, size, status;
    // The last test keeps the index i - 5 below within value; at least five words are assured by
    // now, so the subtraction cannot wrap.
    if (!Number(words[1], 0xFFFF, key) || !Number(words[2], 0xFFFF, id) ||
        !Number(words[3], 255, size) || size == 0 || !Number(words[4], 255, status) ||
        words.size() - 5 > size) {
        return false;
    }
    v.name = words[0];
    v.accessKey = static_cast<uint16_t>(key);
    v.id = static_cast<uint16_t>(id);
    v.size = static_cast<uint16_t>(size);
    v.status = static_cast<uint8_t>(status);
    v.value.assign(size, 0);
    for (size_t i = 5; i < words.size(); ++i) {
        unsigned long b;
        if (words[i].size() > 2 || !Number(words[i], 255, b, 16)) {
            return false;
        }
        v.value[i - 5] = static_cast<uint8_t>(b);
    }
    return true;
}

} // namespace

bool ParseConfig(const std::string& text, std::vector<ConfigVariable>& out, int* badLine) {
    out.clear();
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // Otherwise the CR of a blank line ended by CR LF would count as content and fail the
        // parse.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        ConfigVariable v;
        bool ok = ParseLine(line, v);
        for (const auto& other : out) {
            ok = ok && other.name != v.name && other.accessKey != v.accessKey;
        }
        if (!ok) {
            if (badLine != nullptr) {
                *badLine = number;
            }
            out.clear();
            return false;
        }
        out.push_back(std::move(v));
    }
    return true;
}

} // namespace fip
