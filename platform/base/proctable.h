#pragma once
// The table of running processes: list them, and terminate one. The table
// decides nothing about who may be terminated; that is its caller's policy.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/export.h"

namespace plat {

struct ProcessInfo {
    int pid = 0;
    int parentPid = 0;
    uint32_t uid = 0; // real user id
    std::string name; // executable base name
};

class QX_EXPORT ProcessTable {
public:
    virtual ~ProcessTable();
    // Fills `out` with the running processes; false when the table cannot be read.
    virtual bool List(std::vector<ProcessInfo>& out) = 0;
    // Terminates the process at once; false when that failed.
    virtual bool Terminate(int pid) = 0;
};

// The system's table: reads the kernel's process file system, terminates with
// SIGKILL.
QX_EXPORT ProcessTable& SystemProcessTable();

} // namespace plat
