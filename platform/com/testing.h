#pragma once
// Test side of the COM-like layer: injected failures and counts of live things.
#include <cstddef>
#include <cstdint>

#include "platform/base/export.h"
#include "platform/com/com.h"

namespace com::testing {

// The next SafeArrayAccessData, on any thread, fails with `hr`.
QX_EXPORT void FailNextSafeArrayAccess(HRESULT hr);
QX_EXPORT int64_t LiveTaskMemBlocks();
QX_EXPORT int64_t LiveBstrs();
QX_EXPORT size_t RegisteredClasses();
QX_EXPORT size_t LiveApartments();
// True when every live apartment is blocked in WaitForEventsOrMessages with no
// message queued and none of the events it waits on signalled.
QX_EXPORT bool AllApartmentsIdle();

} // namespace com::testing

#include <mutex>
#include <set>
#include <vector>

#include "platform/base/proctable.h"

namespace plat::testing {

// A process table that lists what the test gives it and records terminations.
class QX_EXPORT FakeProcessTable : public ProcessTable {
public:
    void Add(int pid, int parentPid, uint32_t uid, const std::string& name);
    // Terminating `pid` fails (the process stays listed).
    void FailTerminate(int pid);
    // The next List fails.
    void FailList();
    std::vector<int> Terminated() const;

    bool List(std::vector<ProcessInfo>& out) override;
    bool Terminate(int pid) override;

private:
    mutable std::mutex mutex_;
    std::vector<ProcessInfo> processes_;
    std::set<int> failing_;
    bool failList_ = false;
    std::vector<int> terminated_;
};

} // namespace plat::testing
