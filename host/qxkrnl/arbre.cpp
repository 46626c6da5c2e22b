/*
 * Keeps a tree of named elements in linked lists, with a hash index beside it for look-up by name.
 * Each list's holder is either its owning element or, marked by a tag, the tree itself, so any
 * list can climb to its tree. Linking, unlinking and renaming all pass through the index, which
 * must match the lists at every step. Lists own their elements: purging one deletes them, and an
 * element's destructor purges its children in turn.
 */
#include "host/qxkrnl/arbre.h"

#include <cstring>
#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/qxkrnl/flatindex.h"

// ---------------------------------------------------------------------------
// Lists

EltList::~EltList() {
    // A tree element arrives here with no list, because its own destructor has already unlinked it
    // while its name existed.
    if (BaseLinkList* list = GetOwnerList())
        list->Unlink(this);
}

BaseLinkList::~BaseLinkList() {
    Purge();
}

// Climbs from list to owning element to that element's list until a tagged holder gives the tree.
// Null means the chain ends at a list without a holder or at an unlinked element, as in a subtree
// still being built.
Arbre* BaseLinkList::GetTree() const {
    const BaseLinkList* list = this;
    for (;;) {
        if ((list->holder_ & kTreeTag) != 0)
            return reinterpret_cast<Arbre*>(list->holder_ & ~kTreeTag);
        const Earbre* owner = reinterpret_cast<const Earbre*>(list->holder_);
        if (owner == nullptr)
            return nullptr;
        list = owner->GetOwnerList();
        if (list == nullptr)
            return nullptr;
    }
}

EltList* BaseLinkList::GetNext(const EltList* element) const {
    if (element == nullptr || element->list_ != this)
        return nullptr;
    return static_cast<EltList*>(element->next_);
}

EltList* BaseLinkList::GetPrev(const EltList* element) const {
    if (element == nullptr || element->list_ != this)
        return nullptr;
    return static_cast<EltList*>(element->prev_);
}

// Does the linking without checks, so callers must have made sure that the element is free, the
// list has room and `before` is in this list. A null `before` appends. The index is updated last,
// once the element's list is set, since look-ups read the list from the element.
void BaseLinkList::Attach(EltList* element, CEltList* before, Arbre* tree) {
    element->list_ = this;
    element->next_ = before;
    element->prev_ = before ? before->prev_ : last_;
    if (element->prev_)
        element->prev_->next_ = element;
    else
        first_ = element;
    if (before)
        before->prev_ = element;
    else
        last_ = element;
    ++count_;
    if (tree != nullptr)
        if (Earbre* node = element->TreeNode())
            tree->Indexed(node, this);
}

int BaseLinkList::LinkEnd(EltList* element) {
    return LinkBefore(element, nullptr);
}

int BaseLinkList::LinkBefore(EltList* element, EltList* before) {
    // An element can be in one list at a time, and a full list refuses more. On 0 nothing was
    // linked and the caller still has the element.
    if (element == nullptr || element->list_ != nullptr || count_ >= maxCount_)
        return 0;
    if (before != nullptr && before->list_ != this)
        return 0;
    Attach(element, before, holder_ != 0 ? GetTree() : nullptr);
    return 1;
}

int BaseLinkList::Unlink(EltList* element) {
    if (element == nullptr || element->list_ != this)
        return 0;
    // The index entries go first, while the element still points to this list; this also drops
    // everything below it.
    if (holder_ != 0)
        if (Earbre* node = element->TreeNode())
            if (Arbre* tree = GetTree())
                tree->Unindexed(node, this);
    if (element->prev_)
        element->prev_->next_ = element->next_;
    else
        first_ = element->next_;
    if (element->next_)
        element->next_->prev_ = element->prev_;
    else
        last_ = element->prev_;
    element->next_ = element->prev_ = nullptr;
    element->list_ = nullptr;
    --count_;
    return 1;
}

void BaseLinkList::Purge() {
    // Taking the first element afresh each time keeps the loop valid while elements are deleted.
    while (EltList* element = GetFirst()) {
        Unlink(element);
        delete element;
    }
}

// ---------------------------------------------------------------------------
// Tree elements

namespace {

// The text of an empty name held apart.
char emptyText[1] = {'\0'};

} // namespace

CHandledString::CHandledString(size_t width, bool indexed) {
    std::memset(bytes_, 0, sizeof(bytes_));
    // A name up to kInPlace characters is stored inside bytes_. A wider one keeps a pointer there
    // instead, with its width and length as 32-bit values, and kWide in the width byte tells the
    // two layouts apart. The shared emptyText stands for an empty wide name and must never be
    // freed.
    if (width <= kInPlace) {
        bytes_[kWidthAt] = static_cast<char>(width);
    } else {
        char* text = emptyText;
        std::memcpy(bytes_, &text, sizeof(text));
        const auto wide = static_cast<uint32_t>(width); // from an int: never beyond INT_MAX
        std::memcpy(bytes_ + kWideWidthAt, &wide, sizeof(wide));
        bytes_[kWidthAt] = static_cast<char>(kWide);
    }
    bytes_[kIndexedAt] = indexed ? 1 : 0;
}

