/*
 * Resolves an interface id to its factory through two registry reads, a library load and a call
 * into that library. GetPSFactory runs these steps in order and stops at the first failure. The
 * registry is read afresh each time, while loaded libraries are shared process-wide by path,
 * behind one mutex.
 */
#include "platform/com/psregistry.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/base/dynlib.h"
#include "platform/com/regstore.h"

namespace com {
namespace {

bool ReadDefault(const std::string& key, std::string& text) {
    plat::ProfileFile store;
    std::string raw;
    // An unreadable store, a missing value and one not in text form all give the same false.
    return ReadRegistry(store) && store.Find(key.c_str(), kRegDefaultValue, raw) &&
           RegParseText(raw, text);
}

std::mutex& LibraryMutex() {
    static std::mutex mutex;
    return mutex;
}

// Loaded proxy/stub libraries by path; never unloaded.
std::map<std::string, std::unique_ptr<plat::DynamicLibrary>>& Libraries() {
    // Allocated and never deleted, so no destructor runs over the map at process exit.
    static auto* libraries = new std::map<std::string, std::unique_ptr<plat::DynamicLibrary>>;
    return *libraries;
}

} // namespace

HRESULT GetPSClsid(const IID& iid, CLSID& clsid) {
    std::string text;
    if (!ReadDefault(InterfaceKey(iid) + "\\ProxyStubClsid32", text) || !ParseGuid(text, clsid))
        return REGDB_E_IIDNOTREG;
    return S_OK;
}

HRESULT GetInprocServerPath(const CLSID& clsid, std::string& path) {
    if (!ReadDefault(ClassKey(clsid) + "\\InProcServer32", path) || path.empty() ||
        path.front() != '/')
        return REGDB_E_CLASSNOTREG;
    return S_OK;
}

HRESULT GetPSFactory(const IID& iid, IPSFactoryBuffer** factory) {
    if (!factory)
        return E_POINTER;
    *factory = nullptr;
    CLSID clsid;
    HRESULT hr = GetPSClsid(iid, clsid);
    if (FAILED(hr))
        return hr;
    std::string path;
    hr = GetInprocServerPath(clsid, path);
    if (FAILED(hr))
        return hr;
    using GetClassObjectFn = HRESULT (*)(const CLSID&, const IID&, void**);
    GetClassObjectFn getClassObject = nullptr;
    {
        std::lock_guard<std::mutex> guard(LibraryMutex());
        // Adds an empty entry for a new path; a failed load erases it again, which leaves
        // `library` dangling until the return.
        auto& library = Libraries()[path];
        if (!library) {
            auto loaded = std::make_unique<plat::DynamicLibrary>();
            if (!loaded->Load(path)) {
                Libraries().erase(path);
                return CO_E_DLLNOTFOUND;
            }
            library = std::move(loaded);
        }
        getClassObject = library->Function<GetClassObjectFn>("DllGetClassObject");
    }
    if (!getClassObject)
        return CO_E_ERRORINDLL;
    // Called with the mutex released, so the library may itself come back into GetPSFactory
    // without deadlock.
    return getClassObject(clsid, IID_IPSFactoryBuffer, reinterpret_cast<void**>(factory));
}

} // namespace com
