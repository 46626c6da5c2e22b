// The WorldFIP equipment and frames: a frame stands for one engine variable, attached
// by name; FREE hands its bytes over, RTU decodes four value and state pairs and a
// counter, TCO composes a time-stamped command with a pulse.
#include <cstring>

#include "drivers/worldfip/worldfip.h"
#include "host/mx32/mx32.h"
#include "platform/base/clock.h"

using namespace fipdrv;

namespace {
// The TCO image: 13 bytes from byte 0.
constexpr uint32_t kTcoImage = 13;
// The pause between the command and the end of its pulse.
constexpr uint32_t kPulseMilliseconds = 500;
} // namespace

// Types 1 to 5 share the FREE frame, 6 gives RTU and 7 gives TCO. Type 0, or 8 and above, is
// traced and yields null, so the caller must check the result. mxDataType appears in the error
// trace and has no part in the choice.
_ProtFrame* _FIP_Eqt::CreateProtFrame(uint16_t protocolDataType, uint16_t mxDataType) {
    _ProtFrame* frame = nullptr;
    if (protocolDataType >= 1 && protocolDataType <= 5) {
        frame = new _FREE_Frame();
    } else if (protocolDataType == 6) {
        frame = new _RTU_Frame();
    } else if (protocolDataType == 7) {
        frame = new _TCO_Frame();
    } else {
        MxTrace(kSource, kError,
                "[_FIP_Eqt::CreateProtFrame] Error Unknown type!!! usProtocolDataType=%04X, "
                "usMxDataType=%04X",
                protocolDataType, mxDataType);
        return nullptr;
    }
    MxTrace(kSource, kInfo, "[_FIP_Eqt::CreateProtFrame] Data Type %d - %p", protocolDataType,
            static_cast<void*>(frame));
    return frame;
}

// Climbs from the frame to its equipment and on to the owning network, giving null as soon as a
// link is missing. The cast has no runtime check: it relies on the owner being the _FIP_Network
// that CreateProtNetwork makes.
_FIP_Network* _FIP_BaseFrame::Network() const {
    MxFrame* frame = Mx();
    _ProtEqt* eqt = frame != nullptr ? frame->GetOwnerEqt() : nullptr;
    MxEqt* mxEqt = eqt != nullptr ? eqt->Mx() : nullptr;
    return mxEqt != nullptr ? static_cast<_FIP_Network*>(mxEqt->GetOwnerNetwork()) : nullptr;
}

CString _FIP_BaseFrame::FrameName() const {
    CString name;
    if (MxFrame* frame = Mx()) {
        frame->GetFrameName(name);
    }
    // A variable name holds at most 32 characters.
    if (name.GetLength() > 32) {
        name = CString(name.c_str(), 32);
    }
    return name;
}

// A null return means the request has already been failed, so callers just leave without reporting
// again.
_FIP_Network* _FIP_BaseFrame::NetworkFor(MxRequest* request) {
    _FIP_Network* network = Network();
    if (network == nullptr) {
        Fail(request, 1, 3, kNoEntryPoint);
    }
    return network;
}

// Zero leaves the request open, since the caller still has data to deliver or a second write to
// make. Any other result fails the request with that code, and the caller must then return at
// once.
bool _FIP_BaseFrame::Done(MxRequest* request, _FIP_Network* network, int result) {
    if (result != 0) {
        network->Fail(request, 1, 3, result);
        return false;
    }
    return true;
}

// Goes through the network's shared error record when there is a network. Otherwise the code
// travels in a local array, so that a detached frame can still answer its request.
void _FIP_BaseFrame::Fail(MxRequest* request, int32_t kind, int32_t subKind, int32_t code) {
    if (_FIP_Network* network = Network()) {
        network->Fail(request, kind, subKind, code);
    } else if (request != nullptr) {
        const int32_t error[3] = {kind, subKind, code};
        request->Failure(error);
    }
}

