#pragma once
// The KNX communication library's objects as the KNX plug-in uses them. Slots
// count from 0, the three IUnknown methods included; unnamed slots are
// placeholders. GUIDs and VARIANTs travel by value where the library says so.
//
// Fixed here where the library leaves it open:
// - slot 7 of IFalconGroupDataTransfer gives the connection it is attached to
//   (an IFalconConnection), whose slot 16 gives back the id set through slot 14;
// - Read and Write take the values 3 and 7 as given and ignore them;
// - Write's data text is a list of octets "0x.. 0x.." (a trailing space is
//   allowed); any other text is refused with error number kErrorBadData.
#include <cstdint>

#include "platform/com/activation.h"
#include "platform/com/com.h"
#include "platform/com/variant.h"

namespace falcon {

using com::GUID;
using com::HRESULT;
using com::IUnknown;
using com::VARIANT;

constexpr com::CLSID CLSID_FalconConnection = {
    0x0826FF97, 0xFF34, 0x11D3, {0xB3, 0x4B, 0x00, 0x90, 0x27, 0x43, 0x4F, 0xFA}};
constexpr com::CLSID CLSID_FalconGroupDataTransfer = {
    0x0826FF99, 0xFF34, 0x11D3, {0xB3, 0x4B, 0x00, 0x90, 0x27, 0x43, 0x4F, 0xFA}};
constexpr com::IID IID_IFalconConnection = {
    0x0826FFAC, 0xFF34, 0x11D3, {0xB3, 0x4B, 0x00, 0x90, 0x27, 0x43, 0x4F, 0xFA}};
// The connection's second interface, handed to Attach.
constexpr com::IID IID_IFalconConnectionLink = {
    0x0826FFAB, 0xFF34, 0x11D3, {0xB3, 0x4B, 0x00, 0x90, 0x27, 0x43, 0x4F, 0xFA}};
constexpr com::IID IID_IFalconGroupDataTransfer = {
    0x3EE14E52, 0x89BC, 0x4AF8, {0x90, 0xCC, 0x6F, 0xC2, 0xC1, 0x24, 0x68, 0x3D}};
constexpr com::IID IID_ICustomClientGroupDataEvent = {
    0x0826FFC4, 0xFF34, 0x11D3, {0xB3, 0x4B, 0x00, 0x90, 0x27, 0x43, 0x4F, 0xFA}};
constexpr GUID kConnectionTypeUsb = {
    0x273A2B65, 0xF373, 0x417D, {0x8A, 0xB9, 0xCC, 0x43, 0x99, 0xD6, 0xCC, 0x12}};
constexpr GUID kConnectionTypeIp = {
    0x13BEC8E3, 0x969D, 0x4604, {0x83, 0xF4, 0x5E, 0xBF, 0x41, 0x8E, 0x54, 0xF6}};

// The creation context the plug-in uses: in-process server or handler, local or
// remote server.
constexpr uint32_t kCreationContext = 0x17;
constexpr int32_t kErrorBadData = 2;

struct IFalconConnection : IUnknown {
    COM_PLACEHOLDER_SLOT(3)
    virtual HRESULT Open(GUID connectionType, VARIANT connectionString, int32_t* error) = 0; // 4
    COM_PLACEHOLDER_SLOT(5)
    COM_PLACEHOLDER_SLOT(6)
    virtual HRESULT SetMode(int32_t value) = 0; // 7, called with 5 before Open
    COM_PLACEHOLDER_SLOT(8)
    COM_PLACEHOLDER_SLOT(9)
    COM_PLACEHOLDER_SLOT(10)
    COM_PLACEHOLDER_SLOT(11)
    COM_PLACEHOLDER_SLOT(12)
    COM_PLACEHOLDER_SLOT(13)
    virtual HRESULT SetUserId(uint32_t id) = 0; // 14
    COM_PLACEHOLDER_SLOT(15)
    virtual HRESULT GetUserId(uint32_t* id) = 0; // 16

protected:
    ~IFalconConnection() = default;
};

struct IFalconGroupDataTransfer : IUnknown {
    COM_PLACEHOLDER_SLOT(3)
    COM_PLACEHOLDER_SLOT(4)
    COM_PLACEHOLDER_SLOT(5)
    COM_PLACEHOLDER_SLOT(6)
    virtual HRESULT GetConnection(IFalconConnection** out) = 0;                           // 7
    virtual HRESULT Attach(IUnknown* connectionLink) = 0;                                 // 8
    virtual HRESULT Read(VARIANT groupAddress, int32_t a, int32_t b, int32_t* error) = 0; // 9
    virtual HRESULT Write(VARIANT groupAddress, int32_t a, int32_t b, int32_t boolean, VARIANT data,
                          int32_t* error) = 0; // 10

protected:
    ~IFalconGroupDataTransfer() = default;
};

// Implemented by the plug-in's event sink.
struct ICustomClientGroupDataEvent : IUnknown {
    virtual HRESULT IndicationRead(uint32_t address, int32_t routing, int32_t priority,
                                   VARIANT data) = 0; // 3
    virtual HRESULT IndicationWrite(uint32_t address, int32_t routing, int32_t priority,
                                    VARIANT data) = 0; // 4
    virtual HRESULT IndicationResponse(uint32_t address, int32_t routing, int32_t priority,
                                       VARIANT data) = 0; // 5
    virtual HRESULT ConfirmationRead(uint32_t address, int32_t routing, int32_t priority,
                                     int32_t third, VARIANT data) = 0; // 6
    virtual HRESULT ConfirmationWrite(uint32_t address, int32_t routing, int32_t priority,
                                      int32_t third, VARIANT data) = 0; // 7
    virtual HRESULT ConfirmationResponse(uint32_t address, int32_t routing, int32_t priority,
                                         int32_t third, VARIANT data) = 0; // 8
    virtual HRESULT Unnamed9(int32_t a, int32_t b) = 0;                    // 9

protected:
    ~ICustomClientGroupDataEvent() = default;
};

// Creates a Falcon object as a local server allows: asks for IUnknown with the
// creation context, runs the object, then queries the wanted interface. The
// failure of any step is the creation's.
template <typename T>
HRESULT CreateObject(const com::CLSID& clsid, const com::IID& iid, com::ComPtr<T>& out) {
    com::ComPtr<IUnknown> unknown;
    HRESULT hr = com::CoCreateInstance(clsid, nullptr, kCreationContext, com::IID_IUnknown,
                                       unknown.PutVoid());
    if (com::FAILED(hr))
        return hr;
    hr = com::OleRun(unknown.Get());
    if (com::FAILED(hr))
        return hr;
    return unknown->QueryInterface(iid, out.PutVoid());
}

} // namespace falcon
