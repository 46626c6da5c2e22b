#include "host/journal/journal.h"

#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/journal/testing.h"
#include "platform/base/format.h"

namespace journal {
namespace {

struct State {
    std::mutex mutex;
    // The kept events in their text form, in one text: a long run's events
    // are appended without an allocation of their own.
    testing::Lines kept;
    testing::Reader reader = nullptr;
    void* readerContext = nullptr;
    size_t batchBytes = 0; // of the kept lines, before the reader has them
    std::atomic<bool> counting{false};
    // Off: nothing is taken, not even counted (a host without a journal).
    std::atomic<bool> recording{true};
    size_t count = 0;
};

State& GetState() {
    static State state;
    return state;
}

// Hands what is kept to the reader, if one is set. Under the state's lock.
void HandOn(State& state) {
    if (state.reader != nullptr && state.kept.Size() > 0) {
        state.reader(state.kept, state.readerContext);
        state.kept.Clear();
    }
}

// Bytes that stand for themselves, outside quotes and inside: the rest are
// written as an escape.
struct PlainBytes {
    bool plain[2][256] = {};
    constexpr PlainBytes() {
        for (int quoted = 0; quoted < 2; ++quoted)
            for (int c = 0x20; c <= 0x7E; ++c)
                plain[quoted][c] = c != '\\' && !(quoted && c == '"');
    }
};
constexpr PlainBytes kPlain;

// Whether the eight bytes at `p` all stand for themselves: none below 0x20
// or above 0x7E, no backslash, and no double quote when `quoted`. Each test is
// exact for the word as a whole (a borrow or carry only follows a byte that
// already failed it).
inline bool EightPlain(const char* p, bool quoted) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHigh = 0x8080808080808080ULL;
    uint64_t w;
    std::memcpy(&w, p, sizeof(w));
    auto hasByte = [](uint64_t word, unsigned char c) {
        const uint64_t v = word ^ (kOnes * c);
        return (v - kOnes) & ~v & kHigh;
    };
    uint64_t bad = ((w - kOnes * 0x20) & ~w & kHigh) | (((w + kOnes) | w) & kHigh);
    bad |= hasByte(w, '\\');
    if (quoted)
        bad |= hasByte(w, '"');
    return bad == 0;
}

// The end of the run of bytes from `p` on that stand for themselves: sixteen
// bytes a test where the processor compares them at once (most of an event's
// text is such a run), then eight, then one.
inline const char* PlainRun(const char* p, const char* end, bool quoted) {
#if defined(__SSE2__)
    // Compared as signed bytes, the printable ones (0x20 to 0x7E) are those
    // above 0x1F and below 0x7F: the bytes from 0x80 on are negative.
    const __m128i below = _mm_set1_epi8(0x1F);
    const __m128i above = _mm_set1_epi8(0x7F);
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i quote = _mm_set1_epi8(quoted ? '"' : '\\');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(v, below), _mm_cmplt_epi8(v, above));
        const __m128i escaped = _mm_or_si128(_mm_cmpeq_epi8(v, backslash), _mm_cmpeq_epi8(v, quote));
        const unsigned others =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(escaped, printable))) ^ 0xFFFFu;
        if (others != 0)
            return p + __builtin_ctz(others);
        p += 16;
    }
#endif
    while (end - p >= 8 && EightPlain(p, quoted))
        p += 8;
    const bool* plain = kPlain.plain[quoted ? 1 : 0];
    while (p < end && plain[static_cast<unsigned char>(*p)])
        ++p;
    return p;
}

void AppendEscapedText(std::string& out, std::string_view text, bool quoted) {
    static const char kHex[] = "0123456789ABCDEF";
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char* run = p;
        p = PlainRun(p, end, quoted);
        out.append(run, static_cast<size_t>(p - run));
        if (p == end)
            break;
        auto c = static_cast<unsigned char>(*p++);
        char escape[4] = {'\\', 'x', kHex[c >> 4], kHex[c & 0xF]};
        size_t size = 2;
        switch (c) {
        case '\r':
            escape[1] = 'r';
            break;
        case '\n':
            escape[1] = 'n';
            break;
        case '\\':
            escape[1] = '\\';
            break;
        case '"':
            escape[1] = '"';
            break;
        default:
            size = 4;
        }
        out.append(escape, size);
    }
}

// The text an event is built in, kept from one event to the next. An event
// built while another is being built on the same thread (its builder records)
// gets a text of its own.
struct Scratch {
    std::string text;
    bool busy = false;
};

