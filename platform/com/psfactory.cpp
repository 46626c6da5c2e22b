/*
 * Supplies what the entry points of a proxy/stub library call: a class factory, an unload test and
 * registration. The library's tables drive it: a null-terminated list of files, each with its own
 * entries and IID look-up. A request for a proxy or stub goes through Find to an entry and on to
 * its creation function, while registration walks the same entries and writes their sections to
 * the store. The factory counts its references in a ProxyLibraryUse owned elsewhere, and the
 * unload test passes when that count is zero.
 */
#include "platform/com/psfactory.h"

#include "platform/com/regstore.h"

namespace com {

// `entries` must be sorted by CompareGuidBytes, or IIDs that are present can be missed. `index`
// may be null, and is left alone when nothing matches.
bool LookupSortedIid(const ProxyFileEntry* entries, uint32_t count, const IID& iid, int* index) {
    int low = 0;
    // Signed, so that a count of 0 gives -1 and the loop never starts; high also falls to -1 when
    // `iid` sorts before the first entry.
    int high = static_cast<int>(count) - 1;
    while (low <= high) {
        int middle = low + (high - low) / 2;
        int order = CompareGuidBytes(iid, *entries[middle].iid);
        if (order == 0) {
            if (index)
                *index = middle;
            return true;
        }
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return false;
}

void ProxyLibraryUse::Increment() {
    count_.fetch_add(1, std::memory_order_relaxed);
}

void ProxyLibraryUse::Decrement() {
    // The release half pairs with the acquire in Value: a thread that reads zero also sees the
    // work done before the last decrement.
    count_.fetch_sub(1, std::memory_order_acq_rel);
}

int64_t ProxyLibraryUse::Value() const {
    return count_.load(std::memory_order_acquire);
}

HRESULT StandardPSFactory::QueryInterface(const IID& iid, void** out) {
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IPSFactoryBuffer) {
        *out = static_cast<IPSFactoryBuffer*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// The factory is a static object of its library: references only count use.
uint32_t StandardPSFactory::AddRef() {
    use_.Increment();
    // A fixed number, not the count, so callers cannot learn from it how many references exist.
    return 2;
}

uint32_t StandardPSFactory::Release() {
    use_.Decrement();
    return 1;
}

// The list must end in a null pointer. Files are searched in list order, and the first that knows
// the IID decides.
const ProxyFileEntry* StandardPSFactory::Find(const IID& iid) const {
    for (const ProxyFileInfo* const* file = files_; *file; ++file) {
        int index = 0;
        if ((*file)->IidLookup(iid, &index))
            return &(*file)->entries[index];
    }
    return nullptr;
}

HRESULT StandardPSFactory::CreateProxy(IUnknown* outer, const IID& iid, IRpcProxyBuffer** proxy,
                                       void** ppv) {
    if (!proxy || !ppv)
        return E_POINTER;
    *proxy = nullptr;
    *ppv = nullptr;
    // The creation functions take no outer object, so a request for aggregation could not be
    // passed on.
    if (outer)
        return CLASS_E_NOAGGREGATION;
    const ProxyFileEntry* entry = Find(iid);
    if (!entry)
        return E_NOINTERFACE;
    // A listed interface may lack one side; E_NOTIMPL tells that case from E_NOINTERFACE, which
    // means that no file lists the IID.
    if (!entry->createProxy)
        return E_NOTIMPL;
    return entry->createProxy(proxy, ppv);
}

HRESULT StandardPSFactory::CreateStub(const IID& iid, IUnknown* server, IRpcStubBuffer** stub) {
    if (!stub)
        return E_POINTER;
    *stub = nullptr;
    const ProxyFileEntry* entry = Find(iid);
    if (!entry)
        return E_NOINTERFACE;
    if (!entry->createStub)
        return E_NOTIMPL;
    return entry->createStub(server, stub);
}

HRESULT ProxyDllGetClassObject(const CLSID& clsid, const IID& iid, void** out,
                               const CLSID& ownClass, StandardPSFactory& factory) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (clsid != ownClass)
        return CLASS_E_CLASSNOTAVAILABLE;
    // Success takes a reference on the factory, which keeps ProxyDllCanUnloadNow at S_FALSE until
    // the caller releases it.
    return factory.QueryInterface(iid, out);
}

HRESULT ProxyDllCanUnloadNow(const ProxyLibraryUse& use) {
    return use.Value() == 0 ? S_OK : S_FALSE;
}

std::string InterfaceKey(const IID& iid) {
    return "Interface\\" + GuidToString(iid);
}

std::string ClassKey(const CLSID& clsid) {
    return "CLSID\\" + GuidToString(clsid);
}

namespace {

template <typename F> void ForEachEntry(const ProxyFileInfo* const* files, F f) {
    for (const ProxyFileInfo* const* file = files; *file; ++file)
        for (uint32_t i = 0; i < (*file)->count; ++i)
            f((*file)->entries[i]);
}

void RemoveRegistration(plat::ProfileFile& store, const ProxyFileInfo* const* files,
                        const CLSID& clsid) {
    // Sections are removed by their full names, so this list must match what ProxyDllRegister
    // writes; a section added there alone would be left behind.
    ForEachEntry(files, [&](const ProxyFileEntry& entry) {
        std::string key = InterfaceKey(*entry.iid);
        store.RemoveSection((key + "\\ProxyStubClsid32").c_str());
        store.RemoveSection((key + "\\NumMethods").c_str());
        store.RemoveSection(key.c_str());
    });
    std::string key = ClassKey(clsid);
    store.RemoveSection((key + "\\InProcServer32").c_str());
    store.RemoveSection(key.c_str());
}

} // namespace

HRESULT ProxyDllRegister(const std::string& modulePath, const ProxyFileInfo* const* files,
                         const CLSID& clsid) {
    // The path must be absolute. It is checked before the registry is edited, so a refused path
    // leaves an earlier registration as it was. The test for empty comes first because front()
    // needs a character.
    if (modulePath.empty() || modulePath.front() != '/' ||
        modulePath.find_first_of("\r\n\"") != std::string::npos)
        return E_UNEXPECTED;
    std::string clsidText = GuidToString(clsid);
    bool ok = EditRegistry([&](plat::ProfileFile& store) {
        // Registering again first clears what an earlier registration left.
        RemoveRegistration(store, files, clsid);
        ForEachEntry(files, [&](const ProxyFileEntry& entry) {
            std::string key = InterfaceKey(*entry.iid);
            store.Set(key.c_str(), kRegDefaultValue, RegTextForm(entry.name).c_str());
            store.Set((key + "\\ProxyStubClsid32").c_str(), kRegDefaultValue,
                      RegTextForm(clsidText).c_str());
            // The count includes the three of IUnknown: an interface with two methods of its own
            // records 5.
            store.Set((key + "\\NumMethods").c_str(), kRegDefaultValue,
                      RegTextForm(std::to_string(entry.dispatchCount)).c_str());
        });
        std::string key = ClassKey(clsid);
        store.Set(key.c_str(), kRegDefaultValue, RegTextForm("PSFactoryBuffer").c_str());
        store.Set((key + "\\InProcServer32").c_str(), kRegDefaultValue,
                  RegTextForm(modulePath).c_str());
        store.Set((key + "\\InProcServer32").c_str(), "ThreadingModel",
                  RegTextForm("Both").c_str());
        return true;
    });
    return ok ? S_OK : E_FAIL;
}

HRESULT ProxyDllUnregister(const ProxyFileInfo* const* files, const CLSID& clsid) {
    bool ok = EditRegistry([&](plat::ProfileFile& store) {
        RemoveRegistration(store, files, clsid);
        return true;
    });
    return ok ? S_OK : E_FAIL;
}

} // namespace com