CHandledString::~CHandledString() {
    if (Wide() && OutOfPlace() != emptyText)
        delete[] OutOfPlace();
}

void CHandledString::Write(const char* text, size_t n) {
    if (!Wide()) {
        std::memmove(bytes_, text, n); // the text may be this name's own
        bytes_[n] = '\0';
        bytes_[kLengthAt] = static_cast<char>(n);
        return;
    }
    // A new copy first, then the old one goes: the text may be the old one.
    char* copy = emptyText;
    if (n > 0) {
        copy = new char[n + 1];
        std::memcpy(copy, text, n);
        copy[n] = '\0';
    }
    if (OutOfPlace() != emptyText)
        delete[] OutOfPlace();
    std::memcpy(bytes_, &copy, sizeof(copy));
    const auto length = static_cast<uint32_t>(n);
    std::memcpy(bytes_ + kWideLengthAt, &length, sizeof(length));
}

// Cuts the text to the name's width, so "PUMP1" in a width of 4 is stored as "PUMP"; null stores
// an empty name. For an element's own name, the index is updated around the change.
CHandledString& CHandledString::operator=(const char* text) {
    const size_t n = text ? strnlen(text, Width()) : 0;
    if (text == nullptr)
        text = "";
    if (bytes_[kIndexedAt] == 0) {
        Write(text, n);
        return *this;
    }
    // The element's own name: this is its first name, first in its names.
    if (static_cast<size_t>(GetLength()) == n && std::memcmp(c_str(), text, n) == 0)
        return *this;
    // The cast works only because this string is the first member of the standard-layout
    // EarbreNames; the indexed flag marks the one name for which it holds.
    Earbre* owner = static_cast<Earbre*>(reinterpret_cast<EarbreNames*>(this));
    BaseLinkList* list = owner->GetOwnerList();
    Arbre* tree = list != nullptr ? list->GetTree() : nullptr;
    if (tree == nullptr) {
        Write(text, n);
        return *this;
    }
    // The old entry is found by hashing the old name, so it has to go before the write. The
    // children's entries can stay, as they depend on the address of their list and not on this
    // name.
    tree->Forget(owner);
    Write(text, n);
    tree->Remember(owner);
    return *this;
}

static_assert(std::is_standard_layout_v<EarbreNames>,
              "a name finds its element through the names' layout");

Earbre::Earbre(int nameLength)
    : EarbreNames(nameLength > 0 ? static_cast<size_t>(nameLength) : 0) {
    children_.holder_ = reinterpret_cast<uintptr_t>(this);
}

Earbre::~Earbre() {
    // When a purge deletes this element it is already unlinked and its subtree has left the index.
    // When it is deleted directly it is still linked here, so its children can climb to the tree
    // and remove their own entries.
    children_.Purge();
    // Leave the list while the name is still here, so that the index forgets it.
    if (BaseLinkList* list = GetOwnerList())
        list->Unlink(this);
}

Earbre* Earbre::GetParent() const {
    BaseLinkList* list = GetOwnerList();
    return list ? list->GetOwner() : nullptr;
}

// ---------------------------------------------------------------------------
// Tree

