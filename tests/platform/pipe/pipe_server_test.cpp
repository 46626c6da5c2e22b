/*
 * Tests the pipe server and client over real Unix sockets in a temporary folder. A server must be
 * opened first; it then hands out instances, each holding a slot, and an instance waits for a
 * client before it reads or writes. The tests follow that path: what Open creates and refuses,
 * message boundaries and the end of a connection, the limit on slots, and what Stop wakes. Calls
 * return 0, an errno value or kBrokenPipe, and an empty message is told apart from the end by that
 * result.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/pipe/pipe.h"
#include "platform/pipe/testing.h"

namespace plat::pipe {
namespace {

// The last part, TESTPIPE, is the socket's file name inside the pipe folder.
constexpr char kName[] = "\\\\.\\PIPE\\TESTPIPE";

// Uses lstat, so a symbolic link would be looked at itself and not followed. The mask drops the
// file type and keeps the permission bits.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// A failed connection is recorded with its error text, and null is returned.
std::unique_ptr<PipeClient> Connect() {
    int error = 0;
    auto client = PipeClient::Connect(kName, error);
    EXPECT_TRUE(client) << std::strerror(error);
    return client;
}

class PipeServerTest : public ::testing::Test {
protected:
    // The folder does not exist at first: Open creates it, or a test makes it beforehand to
    // control its state.
    testing::ScopedPipeDir dir_;
};

TEST_F(PipeServerTest, CreatesThePrivateDirectoryAndSocket) {
    PipeServer server(kName);
    ASSERT_EQ(server.Open().step, SetupStep::Ok);
    EXPECT_EQ(server.SocketPath(), dir_.Dir() + "/TESTPIPE");
    EXPECT_EQ(ModeOf(dir_.Dir()), 0700u);
    EXPECT_EQ(ModeOf(server.SocketPath()), 0600u);
    server.Stop();
    EXPECT_NE(::access(server.SocketPath().c_str(), F_OK), 0) << "socket file left behind";
}

TEST_F(PipeServerTest, AGroupOpensDirectoryAndSocketToItsMembers) {
    // The process's own group is used because a file's owner may give the file to a group it
    // belongs to without being root.
    group* own = ::getgrgid(::getegid());
    ASSERT_NE(own, nullptr);
    SetPipeGroupOption(own->gr_name);
    PipeServer server(kName);
    ASSERT_EQ(server.Open().step, SetupStep::Ok);
    struct stat st {};
    ASSERT_EQ(::stat(server.SocketPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, ::getegid());
    // Members may enter and list the folder but not create files in it. The socket needs write
    // permission for the group, since connecting requires it.
    EXPECT_EQ(ModeOf(dir_.Dir()), 0750u);
    EXPECT_EQ(ModeOf(server.SocketPath()), 0660u);
}

TEST_F(PipeServerTest, AnUnknownGroupFailsTheModes) {
    SetPipeGroupOption("no-such-group-here");
    PipeServer server(kName);
    EXPECT_EQ(server.Open().step, SetupStep::Modes);
}

TEST_F(PipeServerTest, APathThatCannotBeFormedFailsFirst) {
    // The folder alone is 121 characters, more than a socket address can hold, so Open fails
    // before it reaches the directory.
    SetPipeDirOption("/" + std::string(120, 'x'));
    PipeServer server(kName);
    SetupResult result = server.Open();
    EXPECT_EQ(result.step, SetupStep::Path);
    EXPECT_EQ(result.error, ENAMETOOLONG);
}

// The states of an existing pipe folder that Open must refuse: permissions open to others, a link
// in its place, a file in its place, and another owner.
enum class Unsafe { OpenMode, SymbolicLink, RegularFile, OtherOwner };

class UnsafeDirectoryTest : public PipeServerTest, public ::testing::WithParamInterface<Unsafe> {};

TEST_P(UnsafeDirectoryTest, IsRefused) {
    const std::string& dir = dir_.Dir();
    std::string real = dir + ".real";
    switch (GetParam()) {
    case Unsafe::OpenMode:
        ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
        // The mode given to mkdir is reduced by the umask, so chmod sets exactly 0755.
        ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
        break;
    case Unsafe::SymbolicLink:
        // The link's target is itself a private folder of this user, so the link is the only
        // reason left for the refusal.
        ASSERT_EQ(::mkdir(real.c_str(), 0700), 0);
        ASSERT_EQ(::symlink(real.c_str(), dir.c_str()), 0);
        break;
    case Unsafe::RegularFile:
        ::close(::open(dir.c_str(), O_CREAT | O_WRONLY, 0600));
        break;
    case Unsafe::OtherOwner:
        // Only root can give a folder to another user, so this case is skipped otherwise.
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to give the directory away";
        ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
        ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
        break;
    }
    PipeServer server(kName);
    SetupResult result = server.Open();
    EXPECT_EQ(result.step, SetupStep::Directory);
    EXPECT_NE(result.error, 0);
    // No socket may appear inside the refused folder. For the link, this path leads into its
    // target.
    EXPECT_NE(::access((dir + "/TESTPIPE").c_str(), F_OK), 0);
    ::unlink(dir.c_str());
    ::rmdir(dir.c_str());
    ::rmdir(real.c_str());
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnsafeDirectoryTest,
                         ::testing::Values(Unsafe::OpenMode, Unsafe::SymbolicLink,
                                           Unsafe::RegularFile, Unsafe::OtherOwner),
                         [](const auto& info) {
                             switch (info.param) {
                             case Unsafe::OpenMode:
                                 return "OpenMode";
                             case Unsafe::SymbolicLink:
                                 return "SymbolicLink";
                             case Unsafe::RegularFile:
                                 return "RegularFile";
                             case Unsafe::OtherOwner:
                                 return "OtherOwner";
                             }
                             return "Unknown";
                         });

TEST_F(PipeServerTest, ALiveServerIsNotTakenOver) {
    PipeServer first(kName);
    ASSERT_EQ(first.Open().step, SetupStep::Ok);
    PipeServer second(kName);
    // The second server finds that somebody answers on the socket, so it reports the address as in
    // use instead of replacing the file.
    SetupResult result = second.Open();
    EXPECT_EQ(result.step, SetupStep::Listen);
    EXPECT_EQ(result.error, EADDRINUSE);
    // Stopping a server that failed to open must leave the first server's socket file in place;
    // the connection below depends on it.
    second.Stop();

    // The first server still serves. The second server's probe was a connection
    // too: an instance may get it first and see it hang up at once.
    auto client = Connect();
    // Six bytes, so the NUL travels with the text.
    ASSERT_EQ(client->Write("hello", 6), 0);
    char buffer[1001];
    size_t length = 0;
    int rc = kBrokenPipe;
    // Two tries are enough: one may go to the probe, which ends at once with kBrokenPipe, and the
    // other to the real client. Each instance is destroyed at the end of its round, which gives
    // its slot back.
    for (int tries = 0; tries < 2 && rc == kBrokenPipe; ++tries) {
        int error = 0;
        auto instance = first.CreateInstance(error);
        ASSERT_TRUE(instance);
        ASSERT_TRUE(instance->WaitForClient());
        rc = instance->Read(buffer, 1000, length);
    }
    ASSERT_EQ(rc, 0);
    EXPECT_STREQ(buffer, "hello");
}

TEST_F(PipeServerTest, OurOwnStaleSocketIsReplaced) {
    ASSERT_EQ(::mkdir(dir_.Dir().c_str(), 0700), 0);
    std::string path = dir_.Dir() + "/TESTPIPE";
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    // Binding creates the socket file. Since listen is not called, a connection to it is refused,
    // just as after a server that died.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd); // the file stays, nobody listens

    PipeServer server(kName);
    ASSERT_EQ(server.Open().step, SetupStep::Ok);
    EXPECT_TRUE(Connect());
}

TEST_F(PipeServerTest, AnotherUsersFileIsNeverRemoved) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file of another user";
    ASSERT_EQ(::mkdir(dir_.Dir().c_str(), 0700), 0);
    std::string path = dir_.Dir() + "/TESTPIPE";
    ::close(::open(path.c_str(), O_CREAT | O_WRONLY, 0600));
    // The folder stays private to this user and passes its checks, so Open gets as far as the file
    // and fails at the Listen step.
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    PipeServer server(kName);
    EXPECT_EQ(server.Open().step, SetupStep::Listen);
    EXPECT_EQ(::access(path.c_str(), F_OK), 0);
}

// A server with one connected instance, for the message tests.
class ConnectedPipeTest : public PipeServerTest {
protected:
    // The client connects before the instance exists and waits in the queue, so WaitForClient can
    // return without a second thread.
    void SetUp() override {
        ASSERT_EQ(server_.Open().step, SetupStep::Ok);
        client_ = Connect();
        int error = 0;
        instance_ = server_.CreateInstance(error);
        ASSERT_TRUE(instance_);
        ASSERT_TRUE(instance_->WaitForClient());
    }
    // Declared first and so destroyed last, after the client and the instance that came from it.
    PipeServer server_{kName};
    std::unique_ptr<PipeClient> client_;
    std::unique_ptr<PipeInstance> instance_;
    // Room for 1000 message bytes and the NUL that a read puts after them.
    char buffer_[1001];
    size_t length_ = 0;
};

TEST_F(ConnectedPipeTest, KeepsMessageBoundariesAndTellsAnEmptyMessageFromAHangUp) {
    ASSERT_EQ(client_->Write("one", 3), 0);
    ASSERT_EQ(client_->Write("", 0), 0);
    ASSERT_EQ(client_->Write("three", 5), 0);
    ASSERT_EQ(instance_->Read(buffer_, 1000, length_), 0);
    EXPECT_EQ(std::string(buffer_, length_), "one");
    // At socket level, an empty message and a hang-up both make recv return 0. Here the empty
    // message is a successful read of length 0, and the real end is kBrokenPipe.
    ASSERT_EQ(instance_->Read(buffer_, 1000, length_), 0);
    EXPECT_EQ(length_, 0u);
    client_->ShutdownSend();
    ASSERT_EQ(instance_->Read(buffer_, 1000, length_), 0);
    EXPECT_EQ(std::string(buffer_, length_), "three");
    EXPECT_EQ(instance_->Read(buffer_, 1000, length_), kBrokenPipe);
}

// How a connection ends behind the messages its client queued: every message
// queued before the end is read, an empty one too, and only then does the end show.
enum class PeerEnd { ShutdownSend, Close, CloseWithAWriteBackUnread, ServerDrain };

struct EndCase {
    // Serves as the test's name and as its text in failure messages.
    const char* label;
    PeerEnd end;
    bool many; // read by ReadMany rather than by Read
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.label;
}

class ConnectionEnd : public ConnectedPipeTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ConnectionEnd, EndsOnlyAfterEveryQueuedMessageEmptyOnesIncluded) {
    // Empty messages stand first, in a pair in the middle, and last. A reader that took an empty
    // message for the end would return fewer than six.
    const std::vector<std::string> sent{"", "one", "", "", "four", ""};
    for (const std::string& text : sent)
        ASSERT_EQ(client_->Write(text.data(), text.size()), 0);
    switch (GetParam().end) {
    case PeerEnd::ShutdownSend:
        client_->ShutdownSend();
        break;
    case PeerEnd::Close:
        client_.reset();
        break;
    case PeerEnd::CloseWithAWriteBackUnread:
        // The client's close with this unread makes the next receive a reset.
        ASSERT_EQ(instance_->Write("name", 5), 0);
        client_.reset();
        break;
    case PeerEnd::ServerDrain:
        // The client stays connected here; it is the server that ends the connection, after what
        // was already queued.
        server_.BeginDrain();
        break;
    }
    std::vector<std::string> read;
    int end = 0;
    if (GetParam().many) {
        // Four rows of 1001 bytes. ReadMany gets the row size as the distance between messages and
        // 1000 as the longest one, which leaves each row a byte for the NUL.
        char buffers[4][1001];
        size_t lengths[4] = {};
        int got = 0;
        do {
            // Six messages do not fit in four rows, so more than one call is needed. Messages may
            // arrive in the same call as the end, so they are collected before the result is
            // tested.
            end = instance_->ReadMany(buffers[0], sizeof buffers[0], 1000, lengths, 4, got);
            for (int i = 0; i < got; ++i)
                read.emplace_back(buffers[i], lengths[i]);
        } while (end == 0);
    } else {
        while ((end = instance_->Read(buffer_, 1000, length_)) == 0)
            read.emplace_back(buffer_, length_);
    }
    EXPECT_EQ(end, kBrokenPipe);
    EXPECT_EQ(read, sent);
    // Having reported the end once, the instance must go on reporting it, also to Read after
    // ReadMany.
    EXPECT_EQ(instance_->Read(buffer_, 1000, length_), kBrokenPipe) << "the end stays";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ConnectionEnd,
    ::testing::Values(EndCase{"ShutdownSendRead", PeerEnd::ShutdownSend, false},
                      EndCase{"ShutdownSendReadMany", PeerEnd::ShutdownSend, true},
                      EndCase{"CloseRead", PeerEnd::Close, false},
                      EndCase{"CloseReadMany", PeerEnd::Close, true},
                      EndCase{"ResetRead", PeerEnd::CloseWithAWriteBackUnread, false},
                      EndCase{"ResetReadMany", PeerEnd::CloseWithAWriteBackUnread, true},
                      EndCase{"DrainRead", PeerEnd::ServerDrain, false},
                      EndCase{"DrainReadMany", PeerEnd::ServerDrain, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ConnectedPipeTest, AClientReadsTheWriteBacksQueuedBeforeTheServerClosed) {
    ASSERT_EQ(client_->Write("unread", 6), 0);
    ASSERT_EQ(instance_->Write("", 0), 0);
    // Sent without a NUL; the comparison below works because the client's Read adds one.
    ASSERT_EQ(instance_->Write("name", 4), 0);
    instance_.reset(); // closes with the client's message unread: a reset
    ASSERT_EQ(client_->Read(buffer_, 1000, length_), 0);
    EXPECT_EQ(length_, 0u);
    ASSERT_EQ(client_->Read(buffer_, 1000, length_), 0);
    EXPECT_STREQ(buffer_, "name");
    EXPECT_EQ(client_->Read(buffer_, 1000, length_), kBrokenPipe);
}

TEST_F(ConnectedPipeTest, ReadCutKeepsAnOverlongMessageCutWhereReadDropsIt) {
    // 1004 bytes, so a buffer for 1000 loses exactly "tail".
    const std::string big = std::string(1000, 'b') + "tail";
    ASSERT_EQ(client_->Write(big.data(), big.size()), 0);
    ASSERT_EQ(client_->Write("next", 4), 0);
    ASSERT_EQ(client_->Write(big.data(), big.size()), 0);
    ASSERT_EQ(client_->Write("last", 4), 0);
    // ReadCut returns the first 1000 bytes, and the rest does not turn up in the next read, which
    // gives "next".
    ASSERT_EQ(instance_->ReadCut(buffer_, 1000, length_), 0);
    EXPECT_EQ(std::string(buffer_, length_), std::string(1000, 'b'));
    EXPECT_EQ(buffer_[1000], '\0');
    ASSERT_EQ(instance_->ReadCut(buffer_, 1000, length_), 0);
    EXPECT_EQ(std::string(buffer_, length_), "next");
    // The second long message is at the head of the queue now. Read skips it within the same call
    // and returns "last".
    ASSERT_EQ(instance_->Read(buffer_, 1000, length_), 0);
    EXPECT_EQ(std::string(buffer_, length_), "last");
}

// One call takes what is queued, in order and with its boundaries: an empty message
// stays, an overlong one is dropped (its place counts towards the call's most), a
// hang-up ends the call after the messages before it.
TEST_F(ConnectedPipeTest, ReadManyTakesTheQueuedMessagesInOneCall) {
    // The preset -1 would show up if a call left the count unset.
    char buffers[4][1001];
    size_t lengths[4] = {};
    int got = -1;
    // Collects what the latest call delivered, and checks the NUL after each message on the way.
    auto messages = [&] {
        std::vector<std::string> read;
        for (int i = 0; i < got; ++i) {
            EXPECT_EQ(buffers[i][lengths[i]], '\0') << i;
            read.emplace_back(buffers[i], lengths[i]);
        }
        return read;
    };
    std::string big(1001, 'x');
    ASSERT_EQ(client_->Write("one", 3), 0);
    ASSERT_EQ(client_->Write("", 0), 0);
    ASSERT_EQ(client_->Write(big.data(), big.size()), 0);
    ASSERT_EQ(client_->Write("four", 4), 0);
    ASSERT_EQ(client_->Write("five", 4), 0);
    ASSERT_EQ(client_->Write("six", 3), 0);
    // The call may take three places: "one", the empty message and the overlong one. The last is
    // dropped, so got is 2.
    ASSERT_EQ(instance_->ReadMany(buffers[0], sizeof buffers[0], 1000, lengths, 3, got), 0);
    EXPECT_EQ(messages(), (std::vector<std::string>{"one", ""}));
    // The three messages left are fewer than the four allowed; the call returns with them instead
    // of waiting for a fourth.
    ASSERT_EQ(instance_->ReadMany(buffers[0], sizeof buffers[0], 1000, lengths, 4, got), 0);
    EXPECT_EQ(messages(), (std::vector<std::string>{"four", "five", "six"}));
    ASSERT_EQ(client_->Write("seven", 5), 0);
    client_->ShutdownSend();
    // The message and the end come back from one call: the result is kBrokenPipe, yet got is 1.
    EXPECT_EQ(instance_->ReadMany(buffers[0], sizeof buffers[0], 1000, lengths, 4, got),
              kBrokenPipe);
    EXPECT_EQ(messages(), (std::vector<std::string>{"seven"}));
    EXPECT_EQ(instance_->ReadMany(buffers[0], sizeof buffers[0], 1000, lengths, 4, got),
              kBrokenPipe);
    EXPECT_EQ(got, 0);
}

TEST_F(ConnectedPipeTest, DropsAnOverlongMessageAndGoesOn) {
    // 1001 bytes is one too many, while the 1000 of the next message fill the limit exactly.
    std::string big(1001, 'x');
    std::string full(1000, 'y'); // no NUL inside
    ASSERT_EQ(client_->Write(big.data(), big.size()), 0);
    ASSERT_EQ(client_->Write(full.data(), full.size()), 0);
    ASSERT_EQ(instance_->Read(buffer_, 1000, length_), 0);
    EXPECT_EQ(length_, 1000u);
    EXPECT_EQ(buffer_[1000], '\0');
    // The text has no NUL of its own, so a length of 1000 proves that Read put one right behind
    // it.
    EXPECT_EQ(std::strlen(buffer_), 1000u);
}

TEST_F(ConnectedPipeTest, WritesReachTheClientAndAClosedClientIsABrokenPipe) {
    ASSERT_EQ(instance_->Write("name", 5), 0);
    ASSERT_EQ(client_->Read(buffer_, 1000, length_), 0);
    EXPECT_STREQ(buffer_, "name");
    client_.reset();
    EXPECT_EQ(instance_->Read(buffer_, 1000, length_), kBrokenPipe);
    EXPECT_EQ(instance_->Write("name", 5), kBrokenPipe);
}

TEST_F(ConnectedPipeTest, AnInjectedFailureHitsTheNextReadOnly) {
    // The failure is set on the server, and the instance it has already created picks it up.
    testing::InjectReadFailure(server_, EIO);
    ASSERT_EQ(client_->Write("a", 1), 0);
    ASSERT_EQ(client_->Write("b", 1), 0);
    EXPECT_EQ(instance_->Read(buffer_, 1000, length_), EIO);
    // The failed read used up its message: "a" is gone and "b" comes next.
    ASSERT_EQ(instance_->Read(buffer_, 1000, length_), 0);
    EXPECT_STREQ(buffer_, "b");
}

TEST_F(PipeServerTest, AClientThatWroteAndHungUpBeforeAnInstanceWaitedIsStillRead) {
    // A short-lived client (a process that sends a few lines and exits) may be
    // gone before the server's instance starts waiting: what it sent is kept.
    PipeServer server(kName);
    ASSERT_EQ(server.Open().step, SetupStep::Ok);
    {
        auto client = Connect();
        // Sent without a NUL, so the texts are compared by length below.
        ASSERT_EQ(client->Write("MXIO", 4), 0);
        ASSERT_EQ(client->Write("TRACE line", 10), 0);
    }
    int error = 0;
    auto instance = server.CreateInstance(error);
    testing::AwaitPendingClients(server, 1); // accepted and gone before anyone waits
    ASSERT_TRUE(instance);
    ASSERT_TRUE(instance->WaitForClient());
    char buffer[1001];
    size_t length = 0;
    ASSERT_EQ(instance->Read(buffer, 1000, length), 0);
    EXPECT_EQ(std::string(buffer, length), "MXIO");
    ASSERT_EQ(instance->Read(buffer, 1000, length), 0);
    EXPECT_EQ(std::string(buffer, length), "TRACE line");
    EXPECT_EQ(instance->Read(buffer, 1000, length), kBrokenPipe);
}

TEST_F(PipeServerTest, WhileEverySlotServesAClientIsRefusedAtConnect) {
    // The second argument limits the server to two instances at a time.
    PipeServer server(kName, 2);
    ASSERT_EQ(server.Open().step, SetupStep::Ok);
    int error = 0;
    auto first = server.CreateInstance(error);
    auto second = server.CreateInstance(error);
    ASSERT_TRUE(first && second);
    // Both slots are taken from the moment the instances are created, even with no client
    // connected yet.
    EXPECT_FALSE(server.CreateInstance(error));
    EXPECT_EQ(error, EBUSY);

    auto a = Connect();
    auto b = Connect();
    ASSERT_TRUE(first->WaitForClient());
    ASSERT_TRUE(second->WaitForClient());
    // The client learns it at connect time, instead of a hang-up after its lines.
    error = 0;
    EXPECT_FALSE(PipeClient::Connect(kName, error));
    EXPECT_EQ(error, ECONNREFUSED);

    // A slot frees when its connection ends; the blocked wait then returns and
    // the socket listens again.
    auto waiter = std::async(std::launch::async, [&] { return server.WaitForFreeSlot(); });
    // Destroying the instance ends its connection and gives up the slot, which lets the waiter
    // return true.
    first.reset();
    EXPECT_TRUE(waiter.get());
    // A free slot and a listening socket are separate events. Connecting before the second one
    // could still be refused.
    testing::AwaitListening(server);
    auto third = server.CreateInstance(error);
    ASSERT_TRUE(third);
    auto d = Connect();
    ASSERT_TRUE(third->WaitForClient());
    ASSERT_EQ(d->Write("d", 1), 0);
    char buffer[1001];
    size_t length = 0;
    ASSERT_EQ(third->Read(buffer, 1000, length), 0);
    EXPECT_STREQ(buffer, "d");
}

TEST_F(PipeServerTest, ClientsQueuedBeforeTheLimitAreServedAfterIt) {
    // Queued clients hold no slot: more of them than slots wait their turn, and the
    // limit shuts the socket without losing the ones already queued.
    PipeServer server(kName, 2);
    ASSERT_EQ(server.Open().step, SetupStep::Ok);
    std::vector<std::unique_ptr<PipeClient>> clients;
    for (int i = 0; i < 5; ++i) {
        clients.push_back(Connect());
        std::string text = "client " + std::to_string(i);
        // The NUL is sent too, so the buffer can be stored as a plain string below.
        ASSERT_EQ(clients.back()->Write(text.c_str(), text.size() + 1), 0);
        clients.back().reset(); // gone before any instance took it
    }
    testing::AwaitPendingClients(server, 2); // the rest wait in the backlog
    std::vector<std::string> read;
    // Two slots serve five clients in three rounds, 2 + 2 + 1. The instances die at the end of
    // each round and free both slots for the next.
    while (read.size() < 5) {
        int error = 0;
        auto a = server.CreateInstance(error);
        auto b = server.CreateInstance(error);
        ASSERT_TRUE(a && b);
        for (auto* instance : {&a, &b}) {
            // In the third round only one client is left. The second instance is dropped, because
            // waiting for a client that does not come would block the test.
            if (read.size() >= 5) {
                instance->reset();
                continue;
            }
            ASSERT_TRUE((*instance)->WaitForClient());
            char buffer[1001];
            size_t length = 0;
            ASSERT_EQ((*instance)->Read(buffer, 1000, length), 0);
            read.push_back(buffer);
        }
    }
    // Clients are served in the order they connected, whether the server had accepted them or they
    // were still in the backlog.
    EXPECT_EQ(read, (std::vector<std::string>{"client 0", "client 1", "client 2", "client 3",
                                              "client 4"}));
}

TEST_F(PipeServerTest, StopWakesEveryWaitAndBlockedRead) {
    PipeServer server(kName, 2);
    ASSERT_EQ(server.Open().step, SetupStep::Ok);
    int error = 0;
    auto connected = server.CreateInstance(error);
    // Only one client connects, so this instance has none to find. Together the two instances hold
    // both slots, which keeps the slot waiter blocked as well.
    auto waiting = server.CreateInstance(error);
    auto client = Connect();
    ASSERT_TRUE(connected->WaitForClient());

    auto reader = std::async(std::launch::async, [&] {
        char buffer[1001];
        size_t length = 0;
        return connected->Read(buffer, 1000, length);
    });
    auto waiter = std::async(std::launch::async, [&] { return waiting->WaitForClient(); });
    auto slotWaiter = std::async(std::launch::async, [&] { return server.WaitForFreeSlot(); });
    // The three threads may or may not have reached their waits by now; the results below are the
    // same either way.
    server.Stop();
    EXPECT_EQ(reader.get(), kBrokenPipe);
    EXPECT_FALSE(waiter.get());
    EXPECT_FALSE(slotWaiter.get());
    EXPECT_FALSE(server.CreateInstance(error));
    // Both slots are still held, yet the error is ESHUTDOWN and not EBUSY: a stopped server says
    // so first.
    EXPECT_EQ(error, ESHUTDOWN);
    EXPECT_NE(::access(server.SocketPath().c_str(), F_OK), 0);
}

TEST_F(PipeServerTest, APeerOfAnotherUserIsClosedUnserved) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a client under another uid";
    // The test's own temporary folder must be passable for the other uid.
    std::string parent = dir_.Dir().substr(0, dir_.Dir().rfind('/'));
    // 0711 lets other users pass through the folder without listing it.
    ASSERT_EQ(::chmod(parent.c_str(), 0711), 0);
    PipeServer server(kName);
    // With the usual modes the file system would turn the other user away before the server saw
    // the connection. Loosening them, before Open applies them, leaves the decision to the
    // server's own check of the peer.
    testing::LoosenModes(server);
    ASSERT_EQ(server.Open().step, SetupStep::Ok);
    int error = 0;
    auto instance = server.CreateInstance(error);
    ASSERT_TRUE(instance);

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The group is changed first, because a process that has given up root may no longer change
    // it. The exit codes tell the failures apart: 10 for changing the user, 11 for connecting, 12
    // for getting an answer.
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(10);
        int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // The address was zeroed, so the NUL after the path is already there.
        std::memcpy(addr.sun_path, server.SocketPath().c_str(), server.SocketPath().size());
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            ::_exit(11);
        ::send(fd, "intruder", 9, MSG_NOSIGNAL);
        char buffer[16];
        // Zero is an orderly close and a negative result a reset, which may follow when the server
        // closes with the message unread. Both count as closed.
        ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        ::_exit(got == 0 || got < 0 ? 0 : 12); // closed without an answer
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The one slot in use is that of the instance created above.
    EXPECT_EQ(server.SlotsInUse(), 1) << "the refused peer took a slot";

    // Our own client is served by the instance that waited meanwhile.
    auto client = Connect();
    // The wait must return with this client and not with the refused one; reading "own" confirms
    // it.
    ASSERT_TRUE(instance->WaitForClient());
    ASSERT_EQ(client->Write("own", 4), 0);
    char buffer[1001];
    size_t length = 0;
    ASSERT_EQ(instance->Read(buffer, 1000, length), 0);
    EXPECT_STREQ(buffer, "own");
}

} // namespace
} // namespace plat::pipe
