/*
 * Answers the counter calls for networks, equipment and frames from one table shared by the whole
 * process, which SetCounters fills and ClearCounters empties. The three exported calls differ only
 * in the level, 1 to 3, that they hand to the common look-up. The level is part of the key, so one
 * name can hold a separate answer at each level. Look-ups and changes take the table's mutex, so
 * they may come from different threads.
 */
#include "host/mx32/counters.h"

#include <map>
#include <mutex>
#include <utility>

#include "host/mx32/testing_counters.h"

namespace {

struct Answer {
    uint16_t result;
    std::array<uint32_t, 3> words;
};

struct CounterTable {
    std::mutex mutex;
    std::map<std::pair<int, std::string>, Answer> answers;
};

CounterTable& GetTable() {
    static CounterTable table;
    return table;
}

uint16_t Read(int level, const char* fullName, l_ReadWriteAudit* counters) {
    if (fullName == nullptr || counters == nullptr)
        return kMxNoCounters;
    CounterTable& t = GetTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.answers.find({level, fullName});
    if (it == t.answers.end())
        return kMxNoCounters;
    // The words stored beside a non-zero result are not copied out.
    if (it->second.result == 0)
        for (size_t i = 0; i < 3; ++i)
            counters->words[i] = it->second.words[i];
    return it->second.result;
}

} // namespace

uint16_t MxGetNetworkCounters(const char* fullName, l_ReadWriteAudit* counters) {
    return Read(1, fullName, counters);
}
uint16_t MxGetEquipmentCounters(const char* fullName, l_ReadWriteAudit* counters) {
    return Read(2, fullName, counters);
}
uint16_t MxGetFrameCounters(const char* fullName, l_ReadWriteAudit* counters) {
    return Read(3, fullName, counters);
}

namespace mx32::testing {

void SetCounters(int level, const std::string& fullName, uint16_t result,
                 std::array<uint32_t, 3> words) {
    CounterTable& t = GetTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    // Replaces an earlier answer for the same level and name.
    t.answers[{level, fullName}] = Answer{result, words};
}

void ClearCounters() {
    CounterTable& t = GetTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.answers.clear();
}

} // namespace mx32::testing
