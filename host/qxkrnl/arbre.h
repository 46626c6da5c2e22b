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
};

class QX_EXPORT BaseLinkList {
public:
    static constexpr size_t kUnlimited = SIZE_MAX;

    explicit BaseLinkList(size_t maxCount = kUnlimited) : maxCount_(maxCount) {}
    // Purges the list: its elements are deleted.
    virtual ~BaseLinkList();
    BaseLinkList(const BaseLinkList&) = delete;
    BaseLinkList& operator=(const BaseLinkList&) = delete;

    EltList* GetFirst() const { return static_cast<EltList*>(first_); }
    EltList* GetLast() const { return static_cast<EltList*>(last_); }
    // Null past the ends, and for an element of another list.
    EltList* GetNext(const EltList* element) const;
    EltList* GetPrev(const EltList* element) const;
    int GetNb() const { return static_cast<int>(count_); }
    size_t GetMax() const { return maxCount_; }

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
    Earbre* GetOwner() const { return owner_; }

private:
    friend class Arbre;
    friend class Earbre;
    friend class CHandledString;
    void Attach(EltList* element, CEltList* before);

    CEltList* first_ = nullptr;
    CEltList* last_ = nullptr;
    size_t count_ = 0;
    size_t maxCount_;
    Earbre* owner_ = nullptr;
    Arbre* tree_ = nullptr; // set while the list is part of a tree
};

class QX_EXPORT LinkList : public BaseLinkList {
public:
    explicit LinkList(size_t maxCount = kUnlimited) : BaseLinkList(maxCount) {}
};

// A name held by a tree element. Assignment cuts the text to the tree's name
// width and, for the element's own name, keeps the tree's index up to date.
class QX_EXPORT CHandledString {
public:
    CHandledString& operator=(const char* text);
    CHandledString& operator=(const CHandledString& other) { return *this = other.c_str(); }
    CHandledString(const CHandledString&) = delete;

    const char* c_str() const { return text_.c_str(); }
    operator const char*() const { return text_.c_str(); }
    int GetLength() const { return static_cast<int>(text_.size()); }

private:
    friend class Earbre;
    friend class Arbre;
    CHandledString(Earbre* owner, size_t width, bool indexed)
        : owner_(owner), width_(static_cast<uint32_t>(width)), indexed_(indexed) {}

    std::string text_;
    Earbre* owner_;
    uint32_t width_; // from an int: never beyond INT_MAX
    bool indexed_;
};

// A named tree element with its child list.
class QX_EXPORT Earbre : public EltList {
public:
    explicit Earbre(int nameLength);
    // Deletes the children, then leaves the list the element is in.
    ~Earbre() override;

    CHandledString eaName;     // the element's name (indexed)
    CHandledString eaNameNext; // a second name: a parent keeps its last child's name here

    BaseLinkList& GetChildren() { return children_; }
    const BaseLinkList& GetChildren() const { return children_; }
    // The element whose child list holds this one (null at the root or unlinked).
    Earbre* GetParent() const;

private:
    friend class CHandledString;
    friend class Arbre;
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
    void Renamed(Earbre* element, const std::string& oldName);
    Earbre* FindInList(const BaseLinkList* list, std::string_view name) const;

    int levels_;
    int width_;
    LinkList root_;
    std::unique_ptr<Index> index_;
    char parts_[kMaxLevels][kMaxWidth + 1] = {};
    int partCount_ = 0;
};
