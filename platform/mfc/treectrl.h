#pragma once
// A headless tree control and image list: plain data with the calls that the
// viewer's object tree makes. Item handles are never reused, so a handle of a
// deleted item names nothing and every call on it fails.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/base/export.h"

namespace plat::mfc {

using HTREEITEM = uintptr_t;
constexpr HTREEITEM TVI_ROOT = static_cast<HTREEITEM>(-0x10000);
constexpr HTREEITEM TVI_FIRST = static_cast<HTREEITEM>(-0x0FFFF);
constexpr HTREEITEM TVI_LAST = static_cast<HTREEITEM>(-0x0FFFE);

class QX_EXPORT CImageList {
public:
    // Room for `initial` images of cx by cy pixels, growing by `grow`.
    bool Create(int cx, int cy, unsigned flags, int initial, int grow);
    // Adds an icon (by resource number); returns its position, or -1 when full.
    int Add(int iconId);
    int GetImageCount() const { return static_cast<int>(icons_.size()); }
    int IconAt(int position) const { return icons_.at(position); }

private:
    bool created_ = false;
    int capacity_ = 0;
    int grow_ = 0;
    std::vector<int> icons_;
};

class QX_EXPORT CTreeCtrl {
public:
    bool Create(int id) {
        id_ = id;
        hasWindow_ = true;
        return true;
    }
    bool HasWindow() const { return hasWindow_; }
    int Id() const { return id_; }

    // Inserts under `parent` (TVI_ROOT or 0: the root) after `after` (TVI_FIRST,
    // TVI_LAST, or a child of the parent; another item: at the end). Returns 0 when
    // the parent does not exist.
    HTREEITEM InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent,
                         HTREEITEM after);
    bool SetItemImage(HTREEITEM item, int image, int selectedImage);
    bool GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    std::string GetItemText(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    std::vector<HTREEITEM> Children(HTREEITEM parent) const; // TVI_ROOT: the root items
    bool ItemExists(HTREEITEM item) const { return items_.count(item) != 0; }
    int GetCount() const { return static_cast<int>(items_.size()); }
    // Expands every ancestor so that the item can be seen.
    bool EnsureVisible(HTREEITEM item);
    bool IsExpanded(HTREEITEM item) const;
    bool DeleteAllItems();

    // Selects an item and sends the selection-changed notification.
    bool SelectItem(HTREEITEM item);
    HTREEITEM GetSelectedItem() const { return selected_; }
    std::function<void(HTREEITEM)> onSelChanged;

    void SetImageList(CImageList* list) { imageList_ = list; }
    CImageList* GetImageList() const { return imageList_; }

private:
    struct Item {
        std::string text;
        int image = 0;
        int selectedImage = 0;
        HTREEITEM parent = 0;
        bool expanded = false;
        std::vector<HTREEITEM> children;
    };
    bool hasWindow_ = false;
    int id_ = 0;
    HTREEITEM next_ = 1;
    std::map<HTREEITEM, Item> items_;
    std::vector<HTREEITEM> roots_;
    HTREEITEM selected_ = 0;
    CImageList* imageList_ = nullptr;
};

} // namespace plat::mfc
