#pragma once
// The manager's class framework for drivers built on network, equipment and frame
// objects. A driver derives its own classes from _ProtNetwork, _ProtEqt and
// _ProtFrame and overrides the operations it serves; the others keep the base's
// behaviour. Each driver object holds the manager's own object for it (MxNetwork,
// MxEqt, MxFrame), through which it reaches names, owners and parameters. The manager
// reports the outcome of an operation through its request object (MxRequest).
#include <cstdint>

#include "platform/base/cstring.h"
#include "platform/base/export.h"

class _ProtNetwork;
class _ProtEqt;
class _ProtFrame;

// A request of the manager to a driver object. The driver reports exactly one of
// success, failure or data.
class QX_EXPORT MxRequest {
public:
    virtual ~MxRequest();
    virtual void Success() = 0;
    // `error` points at three 32-bit integers: kind, sub-kind, code.
    virtual void Failure(const int32_t* error) = 0;
    // Delivered values: `length` bytes from `data`.
    virtual void Data(const void* data, uint32_t length) = 0;
    // The 16-bit value an attach request carries.
    virtual int16_t Value() const = 0;
    // The values of a write request (16-bit each), null when there are none.
    virtual const int16_t* WriteValues() const = 0;
};

// One network parameter as the manager hands it out: 16 bytes, the value in the
// third 32-bit word (for a text parameter, a pointer to the text there).
struct MxNetworkParameter {
    int32_t index;
    int32_t type;
    union {
        int32_t value;
        const char* text;
    };
};
static_assert(sizeof(MxNetworkParameter) == 16);

// An open set of network parameters.
using MxParameterSet = void*;

// The manager's own network object.
class QX_EXPORT MxNetwork {
public:
    virtual ~MxNetwork();
    virtual void GetNetworkName(CString& out) = 0;              // 678
    virtual int OpenNetworkParameters(MxParameterSet* set) = 0; // 1621: 0 = open
    // 0 = found; the caller frees the record with FreeNetworkParameter.
    virtual int ReadNetworkParameter(MxParameterSet set, int index, int type,
                                     MxNetworkParameter** record) = 0; // 917
    virtual void FreeNetworkParameter(MxNetworkParameter* record) = 0;
    virtual void CloseNetworkParameters(MxParameterSet set) = 0; // 410
};

// The manager's own equipment object.
class QX_EXPORT MxEqt {
public:
    virtual ~MxEqt();
    virtual _ProtNetwork* GetOwnerNetwork() = 0; // 794
};

// The manager's own frame object; its name is the name of the field variable.
class QX_EXPORT MxFrame {
public:
    virtual ~MxFrame();
    virtual void GetFrameName(CString& out) = 0;       // 677
    virtual _ProtEqt* GetOwnerEqt() = 0;               // 790
    virtual void SetFrameData(const void* buffer) = 0; // 667: the frame's value replaced
};

// Base of a driver's network object.
class QX_EXPORT _ProtNetwork {
public:
    explicit _ProtNetwork(MxNetwork* mx = nullptr); // 75
    virtual ~_ProtNetwork();                        // 169
    _ProtNetwork(const _ProtNetwork&) = delete;
    _ProtNetwork& operator=(const _ProtNetwork&) = delete;

    // An operation the manager asks of every network; the base answers 0.
    virtual int Reserved();
    // A new equipment object of this network, owned by the manager; the base gives none.
    virtual _ProtEqt* CreateProtEqt();
    // Start and stop; each reports through `request` and returns 0.
    virtual int Start(MxRequest* request);
    virtual int Stop(MxRequest* request);

    MxNetwork* Mx() const { return mx_; }
    void SetMx(MxNetwork* mx) { mx_ = mx; }

private:
    MxNetwork* mx_;
};

// Base of a driver's equipment object.
class QX_EXPORT _ProtEqt {
public:
    explicit _ProtEqt(MxEqt* mx = nullptr); // 73
    virtual ~_ProtEqt();                    // 167
    _ProtEqt(const _ProtEqt&) = delete;
    _ProtEqt& operator=(const _ProtEqt&) = delete;

    // A new frame object for the given protocol and manager data types; the base
    // gives none.
    virtual _ProtFrame* CreateProtFrame(uint16_t protocolDataType, uint16_t mxDataType);

    MxEqt* Mx() const { return mx_; }
    void SetMx(MxEqt* mx) { mx_ = mx; }

private:
    MxEqt* mx_;
};

// Base of a driver's frame object.
class QX_EXPORT _ProtFrame {
public:
    explicit _ProtFrame(MxFrame* mx = nullptr); // 74
    virtual ~_ProtFrame();                      // 168
    _ProtFrame(const _ProtFrame&) = delete;
    _ProtFrame& operator=(const _ProtFrame&) = delete;

    // Each reports through `request` and returns 0. The base reports success for
    // attach and failure {0, 0, 0} for the operations a frame does not serve.
    virtual int Attach(MxRequest* request);
    virtual int Read_Async(MxRequest* request);
    virtual int Write(MxRequest* request);

    MxFrame* Mx() const { return mx_; }
    void SetMx(MxFrame* mx) { mx_ = mx; }

private:
    MxFrame* mx_;
};
