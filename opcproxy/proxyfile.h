#pragma once
// The proxy file of the three interfaces, the library's proxy/stub factory and
// its use count. The marshalling code fills in the proxies and stubs.
#include "platform/com/psfactory.h"

namespace opcze {

// The null-terminated list of proxy files (one file).
const com::ProxyFileInfo* const* OpczeProxyFileList();
// The table of that file, in memory order of the IIDs.
const com::ProxyFileEntry* OpczeProxyEntries();
bool OpczeIidLookup(const com::IID& iid, int* index);

// References to the factory, locks and live proxies and stubs of the library.
com::ProxyLibraryUse& OpczeLibraryUse();
com::StandardPSFactory& OpczeFactory();

} // namespace opcze
