#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "auditviewer/pipe_server.h"
#include "platform/base/format.h"
#include "platform/mfc/testing.h"
#include "platform/pipe/testing.h"
#include "tests/auditviewer/pipe/recording_views.h"
#include "tests/case_names.h"

namespace mxaudit {
namespace {

using plat::pipe::kBrokenPipe;
using plat::pipe::PipeClient;

// A client of the trace pipe, as the manager's processes are.
class Client {
public:
    explicit Client(const std::string& name = "") {
        int error = 0;
        pipe_ = PipeClient::Connect(kTracePipeName, error);
        EXPECT_TRUE(pipe_) << std::strerror(error);
        if (!name.empty())
            Send(name);
    }
    void Send(const std::string& text) {
        EXPECT_EQ(pipe_->Write(text.c_str(), text.size() + 1), 0);
    }
    void SendRaw(const std::string& bytes) {
        EXPECT_EQ(pipe_->Write(bytes.data(), bytes.size()), 0);
    }
    // The next write-back; fails the test when the viewer hangs up instead.
    std::string Receive() {
        char buffer[1001];
        size_t length = 0;
        int rc = pipe_->Read(buffer, 1000, length);
        EXPECT_EQ(rc, 0);
        if (rc != 0)
            return "<hang-up>";
        EXPECT_EQ(length, 1000u);
        size_t nameLength = std::strlen(buffer);
        for (size_t i = nameLength; i < length; ++i)
            if (buffer[i] != '\0') {
                ADD_FAILURE() << "byte " << i << " after the name is not zero";
                break;
            }
        return std::string(buffer, nameLength);
    }
    // Ends the sending side; true when the viewer then closes without writing.
    bool LeavesWithoutWriteBack() {
        pipe_->ShutdownSend();
        return ClosedWithoutData();
    }
    bool ClosedWithoutData() {
        char buffer[1001];
        size_t length = 0;
        return pipe_->Read(buffer, 1000, length) == kBrokenPipe;
    }

    PipeClient* Pipe() { return pipe_.get(); }

private:
    std::unique_ptr<PipeClient> pipe_;
};

class TracePipeTest : public ::testing::Test {
protected:
    void SetUp() override { StartServer(plat::pipe::kMaxInstances); }
    void TearDown() override {
        server_->Stop();
        EXPECT_EQ(server_->RunningThreads(), 0u);
    }
    void StartServer(int maxInstances) {
        server_ = std::make_unique<TracePipeServer>(maxInstances);
        // Opened here so that the tests' clients can connect at once; the first
        // pipe thread finds it open.
        ASSERT_EQ(server_->Pipe().Open().step, plat::pipe::SetupStep::Ok);
        ASSERT_TRUE(server_->Start());
    }
    // Sends a trace line and waits until the views have it: everything the client
    // sent before has then been handled.
    void Sync(Client& client, size_t expectedTraces) {
        client.Send("TRACE sync");
        ASSERT_TRUE(views_.AwaitTraces(expectedTraces));
    }

