#pragma once
// The WorldFIP card's engine library (libFipEngin.so, libFipEngin_<card>.so), a
// simulated engine: its seven entry points as the driver resolves them by name, and a
// control entry for tests and tools on the same file.
//
// Configuration file (DOWNLOAD_CNF), a text file, one variable a line:
//     <name> <access key> <id> <size> <status> [<initial byte in hex> ...]
// separated by blanks; a line that is empty or starts with '#' is skipped. The name
// holds 1 to 32 characters without blanks; key and id are 0 to 65535, size 1 to 255,
// status 0 to 255 (decimal, or hexadecimal with 0x), at most `size` initial bytes
// (the rest read as 0). Two variables with one name or one key make the file invalid.
//
// Results: 0 = success. Codes of the engine:
//     0x101 not started (or started on another card)     0x102 card number not this engine's
//     0x201 configuration file missing                   0x202 configuration file malformed
//     0x301 no configuration (communication not possible)
//     0x302 bus not running                              0x303 unknown access key
// and any code a test scripts through the control entry.
#include <cstdint>

#include "platform/base/export.h"

extern "C" {

QX_EXPORT int START_FIP_ENGINE(int card);
QX_EXPORT int STOP_FIP_ENGINE();
QX_EXPORT int DOWNLOAD_CNF(const char* path);
QX_EXPORT int START_COMMUNICATION();
// Non-zero = found; the four outputs filled.
QX_EXPORT int FIND_VAR_BY_NAME(const char* name, uint16_t* accessKey, uint16_t* id, uint16_t* size,
                               uint8_t* status);
// Fills buffer (128 bytes) byte 1 with the size received and the data from byte 2 (at
// most 126 bytes), and the status byte: hexadecimal A0 when the value is prompt,
// 80 (bit 7 without bit 5) when it is not.
QX_EXPORT int FIP_READ_VAR(uint16_t accessKey, uint8_t* buffer, uint8_t* status);
// Keeps the variable's size in bytes (at most the 128 of the buffer) from byte 0, with the tick
// count of the clock in use.
QX_EXPORT int FIP_WRITE_VAR(uint16_t accessKey, const uint8_t* buffer);

} // extern "C"

// The control entry, `FIP_ENGINE_CONTROL`, found with dlsym on the engine's file.
// Entry point numbers for scripting refusals.
enum FipEntry : int {
    kFipStart = 0,
    kFipStop,
    kFipDownload,
    kFipStartCommunication,
    kFipFind,
    kFipRead,
    kFipWrite,
    kFipEntries
};

struct FipWriteRecord {
    uint16_t accessKey;
    uint16_t length;
    uint32_t ticks;
    uint8_t bytes[255];
};

struct FipEngineControl {
    // Forgets the configuration, the scripts and the record of calls.
    void (*Reset)();
    // The next call of `entry` answers `code` (0 clears the script), once.
    void (*ScriptRefusal)(int entry, int code);
    // Reads of the variable `name` answer promptness false while `on`.
    void (*SetPromptnessFalse)(const char* name, int on);
    // Reads of `name` report `size` bytes received (-1 = the configured size).
    void (*SetReceivedSize)(const char* name, int size);
    // Replaces the value of `name` (at most its size); 0 = no such variable.
    int (*SetValue)(const char* name, const uint8_t* bytes, int length);
    // The card this file serves (by its name, see fipengine.cpp), the card started
    // (0 = none).
    int (*BuiltCard)();
    int (*StartedCard)();
    // Copies the path last downloaded (NUL-terminated, at most size - 1 characters).
    void (*DownloadedPath)(char* out, int size);
    // How many times each entry point was called.
    int (*CallCount)(int entry);
    // The writes kept, oldest first; 0 = no write `index`.
    int (*GetWriteCount)();
    int (*GetWrite)(int index, FipWriteRecord* out);
};

extern "C" QX_EXPORT const FipEngineControl* FIP_ENGINE_CONTROL();

// Loads and unloads of engine files in this process, counted in the environment
// (QX_FIPENGINE_LOADS, QX_FIPENGINE_UNLOADS) so that the counts outlive the library.
inline constexpr const char* kFipLoadsVariable = "QX_FIPENGINE_LOADS";
inline constexpr const char* kFipUnloadsVariable = "QX_FIPENGINE_UNLOADS";
