/*
 * Turns audit records into a tree of dotted names and keeps a table for each level below the
 * board, so that later records can find a node by name and change its icon. OnAuditMessage parses
 * a record and either clears the tree, adds a node or changes an image; OnTreeSelChanged goes the
 * other way, from a tree item back to its name. The two entry points take the viewer lock
 * themselves, while the helpers they call rely on it being held. OnCreate must have run before
 * records arrive, since it creates the control and loads the images.
 */
#include "auditviewer/tree_view.h"

#include <cstring>
#include <string>

#include "auditviewer/delimited.h"
#include "auditviewer/listboxes.h"
#include "auditviewer/terminal.h"
#include "platform/base/format.h"
#include "platform/mfc/msgbox.h"

namespace mxaudit {

using plat::mfc::HTREEITEM;

namespace {

// Icons by resource number, in image-list order.
constexpr int kIcons[12] = {103, 104, 102, 105, 124, 125, 126, 127, 129, 131, 130, 132};

int CountDots(const char* name) {
    int dots = 0;
    for (; *name; ++name)
        dots += *name == '.';
    return dots;
}

void SetName(TreeNode& node, const char* name) {
    plat::CopyTo(node.name, sizeof node.name, name);
}

// A full table refuses the record; its message is shown once until the next new
// configuration, so that one client's records cannot end the viewer or flood it.
void LimitReached(const char* format, int limit, bool& shown) {
    if (shown)
        return;
    shown = true;
    char text[96];
    plat::FormatTo(text, sizeof text, format, limit);
    plat::mfc::MessageBox(text, "Configuration", plat::mfc::MB_OK | plat::mfc::MB_ICONINFORMATION);
}

// The commands that act on a named object; with MOXLINE_NEW and MOXLINE_DELETE,
// every command the interpreter knows.
constexpr const char* kObjectCommands[] = {"ADD_BRD",  "ADD_NET",   "ADD_EQT",  "ADD_FRM",
                                           "READ_NET", "WRITE_NET", "READ_EQT", "WRITE_EQT",
                                           "SET_ERROR", "RESET_ERROR"};

bool IsObjectCommand(const char* command) {
    for (const char* known : kObjectCommands)
        if (std::strcmp(command, known) == 0)
            return true;
    return false;
}

// A record of a command the interpreter does not know is ignored, and said so.
void SayUnknownCommand(const char* command) {
    std::string text = "unknown audit command '";
    AppendPrintable(command, std::strlen(command), text);
    text += "': the record is ignored";
    plat::mfc::MessageBox(text.c_str(), "MxAudit");
}

// The item of a name cut at its last dot; false when the name has no dot.
bool ParentName(const char* name, char (&parent)[sizeof(TreeNode::name)]) {
    // "1.NET0.EQ2" gives "1.NET0": the last dot and what follows it are dropped.
    const char* dot = std::strrchr(name, '.');
    if (!dot)
        return false;
    size_t length = static_cast<size_t>(dot - name);
    // A longer parent is cut to 87 characters, the length at which names are stored, so it can
    // still compare equal to a stored name.
    if (length >= sizeof parent)
        length = sizeof parent - 1;
    std::memcpy(parent, name, length);
    parent[length] = '\0';
    return true;
}

} // namespace

// The tables hold 67,711 nodes, about 6 MB for the names alone, so they live on the heap. The view
// can be reached through Refs() from here on.
CComTreeView::CComTreeView() : tables_(std::make_unique<Tables>()) {
    plat::CriticalSectionLock lock(ViewerLock());
    Refs().treeView = this;
}

CComTreeView::~CComTreeView() {
    plat::CriticalSectionLock lock(ViewerLock());
    // Another view may have registered itself since; its reference must stay.
    if (Refs().treeView == this)
        Refs().treeView = nullptr;
}

bool CComTreeView::OnCreate() {
    plat::CriticalSectionLock lock(ViewerLock());
    if (!tree_.Create(kTreeControlId))
        return false;
    tree_.onSelChanged = [this](HTREEITEM item) { OnTreeSelChanged(item); };
    imageList_.Create(16, 16, 0, 12, 0);
    // Position i here is the ImagePosition of the same value, so kIcons and that enum must keep
    // the same order: kImageFrame is 3 and takes icon 105. images_ then holds the index that the
    // list gave to the icon.
    for (int i = 0; i < 12; ++i)
        images_[i] = imageList_.Add(kIcons[i]);
    // The list is attached only when all 12 icons are in it.
    if (imageList_.GetImageCount() > 11)
        tree_.SetImageList(&imageList_);
    return true;
}

HTREEITEM CComTreeView::InsertTreeNode(HTREEITEM parent, const char* name, HTREEITEM after,
                                       int image) {
    // A node whose parent has no item (not found, or gone with the tree) goes to
    // the root, so that it can still be seen and selected.
    if (parent == 0 || !tree_.ItemExists(parent))
        parent = plat::mfc::TVI_ROOT;
    HTREEITEM item = tree_.InsertItem(name, image, image, parent, after);
    tree_.EnsureVisible(item);
    return item;
}

// A linear search over the filled part of the table. When a name was added twice the first entry
// wins, so later image changes reach only that one.
TreeNode* CComTreeView::FindExact(TreeNode* table, int count, const char* name) {
    for (int i = 0; i < count; ++i)
        if (std::strcmp(table[i].name, name) == 0)
            return &table[i];
    return nullptr;
}

// Null means either that the name has no dot or that its network is not in the table; ADD_EQT
// treats both alike and puts the equipment at the root.
TreeNode* CComTreeView::FindParentNetwork(const char* name) {
    char parent[sizeof(TreeNode::name)];
    if (!ParentName(name, parent))
        return nullptr;
    return FindExact(tables_->networks, networkCount_, parent);
}

TreeNode* CComTreeView::FindParentEquipment(const char* name) {
    char parent[sizeof(TreeNode::name)];
    if (!ParentName(name, parent))
        return nullptr;
    return FindExact(tables_->equipments, equipmentCount_, parent);
}

void CComTreeView::SetImage(const char* name, int networkImage, int equipmentImage,
                            int frameImage) {
    TreeNode* node = nullptr;
    int image = 0;
    // The number of dots gives the level: "1.NET0" has one and is a network, "1.NET0.EQ2" has two
    // and is an equipment. Names with no dot or more than three are ignored, so the board keeps
    // its icon.
    switch (CountDots(name)) {
    case 1:
        node = FindExact(tables_->networks, networkCount_, name);
        image = networkImage;
        break;
    case 2:
        node = FindExact(tables_->equipments, equipmentCount_, name);
        image = equipmentImage;
        break;
    case 3:
        node = FindExact(tables_->frames, frameCount_, name);
        image = frameImage;
        break;
    default:
        return;
    }
    ShowImage(node, image);
}

void CComTreeView::ShowImage(const TreeNode* node, int image) {
    // The same image serves for the normal and the selected state, so selecting a node does not
    // hide its state.
    if (node)
        tree_.SetItemImage(node->item, images_[image], images_[image]);
}

void CComTreeView::AddNode(TreeNode* table, uint16_t& count, int max, const char* limitFormat,
                           bool& limitShown, HTREEITEM parent, const char* name, int image) {
    // The largest maximum, 65535, is also the largest value of the 16-bit count, so this test
    // keeps the count from wrapping to 0.
    if (count >= max) {
        LimitReached(limitFormat, max, limitShown);
        return;
    }
    TreeNode& node = table[count];
    // Must be read before the count goes up, while count - 1 is still the previous node.
    HTREEITEM after = count > 0 ? table[count - 1].item : plat::mfc::TVI_FIRST;
    SetName(node, name);
    ++count;
    node.item = InsertTreeNode(parent, node.name, after, images_[image]);
}

void CComTreeView::SetNodeErrorImage(const char* name) {
    SetImage(name, kImageNetworkError, kImageEquipmentError, kImageFrameError);
}

void CComTreeView::SetNodeNormalImage(const char* name) {
    SetImage(name, kImageNetwork, kImageEquipment, kImageFrame);
}

void CComTreeView::ClearTree() {
    tree_.DeleteAllItems();
    // The selected name points into the tables, whose entries may be overwritten by the next
    // configuration. The counts are not touched here; MOXLINE_NEW resets them itself.
    selectedName_ = nullptr;
}

const char* CComTreeView::FindNodeByItem(HTREEITEM item) const {
    // An unset board has item 0, so without this test item 0 would match it.
    if (item == 0)
        return nullptr;
    // The name returned is the stored one, not a copy. The tables never move, so the pointer lasts
    // as long as the view, but its text changes when the entry is reused.
    if (board_.item == item)
        return board_.name;
    for (int i = 0; i < networkCount_; ++i)
        if (tables_->networks[i].item == item)
            return tables_->networks[i].name;
    for (int i = 0; i < equipmentCount_; ++i)
        if (tables_->equipments[i].item == item)
            return tables_->equipments[i].name;
    for (int i = 0; i < frameCount_; ++i)
        if (tables_->frames[i].item == item)
            return tables_->frames[i].name;
    return nullptr;
}

void CComTreeView::OnTreeSelChanged(HTREEITEM item) {
    plat::CriticalSectionLock lock(ViewerLock());
    const char* name = FindNodeByItem(item);
    // An item that belongs to no node leaves the previous selection in place.
    if (!name)
        return;
    if (AuditViewPort* audit = Refs().auditView)
        if (CListAuditBox* list = audit->AuditList()) {
            // The list is given a copy, so nothing it does to the line can reach the name in the
            // table.
            char text[sizeof(TreeNode::name)];
            plat::CopyTo(text, sizeof text, name);
            list->AddAuditLine(text);
        }
    selectedName_ = name;
}

void CComTreeView::OnAuditMessage(const char* text) {
    plat::CriticalSectionLock lock(ViewerLock());
    _AD reader(text, ',');
    reader.ParseLine();
    const char* command = reader.GetField(4);
    if (!command)
        return;
    // Names are kept cut to 87 characters, and looked up as they are kept.
    char cut[sizeof(TreeNode::name)];
    const char* name = reader.GetField(5);
    if (name) {
        plat::CopyTo(cut, sizeof cut, name);
        name = cut;
    }
    TreeNode* networks = tables_->networks;
    TreeNode* equipments = tables_->equipments;
    TreeNode* frames = tables_->frames;

    if (std::strcmp(command, "MOXLINE_NEW") == 0) {
        ClearTree();
        // Zero counts are enough to empty the tables: searches stop at the count, and AddNode
        // overwrites the old entries.
        networkCount_ = equipmentCount_ = frameCount_ = 0;
        networkLimitShown_ = equipmentLimitShown_ = frameLimitShown_ = false;
        if (TraceViewPort* trace = Refs().traceView)
            if (CListTraceBox* list = trace->TraceList())
                list->ResetContent();
        if (AuditViewPort* audit = Refs().auditView)
            if (CListAuditBox* list = audit->AuditList())
                list->ResetContent();
        return;
    }
    if (std::strcmp(command, "MOXLINE_DELETE") == 0) {
        ClearTree();
        return;
    }
    if (!IsObjectCommand(command)) {
        SayUnknownCommand(command);
        return;
    }
    // Tested after the command, so that MOXLINE_NEW and MOXLINE_DELETE work without a name and an
    // unknown command is reported even when it has none.
    if (!name)
        return;
    // There is one board: a second ADD_BRD replaces the stored name and item, and networks added
    // afterwards go under the new item.
    if (std::strcmp(command, "ADD_BRD") == 0) {
        SetName(board_, name);
        board_.item = InsertTreeNode(plat::mfc::TVI_ROOT, board_.name, plat::mfc::TVI_LAST,
                                     images_[kImageBoard]);
    } else if (std::strcmp(command, "ADD_NET") == 0) {
        AddNode(networks, networkCount_, kMaxNetworks, "Too many network defined (Max %d)",
                networkLimitShown_, board_.item, name, kImageNetwork);
    } else if (std::strcmp(command, "ADD_EQT") == 0) {
        // The parent must have been added first. For "1.NET0.EQ2" the network "1.NET0" is looked
        // up; when it is missing, item 0 sends the equipment to the root.
        TreeNode* parent = FindParentNetwork(name);
        AddNode(equipments, equipmentCount_, kMaxEquipments, "Too many equipments defined (Max %d)",
                equipmentLimitShown_, parent ? parent->item : 0, name, kImageEquipment);
    } else if (std::strcmp(command, "ADD_FRM") == 0) {
        TreeNode* parent = FindParentEquipment(name);
        AddNode(frames, frameCount_, kMaxFrames, "Too many frames defined( Max %d)",
                frameLimitShown_, parent ? parent->item : 0, name, kImageFrame);
    } else if (std::strcmp(command, "READ_NET") == 0) {
        // The read and write commands name their table themselves, so the dots are not counted.
        // The image stays until another record changes it; RESET_ERROR brings back the normal one.
        ShowImage(FindExact(networks, networkCount_, name), kImageNetworkRead);
    } else if (std::strcmp(command, "WRITE_NET") == 0) {
        ShowImage(FindExact(networks, networkCount_, name), kImageNetworkWrite);
    } else if (std::strcmp(command, "READ_EQT") == 0) {
        ShowImage(FindExact(equipments, equipmentCount_, name), kImageEquipmentRead);
    } else if (std::strcmp(command, "WRITE_EQT") == 0) {
        ShowImage(FindExact(equipments, equipmentCount_, name), kImageEquipmentWrite);
    } else if (std::strcmp(command, "SET_ERROR") == 0) {
        SetNodeErrorImage(name);
    } else if (std::strcmp(command, "RESET_ERROR") == 0) {
        SetNodeNormalImage(name);
    }
}

} // namespace mxaudit