// Resolves the variable's name into the access key and size that the reads and writes use, so it
// has to come before them. It returns 0 on every path; the outcome goes through the request.
int _FIP_BaseFrame::Attach(MxRequest* request) {
    requestValue = request != nullptr ? request->Value() : 0;
    std::memset(buffer, 1, sizeof buffer);
    CString name = FrameName();
    _FIP_Network* network = Network();
    const char* networkName = network != nullptr ? network->Name() : "";
    // A missing network is folded into FindVar's -1, the result for a missing entry point; 0 means
    // the name is unknown and 1 that it was found.
    int found = network != nullptr
                    ? network->FindVar(name.c_str(), &usAccessKey, &usID, &usSize, &ucStatus)
                    : -1;
    if (found < 0) {
        Fail(request, 1, 3, kNoEntryPoint);
        return 0;
    }
    if (found == 0) {
        MxTrace(kSource, kError, "%s FIND_VAR_BY_NAME(%s ...) Error not found!!", networkName,
                name.c_str());
        Fail(request, 1, 3, kNotFound);
        return 0;
    }
    MxTrace(kSource, kInfo, "%s FIND_VAR_BY_NAME(%s ...)", networkName, name.c_str());
    MxTrace(kSource, kInfo, "usAccessKey = %d", usAccessKey);
    MxTrace(kSource, kInfo, "usID = %d", usID);
    MxTrace(kSource, kInfo, "usSize = %d", usSize);
    MxTrace(kSource, kInfo, "ucStatus = %d", ucStatus);
    // The buffer holds 126 data bytes after the size: a larger variable could not be
    // delivered whole.
    if (usSize > kMaxData) {
        MxTrace(kSource, kError, "%s FIND_VAR_BY_NAME(%s ...) Error size %d above %d", networkName,
                name.c_str(), usSize, kMaxData);
        Fail(request, 1, 3, kSizeDiffers);
        return 0;
    }
    if (request != nullptr) {
        request->Success();
    }
    return 0;
}

int _FREE_Frame::Read_Async(MxRequest* request) {
    _FIP_Network* network = NetworkFor(request);
    if (network == nullptr) {
        return 0;
    }
    CString name = FrameName();
    MxTrace(kSource, kRead, "%s READ %s usAccessKey", network->Name(), name.c_str());
    if (!Done(request, network, network->ReadVar(usAccessKey, buffer))) {
        return 0;
    }
    // Byte 1 holds the received size and the data starts at byte 2. The upper limit is tested
    // again because Attach leaves an oversized usSize in place after refusing it, and the Data
    // call below would then run past the buffer.
    if (buffer[1] != usSize || usSize > kMaxData) {
        MxTrace(kSource, kError, "%s READ Error %s Var Size different Var cnf = %d Var Rcv = %d",
                network->Name(), name.c_str(), usSize, buffer[1]);
        network->Fail(request, 1, 3, kSizeDiffers);
        return 0;
    }
    if (request != nullptr) {
        request->Data(buffer + 2, usSize);
    }
    return 0;
}

int _RTU_Frame::Read_Async(MxRequest* request) {
    _FIP_Network* network = NetworkFor(request);
    if (network == nullptr) {
        return 0;
    }
    CString name = FrameName();
    MxTrace(kSource, kRead, "%s READ  usAccessKey %d", name.c_str(), usAccessKey);
    if (!Done(request, network, network->ReadVar(usAccessKey, buffer))) {
        return 0;
    }
    if (buffer[1] != usSize) {
        MxTrace(kSource, kError,
                "[_FIPBaseFrame::Read_Async] Var Size different Var cnf = %d Var Rcv = %d", usSize,
                buffer[1]);
        network->Fail(request, 1, 3, kSizeDiffers);
        return 0;
    }
    // Value 1, state 1, ... value 4, state 4, counter; each int16 low byte first.
    uint8_t out[18];
    // Each pair packs into two bytes b and c: b and the top two bits of c give the value, bits 3
    // and 4 of c the state. With b = 4 and c = 0x50, the value is 16 + 1 - 7 = 10 and the state is
    // 10 % 4 = 2. A zero b forces both to 0, whatever c holds.
    for (int k = 0; k < 4; ++k) {
        int b = buffer[2 + 2 * k];
        int c = buffer[3 + 2 * k];
        int value = b != 0 ? 4 * b + (c >> 6) - 7 : 0;
        int state = b != 0 ? (c >> 3) % 4 : 0;
        mx32::PutU16(out + 4 * k, static_cast<uint16_t>(value));
        mx32::PutU16(out + 4 * k + 2, static_cast<uint16_t>(state));
    }
    // The counter's two bytes pass through in the order received.
    out[16] = buffer[10];
    out[17] = buffer[11];
    if (request != nullptr) {
        request->Data(out, sizeof out);
    }
    return 0;
}

