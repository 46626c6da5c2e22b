/*
 * Backs the kernel library's C-style calls with in-process state and journal entries. Settings and
 * directories live in one mutex-guarded store that the functions in kernel::testing fill and the
 * getters read. Reports, host calls and the equipment and system-variable interfaces turn their
 * arguments into journal text, while variable creation, configuration lines and look-ups go on to
 * the shared VariableManager. The file and text helpers keep no state of their own. A test sets
 * its values first, runs the code that reads them, and calls Reset to drop both settings and
 * variables.
 */
#include "host/qxkrnl/kernel.h"

#include <cstdarg>
#include <charconv>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "host/journal/journal.h"
#include "host/qxkrnl/testing.h"
#include "host/qxkrnl/varmgr.h"
#include "host/zeqxc/columns.h"
#include "platform/base/codepage.h"
#include "platform/base/format.h"

namespace {

// The three maps have separate id spaces, so one id can name an integer, a text and a directory at
// once. Hold the mutex for every access to them.
struct Settings {
    std::mutex mutex;
    std::map<int, int> ints;
    std::map<int, std::string> strings;
    std::map<int, std::string> dirs;
};

// Built on the first call, which the language makes thread-safe, so callers need no set-up order.
Settings& GetSettings() {
    static Settings settings;
    return settings;
}

// Taking long long lets int and long arguments share one helper without narrowing.
std::string Number(long long value) {
    return std::to_string(value);
}

} // namespace

// --- Settings and directories -------------------------------------------------

int GetGblInt(int id) {
    Settings& s = GetSettings();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.ints.find(id);
    return it == s.ints.end() ? 0 : it->second;
}

int GetGblStr(int id, char* buffer, int size) {
    if (buffer == nullptr || size <= 0)
        return 0;
    // The copy is made under the lock because c_str() points into the map entry, which a
    // concurrent SetGblStr or Reset could change or free. A cut text still returns 1: the result
    // tells whether the setting exists, not whether it fitted.
    Settings& s = GetSettings();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.strings.find(id);
    plat::CopyTo(buffer, static_cast<size_t>(size),
                 it == s.strings.end() ? "" : it->second.c_str());
    return it == s.strings.end() ? 0 : 1;
}

// Leaves only a journal entry; the value is not stored, so GetGblInt does not see it.
long OpeGblLong(int id, long value) {
    journal::Record("host", "OpeGblLong " + Number(id) + " " + Number(value));
    return 0;
}

int qxGetDir(int id, char* buffer, int /*flag*/) {
    if (buffer == nullptr)
        return 0;
    // No size is passed in, so the copy is bounded by kMaxDirPath and the caller's buffer must be
    // that large. SetDir refuses longer paths, so a stored directory arrives whole.
    Settings& s = GetSettings();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.dirs.find(id);
    plat::CopyTo(buffer, kMaxDirPath, it == s.dirs.end() ? "" : it->second.c_str());
    return it == s.dirs.end() ? 0 : 1;
}

// --- Files and text -----------------------------------------------------------

plat::File* aifopen(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr)
        return nullptr;
    plat::File::Mode m;
    bool plus = std::strchr(mode, '+') != nullptr;
    // The first letter picks the mode and a 'b' is ignored: "rb" opens as Read, "r+" and "rb+" as
    // ReadWrite. Another first letter, or an empty mode, gives null.
    switch (mode[0]) {
    case 'r':
        m = plus ? plat::File::Mode::ReadWrite : plat::File::Mode::Read;
        break;
    case 'w':
        m = plat::File::Mode::Write;
        break;
    case 'a':
        m = plat::File::Mode::Append;
        break;
    default:
        return nullptr;
    }
    // The caller owns the returned object and gives it back through aifclose. After a failed open
    // it is deleted here, so null never leaves anything to release.
    auto* file = new plat::File;
    if (!file->Open(path, m)) {
        delete file;
        return nullptr;
    }
    return file;
}

void aifclose(plat::File* file) {
    delete file;
}

char* CopyField(char* destination, const char* source, int count) {
    if (destination == nullptr)
        return nullptr;
    // A null source or a count of zero or less keeps n at 0, yet the terminator is still written,
    // so the destination needs at least one byte. strnlen stops at count, so the source may lack a
    // terminator within that range.
    size_t n = 0;
    if (source != nullptr && count > 0)
        n = strnlen(source, static_cast<size_t>(count));
    std::memcpy(destination, source ? source : "", n);
    destination[n] = '\0';
    return destination;
}

void ASCIItoANSI(char* line) {
    if (line != nullptr)
        plat::OemToAnsiInPlace(line);
}

bool AdTryGetCS(CString& out, const char* line, int n) {
    auto column = zeqxc::detail::FindColumn(line, n);
    if (!column.exists)
        return false;
    out = CString(column.text, column.length);
    return true;
}

