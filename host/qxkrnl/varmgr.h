#pragma once
// The in-memory variable manager behind the kernel's interfaces (CIVarSystem,
// CIVarDB, GvVarCfg) and the second kernel library's calls. One instance per
// process answers them all. Names compare without regard to case, and a
// leading '@' of a name is dropped, so "@System.N", "System.N" and "SYSTEM.N"
// name one variable.
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "host/qxkrnl/kernel.h"
#include "platform/base/export.h"

// An object the variable manager holds (learned from OBJ, forgotten on DOBJ).
struct ComObj {
    std::string name;
    uint32_t number = 0;
    uint32_t mode = 0;
};

struct VarHandle {
    std::string name; // as created, without '@'
    bool analog = false;
    double value = 0;
    SysVarDesc desc{};
};

namespace kernel {

class QX_EXPORT VariableManager {
public:
    static VariableManager& Instance();

    // The key under which a name is held: without a leading '@', upper case.
    static std::string Key(const char* name);

    // OBJ,<name>,<number>,<mode> and DOBJ,<name>; other lines are ignored.
    void ApplyLine(const char* line);
    ComObj* FindObject(const char* name);

    void Create(const char* name, bool analog, const SysVarDesc* desc);
    VarHandle* Find(const char* name);
    // True when the variable existed.
    bool Delete(const char* name);
    bool SetValue(const char* name, double value);

    void Clear();
    size_t VariableCount();
    size_t ObjectCount();

private:
    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<ComObj>> objects_;
    // Held in place (a handle stays where it is until its variable is
    // deleted): one allocation per variable besides its names.
    std::unordered_map<std::string, VarHandle> variables_;
};

} // namespace kernel
