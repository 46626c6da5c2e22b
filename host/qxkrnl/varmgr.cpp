#include "host/qxkrnl/varmgr.h"

#include "host/zeqxc/columns.h"
#include "platform/base/cstring.h"

#include <cstring>
#include <type_traits>

namespace kernel {

using zeqxc::detail::ScanColumn;

namespace {

std::string_view WithoutAt(const char* name) {
    if (name == nullptr)
        return {};
    return std::string_view(*name == '@' ? name + 1 : name);
}

// ASCII is upper-cased here; only the other bytes need the code page's table.
unsigned char Upper(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x80)
        return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 0x20) : u;
    return plat::AnsiUpper(u);
}

} // namespace

VariableManager& VariableManager::Instance() {
    static VariableManager manager;
    return manager;
}

void VariableManager::ApplyLine(const char* line) {
    if (line == nullptr)
        return;
    // Columns 0 to 3 in one pass along the line; a column after the line's
    // last one is missing (empty).
    zeqxc::detail::Column columns[4];
    const char* p = line;
    for (int n = 0; n < 4; ++n) {
        if (n > 0 && !columns[n - 1].followed) {
            columns[n].next = p;
            continue;
        }
        columns[n] = ScanColumn(p);
        p = columns[n].next;
    }
    auto column = [&](int n) { return std::string_view(columns[n].text, columns[n].length); };
    auto number = [&](int n) {
        return static_cast<uint32_t>(
            zeqxc::detail::ParseSaturated(columns[n].text, columns[n].length, 0, UINT32_MAX));
    };
    const std::string_view keyword = column(0);
    if (keyword != "OBJ" && keyword != "DOBJ")
        return;
    // The name as learned (a column holds no zero byte: the line ends at
    // one), and without its '@' as it is looked up.
    const std::string_view name = column(1);
    const std::string_view key = !name.empty() && name[0] == '@' ? name.substr(1) : name;
    std::lock_guard<std::mutex> lock(mutex_);
    if (keyword == "DOBJ") {
        if (ComObj* held = FindObjectLocked(key)) {
            objectOrder_.Removing(held, [this](auto f) { objects_.ForEach(f); });
            objects_.Remove(NameHash{}(key), held);
            DeleteObject(held);
        }
        return;
    }
    // A new OBJ replaces the object of the same name (its name as learned
    // now), where it stands: a name that compares equal has the same length
    // but for a leading '@', which the block has room for.
    ComObj* held = objectOrder_.Expected(
        [&](const ComObj& next) { return NameEqual::Same(NameEqual::View(next), key); });
    if (held == nullptr)
        held = FindObjectLocked(key);
    if (held == nullptr) {
        held = new (blocks_.Allocate(ObjectBlockSize(key.size()))) ComObj;
        objects_.Add(NameHash{}(key), held);
    }
    objectOrder_.Declared(held);
    char* text = reinterpret_cast<char*>(held + 1);
    name.copy(text, name.size());
    text[name.size()] = '\0';
    held->length = static_cast<uint32_t>(name.size());
    held->number = number(2);
    held->mode = number(3);
}

ComObj* VariableManager::FindObjectLocked(std::string_view name) const {
    return objects_.First(NameHash{}(name), [&](const ComObj& held) {
        return NameEqual::Same(NameEqual::View(held), name);
    });
}

namespace {

// Eight bytes of a name upper-cased as Upper does each: ASCII in the word
// itself, a word with a byte past ASCII a byte at a time.
uint64_t UpperWord(uint64_t w) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHigh = 0x8080808080808080ULL;
    if ((w & kHigh) != 0) {
        uint64_t out = 0;
        for (int k = 0; k < 8; ++k)
            out |= static_cast<uint64_t>(Upper(static_cast<char>(w >> (8 * k)))) << (8 * k);
        return out;
    }
    // A byte at or above 'a' gets its high bit from + (0x80 - 'a'), one
    // above 'z' from + (0x80 - 'z' - 1); no byte carries into the next.
    const uint64_t atLeastA = w + kOnes * (0x80 - 'a');
    const uint64_t pastZ = w + kOnes * (0x80 - 'z' - 1);
    const uint64_t lower = atLeastA & ~pastZ & kHigh;
    return w - (lower >> 2); // 0x20 off each lower-case letter
}

} // namespace

size_t VariableManager::NameHash::operator()(std::string_view name) const {
    // The upper-cased name eight bytes a turn, each word folded in with a
    // multiply, the length last.
    uint64_t h = 14695981039346656037ULL;
    auto fold = [&h](uint64_t w) {
        h = (h ^ w) * 0x9E3779B97F4A7C15ULL;
        h ^= h >> 29;
    };
    const char* p = name.data();
    size_t n = name.size();
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t w;
        std::memcpy(&w, p, sizeof(w));
        fold(UpperWord(w));
    }
    if (n > 0) {
        uint64_t w = 0;
        std::memcpy(&w, p, n);
        fold(UpperWord(w));
    }
    fold(name.size());
    return static_cast<size_t>(h);
}