    plat::pipe::testing::ScopedPipeDir dir_;
    plat::mfc::testing::RecordingMessageSink boxes_;
    testing::RecordingViews views_;
    std::unique_ptr<TracePipeServer> server_;
};

TEST_F(TracePipeTest, TheSelectedNameReachesEveryClientOncePerChange) {
    views_.Install();
    Client a("PROCESS_A");
    Client b("PROCESS_B");
    views_.Select("1.NET1");
    a.Send("first");
    EXPECT_EQ(a.Receive(), "1.NET1");
    a.Send("unchanged"); // no write-back
    b.Send("first");
    EXPECT_EQ(b.Receive(), "1.NET1");
    views_.Select("1.NET1.EQT1");
    a.Send("after the change");
    EXPECT_EQ(a.Receive(), "1.NET1.EQT1");
    views_.Select("1.N"); // shorter than the last one: zeros follow, no old tail
    a.Send("again");
    EXPECT_EQ(a.Receive(), "1.N");
    EXPECT_TRUE(a.LeavesWithoutWriteBack());
    // B missed the middle selection: only the latest reaches it.
    b.Send("second");
    EXPECT_EQ(b.Receive(), "1.N");
    EXPECT_TRUE(b.LeavesWithoutWriteBack());
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(TracePipeTest, NothingIsWrittenBackWithoutASelectionOrToANameOnlyClient) {
    views_.Install();
    Client silent("NAME_ONLY");
    Client talker("TALKER");
    talker.Send("TRACE one");
    talker.Send("AUDIT,x\n");
    Sync(talker, 2);
    EXPECT_TRUE(talker.LeavesWithoutWriteBack());
    views_.Select("1.NET1");
    EXPECT_TRUE(silent.LeavesWithoutWriteBack());
}

TEST_F(TracePipeTest, DispatchesByTheFirstFiveBytes) {
    views_.Install();
    Client client("DISPATCH");
    client.SendRaw("");         // dropped
    client.Send("trace lower"); // dropped: the word is compared case-sensitively
    client.Send("TRAC");        // dropped
    client.Send("TRACE  00010000  00000002 text of the line\r\n");
    client.Send("TRACEX+payload"); // still a trace line
    client.Send("TRACE");          // a trace line with an empty payload
    client.Send("AUDIT,00000001,00000002,p,ADD_NET,1.NET1\n");
    client.Send("audit,lower\n"); // dropped
    client.Send("OTHER message"); // dropped
    Sync(client, 4);
    EXPECT_EQ(views_.Traces(), (std::vector<std::string>{" 00010000  00000002 text of the line\r\n",
                                                         "+payload", "", "sync"}));
    EXPECT_EQ(views_.Audits(),
              std::vector<std::string>{"AUDIT,00000001,00000002,p,ADD_NET,1.NET1\n"});
}

TEST_F(TracePipeTest, AnEmptyMessageIsDroppedButTheWriteBackCheckRuns) {
    views_.Install();
    Client client("EMPTY");
    views_.Select("1.NET1");
    client.SendRaw("");
    EXPECT_EQ(client.Receive(), "1.NET1");
    EXPECT_TRUE(views_.Traces().empty());
}

TEST_F(TracePipeTest, WithoutTheViewsMessagesAreDroppedSilentlyAndTheConnectionStays) {
    views_.Install(false); // only the tree view, for the write-back
    Client client("EARLY");
    views_.Select("1.NET1");
    client.Send("TRACE before the views");
    EXPECT_EQ(client.Receive(), "1.NET1");
    views_.Select("1.NET2");
    client.Send("AUDIT,0,0,p,ADD_NET,1.NET1\n");
    EXPECT_EQ(client.Receive(), "1.NET2");
    views_.Install();
    Sync(client, 1);
    EXPECT_EQ(views_.Traces(), std::vector<std::string>{"sync"});
    EXPECT_TRUE(views_.Audits().empty());
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(TracePipeTest, ASilentClientDoesNotKeepTheNextOneWaiting) {
    views_.Install();
    Client silent; // connects and never sends anything
    Client next("NEXT");
    Sync(next, 1);
}

TEST_F(TracePipeTest, AnOverlongMessageIsDroppedAndAFullOneArrivesTerminated) {
    views_.Install();
    Client client("LONG");
    client.SendRaw("TRACE " + std::string(1100, 'o'));
    client.SendRaw("TRACE " + std::string(994, 'f')); // 1000 bytes, no NUL
    ASSERT_TRUE(views_.AwaitTraces(1));
    EXPECT_EQ(views_.Traces(), std::vector<std::string>{std::string(994, 'f')});
}

TEST_F(TracePipeTest, AnOverlongFirstMessageIsTheNameCutAndTheNextIsTheFirstTraceLine) {
    views_.Install();
    Client client;
    client.SendRaw(std::string(1200, 'N'));
    client.Send("TRACE first line");
    ASSERT_TRUE(views_.AwaitTraces(1));
    EXPECT_EQ(views_.Traces(), std::vector<std::string>{"first line"});
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(TracePipeTest, AReadErrorIsShownOnceAndEndsOnlyItsConnection) {
    views_.Install();
    Client a("A");
    Client b("B");
    // Both are served now, past their names: the failure hits A's next message.
    Sync(a, 1);
    Sync(b, 2);
    plat::pipe::testing::InjectReadFailure(server_->Pipe(), EIO);
    a.Send("TRACE lost");
    EXPECT_TRUE(a.ClosedWithoutData());
    Sync(b, 3);
    auto calls = boxes_.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "ReadFile Error in ProcessNamePipe()= 5");
    EXPECT_EQ(calls[0].caption, "Debug Information");
    Client c("C"); // the waiting instance goes on
    Sync(c, 4);
}

TEST(TracePipeClientName, IsKeptCutTo27Characters) {
    PipeConnectionState state;
    plat::CopyTo(state.receive, sizeof state.receive, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    StoreClientName(state);
    EXPECT_STREQ(state.clientName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0");
}

TEST_F(TracePipeTest, AtTheCapOneMessagePerOutageAndAFurtherClientIsRefusedAtConnect) {
    views_.Install();
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 99; ++i)
        clients.push_back(std::make_unique<Client>("C" + std::to_string(i)));
    Sync(*clients.back(), 1);
    EXPECT_EQ(boxes_.Count(), 0u) << "99 clients leave a listening instance";
    clients.push_back(std::make_unique<Client>("C99"));
    ASSERT_TRUE(boxes_.AwaitCount(1));
    auto calls = boxes_.Calls();
    EXPECT_EQ(calls[0].text, "Error return code from CreateNamedPipe = 16.");
    EXPECT_EQ(calls[0].caption, "Debug Window");
    EXPECT_EQ(calls[0].icon, plat::mfc::MB_ICONINFORMATION);

    int error = 0;
    EXPECT_FALSE(PipeClient::Connect(kTracePipeName, error));
    EXPECT_EQ(error, ECONNREFUSED);
    EXPECT_EQ(boxes_.Count(), 1u) << "a refused client is no new outage";

    // One leaves: a listening instance exists again, and serves a new client.
    EXPECT_TRUE(clients.front()->LeavesWithoutWriteBack());
    clients.erase(clients.begin());
    plat::pipe::testing::AwaitListening(server_->Pipe());
    Client late("LATE");
    Sync(late, 2);
    // With the new client the cap is reached again: a second outage, told once.
    ASSERT_TRUE(boxes_.AwaitCount(2));
    EXPECT_EQ(boxes_.Calls()[1].text, calls[0].text);
}

TEST_F(TracePipeTest, ABurstOfShortClientsReachesTheViewsWhole) {
    // Each client connects, sends its name and a line, and leaves at once, as a
    // process that traces one event does. None is dropped: queued clients hold no
    // instance, and a client refused at the limit knows it and connects again.
    views_.Install();
    constexpr int kClients = 300;
    int refusals = 0;
    for (int i = 0; i < kClients; ++i) {
        std::unique_ptr<PipeClient> client;
        for (;;) {
            int error = 0;
            client = PipeClient::Connect(kTracePipeName, error);
            if (client)
                break;
            ASSERT_EQ(error, ECONNREFUSED) << std::strerror(error);
            ++refusals;
            plat::pipe::testing::AwaitListening(server_->Pipe());
        }
        std::string name = "BURST" + std::to_string(i);
        std::string line = "TRACE line " + std::to_string(i);
        ASSERT_EQ(client->Write(name.c_str(), name.size() + 1), 0);
        ASSERT_EQ(client->Write(line.c_str(), line.size() + 1), 0);
    }
    ASSERT_TRUE(views_.AwaitTraces(kClients));
    std::vector<std::string> traces = views_.Traces();
    std::sort(traces.begin(), traces.end());
    std::vector<std::string> expected;
    for (int i = 0; i < kClients; ++i)
        expected.push_back("line " + std::to_string(i));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(traces, expected);
    EXPECT_EQ(boxes_.Count() > 0, refusals > 0) << "an outage is told, and only then";
}

TEST_F(TracePipeTest, AThreadThatCannotStartLeavesTheViewerServing) {
    views_.Install();
    server_->FailThreadStartsForTest(1);
    Client a("A"); // its thread cannot start the next one
    Sync(a, 1);
    ASSERT_TRUE(boxes_.AwaitCount(1));
    EXPECT_EQ(boxes_.Calls()[0].text, "Error return code from CreateNamedPipe = 11.");
    Client b("B"); // queued: no instance waits yet
    b.Send("TRACE from b");
    // A leaves: the end of its thread starts the missing one, which serves B, and
    // the threads follow one another again.
    EXPECT_TRUE(a.LeavesWithoutWriteBack());
    ASSERT_TRUE(views_.AwaitTraces(2));
    Client c("C");
    c.Send("TRACE from c");
    ASSERT_TRUE(views_.AwaitTraces(3));
    EXPECT_EQ(views_.Traces(), (std::vector<std::string>{"sync", "from b", "from c"}));
    EXPECT_EQ(boxes_.Count(), 1u);
}

TEST_F(TracePipeTest, StopJoinsEveryThreadWithClientsConnected) {
    views_.Install();
    Client silent("SILENT"); // blocked in a read at the stop
    Client talker("TALKER");
    Sync(talker, 1);
    std::string socket = server_->Pipe().SocketPath();
    server_->Stop();
    EXPECT_EQ(server_->RunningThreads(), 0u);
    EXPECT_NE(::access(socket.c_str(), F_OK), 0);
    EXPECT_TRUE(silent.ClosedWithoutData());
    EXPECT_FALSE(server_->StartPipeThread());
}

// The messages that a stop finds queued in a client's socket: `late` counts the
// sends that the client was told succeeded after the stop began.
std::vector<std::string> Numbered(const std::string& first, int count, int late) {
    std::vector<std::string> lines{first};
    for (int i = 0; i < count; ++i)
        lines.push_back("queued " + std::to_string(i));
    for (int i = 0; i < late; ++i)
        lines.push_back("late " + std::to_string(i));
    return lines;
}

TEST_F(TracePipeTest, AStopHandsOverEveryMessageAClientHadSentAndRefusesTheRest) {
    views_.Install();
    views_.HoldAt("first");
    Client client("QUEUER");
    client.Send("TRACE first");
    ASSERT_TRUE(views_.AwaitHeld());
    for (int i = 0; i < 100; ++i) // well within the socket's buffer
        client.Send("TRACE queued " + std::to_string(i));

    std::thread stopper([&] { server_->Stop(); });
    // Until the stop shuts the client out, its sends still count: each one that
    // succeeds must reach the views.
    int late = 0;
    for (;;) {
        std::string text = "TRACE late " + std::to_string(late);
        PipeClient* pipe = client.Pipe();
        int rc = pipe->Write(text.c_str(), text.size() + 1);
        if (rc != 0) {
            EXPECT_EQ(rc, kBrokenPipe);
            break;
        }
        ++late;
    }
    views_.Release();
    stopper.join();
    EXPECT_EQ(views_.Traces(), Numbered("first", 100, late));
    EXPECT_EQ(server_->RunningThreads(), 0u);
}

TEST_F(TracePipeTest, AClientThatLeftIsReadToTheEndThoughItsWriteBackFails) {
    views_.Install();
    views_.Select("1.NET1"); // each message is followed by a write-back
    views_.HoldAt("first");
    {
        Client client("LEAVER");
        client.Send("TRACE first");
        ASSERT_TRUE(views_.AwaitHeld());
        for (int i = 0; i < 50; ++i)
            client.Send("TRACE queued " + std::to_string(i));
    } // gone before the viewer writes back
    views_.Release();
    ASSERT_TRUE(views_.AwaitTraces(51));
    EXPECT_EQ(views_.Traces(), Numbered("first", 50, 0));
}

// Set-up failures show the message of their step, once, from the first thread.
struct SetupCase {
    const char* label;
    const char* text;
    const char* caption;
};

void PrintTo(const SetupCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "text", c.text, "caption", c.caption);
}

class TracePipeSetupTest : public ::testing::TestWithParam<SetupCase> {
protected:
    plat::pipe::testing::ScopedPipeDir dir_;
    plat::mfc::testing::RecordingMessageSink boxes_;
};

TEST_P(TracePipeSetupTest, ShowsTheMessageOfTheFailedStep) {
    const SetupCase& c = GetParam();
    std::unique_ptr<TracePipeServer> holder;
    std::string label = c.label;
    if (label == "path") {
        plat::pipe::SetPipeDirOption("/" + std::string(120, 'p'));
    } else if (label == "directory") {
        ASSERT_EQ(::mkdir(dir_.Dir().c_str(), 0777), 0);
        ASSERT_EQ(::chmod(dir_.Dir().c_str(), 0777), 0);
    } else if (label == "modes") {
        plat::pipe::SetPipeGroupOption("no-such-group-here");
    } else if (label == "live") {
        holder = std::make_unique<TracePipeServer>();
        ASSERT_EQ(holder->Pipe().Open().step, plat::pipe::SetupStep::Ok);
    }
    TracePipeServer server;
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(boxes_.AwaitCount(1));
    server.Stop();
    auto calls = boxes_.Calls();
    ASSERT_EQ(calls.size(), 1u);
    // The message, then the folder or group that failed and why.
    std::string text = c.text;
    for (size_t at; (at = text.find("DIR")) != std::string::npos;)
        text.replace(at, 3, label == "path" ? "/" + std::string(120, 'p') : dir_.Dir());
    EXPECT_EQ(calls[0].text, text);
    EXPECT_EQ(calls[0].caption, c.caption);
    ::rmdir(dir_.Dir().c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, TracePipeSetupTest,
    ::testing::Values(
        SetupCase{"path",
                  "Error in LocalAlloc for pSD; the pipe folder DIR is too long a path for a socket",
                  "Debug: ProcessNamePipe()"},
        SetupCase{"directory",
                  "Error: InitializeSecurityDescriptor() 1; the pipe folder DIR has the mode 0777, "
                  "not 0700",
                  "Debug: ProcessNamePipe()"},
        SetupCase{"modes",
                  "Error: SetSecurityDescriptorDacl() 2; there is no group no-such-group-here (the "
                  "pipe group)",
                  "Debug: ProcessNamePipe()"},
        SetupCase{"live",
                  "Error return code from CreateNamedPipe = 98.; another server serves DIR/MXTRACE",
                  "Debug Window"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace mxaudit
