#pragma once
// The in-memory variable manager behind the kernel's interfaces (CIVarSystem,
// CIVarDB, GvVarCfg) and the second kernel library's calls. One instance per
// process answers them all. Names compare without regard to case, and a
// leading '@' of a name is dropped, so "@System.N", "System.N" and "SYSTEM.N"
// name one variable.
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

#include "host/qxkrnl/kernel.h"
#include "platform/base/export.h"

// An object the variable manager holds (learned from OBJ, forgotten on DOBJ).
struct ComObj {
    std::string name; // as learned
    uint32_t number = 0;
    uint32_t mode = 0;
};

// A system variable. Its name is also its key in the variable manager: the
// manager compares and hashes it without regard to case. What the manager is
// given to describe a variable (its text, range and type) goes to the journal
// and is not kept: nothing reads it back.
struct VarHandle {
    std::string name; // as created, without '@'
    bool analog = false;
    double value = 0;
};

namespace kernel {

class QX_EXPORT VariableManager {
public:
    static VariableManager& Instance();

    // OBJ,<name>,<number>,<mode> and DOBJ,<name>; other lines are ignored.
    void ApplyLine(const char* line);
    ComObj* FindObject(const char* name);

    void Create(const char* name, bool analog);
    VarHandle* Find(const char* name);
    // True when the variable existed.
    bool Delete(const char* name);
    bool SetValue(const char* name, double value);

    void Clear();
    size_t VariableCount();
    size_t ObjectCount();

private:
    std::mutex mutex_;
    // The name without '@', upper-cased through the ANSI code page, as the
    // variables are hashed and compared.
    struct NameEqual {
        using is_transparent = void;
        static bool Same(std::string_view a, std::string_view b);
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            return Same(View(a), View(b));
        }
        static std::string_view View(std::string_view name) { return name; }
        static std::string_view View(const VarHandle& v) { return v.name; }
        static std::string_view View(const ComObj& o) {
            std::string_view name = o.name;
            return name.empty() || name[0] != '@' ? name : name.substr(1);
        }
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const;
        size_t operator()(const VarHandle& v) const { return (*this)(std::string_view(v.name)); }
        size_t operator()(const ComObj& o) const { return (*this)(NameEqual::View(o)); }
    };
    // The objects, keyed by their own names (without '@') in the same way.
    std::unordered_set<ComObj, NameHash, NameEqual> objects_;
    using Variables = std::unordered_set<VarHandle, NameHash, NameEqual>;
    // The variable of a name (with or without '@'), or end().
    Variables::iterator FindLocked(const char* name);

    // Held in place (a handle stays where it is until its variable is
    // deleted), keyed by the handle's own name: one allocation per variable
    // besides its name.
    Variables variables_;
};

} // namespace kernel