namespace {

// The index holds no names: an entry is the hash of an element's list and
// name, with the element; a look-up compares the lists and names of the
// elements under its hash. Siblings of one name share a hash.
size_t KeyHash(const BaseLinkList* list, std::string_view name) {
    // Mixing in the list's address spreads equal names under different parents over different
    // hashes.
    size_t h = std::hash<std::string_view>()(name);
    return h ^ (std::hash<const void*>()(list) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

std::string_view NameOf(const Earbre* element) {
    return std::string_view(element->eaName.c_str(),
                            static_cast<size_t>(element->eaName.GetLength()));
}

} // namespace

// An indexed element is always in the list it was indexed under (it is
// indexed after its link and forgotten before its unlink), so that its list is
// read from the element itself.
struct Arbre::Index : kernel::FlatIndex<Earbre> {};

Arbre::Arbre(int levels, int nameWidth)
    : levels_(levels < 1 ? 1 : (levels > kMaxLevels ? kMaxLevels : levels)),
      width_(nameWidth < 1 ? 1 : (nameWidth > kMaxWidth ? kMaxWidth : nameWidth)),
      index_(std::make_unique<Index>()) {
    root_.holder_ = reinterpret_cast<uintptr_t>(this) | BaseLinkList::kTreeTag;
}

Arbre::~Arbre() {
    // Emptied here, before the members are destroyed, because unlinking the elements still uses
    // index_.
    DelAll();
}

void Arbre::DelAll() {
    root_.Purge();
}

size_t Arbre::IndexSize() const {
    return index_->Count();
}

// Recurses so that a subtree built outside the tree becomes searchable as a whole when its top
// element is linked.
void Arbre::Indexed(Earbre* element, BaseLinkList* list) {
    index_->Add(KeyHash(list, NameOf(element)), element);
    for (EltList* child = element->children_.GetFirst(); child;
         child = element->children_.GetNext(child))
        if (Earbre* node = child->TreeNode())
            Indexed(node, &element->children_);
}

void Arbre::Unindexed(Earbre* element, BaseLinkList* list) {
    for (EltList* child = element->children_.GetFirst(); child;
         child = element->children_.GetNext(child))
        if (Earbre* node = child->TreeNode())
            Unindexed(node, &element->children_);
    index_->Remove(KeyHash(list, NameOf(element)), element);
}

void Arbre::Forget(Earbre* element) {
    index_->Remove(KeyHash(element->GetOwnerList(), NameOf(element)), element);
}

void Arbre::Remember(Earbre* element) {
    index_->Add(KeyHash(element->GetOwnerList(), NameOf(element)), element);
}

// Looks in the index first and trusts it only for a list of this tree. `inTree` lets a caller that
// already knows this skip the climb in GetTree.
Earbre* Arbre::FindInList(const BaseLinkList* list, std::string_view name, bool inTree) const {
    if (list == nullptr)
        return nullptr;
    if (inTree || list->GetTree() == this) {
        Earbre* found = nullptr;
        int count = 0;
        index_->Each(KeyHash(list, name), [&](Earbre* element) {
            if (element->GetOwnerList() == list && name == NameOf(element)) {
                found = element;
                ++count;
            }
        });
        // No match or a single one settles it. With two or more, the index does not tell which
        // sibling comes first, so the list is walked.
        if (count == 0)
            return nullptr;
        if (count == 1)
            return found;
    }
    // Siblings of one name, or a list outside the tree: the first in list order.
    for (EltList* e = list->GetFirst(); e; e = list->GetNext(e)) {
        Earbre* node = e->TreeNode();
        if (node && name == NameOf(node))
            return node;
    }
    return nullptr;
}

// Splits the name at its dots into parts_, then goes down one level per part. "A.B" finds A in the
// root list and B among A's children. Empty parts count too: "A..B" has three, and the middle one
// looks for an element with an empty name.
Earbre* Arbre::Get(const char* dottedName) {
    std::memset(parts_, 0, sizeof(parts_));
    partCount_ = 0;
    if (dottedName == nullptr)
        return nullptr;
    int count = 0;
    const char* p = dottedName;
    for (;;) {
        const char* end = std::strchr(p, '.');
        size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
        // Too many parts or one that is too wide fails before any look-up, with the parts cleared
        // and the count left at 0. A well-formed name that isn't found keeps its parts and count.
        if (count >= levels_ || length > static_cast<size_t>(width_)) {
            std::memset(parts_, 0, sizeof(parts_));
            return nullptr;
        }
        std::memcpy(parts_[count], p, length);
        parts_[count][length] = '\0';
        ++count;
        if (end == nullptr)
            break;
        p = end + 1;
    }
    partCount_ = count;
    const BaseLinkList* list = &root_;
    Earbre* element = nullptr;
    for (int i = 0; i < count; ++i) {
        element = FindInList(list, parts_[i], true);
        if (element == nullptr)
            return nullptr;
        list = &element->children_;
    }
    return element;
}

// Takes one name within one list; dots are not split here, and parts_ is left alone.
Earbre* Arbre::Get(const char* name, const BaseLinkList* list) {
    if (name == nullptr)
        return nullptr;
    return FindInList(list, name, false);
}

BaseLinkList* Arbre::GetList(const char* name, const BaseLinkList* list) {
    Earbre* element = Get(name, list);
    return element ? &element->children_ : nullptr;
}

int Arbre::LinkEltEnd(Earbre* element, BaseLinkList* list) {
    if (element == nullptr || list == nullptr)
        return 0;
    // The list must be this tree's root list, or the child list of an
    // element linked in it above the last level.
    int depth = 0;
    // Counts the steps up to this tree's root. With 3 levels, the root list is depth 0 and lists
    // at depths 1 and 2 are accepted, while depth 3 is refused.
    for (const BaseLinkList* at = list; at != &root_; ++depth) {
        const Earbre* owner = at->GetOwner();
        if (owner == nullptr)
            return 0;
        at = owner->GetOwnerList();
        if (at == nullptr)
            return 0;
    }
    if (depth >= levels_)
        return 0;
    if (element->GetOwnerList() != nullptr || list->count_ >= list->maxCount_)
        return 0;
    // The climb has proved that the list belongs to this tree, so the tree is passed directly and
    // not searched for again.
    list->Attach(element, nullptr, this);
    return 1;
}

// Gives parts from the last dotted Get; those it did not fill are empty.
const char* Arbre::GetPart(int i) const {
    if (i < 0 || i >= kMaxLevels)
        return "";
    return parts_[i];
}
