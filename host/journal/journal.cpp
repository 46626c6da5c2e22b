#include "host/journal/journal.h"

#include <atomic>
#include <deque>
#include <mutex>

#include "host/journal/testing.h"
#include "platform/base/format.h"

namespace journal {
namespace {

struct State {
    std::mutex mutex;
    // A deque: a long run's events are never moved as they accumulate.
    std::deque<testing::Event> events;
    std::atomic<bool> counting{false};
    size_t count = 0;
};

State& GetState() {
    static State state;
    return state;
}

void AppendEscaped(std::string& out, std::string_view text, bool quoted) {
    static const char kHex[] = "0123456789ABCDEF";
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += quoted ? "\\\"" : "\"";
            break;
        default:
            if (c < 0x20 || c > 0x7E) {
                out += "\\x";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out += ch;
            }
        }
    }
}

} // namespace

namespace {

// The length of the escaped text: sized once, so that the text is built
// without growing.
size_t EscapedSize(std::string_view text) {
    size_t size = text.size();
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '\r' || c == '\n' || c == '\\' || c == '"')
            size += 1;
        else if (c < 0x20 || c > 0x7E)
            size += 3;
    }
    return size;
}

} // namespace

std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(EscapedSize(text));
    AppendEscaped(out, text, false);
    return out;
}

std::string Quote(std::string_view text) {
    std::string out;
    out.reserve(EscapedSize(text) + 2);
    out += '"';
    AppendEscaped(out, text, true);
    out += '"';
    return out;
}

bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= text.size())
            return false;
        switch (text[i]) {
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case '\\':
            out += '\\';
            break;
        case '"':
            out += '"';
            break;
        case 'x': {
            if (i + 2 >= text.size())
                return false;
            int high = plat::HexDigitValue(text[i + 1]);
            int low = plat::HexDigitValue(text[i + 2]);
            if (high < 0 || low < 0)
                return false;
            out += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

bool Keeping() {
    return !GetState().counting.load(std::memory_order_relaxed);
}

void Record(std::string_view channel, std::string text, const void* object) {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    ++state.count;
    if (state.counting)
        return;
    state.events.push_back({std::string(channel), std::move(text), object});
}

namespace testing {

void Clear() {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.events.clear();
    state.count = 0;
}

std::vector<Event> Events() {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return std::vector<Event>(state.events.begin(), state.events.end());
}

std::vector<Event> Take() {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::vector<Event> taken(std::make_move_iterator(state.events.begin()),
                             std::make_move_iterator(state.events.end()));
    state.events.clear();
    return taken;
}

std::vector<std::string> Texts(const std::string& channel) {
    std::vector<std::string> texts;
    for (const Event& event : Events())
        if (event.channel == channel)
            texts.push_back(event.text);
    return texts;
}

std::string Text() {
    std::string out;
    for (const Event& event : Events()) {
        out += event.Line();
        out += '\n';
    }
    return out;
}

void SetCounting(bool counting) {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.counting = counting;
}

size_t Count() {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.count;
}

} // namespace testing
} // namespace journal
