// Base parts of the driver objects: what an operation that a driver does not
// override does.
#include "host/mx32/framework.h"

namespace {
// Has static storage, so the pointer given to Failure stays valid after the call returns.
const int32_t kNotServed[3] = {0, 0, 0};
}

MxRequest::~MxRequest() = default;
MxNetwork::~MxNetwork() = default;
MxEqt::~MxEqt() = default;
MxFrame::~MxFrame() = default;

_ProtNetwork::_ProtNetwork(MxNetwork* mx) : mx_(mx) {}
_ProtNetwork::~_ProtNetwork() = default;
int _ProtNetwork::Reserved() {
    return 0;
}
_ProtEqt* _ProtNetwork::CreateProtEqt() {
    return nullptr;
}
// The request is reported before this returns, so an override that reports an outcome itself must
// not call this base as well, or the request would get two reports.
int _ProtNetwork::Start(MxRequest* request) {
    if (request != nullptr) {
        request->Success();
    }
    return 0;
}
int _ProtNetwork::Stop(MxRequest* request) {
    if (request != nullptr) {
        request->Success();
    }
    return 0;
}

_ProtEqt::_ProtEqt(MxEqt* mx) : mx_(mx) {}
_ProtEqt::~_ProtEqt() = default;
_ProtFrame* _ProtEqt::CreateProtFrame(uint16_t, uint16_t) {
    return nullptr;
}

_ProtFrame::_ProtFrame(MxFrame* mx) : mx_(mx) {}
_ProtFrame::~_ProtFrame() = default;
int _ProtFrame::Attach(MxRequest* request) {
    if (request != nullptr) {
        request->Success();
    }
    return 0;
}
// The refusal reaches the manager only through the request: the return value is 0 here just as it
// is after a success.
int _ProtFrame::Read_Async(MxRequest* request) {
    if (request != nullptr) {
        request->Failure(kNotServed);
    }
    return 0;
}
int _ProtFrame::Write(MxRequest* request) {
    if (request != nullptr) {
        request->Failure(kNotServed);
    }
    return 0;
}
