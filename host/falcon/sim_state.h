#pragma once
// The simulation's shared state (the bus held in memory, the scripted faults,
// the calls and telegrams recorded) and the reference counting its objects
// share. Private to the simulated library.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/falcon/testing.h"
#include "platform/base/call_record.h"
#include "platform/base/export.h"
#include "platform/base/format.h"
#include "platform/base/thread.h"
#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/connpt.h"

namespace falcon::sim {

using namespace com;
using testing::Step;

// Identity query for the simulation's own objects.
inline constexpr IID IID_SimConnection = {0x5A5A0001, 0, 0, {0x53, 0x49, 0x4D, 0, 0, 0, 0, 1}};

class GroupData;

// "0x0c 0x33": each octet as "0x%02x", separated by spaces.
std::string OctetText(const uint8_t* octets, size_t count);

// The telegrams seen on the bus, in order (under the state's lock). A reset
// parks their storage rather than destroying each telegram on the resetting
// thread, and the thread that records next clears it and records into it
// again: a bus played by a thread of its own then keeps that storage in its
// own cache, instead of finding every line of it taken away by the reset.
// A telegram of a few octets keeps them as they are, and its text is written
// when the log is read: the bus records every telegram, and the tests read
// few of them.
class TelegramLog {
public:
    void Record(testing::Telegram telegram) { Next().telegram = std::move(telegram); }
    // A telegram whose data is the text of `count` octets.
    void RecordOctets(int kind, const std::string& gateway, uint16_t address,
                      const uint8_t* octets, size_t count, bool injected) {
        Entry& e = Next();
        e.telegram.kind = kind;
        e.telegram.gateway = gateway;
        e.telegram.address = address;
        e.telegram.data.clear();
        e.telegram.injected = injected;
        if (count <= sizeof(e.octets)) {
            std::copy_n(octets, count, e.octets);
            e.octetCount = static_cast<uint8_t>(count);
        } else {
            e.telegram.data = OctetText(octets, count);
        }
    }
    void Clear() {
        // Parked ones are older still: nothing was recorded since they were.
        if (parked_.empty())
            list_.swap(parked_);
        else
            list_.clear();
    }
    size_t Size() const { return list_.size(); }
    std::vector<testing::Telegram> List() const {
        std::vector<testing::Telegram> out;
        out.reserve(list_.size());
        for (const Entry& e : list_) {
            out.push_back(e.telegram);
            if (e.octetCount != kText)
                out.back().data = OctetText(e.octets, e.octetCount);
        }
        return out;
    }

private:
    static constexpr uint8_t kText = 0xFF; // the data is the telegram's own text
    struct Entry {
        testing::Telegram telegram;
        uint8_t octets[16] = {};
        uint8_t octetCount = kText;
    };
    Entry& Next() {
        if (list_.empty() && !parked_.empty()) {
            parked_.clear();
            list_.swap(parked_);
        }
        Entry& e = list_.emplace_back();
        return e;
    }
    std::vector<Entry> list_;
    std::vector<Entry> parked_; // cleared by the next Record
};

struct State {
    std::mutex mutex;
    std::condition_variable changed;
    HRESULT failures[static_cast<int>(Step::Count)] = {};
    int32_t readError = 0;
    int32_t writeError = 0;
    std::map<std::string, std::pair<HRESULT, int32_t>> openScripts;
    bool linkAbsent = false;
    bool blockReads = false;
    uint64_t releaseGeneration = 0;
    size_t blockedReads = 0;
    std::atomic<bool> inlineDelivery{false};
    bool holdGroupData = false;
    std::vector<IUnknown*> held; // references the server keeps
    std::map<std::string, std::map<uint16_t, std::vector<uint8_t>>> bus;
    TelegramLog telegrams;
    plat::testing::CallRecord<testing::Call> calls;
    size_t reads = 0;
    size_t writes = 0;
    size_t violations = 0;
    size_t overReleases = 0;
    size_t live = 0;
    std::set<GroupData*> groupData; // live ones
    std::vector<std::unique_ptr<IUnknown, void (*)(IUnknown*)>> graveyard{};
    // The server's end (the library unloaded, or the process ending): the
    // references it kept are let go, which releases the sinks still advised on
    // those objects, before the retired objects are freed.
    ~State() {
        std::vector<IUnknown*> kept;
        {
            std::lock_guard<std::mutex> guard(mutex);
            kept.swap(held);
        }
        for (IUnknown* object : kept)
            object->Release();
    }
};

State& S();
HRESULT Failure(Step step);
void Record(const std::string& text);
std::string OctetText(const std::vector<uint8_t>& octets);
std::string DataText(const VARIANT& data);
// "0x0c 0x33" (a trailing space allowed); false for any other text.
bool ParseOctets(const std::string& text, std::vector<uint8_t>& out);
// The gateway a connection string names: "IpAddr:Port", or the whole text.
std::string GatewayOf(const std::string& connectionString);

// Reference counting with the oracle: the object is retired, not freed, at zero,
// so that a release too many is seen rather than touching freed memory.
class Counted {
public:
    Counted() : owner_(std::this_thread::get_id()) {
        std::lock_guard<std::mutex> guard(S().mutex);
        ++S().live;
    }
    uint32_t DoAddRef() { return refs_.Increment(); }
    uint32_t DoRelease() {
        uint32_t n;
        {
            std::lock_guard<std::mutex> guard(S().mutex);
            if (refs_.Value() == 0) {
                ++S().overReleases;
                return 0;
            }
            n = refs_.Decrement();
            if (n != 0)
                return n;
            --S().live;
            Retire();
        }
        FinalRelease(); // outside the lock: it may release other objects
        return n;
    }
    // True on the creating thread; otherwise records a violation.
    bool OnOwnThread() {
        if (std::this_thread::get_id() == owner_)
            return true;
        std::lock_guard<std::mutex> guard(S().mutex);
        ++S().violations;
        S().calls.Keep(testing::Call{"wrong thread", std::this_thread::get_id()});
        return false;
    }
    virtual void Retire() = 0; // under the state lock
    virtual void FinalRelease() {}

protected:
    ~Counted() = default;
    RefCount refs_{0};
    std::thread::id owner_;
};

} // namespace falcon::sim
