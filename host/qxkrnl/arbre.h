#pragma once
// The kernel's named tree and list classes.
//
// Lists are intrusive: an element (EltList) carries its own links and belongs to
// at most one list at a time. A list may be built with a maximum count; a link
// beyond it is refused. Deleting a linked element unlinks it first.
//
// The tree (Arbre) holds named elements (Earbre) on a fixed number of levels.
// Every element has a child list. The tree keeps a hash index of every element
// it holds, keyed by its list and its name, so that a dotted look-up costs the
// same whatever the tree's size. The index follows every link, unlink, rename
// and delete.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/export.h"

class BaseLinkList;
class Arbre;
class Earbre;

// The links of a list element.
class QX_EXPORT CEltList {
public:
    CEltList() = default;
    CEltList(const CEltList&) = delete;
    CEltList& operator=(const CEltList&) = delete;

    BaseLinkList* GetOwnerList() const { return list_; }

protected:
    ~CEltList() = default;

private:
    friend class BaseLinkList;
    CEltList* next_ = nullptr;
    CEltList* prev_ = nullptr;
    BaseLinkList* list_ = nullptr;
};

// A list element. Lists delete their elements through the virtual destructor.
class QX_EXPORT EltList : public CEltList {
public:
    EltList() = default;
    virtual ~EltList();

private:
    friend class BaseLinkList;
    friend class Arbre;
    // The tree element this is (what a tree indexes), or null.
    virtual Earbre* TreeNode() { return nullptr; }
};

class QX_EXPORT BaseLinkList {
public:
    static constexpr size_t kUnlimited = SIZE_MAX;

    // A maximum count of 2^32 - 1 or more is no limit.
    explicit BaseLinkList(size_t maxCount = kUnlimited)
        : maxCount_(maxCount >= kNoLimit ? kNoLimit : static_cast<uint32_t>(maxCount)) {}
    BaseLinkList(const BaseLinkList&) = delete;
    BaseLinkList& operator=(const BaseLinkList&) = delete;

    EltList* GetFirst() const { return static_cast<EltList*>(first_); }
    EltList* GetLast() const { return static_cast<EltList*>(last_); }
    // Null past the ends, and for an element of another list.
    EltList* GetNext(const EltList* element) const;
    EltList* GetPrev(const EltList* element) const;
    int GetNb() const { return static_cast<int>(count_); }
    size_t GetMax() const { return maxCount_ == kNoLimit ? kUnlimited : maxCount_; }

    // Links last. Refused (0) for a null element, an element already in a list,
    // or a full list; 1 when linked.
    int LinkEnd(EltList* element);
    // Links before `before` (last when `before` is null); same refusals, and
    // `before` must be of this list.
    int LinkBefore(EltList* element, EltList* before);
    // Unlinks an element of this list (1), in constant time; 0 otherwise.
    int Unlink(EltList* element);
    // Empties the list, deleting each element once.
    void Purge();

    // The element whose child list this is (null for other lists).
    Earbre* GetOwner() const {
        return (holder_ & kTreeTag) != 0 ? nullptr : reinterpret_cast<Earbre*>(holder_);
    }

protected:
    // Purges the list: its elements are deleted. A list is destroyed as the
    // list it was built as (LinkList), never through this class.
    ~BaseLinkList();

private:
    friend class Arbre;
    friend class Earbre;
    friend class CHandledString;
    static constexpr uint32_t kNoLimit = UINT32_MAX;
    static constexpr uintptr_t kTreeTag = 1;
    // Links `element` before `before` (last when null) and indexes it in
    // `tree`, the tree the list is part of, when there is one.
    void Attach(EltList* element, CEltList* before, Arbre* tree);
    // The tree this list is part of, or null: a root list's own tree, or the
    // tree of the list that holds the owner of this child list.
    Arbre* GetTree() const;

    CEltList* first_ = nullptr;
    CEltList* last_ = nullptr;
    uint32_t count_ = 0;
    uint32_t maxCount_;
    // What holds the list: the element whose child list it is, or the tree
    // whose root list it is (tagged with kTreeTag), or nothing (0). A list
    // of elements is part of a tree while its owner is in a list of that
    // tree, which the tree needs no record of here.
    uintptr_t holder_ = 0;
};

class QX_EXPORT LinkList : public BaseLinkList {
public:
    explicit LinkList(size_t maxCount = kUnlimited) : BaseLinkList(maxCount) {}
    ~LinkList() = default;
};

// A name held by a tree element. Assignment cuts the text to the element's
// name width and, for the element's own name, keeps the tree's index up to
// date. A name of the tree's usual widths (up to 20 characters) is held in
// place, in the element; a wider element holds its name apart.
class QX_EXPORT CHandledString {
public:
    CHandledString& operator=(const char* text);
    CHandledString& operator=(const CHandledString& other) { return *this = other.c_str(); }
    CHandledString(const CHandledString&) = delete;
    ~CHandledString();

