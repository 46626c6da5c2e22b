#include "host/qxkrnl/arbre.h"

#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "host/qxkrnl/flatindex.h"

// ---------------------------------------------------------------------------
// Lists

EltList::~EltList() {
    if (BaseLinkList* list = GetOwnerList())
        list->Unlink(this);
}

BaseLinkList::~BaseLinkList() {
    Purge();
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

void BaseLinkList::Attach(EltList* element, CEltList* before) {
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
    if (tree_)
        if (auto* node = dynamic_cast<Earbre*>(element))
            tree_->Indexed(node, this);
}

int BaseLinkList::LinkEnd(EltList* element) {
    return LinkBefore(element, nullptr);
}

int BaseLinkList::LinkBefore(EltList* element, EltList* before) {
    if (element == nullptr || element->list_ != nullptr || count_ >= maxCount_)
        return 0;
    if (before != nullptr && before->list_ != this)
        return 0;
    Attach(element, before);
    return 1;
}

int BaseLinkList::Unlink(EltList* element) {
    if (element == nullptr || element->list_ != this)
        return 0;
    if (tree_)
        if (auto* node = dynamic_cast<Earbre*>(element))
            tree_->Unindexed(node, this);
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
    while (EltList* element = GetFirst()) {
        Unlink(element);
        delete element;
    }
}

// ---------------------------------------------------------------------------
// Tree elements

CHandledString& CHandledString::operator=(const char* text) {
    std::string oldName = std::move(text_);
    text_ = text ? text : "";
    if (text_.size() > width_)
        text_.resize(width_);
    if (indexed_) {
        BaseLinkList* list = owner_->GetOwnerList();
        if (list && list->tree_ && oldName != text_)
            list->tree_->Renamed(owner_, oldName);
    }
    return *this;
}

Earbre::Earbre(int nameLength)
    : eaName(this, nameLength > 0 ? static_cast<size_t>(nameLength) : 0, true),
      eaNameNext(this, nameLength > 0 ? static_cast<size_t>(nameLength) : 0, false) {
    children_.owner_ = this;
}

Earbre::~Earbre() {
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
    root_.tree_ = this;
}

Arbre::~Arbre() {
    DelAll();
}

void Arbre::DelAll() {
    root_.Purge();
}

size_t Arbre::IndexSize() const {
    return index_->Count();
}

void Arbre::Indexed(Earbre* element, BaseLinkList* list) {
    index_->Add(KeyHash(list, NameOf(element)), element);
    element->children_.tree_ = this;
    for (EltList* child = element->children_.GetFirst(); child;
         child = element->children_.GetNext(child))
        if (auto* node = dynamic_cast<Earbre*>(child))
            Indexed(node, &element->children_);
}

void Arbre::Unindexed(Earbre* element, BaseLinkList* list) {
    for (EltList* child = element->children_.GetFirst(); child;
         child = element->children_.GetNext(child))
        if (auto* node = dynamic_cast<Earbre*>(child))
            Unindexed(node, &element->children_);
    element->children_.tree_ = nullptr;
    index_->Remove(KeyHash(list, element->eaName.text_), element);
}

void Arbre::Renamed(Earbre* element, const std::string& oldName) {
    BaseLinkList* list = element->GetOwnerList();
    index_->Remove(KeyHash(list, oldName), element);
    index_->Add(KeyHash(list, NameOf(element)), element);
}

Earbre* Arbre::FindInList(const BaseLinkList* list, std::string_view name) const {
    if (list == nullptr)
        return nullptr;
    if (list->tree_ == this) {
        Earbre* found = nullptr;
        int count = 0;
        index_->Each(KeyHash(list, name), [&](Earbre* element) {
            if (element->GetOwnerList() == list && name == NameOf(element)) {
                found = element;
                ++count;
            }
        });
        if (count == 0)
            return nullptr;
        if (count == 1)
            return found;
    }
    // Siblings of one name, or a list outside the tree: the first in list order.
    for (EltList* e = list->GetFirst(); e; e = list->GetNext(e)) {
        auto* node = dynamic_cast<Earbre*>(e);
        if (node && name == NameOf(node))
            return node;
    }
    return nullptr;
}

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
        element = FindInList(list, parts_[i]);
        if (element == nullptr)
            return nullptr;
        list = &element->children_;
    }
    return element;
}

Earbre* Arbre::Get(const char* name, const BaseLinkList* list) {
    if (name == nullptr)
        return nullptr;
    return FindInList(list, name);
}

BaseLinkList* Arbre::GetList(const char* name, const BaseLinkList* list) {
    Earbre* element = Get(name, list);
    return element ? &element->children_ : nullptr;
}

int Arbre::LinkEltEnd(Earbre* element, BaseLinkList* list) {
    if (element == nullptr || list == nullptr)
        return 0;
    if (list != &root_ && list->tree_ != this)
        return 0;
    int depth = 0;
    for (Earbre* owner = list->GetOwner(); owner; owner = owner->GetParent())
        ++depth;
    if (depth >= levels_)
        return 0;
    return list->LinkEnd(element);
}

const char* Arbre::GetPart(int i) const {
    if (i < 0 || i >= kMaxLevels)
        return "";
    return parts_[i];
}
