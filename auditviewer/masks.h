#pragma once
// The 33 trace masks: the main mask over the source word and one category mask per
// process (16), driver (8) and user (8) source. Written by the user-interface
// thread, read by the pipe threads: each is one atomic word.
#include <atomic>
#include <cstdint>
#include <string>

namespace mxaudit {

struct TraceMasks {
    std::atomic<uint32_t> main{0xFFFFFFFF};
    std::atomic<uint32_t> process[16];
    std::atomic<uint32_t> driver[8];
    std::atomic<uint32_t> user[8];
    TraceMasks();
};

TraceMasks& Masks();

// The texts of the check boxes of one bit-name set (0 to 17), bit 0 first.
const char* BitName(int set, int bit);
constexpr int kBitNameSets = 18;

// What a mask command edits.
struct MaskCommand {
    std::atomic<uint32_t>* mask = nullptr;
    const char* section = nullptr;
    const char* key = nullptr;
    int set = 0;
};

constexpr int kFirstMaskCommand = 32774;
constexpr int kLastMaskCommand = 32806;

// The mask, profile entry and bit-name set of a command id; false outside
// 32774 to 32806.
bool FindMaskCommand(int commandId, MaskCommand& command);

// Writes one entry of the settings file. False, with `why` for a person when
// given, when the file cannot take it (a folder, a FIFO, a device or a socket
// in its place, or a write that fails): the file and the reason are then kept
// for TakeUnsavedSettings.
bool SaveSetting(const char* section, const char* key, const char* value,
                 std::string* why = nullptr);
// Sets a mask to `value` and saves it in the settings file. False, with `why`,
// when the file cannot take it: the mask then holds the value for this run only.
bool SetAndSaveMask(const MaskCommand& command, uint32_t value, std::string& why);
// The settings file that an entry could not be saved to since the last call, and
// why; an empty path when every entry was saved.
struct UnsavedSettings {
    std::string path;
    std::string why;
};
UnsavedSettings TakeUnsavedSettings();

// Reads the 33 masks from the profile (default -1), writing -1 to every entry that
// held it, so that all exist after the first start.
void LoadMasks();

} // namespace mxaudit
