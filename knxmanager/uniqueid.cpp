/*
 * Keeps registered objects in an AVL tree sorted by id, and hands out those ids. Insertion and
 * removal recurse through a reference to the pointer that holds the subtree, so assigning to it
 * relinks the parent or the root. On the way back a flag tells each level whether the height below
 * changed and balancing must go on. The tree takes no lock itself; Register, Unregister and FromId
 * hold the registry's lock around it. It owns its nodes but not the objects, and reads keys
 * through them, so an object must stay alive with its id unchanged until it is removed.
 */
#include "knxmanager/uniqueid.h"

#include <algorithm>

namespace knx {
namespace {

// Sets both directions of the link. The child that was there before keeps its old parent pointer,
// so the caller must place it elsewhere.
void SetLeft(CAVLNode* n, CAVLNode* child) {
    n->left = child;
    if (child)
        child->parent = n;
}

void SetRight(CAVLNode* n, CAVLNode* child) {
    n->right = child;
    if (child)
        child->parent = n;
}

// Rotations over the slot that holds the subtree root; parent links follow.
CAVLNode* RotateRight(CAVLNode* n) {
    CAVLNode* l = n->left;
    // Saved now, because SetRight below makes l the parent of n. The parent's child pointer is not
    // touched here: the caller stores the returned root there.
    CAVLNode* parent = n->parent;
    // l's right subtree holds the keys between l and n, so it fits as n's left side. It has to
    // move before the next line overwrites l->right.
    SetLeft(n, l->right);
    SetRight(l, n);
    l->parent = parent;
    return l;
}

CAVLNode* RotateLeft(CAVLNode* n) {
    CAVLNode* r = n->right;
    CAVLNode* parent = n->parent;
    SetRight(n, r->left);
    SetLeft(r, n);
    r->parent = parent;
    return r;
}

// Rebalances a node leaning left by two; gives the new subtree root and whether
// the subtree's height dropped by one compared with before the lean.
CAVLNode* FixLeft(CAVLNode* n, bool& heightDropped) {
    // n->balance still reads -1 here: the lean of two is never stored, it is implied by the caller
    // taking this path.
    CAVLNode* l = n->left;
    if (l->balance <= 0) {
        CAVLNode* top = RotateRight(n);
        // Say n's right side has height h and both subtrees of l have h+1. The rotation leaves n
        // with h+1 and h, and l with h+1 and h+2, so the total stays h+3 and the levels above need
        // no change.
        if (l->balance == 0) { // only after a removal
            n->balance = -1;
            l->balance = 1;
            heightDropped = false;
        } else {
            n->balance = 0;
            l->balance = 0;
            heightDropped = true;
        }
        return top;
    }
    // l leans right, so a single rotation would just move the lean to the other side. Instead g,
    // whose key lies between l and n, is lifted above both.
    CAVLNode* g = l->right;
    n->left = RotateLeft(l);
    n->left->parent = n;
    CAVLNode* top = RotateRight(n);
    // g's left subtree goes to l and its right one to n. If g leaned left, n receives the shorter
    // one and ends up leaning right by one.
    n->balance = g->balance == -1 ? 1 : 0;
    l->balance = g->balance == 1 ? -1 : 0;
    g->balance = 0;
    heightDropped = true;
    return top;
}

// Mirror image of FixLeft for a node leaning right by two, with the signs of all balances swapped.
CAVLNode* FixRight(CAVLNode* n, bool& heightDropped) {
    CAVLNode* r = n->right;
    if (r->balance >= 0) {
        CAVLNode* top = RotateLeft(n);
        if (r->balance == 0) {
            n->balance = 1;
            r->balance = -1;
            heightDropped = false;
        } else {
            n->balance = 0;
            r->balance = 0;
            heightDropped = true;
        }
        return top;
    }
    CAVLNode* g = r->left;
    n->right = RotateRight(r);
    n->right->parent = n;
    CAVLNode* top = RotateLeft(n);
    // Here n takes g's left subtree, so n is the one left short when g leaned right.
    n->balance = g->balance == 1 ? -1 : 0;
    r->balance = g->balance == -1 ? 1 : 0;
    g->balance = 0;
    heightDropped = true;
    return top;
}

// Inserts below `slot`; `grew` tells whether the subtree got taller.
bool InsertAt(CAVLNode*& slot, CAVLNode* parent, CUniqueIdBase* object, bool& grew) {
    if (!slot) {
        slot = new CAVLNode;
        slot->object = object;
        slot->parent = parent;
        grew = true;
        return true;
    }
    CAVLNode* n = slot;
    uint32_t key = object->GetId();
    uint32_t here = n->object->GetId();
    // A duplicate id changes nothing: the false return passes up through each level before any
    // balance is touched.
    if (key == here) {
        grew = false;
        return false;
    }
    bool dropped = false;
    if (key < here) {
        if (!InsertAt(n->left, n, object, grew))
            return false;
        if (grew) {
            // The new node filled the shorter side, so the height is as before and the levels
            // above stop adjusting.
            if (n->balance == 1) {
                n->balance = 0;
                grew = false;
            } else if (n->balance == 0) {
                n->balance = -1;
            } else {
                slot = FixLeft(n, dropped);
                grew = false;
            }
        }
    } else {
        if (!InsertAt(n->right, n, object, grew))
            return false;
        if (grew) {
            if (n->balance == -1) {
                n->balance = 0;
                grew = false;
            } else if (n->balance == 0) {
                n->balance = 1;
            } else {
                // Inserting 1, 2, 3 gets here at node 1, already leaning right: node 2 becomes the
                // root with 1 and 3 below it. The rotation restores the height from before the
                // insertion, hence grew is cleared.
                slot = FixRight(n, dropped);
                grew = false;
            }
        }
    }
    return true;
}

// After the left subtree of *slot shrank.
void LeftShrank(CAVLNode*& slot, bool& shrunk) {
    // Called with shrunk true. A node that leaned left becomes even and lower, so shrunk stays
    // true; an even one keeps its height and ends the adjusting; one that leaned right is rotated,
    // and FixRight reports whether the height fell.
    CAVLNode* n = slot;
    if (n->balance == -1) {
        n->balance = 0;
    } else if (n->balance == 0) {
        n->balance = 1;
        shrunk = false;
    } else {
        slot = FixRight(n, shrunk);
    }
}

void RightShrank(CAVLNode*& slot, bool& shrunk) {
    CAVLNode* n = slot;
    if (n->balance == 1) {
        n->balance = 0;
    } else if (n->balance == 0) {
        n->balance = -1;
        shrunk = false;
    } else {
        slot = FixLeft(n, shrunk);
    }
}

// Removes the rightmost node below `slot`, giving its object.
CUniqueIdBase* RemoveMax(CAVLNode*& slot, bool& shrunk) {
    CAVLNode* n = slot;
    if (n->right) {
        CUniqueIdBase* object = RemoveMax(n->right, shrunk);
        if (shrunk)
            RightShrank(slot, shrunk);
        return object;
    }
    CUniqueIdBase* object = n->object;
    // The rightmost node may still have a left child, which moves up. `slot` lies in the parent or
    // the root pointer, not in n, so it outlives the delete.
    slot = n->left;
    if (slot)
        slot->parent = n->parent;
    delete n;
    shrunk = true;
    return object;
}

bool RemoveAt(CAVLNode*& slot, uint32_t key, bool& shrunk) {
    CAVLNode* n = slot;
    if (!n)
        return false;
    uint32_t here = n->object->GetId();
    if (key < here) {
        if (!RemoveAt(n->left, key, shrunk))
            return false;
        if (shrunk)
            LeftShrank(slot, shrunk);
        return true;
    }
    if (key > here) {
        if (!RemoveAt(n->right, key, shrunk))
            return false;
        if (shrunk)
            RightShrank(slot, shrunk);
        return true;
    }
    // This node stays and another one is deleted, so a CAVLNode pointer kept across a removal may
    // hold a different object. Removing 2 from a root 2 with children 1 and 3 moves 1's object
    // into the root and frees the old leaf.
    if (n->left && n->right) {
        // Takes over the in-order predecessor's object.
        n->object = RemoveMax(n->left, shrunk);
        if (shrunk)
            LeftShrank(slot, shrunk);
        return true;
    }
    CAVLNode* child = n->left ? n->left : n->right;
    if (child)
        child->parent = n->parent;
    slot = child;
    delete n;
    shrunk = true;
    return true;
}

// Gives the subtree's height, 0 when empty, or -1 as soon as a fault is found below. The bounds
// are 64-bit so that key + 1 cannot wrap at UINT32_MAX.
int CheckNode(const CAVLNode* n, const CAVLNode* parent, uint64_t low, uint64_t high) {
    if (!n)
        return 0;
    uint32_t key = n->object->GetId();
    if (n->parent != parent || key < low || key > high)
        return -1;
    int lh = CheckNode(n->left, n, low, static_cast<uint64_t>(key) - 1);
    int rh = CheckNode(n->right, n, static_cast<uint64_t>(key) + 1, high);
    if (lh < 0 || rh < 0 || n->balance != rh - lh || n->balance < -1 || n->balance > 1)
        return -1;
    return 1 + std::max(lh, rh);
}

} // namespace

CAVLTree::~CAVLTree() {
    FreeAll(root_);
}

void CAVLTree::FreeAll(CAVLNode* node) {
    if (!node)
        return;
    // Children go first, since their pointers are read from the node. The objects themselves are
    // left alone.
    FreeAll(node->left);
    FreeAll(node->right);
    delete node;
}

CAVLNode* CAVLTree::FindNode(uint32_t key) const {
    CAVLNode* n = root_;
    while (n) {
        uint32_t here = n->object->GetId();
        if (key == here)
            return n;
        n = key < here ? n->left : n->right;
    }
    return nullptr;
}

// Matches by id and not by address.
CAVLNode* CAVLTree::FindNode(const CUniqueIdBase* object) const {
    return object ? FindNode(object->GetId()) : nullptr;
}

CUniqueIdBase* CAVLTree::FindObject(uint32_t key) const {
    CAVLNode* n = FindNode(key);
    return n ? n->object : nullptr;
}

bool CAVLTree::Insert(CUniqueIdBase* object) {
    bool grew = false;
    bool inserted = InsertAt(root_, nullptr, object, grew);
    if (root_)
        root_->parent = nullptr;
    return inserted;
}

bool CAVLTree::Remove(uint32_t key) {
    bool shrunk = false;
    bool removed = RemoveAt(root_, key, shrunk);
    if (root_)
        root_->parent = nullptr;
    return removed;
}

int CAVLTree::Check() const {
    return CheckNode(root_, nullptr, 0, UINT32_MAX);
}

void CUniqueIdRegistry::Register(CUniqueIdBase* object) {
    lock_.Enter();
    // The id must be set before Insert, which sorts by it, and under the same lock, so that no
    // other thread is given the same one.
    object->id = NextId();
    if (tree_.Insert(object))
        ++count_;
    lock_.Leave();
}

bool CUniqueIdRegistry::Unregister(CUniqueIdBase* object) {
    lock_.Enter();
    bool removed = false;
    if (count_ > 0 && tree_.Remove(object->GetId())) {
        --count_;
        removed = true;
    }
    lock_.Leave();
    return removed;
}

// The lock covers the lookup alone; the caller must see to it that the object is not destroyed
// while it uses the pointer.
CUniqueIdBase* CUniqueIdRegistry::FromId(uint32_t id) {
    lock_.Enter();
    CUniqueIdBase* object = tree_.FindObject(id);
    lock_.Leave();
    return object;
}

uint32_t CUniqueIdRegistry::NextId() {
    if (nextId_ == UINT32_MAX)
        nextId_ = 1;
    // With nextId_ at 4294967295 and ids 1 and 2 still live, the search restarts at 1 and gives 3.
    // It ends only if some id is free.
    while (tree_.FindNode(nextId_)) {
        ++nextId_;
        if (nextId_ == UINT32_MAX)
            nextId_ = 1;
    }
    return nextId_++;
}

int32_t CUniqueIdRegistry::Count() {
    lock_.Enter();
    int32_t n = count_;
    lock_.Leave();
    return n;
}

// After setting 4294967294, the second registration wraps round to 1 if that is free. Pass at
// least 1, as NextId would hand out a 0.
void CUniqueIdRegistry::SetNextIdForTest(uint32_t next) {
    lock_.Enter();
    nextId_ = next;
    lock_.Leave();
}

int CUniqueIdRegistry::CheckTreeForTest() {
    lock_.Enter();
    int h = tree_.Check();
    lock_.Leave();
    return h;
}

namespace {

// Made when the library is loaded, so that it is torn down after everything
// made later (the task's interfaces, whose ids it holds, included). Its lock
// is taken for every event on the host thread: on lines of its own, so that
// the lock does not share a line that other threads read.
alignas(64) CUniqueIdRegistry registry;

} // namespace

// C++ does not fix the order of initialisation across source files, so a global elsewhere must not
// rely on the registry while it is being constructed.
CUniqueIdRegistry& InterfaceRegistry() {
    return registry;
}

} // namespace knx
