// Splits each line of the input into script words, as the configuration host
// reads its script; every word survives the journal's escaping and back, and
// the words read as a user action or are refused with a reason.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/journal/journal.h"
#include "tools/qxhost/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find('\n', start);
        std::string line =
            input.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::vector<std::string> words;
        std::string error;
        if (qxhost::SplitWords(line, words, error)) {
            for (const auto& word : words) {
                std::string back;
                if (!qxhost::Unescape(journal::Escape(word), back) || back != word)
                    std::abort();
                qxhost::ParseInteger(word);
                qxhost::ParseReal(word);
            }
            qxhost::UserAction action;
            std::string why;
            if (!qxhost::ParseUserAction(words, action, why) && why.empty())
                std::abort();
        } else if (error.empty() || !words.empty()) {
            std::abort();
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return 0;
}
