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

#include "host/qxkrnl/creationorder.h"
#include "host/qxkrnl/flatindex.h"
#include "host/qxkrnl/kernel.h"
#include "platform/base/blockpool.h"
#include "platform/base/export.h"

// An object the variable manager holds (learned from OBJ, forgotten on DOBJ).
// Its name, as learned, is held in the same block, right after the object,
// with a terminating zero and room for a leading '@' that a later OBJ of the
// same object may give or drop.
struct ComObj {
    uint32_t number = 0;
    uint32_t mode = 0;
    uint32_t length = 0; // of the name
    uint16_t afterEra = 0;
    ComObj* after = nullptr; // learned after this one, the last time (a hint)
    const char* Name() const { return reinterpret_cast<const char*>(this + 1); }
    std::string_view NameView() const { return {Name(), length}; }
};

// A system variable. Its name (as created, without '@') is also its key in the
// variable manager, which compares and hashes it without regard to case, and
// it is held in the same block, right after the variable: one block per
// variable, carved out of the manager's pool of blocks. What the manager is
// given to describe a variable (its text, range and type) goes to the journal
// and is not kept: nothing reads it back.
struct VarHandle {
    double value = 0;
    VarHandle* after = nullptr; // created after this one, the last time (a hint)
    uint32_t length = 0;        // of the name
    uint16_t afterEra = 0;
    bool analog = false;
    const char* Name() const { return reinterpret_cast<const char*>(this + 1); }
    std::string_view NameView() const { return {Name(), length}; }
};

namespace kernel {

class QX_EXPORT VariableManager {
public:
    static VariableManager& Instance();
    ~VariableManager();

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
        static std::string_view View(const ComObj& o) {
            std::string_view name = o.NameView();
            return name.empty() || name[0] != '@' ? name : name.substr(1);
        }
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const;
        size_t operator()(const ComObj& o) const { return (*this)(NameEqual::View(o)); }
    };
    // The objects, found by their own names (without '@') in the same way,
    // each in its own block, which stays where it is until it is forgotten.
    FlatIndex<ComObj> objects_;
    CreationOrder<ComObj> objectOrder_;
    ComObj* FindObjectLocked(std::string_view name) const;
    static size_t ObjectBlockSize(size_t keyLength);
    void DeleteObject(ComObj* object);

    // The variables' own blocks, which stay where they are until their
    // variable is deleted, so that a handle found earlier stays valid. A
    // large project's variables and objects are hundreds of thousands of
    // small blocks: the pool holds them without the allocator's cost per
    // block.
    plat::BlockPool blocks_;
    FlatIndex<VarHandle> variables_;
    CreationOrder<VarHandle> variableOrder_;
    VarHandle* NewVariable(std::string_view name, bool analog);
    void DeleteVariable(VarHandle* variable);
    // The variable of a name (without '@'), or null.
    VarHandle* FindLocked(std::string_view name) const;
    VarHandle* FindLocked(std::string_view name, size_t hash) const; // hash: NameHash of name
};

} // namespace kernel
