#include "host/qxkrnl/varmgr.h"

#include "host/zeqxc/columns.h"
#include "platform/base/cstring.h"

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
            objects_.Remove(NameHash{}(key), held);
            DeleteObject(held);
        }
        return;
    }
    // A new OBJ replaces the object of the same name (its name as learned
    // now), where it stands: a name that compares equal has the same length
    // but for a leading '@', which the block has room for.
    ComObj* held = FindObjectLocked(key);
    if (held == nullptr) {
        held = new (blocks_.Allocate(ObjectBlockSize(key.size()))) ComObj;
        objects_.Add(NameHash{}(key), held);
    }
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

size_t VariableManager::NameHash::operator()(std::string_view name) const {
    // FNV-1a over the upper-cased bytes.
    uint64_t h = 14695981039346656037ULL;
    for (char c : name) {
        h ^= Upper(c);
        h *= 1099511628211ULL;
    }
    return static_cast<size_t>(h);
}

bool VariableManager::NameEqual::Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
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

VariableManager::~VariableManager() {
    objects_.Clear([this](ComObj* o) { DeleteObject(o); });
    variables_.Clear([this](VarHandle* v) { DeleteVariable(v); });
}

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
    const size_t hash = NameHash{}(key);
    std::lock_guard<std::mutex> lock(mutex_);
    if (VarHandle* held = FindLocked(key, hash)) {
        // A new creation replaces the variable of the same name, its name's
        // case with it, where it stands: a name that compares equal has the
        // same length.
        key.copy(const_cast<char*>(held->Name()), key.size());
        held->analog = analog;
        held->value = 0;
        return;
    }
    variables_.Add(hash, NewVariable(key, analog));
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
