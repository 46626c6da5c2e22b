/*
 * Keeps an INI text as a list of lines and answers each query by scanning them again, so text it
 * does not understand is carried through a rewrite. The private functions tell headers, comments
 * and key lines apart, and the methods of ProfileFile walk lines_ with a flag that says whether
 * the current section is the wanted one. The three free functions load the file anew on each call
 * under one mutex; the writing one holds it until the save is done.
 */
#include "platform/base/profile.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/base/cstring.h"
#include "platform/base/file.h"

namespace plat {
namespace {

std::mutex& ProfileMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string TrimBlanks(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A null b counts as the empty name.
bool SameName(const std::string& a, const char* b) {
    return CString(a.c_str()).CompareNoCase(b ? b : "") == 0;
}

// A section header gives its name; any other line gives false.
bool SectionName(const std::string& line, std::string& name) {
    std::string t = TrimBlanks(line);
    if (t.empty() || t[0] != '[')
        return false;
    size_t close = t.find(']');
    // Text after the bracket is ignored, and without a closing bracket the rest of the line is the
    // name: "[ ab ] x" and "[ab" both give "ab".
    name = TrimBlanks(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

// Blank lines count as comments too. Only ';' starts one, so "#a=1" is a key named "#a".
bool IsComment(const std::string& line) {
    std::string t = TrimBlanks(line);
    return t.empty() || t[0] == ';';
}

// A "key=value" line gives its key and value; other lines give false.
bool KeyValue(const std::string& line, std::string& key, std::string& value) {
    if (IsComment(line))
        return false;
    // The first '=' splits the line: "a=b=c" gives the key "a" and the value "b=c".
    size_t eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    key = TrimBlanks(line.substr(0, eq));
    value = TrimBlanks(line.substr(eq + 1));
    // One outer pair of equal quotes is removed after the trimming, so blanks inside the quotes
    // stay. The size test keeps a lone quote, which is both front and back, from passing as a
    // pair.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return true;
}

// The index of the first line that sets `key` in a section so named (any of
// them), storing its value in `value` when given; lines.size() when none does.
size_t FindKeyLine(const std::vector<std::string>& lines, const char* section, const char* key,
                   std::string* value) {
    // Lines before the first header belong to no section and are not found, even for an empty
    // section name.
    bool inSection = false;
    std::string name, k, v;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (SectionName(lines[i], name)) {
            inSection = SameName(name, section);
            continue;
        }
        if (inSection && KeyValue(lines[i], k, v) && SameName(k, key)) {
            if (value)
                *value = v;
            return i;
        }
    }
    return lines.size();
}

// Copies a list of names, each terminated, with a final terminator, cut to fit.
size_t CopyList(const std::vector<std::string>& names, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0)
        return 0;
    // One byte cannot hold two terminators, and size - 2 below would wrap around.
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    size_t pos = 0;
    for (const std::string& name : names) {
        // One byte is held back for the final terminator. With "ab" and "cd", size 8 stores both
        // names, puts the final terminator at index 6 and returns 6. Size 6 has room for "ab" and
        // only the "c" of the second name, ends with terminators at 4 and 5, and returns 4.
        if (pos + name.size() + 1 > size - 1) {
            // Cut: what fits of this name, then the two terminators at the end.
            size_t room = pos < size - 2 ? size - 2 - pos : 0;
            std::memcpy(buffer + pos, name.data(), room);
            buffer[size - 2] = '\0';
            buffer[size - 1] = '\0';
            return size - 2;
        }
        std::memcpy(buffer + pos, name.data(), name.size());
        pos += name.size();
        buffer[pos++] = '\0';
    }
    buffer[pos] = '\0';
    return pos;
}

} // namespace

bool ProfileFile::Load(const std::string& path) {
    // Emptied first, so a failed load leaves no lines of an earlier file behind.
    lines_.clear();
    std::string content;
    // Only a regular file is read, opened without waiting: a FIFO named as
    // the profile would hold its reader for ever, a device feed it without end.
    constexpr unsigned long long kMaxProfileBytes = 64ull << 20;
    if (ReadRegularFile(path, kMaxProfileBytes, content) != ReadFault::kNone)
        return false;
    size_t start = 0;
    // A line end at the very end adds no empty line: "a\nb\n" and "a\nb" both load as two lines.
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        std::string line =
            content.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Files with either kind of line end load alike; Save writes CR LF after each line,
        // whatever the file had before.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines_.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

bool ProfileFile::Save(const std::string& path, std::string* why) const {
    std::string content;
    for (const std::string& line : lines_) {
        content += line;
        content += "\r\n";
    }
    return ReplaceWhole(path, content, Permissions::KeepTarget, why);
}

// When no line matches, value keeps what it held.
bool ProfileFile::Find(const char* section, const char* key, std::string& value) const {
    return FindKeyLine(lines_, section, key, &value) < lines_.size();
}

// Looks only in the first section of that name. If just a later one of the same name holds the
// key, the new line goes into the first, where Find meets it sooner, so the new value still wins.
// None of the arguments may be null, as they are joined into strings here.
void ProfileFile::Set(const char* section, const char* key, const char* value) {
    bool inSection = false;
    bool sawSection = false;
    size_t insertAt = lines_.size();
    std::string name, k, v;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (SectionName(lines_[i], name)) {
            if (inSection)
                break;
            inSection = SameName(name, section);
            if (inSection) {
                sawSection = true;
                // A section without lines takes the new key right below its header.
                insertAt = i + 1;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (KeyValue(lines_[i], k, v) && SameName(k, key)) {
            // k is the spelling found in the file, so setting "PORT" leaves a key written "Port"
            // as it is. Blanks around the '=' and quotes around the old value are not kept.
            lines_[i] = k + "=" + value;
            return;
        }
        // New keys go after the section's last non-blank line.
        if (!TrimBlanks(lines_[i]).empty())
            insertAt = i + 1;
    }
    if (!sawSection) {
        // An empty line sets the new section apart, unless the file is empty or already ends with
        // a blank line.
        if (!lines_.empty() && !TrimBlanks(lines_.back()).empty())
            lines_.push_back(std::string());
        lines_.push_back(std::string("[") + section + "]");
        insertAt = lines_.size();
    }
    // For the lines "[a]", "x=1", "", "[b]", a new key of section a goes in at index 2, before the
    // blank line.
    lines_.insert(lines_.begin() + static_cast<long>(insertAt), std::string(key) + "=" + value);
}

// Takes out just the line that Find would answer from; an absent key changes nothing.
void ProfileFile::RemoveKey(const char* section, const char* key) {
    size_t i = FindKeyLine(lines_, section, key, nullptr);
    if (i < lines_.size())
        lines_.erase(lines_.begin() + static_cast<long>(i));
}

void ProfileFile::RemoveSection(const char* section) {
    std::vector<std::string> kept;
    bool inSection = false;
    std::string name;
    for (const std::string& line : lines_) {
        // The flag changes before the line is tested, so a matching header goes together with its
        // lines, comments included. Each section of that name is removed.
        if (SectionName(line, name))
            inSection = SameName(name, section);
        if (!inSection)
            kept.push_back(line);
    }
    lines_.swap(kept);
}

// Names come in file order, and a section that occurs twice is listed twice.
std::vector<std::string> ProfileFile::Sections() const {
    std::vector<std::string> names;
    std::string name;
    for (const std::string& line : lines_)
        if (SectionName(line, name))
            names.push_back(name);
    return names;
}

// The keys of all sections with this name are joined in file order, without dropping repeats.
std::vector<std::string> ProfileFile::Keys(const char* section) const {
    std::vector<std::string> keys;
    bool inSection = false;
    std::string name, k, v;
    for (const std::string& line : lines_) {
        if (SectionName(line, name)) {
            inSection = SameName(name, section);
            continue;
        }
        if (inSection && KeyValue(line, k, v))
            keys.push_back(k);
    }
    return keys;
}

size_t GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                               char* buffer, size_t size, const std::string& path) {
    if (buffer == nullptr || size == 0)
        return 0;
    ProfileFile file;
    bool loaded;
    {
        // The lock covers only the load; file is a local object, so the search and the copy need
        // none.
        std::lock_guard<std::mutex> guard(ProfileMutex());
        loaded = file.Load(path);
    }
    if (section == nullptr)
        return CopyList(loaded ? file.Sections() : std::vector<std::string>(), buffer, size);
    if (key == nullptr)
        return CopyList(loaded ? file.Keys(section) : std::vector<std::string>(), buffer, size);
    std::string value;
    if (!loaded || !file.Find(section, key, value)) {
        // The default loses its trailing blanks, as on the platform.
        value = defaultValue ? defaultValue : "";
        // Only spaces are dropped, not tabs. A default made of spaces alone gives npos and is
        // erased from 0, so it becomes empty.
        size_t last = value.find_last_not_of(' ');
        value.erase(last == std::string::npos ? 0 : last + 1);
    }
    // Cuts to leave room for the terminator: "hello" with size 4 gives "hel" and returns 3.
    size_t n = value.size() < size ? value.size() : size - 1;
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return n;
}

int GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                         const std::string& path) {
    ProfileFile file;
    std::string value;
    {
        std::lock_guard<std::mutex> guard(ProfileMutex());
        if (!file.Load(path))
            return defaultValue;
    }
    if (section == nullptr || key == nullptr || !file.Find(section, key, value))
        return defaultValue;
    // strtol stops at the first character that is no decimal digit: "12ab" gives 12, "0x10" gives
    // 0.
    return static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& path, std::string* why) {
    auto refuse = [why](const char* reason) {
        if (why != nullptr)
            *why = reason;
        return false;
    };
    if (section == nullptr)
        return refuse("no section");
    // A value may not hold a line end: it would split into lines of its own.
    if (value != nullptr && std::strpbrk(value, "\r\n") != nullptr)
        return refuse("a line end in the value");
    // An '=' in the key would move the split: key "a=b" set to 1 would be read back as key "a"
    // with value "b=1".
    if (key != nullptr && (std::strpbrk(key, "\r\n=") != nullptr || *key == '\0'))
        return refuse("an empty key, or one with a line end or '='");
    // Held from the load to the save, since a thread writing in between would have its change
    // overwritten. It orders the threads of this process only.
    std::lock_guard<std::mutex> guard(ProfileMutex());
    ProfileFile file;
    file.Load(path); // an absent file starts empty
    if (key == nullptr)
        file.RemoveSection(section);
    else if (value == nullptr)
        file.RemoveKey(section, key);
    else
        file.Set(section, key, value);
    return file.Save(path, why);
}

} // namespace plat
