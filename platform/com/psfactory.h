#pragma once
// Proxy/stub libraries: the interfaces through which the marshalling layer asks
// a library for the proxy and the stub of an interface, the proxy file list that
// describes the interfaces a library marshals, and the standard factory, class
// object and registration functions that such a library's entry points call.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/export.h"
#include "platform/com/com.h"

namespace com {

// One call as a stub receives it: the method's slot number and the request
// body; the stub fills the reply body.
struct RpcMessage {
    uint32_t method = 0;
    const uint8_t* body = nullptr;
    size_t size = 0;
    std::vector<uint8_t> reply;
};

constexpr IID IID_IRpcChannelBuffer = {
    0x5B0E8F41, 0x1C7A, 0x4B6E, {0x9A, 0x43, 0x61, 0x2D, 0x0B, 0x7E, 0x33, 0x10}};
constexpr IID IID_IRpcProxyBuffer = {
    0x5B0E8F42, 0x1C7A, 0x4B6E, {0x9A, 0x43, 0x61, 0x2D, 0x0B, 0x7E, 0x33, 0x10}};
constexpr IID IID_IRpcStubBuffer = {
    0x5B0E8F43, 0x1C7A, 0x4B6E, {0x9A, 0x43, 0x61, 0x2D, 0x0B, 0x7E, 0x33, 0x10}};
constexpr IID IID_IPSFactoryBuffer = {
    0xD5F569D0, 0x593B, 0x101A, {0xB5, 0x69, 0x08, 0x00, 0x2B, 0x2D, 0xBF, 0x7A}};

// The connection of a proxy to the object it stands for.
struct IRpcChannelBuffer : IUnknown {
    // Sends a request to method `method` of the remote object and waits for the
    // reply body. A failure of the transport or a refused request is the result.
    virtual HRESULT SendReceive(uint32_t method, const std::vector<uint8_t>& request,
                                std::vector<uint8_t>& reply) = 0; // slot 3
    // Proxies and stubs meet interface pointers in their parameters. A proxy
    // receives {object id, IID} and asks for a proxy of it; a stub hands out a
    // server object and receives the object id that stands for it.
    virtual HRESULT UnmarshalInterface(uint64_t objectId, const IID& iid,
                                       void** out) = 0; // slot 4
    virtual HRESULT MarshalInterface(IUnknown* object, const IID& iid,
                                     uint64_t* objectId) = 0; // slot 5

protected:
    ~IRpcChannelBuffer() = default;
};

struct IRpcProxyBuffer : IUnknown {
    virtual HRESULT Connect(IRpcChannelBuffer* channel) = 0; // slot 3
    virtual void Disconnect() = 0;                           // slot 4

protected:
    ~IRpcProxyBuffer() = default;
};

struct IRpcStubBuffer : IUnknown {
    virtual HRESULT Connect(IUnknown* server) = 0; // slot 3
    virtual void Disconnect() = 0;                 // slot 4
    // Decodes the request, calls the server object and encodes the reply. A
    // request that does not decode fails without reaching the object.
    virtual HRESULT Invoke(RpcMessage& message, IRpcChannelBuffer* channel) = 0; // slot 5
    virtual bool IsIIDSupported(const IID& iid) = 0;                             // slot 6

protected:
    ~IRpcStubBuffer() = default;
};

struct IPSFactoryBuffer : IUnknown {
    // `ppv` receives the proxy's interface `iid`, `proxy` its control side.
    virtual HRESULT CreateProxy(IUnknown* outer, const IID& iid, IRpcProxyBuffer** proxy,
                                void** ppv) = 0; // slot 3
    virtual HRESULT CreateStub(const IID& iid, IUnknown* server,
                               IRpcStubBuffer** stub) = 0; // slot 4

protected:
    ~IPSFactoryBuffer() = default;
};

// Creates the proxy or the stub of one interface.
using CreateProxyFn = HRESULT (*)(IRpcProxyBuffer** proxy, void** ppv);
using CreateStubFn = HRESULT (*)(IUnknown* server, IRpcStubBuffer** stub);

// One interface of a proxy file.
struct ProxyFileEntry {
    const char* name;
    const IID* iid;
    // Entries of the stub's dispatch table: IUnknown's three plus the methods.
    uint32_t dispatchCount;
    CreateProxyFn createProxy; // null while the interface has no proxy
    CreateStubFn createStub;   // null while the interface has no stub
};

// A proxy file: its interfaces sorted by CompareGuidBytes, and the look-up of
// an IID in them.
struct ProxyFileInfo {
    const ProxyFileEntry* entries;
    uint32_t count;
    // Gives the index of `iid` in `entries`; false when it is not one of them.
    bool (*IidLookup)(const IID& iid, int* index);
};

// Bisection over entries sorted by their 16 bytes.
QX_EXPORT bool LookupSortedIid(const ProxyFileEntry* entries, uint32_t count, const IID& iid,
                               int* index);

// Counts what a proxy/stub library has in use: references to its factory,
// locks, and live proxies and stubs. The library is unloadable at zero.
class QX_EXPORT ProxyLibraryUse {
public:
    void Increment();
    void Decrement();
    int64_t Value() const;

private:
    std::atomic<int64_t> count_{0};
};

// The standard proxy/stub factory over a null-terminated list of proxy files.
// It lives as long as its library (a static object) and counts its references
// in `use`.
class QX_EXPORT StandardPSFactory final : public IPSFactoryBuffer {
public:
    StandardPSFactory(const ProxyFileInfo* const* files, ProxyLibraryUse& use)
        : files_(files), use_(use) {}

