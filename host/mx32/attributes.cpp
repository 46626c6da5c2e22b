#include "host/mx32/attributes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/mx32/testing_attributes.h"

namespace {

// The attributes of an object that was given any.
struct Attributes {
    std::string all;
    std::vector<std::string> single;
};

// One object: where its name starts in the registry's block of names (it
// ends where the next object's starts), and its level.
struct Entry {
    uint32_t nameAt;
    int32_t level;
};

// The objects in the order they were first registered; an object's handle is
// the first handle plus its index, so that a handle needs no table of its own.
// The host registers every element of a large project, most without
// attributes: an object costs its entry, its name in one shared block of
// names, and a slot of the open-addressing table of names (linear probing,
// at most half full); the attributes of the few objects given any are held
// beside, by index. Objects are only ever added, replaced or all cleared.
struct Registry {
    std::mutex mutex;
    std::vector<Entry> entries;
    std::string names;
    std::vector<uint32_t> slots; // an entry's index + 1; 0: free
    std::unordered_map<uint32_t, Attributes> attributed;
    MxObjHandle first = 0x100; // the handle of entries[0]

    std::string_view Name(size_t index) const {
        size_t end = index + 1 < entries.size() ? entries[index + 1].nameAt : names.size();
        return std::string_view(names).substr(entries[index].nameAt, end - entries[index].nameAt);
    }
    static size_t Hash(int level, std::string_view name) {
        return std::hash<std::string_view>()(name) * 31 + static_cast<size_t>(level);
    }
    size_t Home(size_t hash) const { return hash & (slots.size() - 1); }
    // The index of the object so named, or -1.
    long Find(int level, std::string_view name) const {
        if (slots.empty())
            return -1;
        for (size_t i = Home(Hash(level, name));; i = (i + 1) & (slots.size() - 1)) {
            uint32_t slot = slots[i];
            if (slot == 0)
                return -1;
            if (entries[slot - 1].level == level && Name(slot - 1) == name)
                return static_cast<long>(slot - 1);
        }
    }
    void Place(size_t index) {
        size_t i = Home(Hash(entries[index].level, Name(index)));
        while (slots[i] != 0)
            i = (i + 1) & (slots.size() - 1);
        slots[i] = static_cast<uint32_t>(index + 1);
    }
    // Room for `count` objects in all, at most half the slots in use.
    void Slots(size_t count) {
        if (2 * count <= slots.size())
            return;
        size_t size = slots.empty() ? 64 : slots.size();
        while (2 * count > size)
            size *= 2;
        slots.assign(size, 0);
        for (size_t i = 0; i < entries.size(); ++i)
            Place(i);
    }
    size_t Add(int level, std::string_view name) {
        Slots(entries.size() + 1);
        entries.push_back(Entry{static_cast<uint32_t>(names.size()), level});
        names.append(name);
        Place(entries.size() - 1);
        return entries.size() - 1;
    }
    // The index of the object of a handle, or -1.
    long ByHandle(MxObjHandle handle) const {
        if (handle < first || handle - first >= entries.size())
            return -1;
        return static_cast<long>(handle - first);
    }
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
    long index = r.Find(level, fullName);
    if (index < 0)
        return kMxUnknown;
    *handle = r.first + static_cast<MxObjHandle>(index);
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
        long object = r.ByHandle(handle);
        if (object < 0 || r.entries[static_cast<size_t>(object)].level != level)
            return kMxUnknown;
        static const Attributes kNone;
        auto given = r.attributed.find(static_cast<uint32_t>(object));
        const Attributes& a = given != r.attributed.end() ? given->second : kNone;
        if (index < 0)
            text = a.all;
        else if (static_cast<size_t>(index) < a.single.size())
            text = a.single[static_cast<size_t>(index)];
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
    long found = r.Find(level, fullName);
    size_t index = found >= 0 ? static_cast<size_t>(found) : r.Add(level, fullName);
    auto given = r.attributed.find(static_cast<uint32_t>(index));
    if (given != r.attributed.end())
        given->second = Attributes{allAttributes, attributes};
    else if (!allAttributes.empty() || !attributes.empty())
        r.attributed.emplace(static_cast<uint32_t>(index), Attributes{allAttributes, attributes});
    return r.first + static_cast<MxObjHandle>(index);
}

void ReserveObjects(size_t count, size_t nameBytes) {
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Beyond the room already there, half as much again at least, so that
    // many small batches do not each move every entry.
    const size_t entries = r.entries.size() + count;
    if (entries > r.entries.capacity())
        r.entries.reserve(std::max(entries, r.entries.capacity() + r.entries.capacity() / 2));
    r.names.reserve(r.names.size() + nameBytes); // grows at least twofold past its room
    r.Slots(entries);
}

void ClearObjects() {
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Handles go on from where they were: a handle from before is unknown.
    r.first += static_cast<MxObjHandle>(r.entries.size());
    r.entries = {};
    r.names = {};
    r.slots = {};
    r.attributed = {};
}

} // namespace mx32::testing
