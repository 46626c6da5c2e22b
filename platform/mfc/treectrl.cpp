/*
 * Stores tree items in a map by handle, while separate handle lists keep the order of siblings:
 * roots_ for the top level, children for each item. Handles come from a counter that
 * DeleteAllItems does not reset. Lookups of an unknown handle answer false, 0 or an empty value
 * rather than failing hard.
 */
#include "platform/mfc/treectrl.h"

#include <algorithm>

namespace plat::mfc {

// A repeated successful call empties the list; refused arguments leave it as it was.
bool CImageList::Create(int cx, int cy, unsigned /*flags*/, int initial, int grow) {
    if (cx <= 0 || cy <= 0 || initial < 0 || grow < 0)
        return false;
    created_ = true;
    capacity_ = initial;
    grow_ = grow;
    icons_.clear();
    return true;
}

int CImageList::Add(int iconId) {
    if (!created_)
        return -1;
    // The size never exceeds the capacity, so one step is enough: with initial 2 and grow 3, the
    // third icon raises the capacity to 5.
    if (static_cast<int>(icons_.size()) >= capacity_) {
        if (grow_ == 0)
            return -1;
        capacity_ += grow_;
    }
    icons_.push_back(iconId);
    return static_cast<int>(icons_.size()) - 1;
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent,
                                HTREEITEM after) {
    if (!hasWindow_)
        return 0;
    // Root items store 0 as their parent, which is what ends the upward walk in EnsureVisible.
    if (parent == TVI_ROOT)
        parent = 0;
    std::vector<HTREEITEM>* siblings = &roots_;
    if (parent != 0) {
        auto it = items_.find(parent);
        if (it == items_.end())
            return 0;
        siblings = &it->second.children;
    }
    HTREEITEM item = next_++;
    // Adding to a std::map moves no other item, so siblings still points at the parent's list.
    Item& added = items_[item];
    added.text = text ? text : "";
    added.image = image;
    added.selectedImage = selectedImage;
    added.parent = parent;
    auto position = siblings->end();
    if (after == TVI_FIRST) {
        position = siblings->begin();
    } else if (after != TVI_LAST) {
        auto found = std::find(siblings->begin(), siblings->end(), after);
        if (found != siblings->end())
            position = found + 1;
    }
    siblings->insert(position, item);
    return item;
}

bool CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
    auto it = items_.find(item);
    if (it == items_.end())
        return false;
    it->second.image = image;
    it->second.selectedImage = selectedImage;
    return true;
}

bool CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
    auto it = items_.find(item);
    if (it == items_.end())
        return false;
    image = it->second.image;
    selectedImage = it->second.selectedImage;
    return true;
}

std::string CTreeCtrl::GetItemText(HTREEITEM item) const {
    auto it = items_.find(item);
    return it == items_.end() ? std::string() : it->second.text;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const {
    auto it = items_.find(item);
    return it == items_.end() ? 0 : it->second.parent;
}

std::vector<HTREEITEM> CTreeCtrl::Children(HTREEITEM parent) const {
    if (parent == TVI_ROOT || parent == 0)
        return roots_;
    auto it = items_.find(parent);
    return it == items_.end() ? std::vector<HTREEITEM>() : it->second.children;
}

bool CTreeCtrl::EnsureVisible(HTREEITEM item) {
    auto it = items_.find(item);
    if (it == items_.end())
        return false;
    // Only the ancestors are expanded; the item's own state stays unchanged.
    for (HTREEITEM p = it->second.parent; p != 0; p = items_[p].parent)
        items_[p].expanded = true;
    return true;
}

bool CTreeCtrl::IsExpanded(HTREEITEM item) const {
    auto it = items_.find(item);
    return it != items_.end() && it->second.expanded;
}

bool CTreeCtrl::DeleteAllItems() {
    items_.clear();
    roots_.clear();
    // The selection is dropped without calling onSelChanged.
    selected_ = 0;
    return true;
}

bool CTreeCtrl::SelectItem(HTREEITEM item) {
    if (item != 0 && !ItemExists(item))
        return false;
    // Selecting the current item again sends no notification.
    if (item == selected_)
        return true;
    // Stored before the callback, so a handler that calls GetSelectedItem sees the new item.
    // Passing 0 deselects and notifies with 0.
    selected_ = item;
    if (onSelChanged)
        onSelChanged(item);
    return true;
}

} // namespace plat::mfc
