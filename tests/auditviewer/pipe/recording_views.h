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
        std::unique_lock lock(mutex_);
        traces_.push_back(payload);
        changed_.notify_all();
        // Held: the pipe thread stays here until Release, while its client's
        // further messages queue up in the socket.
        if (!holdAt_.empty() && payload == holdAt_) {
            held_ = true;
            changed_.notify_all();
            changed_.wait(lock, [&] { return !held_; });
        }
        return static_cast<int>(traces_.size());
    }
    // The pipe thread that hands over the trace `payload` waits in the view until
    // Release.
    void HoldAt(const std::string& payload) {
        std::lock_guard lock(mutex_);
        holdAt_ = payload;
    }
    // Blocks until a pipe thread is held (false after a generous guard).
    bool AwaitHeld() const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return held_; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        holdAt_.clear();
        held_ = false;
        changed_.notify_all();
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
    std::string holdAt_;
    bool held_ = false;
};

} // namespace mxaudit::testing
