#pragma once
// Finding the proxy/stub factory of an interface: from the IID to its
// proxy/stub class through the registry store, from the class to the library
// registered for it, loaded with dlopen, and from the library to the factory
// through its DllGetClassObject. A library stays loaded until the process ends,
// as proxies and stubs made by it may live anywhere in the process.
#include <string>

#include "platform/base/export.h"
#include "platform/com/com.h"
#include "platform/com/psfactory.h"

namespace com {

constexpr HRESULT REGDB_E_IIDNOTREG = MakeResult(0x80040155);
constexpr HRESULT CO_E_DLLNOTFOUND = MakeResult(0x800401F8);
constexpr HRESULT CO_E_ERRORINDLL = MakeResult(0x800401F9);

// The proxy/stub class registered for `iid`: REGDB_E_IIDNOTREG when none.
QX_EXPORT HRESULT GetPSClsid(const IID& iid, CLSID& clsid);
// The library registered for `clsid`: REGDB_E_CLASSNOTREG when none, or when
// the path is not absolute.
QX_EXPORT HRESULT GetInprocServerPath(const CLSID& clsid, std::string& path);
// The factory of the interface, with one reference for the caller. Besides the
// two results above: CO_E_DLLNOTFOUND when the library does not load,
// CO_E_ERRORINDLL when it has no DllGetClassObject, else that function's result.
QX_EXPORT HRESULT GetPSFactory(const IID& iid, IPSFactoryBuffer** factory);

} // namespace com
