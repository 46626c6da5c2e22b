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
