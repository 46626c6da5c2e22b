// Audit records come from the pipe's clients: split them and let the tree
// interpret them, keeping the tables below their limits (a limit ends the viewer).
#include <cstdint>
#include <string>

#include "auditviewer/delimited.h"
#include "auditviewer/tree_view.h"
#include "platform/mfc/msgbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static mxaudit::CComTreeView* view = [] {
        plat::mfc::SetMessageSink([](const plat::mfc::MessageBoxCall&) {});
        auto* created = new mxaudit::CComTreeView();
        created->OnCreate();
        return created;
    }();
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str(); // the message ends at its first NUL, as on the pipe

    mxaudit::_AD reader(text.c_str(), ',');
    size_t count = reader.ParseLine();
    for (size_t i = 0; i <= count; ++i)
        reader.GetField(i);

    if (view->NetworkCount() >= mxaudit::kMaxNetworks - 1 ||
        view->EquipmentCount() >= mxaudit::kMaxEquipments - 1 ||
        view->FrameCount() >= mxaudit::kMaxFrames - 1)
        view->OnAuditMessage("AUDIT,0,0,0,MOXLINE_NEW\n");
    view->OnAuditMessage(text.c_str());
    // Select what the record may have added, as a user would.
    for (plat::mfc::HTREEITEM item : view->Tree().Children(plat::mfc::TVI_ROOT))
        view->Tree().SelectItem(item);
    return 0;
}
