/*
 * Keeps the trace masks in one process-wide object and ties each to a command id, a settings entry
 * and a set of bit names. At start, LoadMasks walks the id range, letting FindMaskCommand supply
 * the mask and entry that LoadOne fills from the profile. An edit takes the same lookup, then
 * SetAndSaveMask changes the live mask before saving it. Failed saves from either path end in one
 * mutex-guarded record, which stays until TakeUnsavedSettings collects it.
 */
#include "auditviewer/masks.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/base/file.h"
#include "platform/mfc/profile.h"

namespace mxaudit {

namespace {

// Indexed by process slot and used as profile keys, so a renamed key no longer finds its saved
// value. Slot 15 is stored as AUDIT although kSources labels that bit Free15.
const char* const kProcessKeys[16] = {"MX32",   "MXTOOLS", "MXIO",   "Free3",   "Free4",  "Free5",
                                      "Free6",  "MXINTF",  "MXDrv",  "MXDrvNG", "Free10", "Free11",
                                      "Free12", "Free13",  "Free14", "AUDIT"};
const char* const kDriverKeys[8] = {"Driver1", "Driver2", "Driver3", "Driver4",
                                    "Driver5", "Driver6", "Driver7", "Driver8"};
const char* const kUserKeys[8] = {"User1", "User2", "User3", "User4",
                                  "User5", "User6", "User7", "User8"};

// Bit order follows the command order: 0 to 15 process, 16 to 23 driver, 24 to 31 user.
const char* const kSources[32] = {
    "MX32",    "MXTOOLS", "MXIO",    "Free3",   "Free4",   "Free5",   "Free6",   "MXINTF",
    "MXDrv",   "MXDrvNG", "Free10",  "Free11",  "Free12",  "Free13",  "Free14",  "Free15",
    "Driver1", "Driver2", "Driver3", "Driver4", "Driver5", "Driver6", "Driver7", "Driver8",
    "User1",   "User2",   "User3",   "User4",   "User5",   "User6",   "User7",   "User8"};
const char* const kMx32[32] = {
    "KRNL",  "OBJ",   "TIMER",  "API",    "INTF",   "CMD",    "CMDLST", "CYCLIC",
    "BRD",   "NET",   "EQT",    "FRM",    "DATA",   "LINK",   "ITEM",   "Free15",
    "BKBRD", "BKNET", "BKEQT",  "BKFRM",  "BKDATA", "BKLINK", "Free22", "BKSERVICE",
    "WRITE", "READ",  "Free26", "Free27", "Free28", "Free29", "Free30", "Free31"};
const char* const kMxTools[32] = {
    "AD",      "LNKLST", "TIMDAT", "CONV",   "SYS",    "TRACE",  "THREAD", "SYNC",
    "MAILBOX", "Free9",  "Free10", "Free11", "Free12", "Free13", "Free14", "Free15",
    "Free16",  "Free17", "Free18", "Free19", "Free20", "Free21", "Free22", "Free23",
    "Free24",  "Free25", "Free26", "Free27", "Free28", "Free29", "Free30", "Free31"};
const char* const kMxIo[32] = {
    "KRNL",   "SERIE",     "BKIOSER",   "NGIOSER",       "TCPIP",      "TAPI",       "Free6",
    "Free7",  "IP Error0", "IP Error1", "IP Start/Stop", "IP Snd/Rcv", "IP Connect", "Free13",
    "Free14", "Free15",    "Free16",    "Free17",        "Free18",     "Free19",     "Free20",
    "Free21", "Free22",    "Free23",    "Free24",        "Free25",     "Free26",     "Free27",
    "Free28", "Free29",    "Free30",    "Free31"};

struct NumberedNames {
    char free[32][16];
    char bit[32][16];
    NumberedNames() {
        for (int i = 0; i < 32; ++i) {
            std::snprintf(free[i], sizeof free[i], "Free%d", i);
            std::snprintf(bit[i], sizeof bit[i], "Bit%d", i);
        }
    }
};

// Built on first use and kept until exit, because BitName hands out pointers into it.
const NumberedNames& Numbered() {
    static const NumberedNames names;
    return names;
}

void LoadOne(std::atomic<uint32_t>& mask, const char* section, const char* key) {
    // The default -1 becomes 0xFFFFFFFF, all bits on, so a missing entry and a stored -1 look
    // alike here and both are written back.
    uint32_t value = plat::mfc::GetProfileInt(section, key, -1);
    if (value == 0xFFFFFFFF)
        SaveSetting(section, key, "-1");
    mask.store(value, std::memory_order_relaxed);
}

std::mutex unsavedMutex;
UnsavedSettings unsavedSettings;

} // namespace

bool SaveSetting(const char* section, const char* key, const char* value, std::string* why) {
    const std::string path = plat::mfc::ProfilePath();
    std::string reason;
    if (plat::mfc::WriteProfileString(section, key, value, &reason))
        return true;
    if (why != nullptr)
        *why = "the settings file " + path + " cannot be written (" + reason + ")";
    std::lock_guard lock(unsavedMutex);
    // Only the latest failure is kept, and a later successful save does not clear it.
    unsavedSettings = UnsavedSettings{path, reason};
    return false;
}

bool SetAndSaveMask(const MaskCommand& command, uint32_t value, std::string& why) {
    command.mask->store(value, std::memory_order_relaxed);
    // The signed cast writes 0xFFFFFFFF as -1, the same text LoadOne writes.
    return SaveSetting(command.section, command.key, std::to_string(static_cast<int>(value)).c_str(),
                       &why);
}

UnsavedSettings TakeUnsavedSettings() {
    std::lock_guard lock(unsavedMutex);
    // Reading and clearing under one lock reports a failure once and loses none recorded
    // meanwhile.
    return std::exchange(unsavedSettings, {});
}

TraceMasks::TraceMasks() {
    // Unlike main, the arrays have no initializer in the struct, so they are set to all ones here.
    for (auto& m : process)
        m.store(0xFFFFFFFF, std::memory_order_relaxed);
    for (auto& m : driver)
        m.store(0xFFFFFFFF, std::memory_order_relaxed);
    for (auto& m : user)
        m.store(0xFFFFFFFF, std::memory_order_relaxed);
}

TraceMasks& Masks() {
    static TraceMasks masks;
    return masks;
}

const char* BitName(int set, int bit) {
    if (bit < 0 || bit > 31 || set < 0 || set >= kBitNameSets)
        return "";
    switch (set) {
    case 0:
        return kSources[bit];
    case 1:
        return kMx32[bit];
    case 2:
        return kMxTools[bit];
    case 3:
        return kMxIo[bit];
    case 17:
        return Numbered().bit[bit];
    // Sets 4 to 16 have no names of their own: set 9, bit 3 gives Free3.
    default:
        return Numbered().free[bit];
    }
}

bool FindMaskCommand(int id, MaskCommand& command) {
    TraceMasks& masks = Masks();
    if (id == 32774) {
        command = {&masks.main, "Moxline32", "Moxline32", 0};
    } else if (id >= 32775 && id <= 32790) {
        int i = id - 32775;
        // Set 0 belongs to the main mask, hence i + 1: id 32783 gives slot 8, key MXDrv, set 9.
        command = {&masks.process[i], "Process", kProcessKeys[i], i + 1};
    } else if (id >= 32791 && id <= 32798) {
        int i = id - 32791;
        command = {&masks.driver[i], "Driver", kDriverKeys[i], 17};
    } else if (id >= 32799 && id <= 32806) {
        int i = id - 32799;
        command = {&masks.user[i], "User", kUserKeys[i], 17};
    } else {
        // The caller's command is left unchanged.
        return false;
    }
    return true;
}

void LoadMasks() {
    MaskCommand command;
    for (int id = kFirstMaskCommand; id <= kLastMaskCommand; ++id)
        if (FindMaskCommand(id, command))
            LoadOne(*command.mask, command.section, command.key);
}

} // namespace mxaudit
