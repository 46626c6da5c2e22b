// The viewer's standard output through its queue, on a real pipe: nothing the
// output does (not read, closed) holds back a caller or the stop.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "auditviewer/output_queue.h"

namespace mxaudit {
namespace {

// Shown lines go out as they are, in upper case, so that the conversion shows.
void Upper(const char* text, size_t length, std::string& out) {
    for (size_t i = 0; i < length; ++i)
        out.push_back(static_cast<char>(text[i] >= 'a' && text[i] <= 'z' ? text[i] - 32 : text[i]));
}

class OutputQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::pipe2(fds_, O_CLOEXEC), 0);
        // The smallest pipe, so that the output is full after a few lines.
        ::fcntl(fds_[1], F_SETPIPE_SZ, 4096);
    }
    void TearDown() override {
        if (fds_[0] >= 0)
            ::close(fds_[0]);
        ::close(fds_[1]);
    }
    // Fills the pipe as a reader that has stopped reading leaves it; the bytes
    // written.
    size_t FillThePipe() {
        int flags = ::fcntl(fds_[1], F_GETFL);
        ::fcntl(fds_[1], F_SETFL, flags | O_NONBLOCK);
        size_t filled = 0;
        const std::string block(512, 'x');
        ssize_t n;
        while ((n = ::write(fds_[1], block.data(), block.size())) > 0)
            filled += static_cast<size_t>(n);
        ::fcntl(fds_[1], F_SETFL, flags);
        return filled;
    }
    // Reads the pipe until `last` has come (or a generous guard has passed).
    std::string ReadUntil(const std::string& last) {
        std::string got;
        while (got.size() < last.size() || got.compare(got.size() - last.size(), last.size(), last) != 0) {
            pollfd p{fds_[0], POLLIN, 0};
            if (::poll(&p, 1, 30000) <= 0)
                break;
            char chunk[8192];
            ssize_t n = ::read(fds_[0], chunk, sizeof chunk);
            if (n <= 0)
                break;
            got.append(chunk, static_cast<size_t>(n));
        }
        return got;
    }
    int fds_[2] = {-1, -1};
};

TEST_F(OutputQueueTest, LinesAndPrintedTextGoOutInTheirOrder) {
    OutputQueue output(fds_[1], 1 << 16, Upper);
    EXPECT_TRUE(output.Show("first line"));
    output.Print("-- listing\n");
    EXPECT_TRUE(output.Show("second"));
    output.Print("end\n");
    EXPECT_EQ(ReadUntil("end\n"), "FIRST LINE\n-- listing\nSECOND\nend\n");
    EXPECT_TRUE(output.Stop(std::chrono::seconds(30)));
    EXPECT_EQ(output.Dropped(), 0u);
}

TEST_F(OutputQueueTest, AFullOutputDropsLinesAndListingsAndSaysHowManyWhereTheyWere) {
    size_t filled = FillThePipe();
    OutputQueue output(fds_[1], 256, Upper);
    // Nobody reads: the queue fills, and what does not fit is dropped at once,
    // shown lines and the viewer's own listings alike (a listing whole).
    std::vector<std::string> expected; // every line queued or dropped, in order
    std::string lastTaken;
    int dropped = 0;
    for (int i = 0; i < 2000; ++i) {
        if (i % 10 == 0) {
            std::string listing;
            for (int part = 0; part < 3; ++part) {
                std::string line = "listing " + std::to_string(i) + " part " + std::to_string(part);
                expected.push_back(line);
                listing += line + "\n";
            }
            if (output.Print(listing))
                lastTaken = expected.back();
            else
                dropped += 3;
        } else {
            std::string line = "line " + std::to_string(i);
            expected.push_back("LINE " + std::to_string(i));
            if (output.Show(line.c_str()))
                lastTaken = expected.back();
            else
                ++dropped;
        }
    }
    EXPECT_GT(dropped, 0);
    EXPECT_EQ(output.Dropped(), static_cast<uint64_t>(dropped));

    // Once a reader has taken everything that was kept, the queue takes text
    // again, and the count of the last gap comes before it.
    std::string got = ReadUntil(lastTaken + "\n");
    EXPECT_TRUE(output.Print("end\n"));
    got += ReadUntil("end\n");
    got = got.substr(filled);

    // What comes out: the lines kept, in their order, and in each gap the number
    // of lines dropped there.
    size_t next = 0;
    for (size_t at = 0; at < got.size();) {
        size_t end = got.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        std::string line = got.substr(at, end - at);
        at = end + 1;
        int count = 0;
        if (std::sscanf(line.c_str(), "%d lines not shown", &count) == 1 ||
            std::sscanf(line.c_str(), "%d line not shown", &count) == 1) {
            next += static_cast<size_t>(count);
        } else if (next < expected.size()) {
            ASSERT_EQ(line, expected[next]) << "a line came out of its place";
            ++next;
        } else {
            EXPECT_EQ(line, "end");
            EXPECT_EQ(at, got.size());
        }
    }
    EXPECT_EQ(next, expected.size()) << "every line shown or counted";
    EXPECT_TRUE(output.Stop(std::chrono::seconds(30)));
}

TEST_F(OutputQueueTest, AListingLargerThanTheBoundGoesOutWholeWhenNothingWaits) {
    OutputQueue output(fds_[1], 64, Upper);
    std::string listing;
    for (int i = 0; i < 100; ++i)
        listing += "node " + std::to_string(i) + "\n";
    ASSERT_GT(listing.size(), 64u);
    EXPECT_TRUE(output.Print(listing));
    EXPECT_EQ(ReadUntil("node 99\n"), listing);
    EXPECT_TRUE(output.Stop(std::chrono::seconds(30)));
    EXPECT_EQ(output.Dropped(), 0u);
}

TEST_F(OutputQueueTest, TheStopDoesNotWaitForAnOutputThatNobodyReads) {
    FillThePipe();
    OutputQueue output(fds_[1], 256, Upper);
    for (int i = 0; i < 100; ++i)
        output.Show("waiting for a reader");
    // The writer holds lines that the pipe does not take: it ends anyway.
    EXPECT_TRUE(output.Stop(std::chrono::seconds(30)));
    EXPECT_FALSE(output.Show("after the stop"));
}

TEST_F(OutputQueueTest, AClosedOutputDropsEverythingAndStillStops) {
    ::close(fds_[0]);
    fds_[0] = -1;
    OutputQueue output(fds_[1], 1 << 16, Upper);
    output.Print("to nobody\n");
    for (int i = 0; i < 100; ++i)
        output.Show("to nobody either");
    EXPECT_TRUE(output.Stop(std::chrono::seconds(30)));
}

} // namespace
} // namespace mxaudit