    const char* c_str() const { return Wide() ? OutOfPlace() : bytes_; }
    operator const char*() const { return c_str(); }
    int GetLength() const {
        if (!Wide())
            return static_cast<unsigned char>(bytes_[kLengthAt]);
        uint32_t length;
        std::memcpy(&length, bytes_ + kWideLengthAt, sizeof(length));
        return static_cast<int>(length);
    }

private:
    friend class Earbre;
    friend class Arbre;
    friend struct EarbreNames;
    CHandledString(size_t width, bool indexed);

    // In place (a width of kInPlace at most): the text and its zero in
    // bytes 0 to kInPlace, its length at kLengthAt. Apart (wider): the text's
    // address at 0 (a static empty text while empty), its length and the
    // width at kWideLengthAt and kWideWidthAt. Either way the width (or
    // kWide) at kWidthAt and whether the name is indexed at kIndexedAt.
    static constexpr size_t kInPlace = 20;
    static constexpr size_t kLengthAt = kInPlace + 1;
    static constexpr size_t kWidthAt = kInPlace + 2;
    static constexpr size_t kIndexedAt = kInPlace + 3;
    static constexpr size_t kWideLengthAt = sizeof(char*);
    static constexpr size_t kWideWidthAt = kWideLengthAt + sizeof(uint32_t);
    static constexpr unsigned char kWide = 0xFF;

    bool Wide() const { return static_cast<unsigned char>(bytes_[kWidthAt]) == kWide; }
    const char* OutOfPlace() const {
        const char* text;
        std::memcpy(&text, bytes_, sizeof(text));
        return text;
    }
    size_t Width() const {
        if (!Wide())
            return static_cast<unsigned char>(bytes_[kWidthAt]);
        uint32_t width;
        std::memcpy(&width, bytes_ + kWideWidthAt, sizeof(width));
        return width;
    }
    // Writes `n` bytes of `text` (within the width) as the name.
    void Write(const char* text, size_t n);

    alignas(8) char bytes_[kInPlace + 4];
};
static_assert(sizeof(CHandledString) == 24);

// The two names of a tree element, first in it after its links, so that a
// name finds its element.
struct QX_EXPORT EarbreNames {
    explicit EarbreNames(size_t width) : eaName(width, true), eaNameNext(width, false) {}

    CHandledString eaName;     // the element's name (indexed)
    CHandledString eaNameNext; // a second name: a parent keeps its last child's name here
};

// A named tree element with its child list.
class QX_EXPORT Earbre : public EltList, public EarbreNames {
public:
    explicit Earbre(int nameLength);
    // Deletes the children, then leaves the list the element is in.
    ~Earbre() override;

    BaseLinkList& GetChildren() { return children_; }
    const BaseLinkList& GetChildren() const { return children_; }
    // The element whose child list holds this one (null at the root or unlinked).
    Earbre* GetParent() const;

private:
    friend class CHandledString;
    friend class Arbre;
    Earbre* TreeNode() override { return this; }
    LinkList children_;
};

class QX_EXPORT Arbre {
public:
    static constexpr int kMaxLevels = 4;
    static constexpr int kMaxWidth = 64;

    Arbre(int levels, int nameWidth);
    // Deletes every element.
    ~Arbre();
    Arbre(const Arbre&) = delete;
    Arbre& operator=(const Arbre&) = delete;

    // The list of the first level (environments).
    BaseLinkList& GetRoot() { return root_; }

    // The element of a dotted name, or null. A name of more parts than levels,
    // or with a part longer than the name width, finds nothing. With two
    // siblings of one name the first in list order is found. The name's parts
    // stay in GetPart until the next dotted look-up.
    Earbre* Get(const char* dottedName);
    // The child of `list` so named, or null.
    Earbre* Get(const char* name, const BaseLinkList* list);
    // The child list of the element so named in `list`, or null.
    BaseLinkList* GetList(const char* name, const BaseLinkList* list);
    // Links a named element last in `list` (the root list or a child list of this
    // tree). 1 when linked, 0 when refused.
    int LinkEltEnd(Earbre* element, BaseLinkList* list);
    // Deletes every element.
    void DelAll();

    // Part `i` (0 to levels - 1) of the last dotted look-up; empty beyond its parts
    // and after a look-up that found the name malformed.
    const char* GetPart(int i) const;
    int GetPartCount() const { return partCount_; }
    int GetLevels() const { return levels_; }
    int GetNameWidth() const { return width_; }
    // Number of index entries (for tests: equals the number of elements held).
    size_t IndexSize() const;

private:
    friend class BaseLinkList;
    friend class CHandledString;
    struct Index;

    void Indexed(Earbre* element, BaseLinkList* list);   // after a link
    void Unindexed(Earbre* element, BaseLinkList* list); // before an unlink
    // Around a rename of an element of the tree: forgotten under its old
    // name, then indexed under its new one.
    void Forget(Earbre* element);
    void Remember(Earbre* element);
    // `inTree`: the list is known to be part of this tree.
    Earbre* FindInList(const BaseLinkList* list, std::string_view name, bool inTree) const;

    int levels_;
    int width_;
    LinkList root_;
    std::unique_ptr<Index> index_;
    char parts_[kMaxLevels][kMaxWidth + 1] = {};
    int partCount_ = 0;
};
