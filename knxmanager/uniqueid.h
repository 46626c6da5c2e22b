#pragma once
// The interface id registry: every live object of a class T carries a 32-bit id
// unique among the live ones, and the registry finds the object by its id. Ids
// run 1, 2, 3 and on, skip ids still in use after a wrap, and are never 0 or
// 2^32 - 1. The registry holds the objects in an AVL tree with parent links.
#include <cstdint>

#include "host/qxkrnl/ccriticalsection.h"

namespace knx {

class CUniqueIdBase {
public:
    uint32_t GetId() const { return id; }

protected:
    uint32_t id = 0;
    friend class CUniqueIdRegistry;
};

struct CAVLNode {
    CUniqueIdBase* object = nullptr;
    int32_t balance = 0; // height of the right subtree minus that of the left
    CAVLNode* parent = nullptr;
    CAVLNode* left = nullptr;
    CAVLNode* right = nullptr;
};

class CAVLTree {
public:
    CAVLTree() = default;
    ~CAVLTree();
    CAVLTree(const CAVLTree&) = delete;
    CAVLTree& operator=(const CAVLTree&) = delete;

    CAVLNode* FindNode(uint32_t key) const;
    CAVLNode* FindNode(const CUniqueIdBase* object) const;
    CUniqueIdBase* FindObject(uint32_t key) const;
    // False when the id is already present.
    bool Insert(CUniqueIdBase* object);
    // False when no object has that id.
    bool Remove(uint32_t key);
    CAVLNode* Root() const { return root_; }

    // For tests: checks the order, the balances against the heights and the
    // parent links; gives the height (-1 on a fault).
    int Check() const;

private:
    static void FreeAll(CAVLNode* node);
    CAVLNode* root_ = nullptr;
};

class CUniqueIdRegistry {
public:
    CUniqueIdRegistry() = default;
    void Register(CUniqueIdBase* object);
    bool Unregister(CUniqueIdBase* object);
    CUniqueIdBase* FromId(uint32_t id);
    uint32_t NextId(); // under the caller's lock
    int32_t Count();

    // Test seams.
    void SetNextIdForTest(uint32_t next);
    int CheckTreeForTest();
    CAVLTree& TreeForTest() { return tree_; }

private:
    CCriticalSection lock_;
    CAVLTree tree_;
    int32_t count_ = 0;
    uint32_t nextId_ = 1;
};

// The registry of the interfaces, one per loaded plug-in.
CUniqueIdRegistry& InterfaceRegistry();

// Constructing registers the object, destroying unregisters it.
template <typename T> class CUniqueId : public CUniqueIdBase {
public:
    CUniqueId() { InterfaceRegistry().Register(this); }
    virtual ~CUniqueId() { InterfaceRegistry().Unregister(this); }
    CUniqueId(const CUniqueId&) = delete;
    CUniqueId& operator=(const CUniqueId&) = delete;

    static T* FromId(uint32_t id) {
        return static_cast<T*>(static_cast<CUniqueId*>(InterfaceRegistry().FromId(id)));
    }
};

} // namespace knx