thread_local Scratch scratch;

// The reals last written, as they were written: the system variables of a
// project carry the same few limits, each a long conversion.
struct Reals {
    struct Written {
        double value = 0;
        char text[32] = {'0'};
        size_t size = 1;
    };
    Written last[4];
    size_t next = 0;
};

thread_local Reals reals;

} // namespace

std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscapedText(out, text, false);
    return out;
}

std::string Quote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    AppendQuoted(out, text);
    return out;
}

void AppendEscaped(std::string& out, std::string_view text) {
    AppendEscapedText(out, text, false);
}

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    AppendEscapedText(out, text, true);
    out += '"';
}

void AppendNumber(std::string& out, long long value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    out.append(buffer, result.ptr);
}

void AppendReal(std::string& out, double value) {
    // The same bits give the same text (a negative zero and each NaN are
    // told apart).
    Reals& written = reals; // the thread's own, looked up once
    for (const Reals::Written& w : written.last)
        if (std::memcmp(&w.value, &value, sizeof(value)) == 0) {
            out.append(w.text, w.size);
            return;
        }
    // to_chars with a precision writes what printf's "%.17g" writes (at most
    // 24 characters), without its arbitrary-precision arithmetic on large
    // exponents.
    Reals::Written& w = written.last[written.next];
    written.next = (written.next + 1) % std::size(written.last);
    auto result =
        std::to_chars(w.text, w.text + sizeof(w.text), value, std::chars_format::general, 17);
    w.value = value;
    w.size = static_cast<size_t>(result.ptr - w.text);
    out.append(w.text, w.size);
}

bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        size_t escape = text.find('\\', i);
        if (escape == std::string_view::npos)
            escape = text.size();
        out.append(text.data() + i, escape - i);
        i = escape;
        if (i == text.size())
            break;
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
    const State& state = GetState();
    return state.recording.load(std::memory_order_relaxed) &&
           !state.counting.load(std::memory_order_relaxed);
}

void Record(std::string_view channel, std::string_view text, const void* object) {
    State& state = GetState();
    if (!state.recording.load(std::memory_order_relaxed))
        return;
    std::lock_guard<std::mutex> lock(state.mutex);
    ++state.count;
    if (state.counting)
        return;
    testing::Lines& kept = state.kept;
    kept.entries.push_back({kept.text.size(), channel.size(), text.size(), object});
    kept.text.append(channel);
    kept.text += ' ';
    kept.text.append(text);
    kept.text += '\n';
    if (kept.text.size() >= state.batchBytes)
        HandOn(state);
}

void RecordAppended(std::string_view channel, AppendText append, void* build,
                    const void* object) {
    const State& state = GetState();
    if (!state.recording.load(std::memory_order_relaxed))
        return; // nothing taken: no text, no count
    if (state.counting.load(std::memory_order_relaxed)) {
        Record(channel, std::string_view(), object);
        return;
    }
    Scratch& text = scratch; // the thread's own, looked up once
    if (text.busy) {
        std::string own;
        append(own, build);
        Record(channel, own, object);
        return;
    }
    text.busy = true;
    text.text.clear();
    append(text.text, build);
    text.busy = false;
    Record(channel, text.text, object);
}

namespace testing {

void Clear() {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.kept.Clear();
    state.count = 0;
}

std::vector<Event> Events() {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    const Lines& kept = state.kept;
    std::vector<Event> events;
    events.reserve(kept.Size());
    for (size_t i = 0; i < kept.Size(); ++i)
        events.push_back(
            {std::string(kept.Channel(i)), std::string(kept.Text(i)), kept.entries[i].object});
    return events;
}

void SetReader(Reader read, void* context, size_t batchBytes) {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    HandOn(state); // the events waiting for the reader before
    state.reader = read;
    state.readerContext = context;
    state.batchBytes = batchBytes;
    HandOn(state); // the events kept so far
}

void Deliver() {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    HandOn(state);
}

std::vector<std::string> Texts(const std::string& channel) {
    std::vector<std::string> texts;
    for (const Event& event : Events())
        if (event.channel == channel)
            texts.push_back(event.text);
    return texts;
}

std::string Text() {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.kept.text;
}

void SetCounting(bool counting) {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.counting = counting;
}

void SetRecording(bool recording) {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.recording = recording;
}

size_t Count() {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.count;
}

} // namespace testing
} // namespace journal
