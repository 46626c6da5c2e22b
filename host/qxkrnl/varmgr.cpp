#include "host/qxkrnl/varmgr.h"

#include "host/zeqxc/columns.h"
#include "platform/base/cstring.h"

namespace kernel {

using zeqxc::detail::FindColumn;

VariableManager& VariableManager::Instance() {
    static VariableManager manager;
    return manager;
}

std::string VariableManager::Key(const char* name) {
    if (name == nullptr)
        return {};
    if (*name == '@')
        ++name;
    CString key(name);
    key.MakeUpper();
    return key.str();
}

void VariableManager::ApplyLine(const char* line) {
    if (line == nullptr)
        return;
    auto column = [&](int n) {
        auto c = FindColumn(line, n);
        return std::string(c.text, c.length);
    };
    auto number = [&](int n) {
        auto c = FindColumn(line, n);
        return static_cast<uint32_t>(
            zeqxc::detail::ParseSaturated(c.text, c.length, 0, UINT32_MAX));
    };
    const std::string keyword = column(0);
    if (keyword != "OBJ" && keyword != "DOBJ")
        return;
    const std::string name = column(1);
    std::lock_guard<std::mutex> lock(mutex_);
    if (keyword == "DOBJ") {
        objects_.erase(Key(name.c_str()));
        return;
    }
    auto object = std::make_unique<ComObj>();
    object->name = name;
    object->number = number(2);
    object->mode = number(3);
    objects_[Key(name.c_str())] = std::move(object);
}

ComObj* VariableManager::FindObject(const char* name) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = objects_.find(Key(name));
    return it == objects_.end() ? nullptr : it->second.get();
}

void VariableManager::Create(const char* name, bool analog, const SysVarDesc* desc) {
    VarHandle variable;
    variable.name = name ? (*name == '@' ? name + 1 : name) : "";
    variable.analog = analog;
    if (desc)
        variable.desc = *desc;
    std::string key = Key(name);
    std::lock_guard<std::mutex> lock(mutex_);
    variables_.insert_or_assign(std::move(key), std::move(variable));
}

VarHandle* VariableManager::Find(const char* name) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = variables_.find(Key(name));
    return it == variables_.end() ? nullptr : &it->second;
}

bool VariableManager::Delete(const char* name) {
    std::lock_guard<std::mutex> lock(mutex_);
    return variables_.erase(Key(name)) > 0;
}

bool VariableManager::SetValue(const char* name, double value) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = variables_.find(Key(name));
    if (it == variables_.end())
        return false;
    it->second.value = value;
    return true;
}

void VariableManager::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    objects_.clear();
    variables_.clear();
}

size_t VariableManager::VariableCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return variables_.size();
}

size_t VariableManager::ObjectCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return objects_.size();
}

} // namespace kernel