int QxGetEltInName(int i, const char* name, int size, char* out) {
    if (out == nullptr || size <= 0)
        return 0;
    out[0] = '\0';
    if (name == nullptr || i < 0)
        return 0;
    // Skips i dots to reach the part. For "A.B.C" and i = 1, p lands on "B" and the next dot gives
    // length 1. An empty part still exists: "A..C" with i = 1 returns 1 with empty text, while i =
    // 3 returns 0.
    const char* p = name;
    for (int k = 0; k < i; ++k) {
        p = std::strchr(p, '.');
        if (p == nullptr)
            return 0;
        ++p;
    }
    const char* end = std::strchr(p, '.');
    size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
    if (length > static_cast<size_t>(size) - 1)
        length = static_cast<size_t>(size) - 1;
    std::memcpy(out, p, length);
    out[length] = '\0';
    return 1;
}

int GetOO(int flag) {
    return flag;
}

// --- Reports ------------------------------------------------------------------

namespace {

// Appends what fits of `part` to the `size`-byte buffer holding `used` bytes.
size_t AppendCut(char* text, size_t size, size_t used, const char* part) {
    // Needs used to be at most size - 1, otherwise the unsigned subtraction wraps. One byte stays
    // free for the terminator, which the caller writes.
    const size_t room = size - 1 - used;
    const size_t n = strnlen(part, room);
    std::memcpy(text + used, part, n);
    return used + n;
}

// The trace's text, as vsnprintf writes it (cut to the buffer). A format of
// plain text that ends in at most one "%s" (a load's trace of each line) is
// copied without the formatting's parse.
void FormatTrace(char* text, size_t size, const char* format, va_list args) {
    // Only the first '%' is examined, and it must begin a final "%s". "load %s" takes the short
    // path with a head of 5 bytes; "100%% %s" goes to the full formatter because its first '%' is
    // followed by another.
    const char* percent = std::strchr(format, '%');
    if (percent == nullptr || (percent[1] == 's' && percent[2] == '\0')) {
        va_list copy;
        // Reading from a copy leaves args at its start, so the full formatter can still use it
        // when the argument turns out to be null.
        va_copy(copy, args);
        const char* argument = percent != nullptr ? va_arg(copy, const char*) : "";
        va_end(copy);
        if (argument != nullptr) {
            size_t used = 0;
            const size_t head = percent != nullptr ? static_cast<size_t>(percent - format)
                                                   : std::strlen(format);
            // With the 1025-byte buffer of Trace, at most 1024 bytes of the head are taken;
            // AppendCut then finds no room left.
            used = head < size - 1 ? head : size - 1;
            std::memcpy(text, format, used);
            used = AppendCut(text, size, used, argument);
            text[used] = '\0';
            return;
        }
    }
    plat::FormatToV(text, size, format, args);
}

} // namespace

void Trace(uint32_t mask, const char* format, ...) {
    // When the journal is not keeping text, the call is still reported to it, with an empty text,
    // and the formatting cost is saved.
    if (!journal::Keeping()) {
        journal::Record("trace", std::string());
        return;
    }
    char text[kMaxTraceText + 1];
    va_list args;
    va_start(args, format);
    FormatTrace(text, sizeof(text), format ? format : "", args);
    va_end(args);
    journal::RecordBuilt("trace", [&](std::string& out) {
        // The mask is written in hexadecimal without leading zeros, so 31 becomes "0x1f". A 32-bit
        // mask needs at most 8 digits after the prefix, which fits the 16 bytes.
        char head[16] = {'0', 'x'};
        out.append(head, std::to_chars(head + 2, head + sizeof(head), mask, 16).ptr);
        out += ' ';
        journal::AppendEscaped(out, text);
    });
}

void SuRecordErr(int code, int subCode) {
    journal::RecordBuilt("errlog", [&] { return Number(code) + " " + Number(subCode); });
}

void SuRecordErr(int code, int subCode, const char* text, const char* name) {
    journal::RecordBuilt("errlog", [&] {
        return Number(code) + " " + Number(subCode) + " " + journal::Quote(text ? text : "") +
               " " + journal::Quote(name ? name : "");
    });
}

// A null message is allowed: the answer is then only journaled.
void AdResp(Message* message, const char* answer) {
    if (message != nullptr) {
        message->answer = answer;
        message->answered = true;
    }
    journal::Record("host", "AdResp " + journal::Escape(answer ? answer : ""), message);
}

void TiSetTimer(long delay, long a, long b, long c, long d) {
    journal::Record("host", "TiSetTimer " + Number(delay) + " " + Number(a) + " " + Number(b) +
                                " " + Number(c) + " " + Number(d));
}

