#include "host/mx32/attributes.h"

#include <cstring>
#include <functional>
#include <unordered_map>
#include <utility>
#include <mutex>
#include <string>
#include <vector>

#include "host/mx32/testing_attributes.h"

namespace {

struct AttributedObject {
    int level;
    std::string all;
    std::vector<std::string> attributes;
};

// An object's level and full name.
using ObjectName = std::pair<int, std::string>;

struct ObjectNameHash {
    size_t operator()(const ObjectName& name) const {
        return std::hash<std::string>()(name.second) * 31 + static_cast<size_t>(name.first);
    }
};

// Hashed: the host registers every element of a large project.
struct Registry {
    std::mutex mutex;
    std::unordered_map<ObjectName, MxObjHandle, ObjectNameHash> byName;
    std::unordered_map<MxObjHandle, AttributedObject> byHandle;
    MxObjHandle next = 0x100;
};

Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

uint16_t FindHandle(int level, const char* fullName, MxObjHandle* handle) {
    if (handle != nullptr)
        *handle = 0;
    if (fullName == nullptr || handle == nullptr)
        return kMxUnknown;
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.byName.find({level, fullName});
    if (it == r.byName.end())
        return kMxUnknown;
    *handle = it->second;
    return kMxOk;
}

uint16_t CopyOut(const std::string& text, char* out, int size) {
    if (out == nullptr || size <= 0)
        return kMxTooSmall;
    if (text.size() + 1 > static_cast<size_t>(size)) {
        out[0] = '\0';
        return kMxTooSmall;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return kMxOk;
}

// index < 0: all attributes.
uint16_t Read(int level, MxObjHandle handle, int index, char* out, int size) {
    if (out != nullptr && size > 0)
        out[0] = '\0';
    std::string text;
    {
        Registry& r = GetRegistry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.byHandle.find(handle);
        if (it == r.byHandle.end() || it->second.level != level)
            return kMxUnknown;
        if (index < 0)
            text = it->second.all;
        else if (static_cast<size_t>(index) < it->second.attributes.size())
            text = it->second.attributes[static_cast<size_t>(index)];
        else
            return kMxUnknown;
    }
    return CopyOut(text, out, size);
}

} // namespace

uint16_t MxGetNetworkHandle(const char* fullName, MxObjHandle* handle) {
    return FindHandle(1, fullName, handle);
}
uint16_t MxGetEquipmentHandle(const char* fullName, MxObjHandle* handle) {
    return FindHandle(2, fullName, handle);
}
uint16_t MxGetFrameHandle(const char* fullName, MxObjHandle* handle) {
    return FindHandle(3, fullName, handle);
}

uint16_t MxGetNetworkUserAttributes_FromHandle(MxObjHandle handle, char* out, int size) {
    return Read(1, handle, -1, out, size);
}
uint16_t MxGetEquipmentUserAttributes_FromHandle(MxObjHandle handle, char* out, int size) {
    return Read(2, handle, -1, out, size);
}
uint16_t MxGetFrameUserAttributes_FromHandle(MxObjHandle handle, char* out, int size) {
    return Read(3, handle, -1, out, size);
}
uint16_t MxGetNetworkUserAttribute_FromHandle(MxObjHandle handle, uint16_t index, char* out,
                                              int size) {
    return Read(1, handle, index, out, size);
}
uint16_t MxGetEquipmentUserAttribute_FromHandle(MxObjHandle handle, uint16_t index, char* out,
                                                int size) {
    return Read(2, handle, index, out, size);
}
uint16_t MxGetFrameUserAttribute_FromHandle(MxObjHandle handle, uint16_t index, char* out,
                                            int size) {
    return Read(3, handle, index, out, size);
}

namespace mx32::testing {

MxObjHandle RegisterObject(int level, const std::string& fullName, const std::string& allAttributes,
                           const std::vector<std::string>& attributes) {
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto [named, added] = r.byName.try_emplace(ObjectName(level, fullName), r.next);
    if (added)
        ++r.next;
    r.byHandle.insert_or_assign(named->second, AttributedObject{level, allAttributes, attributes});
    return named->second;
}

void ClearObjects() {
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.byName.clear();
    r.byHandle.clear();
}

} // namespace mx32::testing
