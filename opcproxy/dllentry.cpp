// The five entry points of libOPCZEProxy.so, with C linkage. The library's own
// path, which registration writes into the store, is found once at load time.
#include <dlfcn.h>

#include <string>

#include "opcproxy/opcze.h"
#include "opcproxy/proxyfile.h"
#include "opcproxy/typelib.h"
#include "platform/base/export.h"

namespace {

// Nothing calls into the type library at run time; this reference makes the
// linker take its resource from the static library into this one.
[[gnu::used]] const void* const kTypeLibResource =
    reinterpret_cast<const void*>(&opcze::OpczeTypeLibResource);

std::string& ModulePath() {
    static std::string path;
    return path;
}

__attribute__((constructor)) void RememberModulePath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&RememberModulePath), &info) && info.dli_fname) {
        // dladdr gives the name the library was loaded by; make it absolute.
        char* resolved = realpath(info.dli_fname, nullptr);
        ModulePath() = resolved ? resolved : info.dli_fname;
        free(resolved);
    }
}

} // namespace

extern "C" {

QX_EXPORT com::HRESULT DllCanUnloadNow() {
    return com::ProxyDllCanUnloadNow(opcze::OpczeLibraryUse());
}

QX_EXPORT com::HRESULT DllGetClassObject(const com::CLSID& clsid, const com::IID& iid, void** out) {
    return com::ProxyDllGetClassObject(clsid, iid, out, opcze::CLSID_OPCZEProxy,
                                       opcze::OpczeFactory());
}

QX_EXPORT com::HRESULT DllRegisterServer() {
    return com::ProxyDllRegister(ModulePath(), opcze::OpczeProxyFileList(),
                                 opcze::CLSID_OPCZEProxy);
}

QX_EXPORT com::HRESULT DllUnregisterServer() {
    return com::ProxyDllUnregister(opcze::OpczeProxyFileList(), opcze::CLSID_OPCZEProxy);
}

QX_EXPORT void GetProxyDllInfo(const com::ProxyFileInfo* const** pInfo, const com::CLSID** pId) {
    if (pInfo)
        *pInfo = opcze::OpczeProxyFileList();
    if (pId)
        *pId = &opcze::CLSID_OPCZEProxy;
}

} // extern "C"
