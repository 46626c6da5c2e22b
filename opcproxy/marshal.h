#pragma once
// The stubs of the three interfaces: each decodes a request body, checking every
// count, bound, string, enumeration and VARIANT against the bytes received
// before it allocates or calls the server object, calls it, and encodes the
// reply: the server's HRESULT, then on success the out values. The server's
// out arrays are freed (and their VARIANTs cleared) once encoded. Each stub
// counts in the library's use while it lives.
#include "platform/com/psfactory.h"

namespace opcze {

com::HRESULT CreateRecipeMgtStub(com::IUnknown* server, com::IRpcStubBuffer** stub);
com::HRESULT CreateSamplingMgtStub(com::IUnknown* server, com::IRpcStubBuffer** stub);
com::HRESULT CreateAsyncIOStub(com::IUnknown* server, com::IRpcStubBuffer** stub);

} // namespace opcze

namespace opcze {

// The proxies: each encodes its call, sends it on the channel it is connected
// to and decodes the reply, checking it as the stub checks a request. Out
// arrays are allocated with CoTaskMemAlloc in the caller's process; on a
// failed call every [out] pointer is null (or zero). QueryInterface for
// another interface sends method 0 with the IID and unmarshals the
// {object id, IID} it answers; AddRef and Release are counted locally, and the
// last Release releases the channel.
com::HRESULT CreateRecipeMgtProxy(com::IRpcProxyBuffer** proxy, void** ppv);
com::HRESULT CreateSamplingMgtProxy(com::IRpcProxyBuffer** proxy, void** ppv);
com::HRESULT CreateAsyncIOProxy(com::IRpcProxyBuffer** proxy, void** ppv);

// The method number of the remote QueryInterface: body the IID, reply the
// HRESULT and the interface pointer.
constexpr uint32_t kRemoteQueryInterface = 0;
// The first method number of an interface's own methods: 1 and 2 are AddRef
// and Release, which never travel. Each interface numbers its methods from it
// in the order it declares them.
constexpr uint32_t kFirstOwnMethod = 3;
// IOPCZERecipeMgt.
constexpr uint32_t kAddRecipe = 3;
constexpr uint32_t kRemoveRecipe = 4;
constexpr uint32_t kReadRecipeItems = 5;
constexpr uint32_t kWriteRecipeItems = 6;
// IOPCZESamplingMgt.
constexpr uint32_t kAddPolledGroup = 3;
// IZEOPCAsyncIO.
constexpr uint32_t kAsyncWrite = 3;

} // namespace opcze