    HRESULT QueryInterface(const IID& iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    HRESULT CreateProxy(IUnknown* outer, const IID& iid, IRpcProxyBuffer** proxy,
                        void** ppv) override;
    HRESULT CreateStub(const IID& iid, IUnknown* server, IRpcStubBuffer** stub) override;

    // The entry of `iid` in the files, or null.
    const ProxyFileEntry* Find(const IID& iid) const;

private:
    const ProxyFileInfo* const* files_;
    ProxyLibraryUse& use_;
};

// What a proxy/stub library's DllGetClassObject does: the factory for its own
// class (IUnknown or IPSFactoryBuffer), E_NOINTERFACE for another interface,
// CLASS_E_CLASSNOTAVAILABLE for another class; `out` is null on failure.
QX_EXPORT HRESULT ProxyDllGetClassObject(const CLSID& clsid, const IID& iid, void** out,
                                         const CLSID& ownClass, StandardPSFactory& factory);
// S_OK when nothing of the library is in use, else S_FALSE.
QX_EXPORT HRESULT ProxyDllCanUnloadNow(const ProxyLibraryUse& use);

// Registration of a proxy/stub library in the registry store. For each interface:
//   [Interface\{IID}]                    @ = its name
//   [Interface\{IID}\ProxyStubClsid32]   @ = the proxy/stub class
//   [Interface\{IID}\NumMethods]         @ = its dispatch count
// and for the class:
//   [CLSID\{CLSID}]                      @ = "PSFactoryBuffer"
//   [CLSID\{CLSID}\InProcServer32]       @ = the library's path, ThreadingModel = "Both"
// Unregistration removes exactly those sections.
QX_EXPORT HRESULT ProxyDllRegister(const std::string& modulePath, const ProxyFileInfo* const* files,
                                   const CLSID& clsid);
QX_EXPORT HRESULT ProxyDllUnregister(const ProxyFileInfo* const* files, const CLSID& clsid);

// The name of the default value of a key in the store.
constexpr const char* kRegDefaultValue = "@";
QX_EXPORT std::string InterfaceKey(const IID& iid);
QX_EXPORT std::string ClassKey(const CLSID& clsid);

} // namespace com
