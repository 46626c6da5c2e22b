#pragma once
// Control side of the simulated KNX communication library (libFalconSim.so).
// The library is loaded with dlopen; its entry kInstallSymbol registers its two
// classes in the process's class table and gives the control object. Until then
// the process has no such component (creation fails with REGDB_E_CLASSNOTREG).
//
// The bus is in memory only. A gateway is named by the IpAddr and Port of the
// connection string ("192.0.2.10:3671"), or by the whole string when it has none
// (the USB form). Events go to each advised sink by a message posted to the
// apartment that advised it, so a sink runs only while its thread pumps; with
// inline delivery, an event caused by a Read or Write on the sink's own thread
// is delivered inside that call.
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "host/falcon/falcon.h"

namespace falcon::testing {

constexpr const char* kInstallSymbol = "falcon_sim_install";

enum class Step {
    CreateConnection, // the connection factory's CreateInstance
    RunConnection,    // OleRun of the connection
    QueryConnection,  // query for IFalconConnection
    Open,             // IFalconConnection::Open of any connection string
    CreateGroupData,
    RunGroupData,
    QueryGroupData,
    GetConnection, // IFalconGroupDataTransfer slot 7
    NoContainer,   // the query for IConnectionPointContainer
    FindConnectionPoint,
    Advise,
    Unadvise,
    Read,
    Write,
    Count
};

struct Telegram {
    int kind; // 1..6 as the event slots 3..8; 0 a read request on the bus
    std::string gateway;
    uint16_t address;
    // A write: the text as written ("0x0c 0x33"); otherwise the octets in the
    // same form, or the VARIANT's type for other data.
    std::string data;
    bool injected = false; // sent by Inject (another device), not by a client
};

struct Call {
    std::string text; // "Open {type} Name='If1';...", "Read 2307", ...
    std::thread::id thread;
};

class Control {
public:
    // Revokes or re-registers the two classes ("component absent").
    virtual void SetClassAbsent(bool absent) = 0;
    // Makes the step fail with `hr` (S_OK clears it).
    virtual void Fail(Step step, HRESULT hr) = 0;
    // Read / Write / Open answer with this error number (0 clears it).
    virtual void RefuseReads(int32_t error) = 0;
    virtual void RefuseWrites(int32_t error) = 0;
    // An Open of exactly this connection string answers with hr and error.
    virtual void ScriptOpen(const std::string& connectionString, HRESULT hr, int32_t error) = 0;
    // The connection object does not offer its second interface.
    virtual void SetLinkAbsent(bool absent) = 0;
    // Reads block inside Read until ReleaseReads.
    virtual void BlockReads(bool block) = 0;
    virtual void ReleaseReads() = 0;
    virtual void SetInlineDelivery(bool inlineDelivery) = 0;
    // While set, the server keeps a reference to every group-data object it
    // creates, as a server process does until it notices that its client let
    // go; the sinks still advised on it are released only by DropHeld.
    virtual void HoldGroupData(bool hold) = 0;
    virtual void DropHeld() = 0;

    virtual void SetBusValue(const std::string& gateway, uint16_t address,
                             const std::vector<uint8_t>& octets) = 0;
    virtual bool BusValue(const std::string& gateway, uint16_t address,
                          std::vector<uint8_t>& octets) = 0;
    // Delivers an event of `kind` (1..6) to every group-data object on `gateway`.
    virtual void Inject(int kind, const std::string& gateway, uint16_t address, int32_t routing,
                        int32_t priority, const VARIANT& data) = 0;

    virtual std::vector<Telegram> Telegrams() = 0;
    virtual std::vector<Call> Calls() = 0;
    virtual size_t Violations() = 0; // calls from a thread that is not the object's
    virtual size_t OverReleases() = 0;
    virtual size_t LiveObjects() = 0;
    virtual size_t BlockedReads() = 0; // reads now held inside Read
    // Waits (real time, at most `deadlineMs`) until this many reads, writes or
    // telegrams have happened in all.
    virtual bool AwaitReads(size_t count, uint32_t deadlineMs) = 0;
    virtual bool AwaitWrites(size_t count, uint32_t deadlineMs) = 0;
    virtual bool AwaitTelegrams(size_t count, uint32_t deadlineMs) = 0;
    // Clears the scripts, failures, logs and bus (not the live objects).
    virtual void Reset() = 0;

protected:
    ~Control() = default;
};

extern "C" {
using InstallFunction = Control* (*)();
}

} // namespace falcon::testing
