#include "auditviewer/tree_view.h"

#include <cstdlib>
#include <cstring>

#include "auditviewer/delimited.h"
#include "auditviewer/listboxes.h"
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

// A table limit ends the viewer at once after its message, without writing the
// buffered logs.
[[noreturn]] void LimitReached(const char* format, int limit) {
    char text[96];
    plat::FormatTo(text, sizeof text, format, limit);
    plat::mfc::MessageBox(text, "Configuration", plat::mfc::MB_OK | plat::mfc::MB_ICONINFORMATION);
    std::_Exit(-1);
}

// The item of a name cut at its last dot; false when the name has no dot.
bool ParentName(const char* name, char (&parent)[sizeof(TreeNode::name)]) {
    const char* dot = std::strrchr(name, '.');
    if (!dot)
        return false;
    size_t length = static_cast<size_t>(dot - name);
    if (length >= sizeof parent)
        length = sizeof parent - 1;
    std::memcpy(parent, name, length);
    parent[length] = '\0';
    return true;
}

} // namespace

CComTreeView::CComTreeView() : tables_(std::make_unique<Tables>()) {
    plat::CriticalSectionLock lock(ViewerLock());
    Refs().treeView = this;
}

CComTreeView::~CComTreeView() {
    plat::CriticalSectionLock lock(ViewerLock());
    if (Refs().treeView == this)
        Refs().treeView = nullptr;
}

bool CComTreeView::OnCreate() {
    plat::CriticalSectionLock lock(ViewerLock());
    if (!tree_.Create(kTreeControlId))
        return false;
    tree_.onSelChanged = [this](HTREEITEM item) { OnTreeSelChanged(item); };
    imageList_.Create(16, 16, 0, 12, 0);
    for (int i = 0; i < 12; ++i)
        images_[i] = imageList_.Add(kIcons[i]);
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

TreeNode* CComTreeView::FindExact(TreeNode* table, int count, const char* name) {
    for (int i = 0; i < count; ++i)
        if (std::strcmp(table[i].name, name) == 0)
            return &table[i];
    return nullptr;
}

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
    if (node)
        tree_.SetItemImage(node->item, images_[image], images_[image]);
}

void CComTreeView::SetNodeErrorImage(const char* name) {
    SetImage(name, kImageNetworkError, kImageEquipmentError, kImageFrameError);
}

void CComTreeView::SetNodeNormalImage(const char* name) {
    SetImage(name, kImageNetwork, kImageEquipment, kImageFrame);
}

void CComTreeView::ClearTree() {
    tree_.DeleteAllItems();
    selectedName_ = nullptr;
}

const char* CComTreeView::FindNodeByItem(HTREEITEM item) const {
    if (item == 0)
        return nullptr;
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
    if (!name)
        return;
    if (AuditViewPort* audit = Refs().auditView)
        if (CListAuditBox* list = audit->AuditList()) {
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
        networkCount_ = equipmentCount_ = frameCount_ = 0;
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
    if (!name)
        return;
    if (std::strcmp(command, "ADD_BRD") == 0) {
        SetName(board_, name);
        board_.item = InsertTreeNode(plat::mfc::TVI_ROOT, board_.name, plat::mfc::TVI_LAST,
                                     images_[kImageBoard]);
    } else if (std::strcmp(command, "ADD_NET") == 0) {
        if (networkCount_ >= kMaxNetworks)
            LimitReached("Too many network defined (Max %d)", kMaxNetworks);
        TreeNode& node = networks[networkCount_];
        HTREEITEM after =
            networkCount_ > 0 ? networks[networkCount_ - 1].item : plat::mfc::TVI_FIRST;
        SetName(node, name);
        ++networkCount_;
        node.item = InsertTreeNode(board_.item, node.name, after, images_[kImageNetwork]);
    } else if (std::strcmp(command, "ADD_EQT") == 0) {
        if (equipmentCount_ >= kMaxEquipments)
            LimitReached("Too many equipments defined (Max %d)", kMaxEquipments);
        TreeNode& node = equipments[equipmentCount_];
        HTREEITEM after =
            equipmentCount_ > 0 ? equipments[equipmentCount_ - 1].item : plat::mfc::TVI_FIRST;
        TreeNode* parent = FindParentNetwork(name);
        SetName(node, name);
        ++equipmentCount_;
        node.item =
            InsertTreeNode(parent ? parent->item : 0, node.name, after, images_[kImageEquipment]);
    } else if (std::strcmp(command, "ADD_FRM") == 0) {
        if (frameCount_ >= kMaxFrames)
            LimitReached("Too many frames defined( Max %d)", kMaxFrames);
        TreeNode& node = frames[frameCount_];
        HTREEITEM after = frameCount_ > 0 ? frames[frameCount_ - 1].item : plat::mfc::TVI_FIRST;
        TreeNode* parent = FindParentEquipment(name);
        SetName(node, name);
        ++frameCount_;
        node.item =
            InsertTreeNode(parent ? parent->item : 0, node.name, after, images_[kImageFrame]);
    } else if (std::strcmp(command, "READ_NET") == 0) {
        if (TreeNode* node = FindExact(networks, networkCount_, name))
            tree_.SetItemImage(node->item, images_[kImageNetworkRead], images_[kImageNetworkRead]);
    } else if (std::strcmp(command, "WRITE_NET") == 0) {
        if (TreeNode* node = FindExact(networks, networkCount_, name))
            tree_.SetItemImage(node->item, images_[kImageNetworkWrite],
                               images_[kImageNetworkWrite]);
    } else if (std::strcmp(command, "READ_EQT") == 0) {
        if (TreeNode* node = FindExact(equipments, equipmentCount_, name))
            tree_.SetItemImage(node->item, images_[kImageEquipmentRead],
                               images_[kImageEquipmentRead]);
    } else if (std::strcmp(command, "WRITE_EQT") == 0) {
        if (TreeNode* node = FindExact(equipments, equipmentCount_, name))
            tree_.SetItemImage(node->item, images_[kImageEquipmentWrite],
                               images_[kImageEquipmentWrite]);
    } else if (std::strcmp(command, "SET_ERROR") == 0) {
        SetNodeErrorImage(name);
    } else if (std::strcmp(command, "RESET_ERROR") == 0) {
        SetNodeNormalImage(name);
    }
}

} // namespace mxaudit
