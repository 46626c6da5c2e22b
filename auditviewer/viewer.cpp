/*
 * Keeps the lock and the references as function-local statics, built on first use, and passes
 * audit messages on under that lock.
 */
#include "auditviewer/viewer.h"

namespace mxaudit {

plat::CriticalSection& ViewerLock() {
    static plat::CriticalSection lock;
    return lock;
}

ViewerRefs& Refs() {
    static ViewerRefs refs;
    return refs;
}

void OnAuditMessage(const char* text) {
    plat::CriticalSectionLock lock(ViewerLock());
    if (TreeViewPort* tree = Refs().treeView)
        tree->OnAuditMessage(text);
}

} // namespace mxaudit
