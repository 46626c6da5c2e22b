#pragma once
#include <thread>
// Test side of the pipes: a pipe directory per test, an injected read failure and
// the loosened modes of the peer-check test. Only tests and tools include this.
#include <string>

#include "platform/base/testing.h"
#include "platform/pipe/pipe.h"

namespace plat::pipe::testing {

// Points the pipe directory at a fresh folder (not yet created) for the life of
// the object, and clears the group option.
class ScopedPipeDir {
public:
    ScopedPipeDir() : dir_(temp_.File("pipes")) {
        SetPipeDirOption(dir_);
        SetPipeGroupOption("");
    }
    ~ScopedPipeDir() {
        SetPipeDirOption("");
        SetPipeGroupOption("");
    }
    ScopedPipeDir(const ScopedPipeDir&) = delete;
    ScopedPipeDir& operator=(const ScopedPipeDir&) = delete;
    const std::string& Dir() const { return dir_; }

private:
    plat::testing::TempDir temp_;
    std::string dir_;
};

// The next read that completes on any instance of the server fails with `error`.
// Returns once `count` accepted clients wait for an instance.
inline void AwaitPendingClients(PipeServer& server, size_t count) {
    while (server.PendingClients() < count)
        std::this_thread::yield();
}

// Returns once the socket listens (again) for clients.
inline void AwaitListening(PipeServer& server) {
    while (!server.Listening())
        std::this_thread::yield();
}

inline void InjectReadFailure(PipeServer& server, int error) {
    server.InjectReadFailure(error);
}

// Directory 0755 and socket 0666, so that another uid can reach the socket and be
// refused by the credential check. Call before Open.
inline void LoosenModes(PipeServer& server) {
    server.SetLooseModesForTest(true);
}

} // namespace plat::pipe::testing
