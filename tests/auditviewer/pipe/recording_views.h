#pragma once
// Recording stand-ins behind the viewer's references, for the pipe tests.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "auditviewer/viewer.h"

namespace mxaudit::testing {

class RecordingViews : public TraceViewPort, public AuditViewPort, public TreeViewPort {
public:
    ~RecordingViews() override { Remove(); }

    // Puts all three views, or only the tree view, behind the references.
    void Install(bool traceAndAudit = true) {
        plat::CriticalSectionLock lock(ViewerLock());
        Refs().treeView = this;
        Refs().traceView = traceAndAudit ? this : nullptr;
        Refs().auditView = traceAndAudit ? this : nullptr;
    }
    void Remove() {
        plat::CriticalSectionLock lock(ViewerLock());
        if (Refs().treeView == this)
            Refs().treeView = nullptr;
        if (Refs().traceView == this)
            Refs().traceView = nullptr;
        if (Refs().auditView == this)
            Refs().auditView = nullptr;
    }
    // The user selects a node (empty: none), as the tree view does it.
    void Select(const std::string& name) {
        plat::CriticalSectionLock lock(ViewerLock());
        selected_ = name;
    }

    int AddTraceLine(char* payload) override {
        std::lock_guard lock(mutex_);
        traces_.push_back(payload);
        changed_.notify_all();
        return static_cast<int>(traces_.size());
    }
    void OnAuditMessage(const char* text) override {
        std::lock_guard lock(mutex_);
        audits_.push_back(text);
        changed_.notify_all();
    }
    const char* SelectedName() const override {
        return selected_.empty() ? nullptr : selected_.c_str();
    }

    std::vector<std::string> Traces() const {
        std::lock_guard lock(mutex_);
        return traces_;
    }
    std::vector<std::string> Audits() const {
        std::lock_guard lock(mutex_);
        return audits_;
    }
    // Blocks until `count` trace lines have arrived (false after a generous guard).
    bool AwaitTraces(size_t count) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30),
                                 [&] { return traces_.size() >= count; });
    }

private:
    std::string selected_; // under the viewer lock
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> traces_;
    std::vector<std::string> audits_;
};

} // namespace mxaudit::testing
