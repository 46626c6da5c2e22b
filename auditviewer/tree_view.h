#pragma once
// The object tree: one board, its networks, equipments and frames, built and
// coloured from the audit records. Its tables and the selected name are used
// under the viewer lock.
#include <cstdint>
#include <memory>

#include "auditviewer/viewer.h"
#include "platform/mfc/treectrl.h"

namespace mxaudit {

struct TreeNode {
    char name[88] = {};
    plat::mfc::HTREEITEM item = 0;
};

// Image positions in the order the icons are added.
enum ImagePosition {
    kImageBoard = 0,
    kImageNetwork,
    kImageEquipment,
    kImageFrame,
    kImageNoState,
    kImageNetworkError,
    kImageEquipmentError,
    kImageFrameError,
    kImageNetworkRead,
    kImageEquipmentRead,
    kImageNetworkWrite,
    kImageEquipmentWrite,
};

constexpr int kMaxNetworks = 128;
constexpr int kMaxEquipments = 2048;
constexpr int kMaxFrames = 65535;
constexpr int kTreeControlId = 1000;

class CComTreeView : public TreeViewPort {
public:
    CComTreeView();
    ~CComTreeView() override;

    // Window creation: the tree control, the image list and its 12 icons.
    bool OnCreate();

    void OnAuditMessage(const char* text) override;
    const char* SelectedName() const override { return selectedName_; }

    plat::mfc::HTREEITEM InsertTreeNode(plat::mfc::HTREEITEM parent, const char* name,
                                        plat::mfc::HTREEITEM after, int image);
    TreeNode* FindParentNetwork(const char* name);
    TreeNode* FindParentEquipment(const char* name);
    void SetNodeErrorImage(const char* name);
    void SetNodeNormalImage(const char* name);
    void ClearTree();
    const char* FindNodeByItem(plat::mfc::HTREEITEM item) const;
    // The tree control's selection-changed notification.
    void OnTreeSelChanged(plat::mfc::HTREEITEM item);

    plat::mfc::CTreeCtrl& Tree() { return tree_; }
    uint16_t NetworkCount() const { return networkCount_; }
    uint16_t EquipmentCount() const { return equipmentCount_; }
    uint16_t FrameCount() const { return frameCount_; }
    const TreeNode& Board() const { return board_; }
    int Image(int position) const { return images_[position]; }

private:
    struct Tables {
        TreeNode networks[kMaxNetworks];
        TreeNode equipments[kMaxEquipments];
        TreeNode frames[kMaxFrames];
    };
    TreeNode* FindExact(TreeNode* table, int count, const char* name);
    void SetImage(const char* name, int networkImage, int equipmentImage, int frameImage);
    // Gives a node (when there is one) the image at `image`.
    void ShowImage(const TreeNode* node, int image);
    // Adds a node last in its table and in the tree under `parent`, after the
    // table's previous node. A full table refuses the node and shows its message,
    // once until the next "MOXLINE_NEW".
    void AddNode(TreeNode* table, uint16_t& count, int max, const char* limitFormat,
                 bool& limitShown, plat::mfc::HTREEITEM parent, const char* name, int image);

    TreeNode board_;
    std::unique_ptr<Tables> tables_; // fixed arrays, allocated once with the view
    uint16_t networkCount_ = 0;
    uint16_t equipmentCount_ = 0;
    uint16_t frameCount_ = 0;
    bool networkLimitShown_ = false;
    bool equipmentLimitShown_ = false;
    bool frameLimitShown_ = false;
    const char* selectedName_ = nullptr;
    plat::mfc::CTreeCtrl tree_;
    plat::mfc::CImageList imageList_;
    int images_[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
};

} // namespace mxaudit
