/*
 * Answers process listings and terminations from a list that the test fills, without touching real
 * processes. List and Terminate work on the same list under one mutex, so a terminated process is
 * gone from the next listing and its pid is kept in order of termination.
 */
#include "platform/com/testing.h"

#include <algorithm>

namespace plat::testing {

void FakeProcessTable::Add(int pid, int parentPid, uint32_t uid, const std::string& name) {
    std::lock_guard<std::mutex> guard(mutex_);
    processes_.push_back(ProcessInfo{pid, parentPid, uid, name});
}

void FakeProcessTable::FailTerminate(int pid) {
    std::lock_guard<std::mutex> guard(mutex_);
    failing_.insert(pid);
}

void FakeProcessTable::FailList() {
    std::lock_guard<std::mutex> guard(mutex_);
    failList_ = true;
}

std::vector<int> FakeProcessTable::Terminated() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return terminated_;
}

bool FakeProcessTable::List(std::vector<ProcessInfo>& out) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (failList_) {
        // One shot: the failure is used up here, and `out` keeps what it held.
        failList_ = false;
        return false;
    }
    out = processes_;
    return true;
}

bool FakeProcessTable::Terminate(int pid) {
    std::lock_guard<std::mutex> guard(mutex_);
    // Checked before the lookup and not cleared, so a pid marked this way fails each time, listed
    // or not.
    if (failing_.count(pid))
        return false;
    auto it = std::find_if(processes_.begin(), processes_.end(),
                           [pid](const ProcessInfo& p) { return p.pid == pid; });
    if (it == processes_.end())
        return false;
    processes_.erase(it);
    terminated_.push_back(pid);
    return true;
}

} // namespace plat::testing