unsigned GvVarCfg(long /*a*/, long /*b*/, const char* line, int /*priority*/) {
    // The journal shows a null line as empty text, whereas ApplyLine receives the pointer
    // unchanged.
    journal::RecordBuilt("varmgr",
                         [&](std::string& out) { journal::AppendEscaped(out, line ? line : ""); });
    kernel::VariableManager::Instance().ApplyLine(line);
    return 0;
}

// --- Interfaces ---------------------------------------------------------------

namespace {

// Both calls share one record layout: the verb, the level, the flag, then the escaped name. The
// element pointer goes to the journal beside the text, not in it, and the result is 1 every time.
class EqtInterface : public CIEqt {
public:
    int Announce(const char* fullName, void* element, int level, unsigned char flag) override {
        return Record("announce", fullName, element, level, flag);
    }
    int Remove(const char* fullName, void* element, int level, unsigned char flag) override {
        return Record("remove", fullName, element, level, flag);
    }

private:
    static int Record(const char* what, const char* fullName, void* element, int level,
                      unsigned char flag) {
        journal::RecordBuilt(
            "eqtintf",
            [&](std::string& out) {
                out += what;
                out += ' ';
                journal::AppendNumber(out, level);
                out += ' ';
                journal::AppendNumber(out, flag);
                out += ' ';
                journal::AppendEscaped(out, fullName ? fullName : "");
            },
            element);
        return 1;
    }
};

class VarSystem : public CIVarSystem {
public:
    int CreateDigitalVar(const char* name, const SysVarDesc* desc) override {
        return Create("digital", false, name, desc);
    }
    int CreateAnalogVar(const char* name, const SysVarDesc* desc) override {
        return Create("analog", true, name, desc);
    }

private:
    static int Create(const char* kind, bool analog, const char* name, const SysVarDesc* desc) {
        // Works on a copy so that the last description byte can be forced to zero without touching
        // the caller's data: a description filling all 41 bytes is recorded as its first 40. A
        // null desc is recorded as zeros and an empty description.
        SysVarDesc d{};
        if (desc != nullptr) {
            d = *desc;
            d.description[sizeof(d.description) - 1] = '\0';
        }
        journal::RecordBuilt("sysvar", [&](std::string& out) {
            out += kind;
            out += ' ';
            journal::AppendQuoted(out, name ? name : "");
            out += ' ';
            journal::AppendQuoted(out, d.description);
            out += ' ';
            journal::AppendReal(out, d.minimum);
            out += ' ';
            journal::AppendReal(out, d.maximum);
            out += ' ';
            journal::AppendNumber(out, d.type);
            out += ' ';
            journal::AppendNumber(out, d.kind);
        });
        // The variable is created after its journal entry, and the manager's result does not
        // affect the returned 1.
        kernel::VariableManager::Instance().Create(name, analog);
        return 1;
    }
};

class VarDB : public CIVarDB {
public:
    // The handle is written on a miss too, so a caller's old pointer is replaced by null. Passing
    // a null handle just tests for existence.
    int FindVar(int /*flags*/, const char* name, VarHandle** handle) override {
        VarHandle* found = kernel::VariableManager::Instance().Find(name);
        if (handle != nullptr)
            *handle = found;
        return found ? 1 : 0;
    }
};

} // namespace

// This getter and the two below hand out static objects without data members; callers share them
// and must not delete them.
CIEqt* GetEqtIntf() {
    static EqtInterface intf;
    return &intf;
}

CIVarSystem* GetVarSysIntf() {
    static VarSystem intf;
    return &intf;
}

CIVarDB* GetVarDBIntf() {
    static VarDB intf;
    return &intf;
}

// --- Test side ----------------------------------------------------------------

namespace kernel::testing {

void SetGblInt(int id, int value) {
    Settings& s = GetSettings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.ints[id] = value;
}

// An over-long text is refused whole and the earlier value stays, rather than being cut.
bool SetGblStr(int id, const std::string& value) {
    if (value.size() > static_cast<size_t>(kMaxGblStr))
        return false;
    Settings& s = GetSettings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.strings[id] = value;
    return true;
}

bool SetDir(int id, const std::string& path) {
    std::string dir = path;
    // An empty path becomes "/". The length is checked after the separator is added: 258
    // characters plus '/' make 259, which with the terminator just fills kMaxDirPath.
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    if (dir.size() > static_cast<size_t>(kMaxDirPath) - 1)
        return false;
    Settings& s = GetSettings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.dirs[id] = dir;
    return true;
}

void Reset() {
    {
        // The inner block releases the settings mutex before the variable manager is cleared, so
        // the settings lock is not held during that call.
        Settings& s = GetSettings();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.ints.clear();
        s.strings.clear();
        s.dirs.clear();
    }
    VariableManager::Instance().Clear();
}

} // namespace kernel::testing