bool VariableManager::NameEqual::Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    if (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0)
        return true;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && Upper(a[i]) != Upper(b[i]))
            return false;
    return true;
}

ComObj* VariableManager::FindObject(const char* name) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Handed out for reading; the name, its key, is never changed.
    return FindObjectLocked(WithoutAt(name));
}

namespace {

size_t BlockSize(size_t nameLength) {
    return sizeof(VarHandle) + nameLength + 1;
}

} // namespace

size_t VariableManager::ObjectBlockSize(size_t keyLength) {
    // The name without '@', room for one, and the terminating zero.
    return sizeof(ComObj) + keyLength + 2;
}

void VariableManager::DeleteObject(ComObj* object) {
    const size_t size = ObjectBlockSize(NameEqual::View(*object).size());
    object->~ComObj();
    blocks_.Free(object, size);
}

// A variable's block: the variable, then its name and a terminating zero.
VarHandle* VariableManager::NewVariable(std::string_view name, bool analog) {
    void* block = blocks_.Allocate(BlockSize(name.size()));
    auto* variable = new (block) VarHandle;
    variable->length = static_cast<uint32_t>(name.size());
    variable->analog = analog;
    char* text = reinterpret_cast<char*>(variable + 1);
    name.copy(text, name.size());
    text[name.size()] = '\0';
    return variable;
}

void VariableManager::DeleteVariable(VarHandle* variable) {
    const size_t size = BlockSize(variable->length);
    variable->~VarHandle();
    blocks_.Free(variable, size);
}

// Every variable and object is a block of the pool and owns nothing else:
// the pool hands back its pages as a whole, rather than each block being
// visited (in the tables' order, all over memory) only to be freed.
static_assert(std::is_trivially_destructible_v<VarHandle> &&
              std::is_trivially_destructible_v<ComObj>);
VariableManager::~VariableManager() = default;

VarHandle* VariableManager::FindLocked(std::string_view name) const {
    return FindLocked(name, NameHash{}(name));
}

VarHandle* VariableManager::FindLocked(std::string_view name, size_t hash) const {
    return variables_.First(hash, [&](const VarHandle& held) {
        return NameEqual::Same(held.NameView(), name);
    });
}

void VariableManager::Create(const char* name, bool analog) {
    const std::string_view key = WithoutAt(name);
    std::lock_guard<std::mutex> lock(mutex_);
    VarHandle* held = variableOrder_.Expected(
        [&](const VarHandle& next) { return NameEqual::Same(next.NameView(), key); });
    if (held == nullptr) {
        const size_t hash = NameHash{}(key);
        held = FindLocked(key, hash);
        if (held == nullptr) {
            held = NewVariable(key, analog);
            variables_.Add(hash, held);
            variableOrder_.Declared(held);
            return;
        }
    }
    // A new creation replaces the variable of the same name, its name's case
    // with it, where it stands: a name that compares equal has the same
    // length.
    key.copy(const_cast<char*>(held->Name()), key.size());
    held->analog = analog;
    held->value = 0;
    variableOrder_.Declared(held);
}

VarHandle* VariableManager::Find(const char* name) {
    std::lock_guard<std::mutex> lock(mutex_);
    return FindLocked(WithoutAt(name));
}

bool VariableManager::Delete(const char* name) {
    const std::string_view key = WithoutAt(name);
    std::lock_guard<std::mutex> lock(mutex_);
    VarHandle* variable = FindLocked(key);
    if (variable == nullptr)
        return false;
    variableOrder_.Removing(variable, [this](auto f) { variables_.ForEach(f); });
    variables_.Remove(NameHash{}(key), variable);
    DeleteVariable(variable);
    return true;
}

bool VariableManager::SetValue(const char* name, double value) {
    std::lock_guard<std::mutex> lock(mutex_);
    VarHandle* variable = FindLocked(WithoutAt(name));
    if (variable == nullptr)
        return false;
    variable->value = value;
    return true;
}

void VariableManager::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    objects_.Clear([this](ComObj* o) { DeleteObject(o); });
    variables_.Clear([this](VarHandle* v) { DeleteVariable(v); });
    objectOrder_.Clear();
    variableOrder_.Clear();
    // Every variable is gone: the pool's pages go too.
    blocks_.Release();
}

size_t VariableManager::VariableCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return variables_.Count();
}

size_t VariableManager::ObjectCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return objects_.Count();
}

} // namespace kernel
