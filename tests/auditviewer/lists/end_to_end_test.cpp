/*
 * Sends trace lines through a real socket client and server into a list box and follows them to
 * the display and the log file. The server finds the list through Refs(), where ListViews
 * registers itself, and the test waits on a call counter because the lines arrive on another
 * thread. The log is checked after the views are gone, since the list writes its buffer then.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>

#include "auditviewer/listboxes.h"
#include "auditviewer/pipe_server.h"
#include "auditviewer/viewer.h"
#include "platform/pipe/testing.h"
#include "tests/auditviewer/lists/fixture.h"

namespace mxaudit {
namespace {

// Stands where the trace and audit views will stand: the lists behind the
// references, as the views hold them.
class ListViews : public TraceViewPort, public AuditViewPort {
public:
    // Both windows exist before the references are set, since a trace list without a window drops
    // its lines.
    ListViews() {
        trace.displayOffset = 20;
        trace.CreateWindow();
        audit.CreateWindow();
        plat::CriticalSectionLock lock(ViewerLock());
        Refs().traceView = this;
        Refs().auditView = this;
    }
    // The references are cleared under the lock before the member lists are destroyed, so a line
    // arriving late finds no view.
    ~ListViews() override {
        plat::CriticalSectionLock lock(ViewerLock());
        Refs().traceView = nullptr;
        Refs().auditView = nullptr;
    }
    // Counts after the list has finished with the line, and counts a line the masks drop as well.
    int AddTraceLine(char* payload) override {
        int index = trace.AddTraceLine(payload);
        std::lock_guard lock(mutex_);
        ++calls_;
        changed_.notify_all();
        return index;
    }
    // Returns false after 30 seconds, so a lost line fails the test instead of hanging it.
    bool AwaitCalls(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return calls_ >= count; });
    }
    CListTraceBox trace;
    CListAuditBox audit;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int calls_ = 0;
};

using EndToEnd = testing::ViewerFiles;

TEST_F(EndToEnd, ATraceLineFromASocketClientReachesTheListAndTheLog) {
    // Must be set before Open, and is declared before the server so that it outlives it.
    plat::pipe::testing::ScopedPipeDir dir;
    TracePipeServer server;
    ASSERT_EQ(server.Pipe().Open().step, plat::pipe::SetupStep::Ok);
    ASSERT_TRUE(server.Start());
    auto views = std::make_unique<ListViews>();
    // Source 0x10000 is bit 16, which is driver entry 0. Of the two lines below, category 4 & 2 is
    // 0 and is dropped, while 2 & 2 passes.
    Masks().driver[0] = 0x2;

    int error = 0;
    auto client = plat::pipe::PipeClient::Connect(kTracePipeName, error);
    ASSERT_TRUE(client);
    auto send = [&](const std::string& text) {
        ASSERT_EQ(client->Write(text.c_str(), text.size() + 1), 0);
    };
    send("MXDRV");
    std::string shown = "TRACE " + testing::Payload(0x10000, 2, "network started\r\n");
    send("TRACE " + testing::Payload(0x10000, 4, "dropped by the driver mask\r\n"));
    send(shown);
    ASSERT_TRUE(views->AwaitCalls(2));
    {
        plat::CriticalSectionLock lock(ViewerLock());
        EXPECT_EQ(views->trace.Lines(), std::vector<std::string>{"network started"});
    }
    EXPECT_EQ(Log("MxAudit.TRC"), "");
    views.reset(); // the list writes its buffer at destruction
    // The log holds the payload with its head and line end; substr(6) removes the "TRACE " prefix.
    EXPECT_EQ(Log("MxAudit.TRC"), shown.substr(6));
    server.Stop();
}

} // namespace
} // namespace mxaudit
