#pragma once
// The settings file KNXInterfaces.ini: the task parameters read at each start,
// the interface list read at each start and at each change of the file, and the
// termination of a running Falcon server before the task opens its interfaces.
// Host thread only.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>


namespace plat {
class ProcessTable;
}

namespace knx {

// Longest value kept from the file: the reader's buffer is 2048 bytes.
constexpr size_t kSettingsBufferSize = 2048;
// TimeOutInSec and ReconnectionPeriod are kept within 0..86400 seconds.
constexpr int32_t kMaxSettingSeconds = 86400;

// Sets the attribute index, the Falcon process name, the association name and
// the active flag.
void ReadTaskParameters();
// Sets the time-out, reconnection and initial-read settings and brings the
// interface map up to date: new names are created, a changed connection string
// re-creates its interface, nothing is ever removed.
void InitializeInterfaces();
// Terminates the running processes of the Falcon process name that belong to
// this user (never this process or its parent); true when no termination failed.
bool KillFalconStack();

// The IP connection string of a section's values, or nothing when one of them
// holds a quote or a semicolon, which would let it rewrite the string's fields.
std::optional<std::string> IpConnectionString(const std::string& name, const std::string& ip,
                                              const std::string& port, const std::string& nat);

// The process table that KillFalconStack walks (the system's by default); null
// restores the system's.
void SetProcessTable(plat::ProcessTable* table);

} // namespace knx