void _TCO_Frame::StampLocalTime() {
    plat::LocalTime now = plat::GetLocalTime();
    buffer[6] = static_cast<uint8_t>(now.day);
    buffer[7] = static_cast<uint8_t>(now.month);
    // The year is split over two plain binary bytes: 2025 gives 20 here and 25 in the next byte.
    buffer[8] = 20;
    buffer[9] = static_cast<uint8_t>(now.year - 2000);
    buffer[10] = static_cast<uint8_t>(now.hour);
    buffer[11] = static_cast<uint8_t>(now.minute);
    buffer[12] = static_cast<uint8_t>(now.second);
}

// Writes to the bus instead of reading from it: the image kept in the buffer goes out again with a
// fresh time stamp, and is then handed back as the data.
int _TCO_Frame::Read_Async(MxRequest* request) {
    _FIP_Network* network = NetworkFor(request);
    if (network == nullptr) {
        return 0;
    }
    CString name = FrameName();
    MxTrace(kSource, kRead, "%s READ  usAccessKey %d", name.c_str(), usAccessKey);
    // Keeps the two low bits of the value and clears the command bits, so a refresh cannot repeat
    // a pulse.
    buffer[1] &= 0xC0;
    StampLocalTime();
    if (!Done(request, network, network->WriteVar(usAccessKey, buffer))) {
        return 0;
    }
    // Mx() is not null here, because Network() reached the network through it.
    Mx()->SetFrameData(buffer);
    if (request != nullptr) {
        request->Data(buffer, kTcoImage);
    }
    return 0;
}

// Needs eleven values. Value 0 goes into bytes 0 and 1, value 1 is the pulsed command, values 2 to
// 5 fill byte 2, value 6 is byte 3 and values 7 to 10 fill byte 4.
int _TCO_Frame::Write(MxRequest* request) {
    _FIP_Network* network = NetworkFor(request);
    if (network == nullptr) {
        return 0;
    }
    CString name = FrameName();
    MxTrace(kSource, kWrite, "%s WRITE  usAccessKey %d", name.c_str(), usAccessKey);
    const int16_t* values = request != nullptr ? request->WriteValues() : nullptr;
    if (values == nullptr) {
        network->Fail(request, 1, 3, kNoValues);
        return 0;
    }
    uint8_t x[11];
    for (int i = 0; i < 11; ++i) {
        // Only the low byte counts: 256 is taken as 0.
        x[i] = static_cast<uint8_t>(values[i] & 0xFF);
    }
    // The inverse of the RTU value decoding. Value 10 with command 1 gives byte 0 = 9 / 4 + 2 = 4
    // and byte 1 = (1 << 6) | (1 << 3) = 0x48. A zero value clears both bytes, so its command is
    // dropped too.
    buffer[0] = x[0] == 0 ? 0 : static_cast<uint8_t>((x[0] - 1) / 4 + 2);
    buffer[1] = x[0] == 0 ? 0 : static_cast<uint8_t>((((x[0] - 1) % 4) << 6) | ((x[1] & 7) << 3));
    // Four 2-bit fields, the lowest index in the low bits: x[2] to x[5] = 2, 1, 0, 3 give 0xC6.
    buffer[2] = static_cast<uint8_t>(((x[5] & 3) << 6) | ((x[4] & 3) << 4) | ((x[3] & 3) << 2) |
                                     (x[2] & 3));
    buffer[3] = x[6];
    buffer[4] = static_cast<uint8_t>(((x[10] & 3) << 6) | ((x[9] & 3) << 4) | ((x[8] & 3) << 2) |
                                     (x[7] & 3));
    buffer[5] = 0;
    StampLocalTime();
    if (!Done(request, network, network->WriteVar(usAccessKey, buffer))) {
        return 0;
    }
    // Holds the calling thread for the length of the pulse. The second write carries the same time
    // stamp as the first, differing just in byte 1: 0x48 becomes 0x40.
    plat::Sleep(kPulseMilliseconds);
    buffer[1] &= 0xC0; // the pulse ends
    if (!Done(request, network, network->WriteVar(usAccessKey, buffer))) {
        return 0;
    }
    if (request != nullptr) {
        request->Success();
    }
    return 0;
}
