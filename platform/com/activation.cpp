/*
 * Keeps a mutex-guarded table of class factories and creates objects through them. Registering
 * stores a counted reference under a new cookie, and revoking that cookie removes the entry and
 * drops the reference. Creation looks up the factory under the lock but calls it after leaving it,
 * so a factory may itself use the table.
 */
#include "platform/com/activation.h"

#include <map>
#include <mutex>

#include "platform/com/apartment.h"
#include "platform/com/testing.h"

namespace com {
namespace {

struct Registration {
    CLSID clsid;
    IClassFactory* factory;
};

std::mutex tableMutex;
std::map<uint32_t, Registration> table; // by cookie, so the first registration wins
uint32_t nextCookie = 1;

} // namespace

HRESULT CoRegisterClassObject(const CLSID& clsid, IClassFactory* factory, uint32_t* cookie) {
    if (!factory || !cookie)
        return E_INVALIDARG;
    factory->AddRef();
    std::lock_guard<std::mutex> guard(tableMutex);
    *cookie = nextCookie++;
    table[*cookie] = Registration{clsid, factory};
    return S_OK;
}

HRESULT CoRevokeClassObject(uint32_t cookie) {
    IClassFactory* factory = nullptr;
    {
        std::lock_guard<std::mutex> guard(tableMutex);
        auto it = table.find(cookie);
        if (it == table.end())
            return E_INVALIDARG;
        factory = it->second.factory;
        table.erase(it);
    }
    // Outside the lock: a last release may run code that comes back to the table, and the mutex is
    // not recursive.
    factory->Release();
    return S_OK;
}

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, uint32_t /*context*/, const IID& iid,
                         void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!HasApartment())
        return CO_E_NOTINITIALIZED;
    ComPtr<IClassFactory> factory;
    {
        std::lock_guard<std::mutex> guard(tableMutex);
        for (auto& [cookie, reg] : table) {
            if (reg.clsid == clsid) {
                factory = reg.factory; // holds a reference beyond the lock
                break;
            }
        }
    }
    if (!factory)
        return REGDB_E_CLASSNOTREG;
    // Tested after the lookup, so an unregistered class with an outer still gives
    // REGDB_E_CLASSNOTREG.
    if (outer)
        return CLASS_E_NOAGGREGATION;
    HRESULT hr = factory->CreateInstance(nullptr, iid, out);
    if (FAILED(hr))
        *out = nullptr;
    return hr;
}

HRESULT OleRun(IUnknown* object) {
    if (!object)
        return E_INVALIDARG;
    IRunnableObject* runnable = nullptr;
    if (FAILED(object->QueryInterface(IID_IRunnableObject, reinterpret_cast<void**>(&runnable))) ||
        !runnable)
        return S_OK;
    HRESULT hr = runnable->Run(nullptr);
    // Drops the reference QueryInterface gave, whatever Run returned.
    runnable->Release();
    return hr;
}

namespace testing {

// Counts registrations, not distinct classes: one class registered twice counts as 2.
size_t RegisteredClasses() {
    std::lock_guard<std::mutex> guard(tableMutex);
    return table.size();
}

} // namespace testing

} // namespace com
