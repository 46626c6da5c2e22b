// Feeds request bodies from a peer to the stubs of the three interfaces. The
// first byte picks the method, the rest is the body. The server object reads
// every element of the arrays it is given (dwCount of them), so an argument
// inconsistent with its count shows as an out-of-bounds read; every allocation
// must be given back after each request.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "opcproxy/proxyfile.h"
#include "platform/com/testing.h"
#include "tests/opcproxy/recording_server.h"

namespace {

struct Target {
    const com::IID* iid;
    uint32_t method;
};
const Target kTargets[] = {
    {&opcze::IID_IOPCZERecipeMgt, 3},   {&opcze::IID_IOPCZERecipeMgt, 4},
    {&opcze::IID_IOPCZERecipeMgt, 5},   {&opcze::IID_IOPCZERecipeMgt, 6},
    {&opcze::IID_IOPCZESamplingMgt, 3}, {&opcze::IID_IZEOPCAsyncIO, 3},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const Target& target = kTargets[data[0] % std::size(kTargets)];
    opcze::testing::RecordingServer server;
    {
        com::ComPtr<com::IRpcStubBuffer> stub;
        if (com::FAILED(opcze::OpczeFactory().CreateStub(
                *target.iid, static_cast<opcze::IOPCZERecipeMgt*>(&server), stub.Put())))
            std::abort();
        com::RpcMessage message;
        message.method = target.method;
        message.body = data + 1;
        message.size = size - 1;
        com::HRESULT hr = stub->Invoke(message, nullptr);
        if (com::FAILED(hr) && server.calls != 0)
            std::abort(); // a refused request reached the object
    }
    if (server.refs != 0 || com::testing::LiveBstrs() != 0 ||
        com::testing::LiveTaskMemBlocks() != 0)
        std::abort();
    return 0;
}
