#pragma once
// The WorldFIP driver: the network object that loads and drives the card's engine
// library, the equipment object that builds frames, and the frames that stand for the
// engine's variables (FREE: bytes as they are, RTU: four value and state pairs and a
// counter, TCO: a time-stamped command with a pulse).
//
// Error records {kind, sub-kind, code} of the driver's own, beside the engine's codes:
//     {0, 4, 4110}  the engine library cannot be loaded or lacks an entry point
//     {0, 4, 4111}  stop while no engine entry point is resolved
//     {1, 3, 4111}  a variable operation while no engine entry point is resolved
//     {0, 4, 4112}  a configuration file name that is absolute or has a ".." part
//     {1, 3, 4113}  a TCO write without command values
//     {1, 3, 4102}  a configured size above the 126 data bytes of the buffer (attach)
#include <cstdint>
#include <mutex>

#include "host/mx32/framework.h"
#include "platform/base/cstring.h"
#include "platform/base/dynlib.h"

// The record GetProtocolVersion fills.
struct FipProtocolVersion {
    uint16_t major;
    uint16_t minor;
    uint32_t reserved;
    char name[255];
};
static_assert(sizeof(FipProtocolVersion) >= 263);

extern "C" {
_ProtNetwork* CreateProtNetwork(uint16_t unused);
void GetProtocolVersion(FipProtocolVersion* record);
}

namespace fipdrv {
constexpr uint32_t kSource = 0x10000;
constexpr uint32_t kError = 1;
constexpr uint32_t kInfo = 2;
constexpr uint32_t kRead = 1024;
constexpr uint32_t kWrite = 2048;
constexpr int32_t kNotFound = 4100;
constexpr int32_t kPromptnessFalse = 4101;
constexpr int32_t kSizeDiffers = 4102;
constexpr int32_t kNotLoaded = 4110;
constexpr int32_t kNoEntryPoint = 4111;
constexpr int32_t kNameRefused = 4112;
constexpr int32_t kNoValues = 4113;
constexpr size_t kBufferSize = 128;
constexpr uint16_t kMaxData = kBufferSize - 2;
} // namespace fipdrv

class _FIP_Network : public _ProtNetwork {
public:
    _FIP_Network();
    ~_FIP_Network() override;
    int Reserved() override;
    _ProtEqt* CreateProtEqt() override;
    int Start(MxRequest* request) override;
    int Stop(MxRequest* request) override;

    // The engine's variable calls; each returns 0 or the code of the refusal, traced.
    int ReadVar(uint16_t accessKey, uint8_t* buffer);
    int WriteVar(uint16_t accessKey, const uint8_t* buffer);
    // 1 = found, 0 = not found, -1 = no engine entry point (traced).
    int FindVar(const char* name, uint16_t* accessKey, uint16_t* id, uint16_t* size,
                uint8_t* status);
    // Fills the network's error record and hands it to the request's failure slot,
    // under the record's lock.
    void Fail(MxRequest* request, int32_t kind, int32_t subKind, int32_t code);
    const char* Name() const { return name_; }

private:
    using StartFn = int (*)(int);
    using VoidFn = int (*)();
    using DownloadFn = int (*)(const char*);
    using FindFn = int (*)(const char*, uint16_t*, uint16_t*, uint16_t*, uint8_t*);
    using ReadFn = int (*)(uint16_t, uint8_t*, uint8_t*);
    using WriteFn = int (*)(uint16_t, const uint8_t*);

    bool ConnectDriver();
    void ForgetEntryPoints();

    CString name_;
    uint8_t card_ = 0;
    plat::DynamicLibrary engine_;
    StartFn startEngine_ = nullptr;
    VoidFn stopEngine_ = nullptr;
    DownloadFn downloadCnf_ = nullptr;
    VoidFn startCommunication_ = nullptr;
    FindFn findVarByName_ = nullptr;
    ReadFn readVar_ = nullptr;
    WriteFn writeVar_ = nullptr;
    std::mutex errorMutex_;
    int32_t error_[3] = {0, 0, 0};
};

class _FIP_Eqt : public _ProtEqt {
public:
    _ProtFrame* CreateProtFrame(uint16_t protocolDataType, uint16_t mxDataType) override;
};

class _FIP_BaseFrame : public _ProtFrame {
public:
    int Attach(MxRequest* request) override;

protected:
    // The owning network, through the manager's frame and equipment objects.
    _FIP_Network* Network() const;
    CString FrameName() const;
    // The network, or null after failing the request when the frame has none.
    _FIP_Network* NetworkFor(MxRequest* request);
    // True when an engine call gave 0; else the request fails with {1, 3, result}.
    static bool Done(MxRequest* request, _FIP_Network* network, int result);
    // Fails through the network's record, or a record of the frame's own when the
    // frame has no network.
    void Fail(MxRequest* request, int32_t kind, int32_t subKind, int32_t code);

    uint16_t usAccessKey = 0;
    uint16_t usID = 0;
    uint16_t usSize = 0;
    uint8_t ucStatus = 0;
    int16_t requestValue = 0;
    uint8_t buffer[fipdrv::kBufferSize] = {};
};

class _FREE_Frame : public _FIP_BaseFrame {
public:
    int Read_Async(MxRequest* request) override;
};

class _RTU_Frame : public _FIP_BaseFrame {
public:
    int Read_Async(MxRequest* request) override;
};

class _TCO_Frame : public _FIP_BaseFrame {
public:
    int Read_Async(MxRequest* request) override;
    int Write(MxRequest* request) override;

private:
    void StampLocalTime();
};
