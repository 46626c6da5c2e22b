#include "opcproxy/proxyfile.h"

#include <iterator>

#include "opcproxy/marshal.h"
#include "opcproxy/opcze.h"

namespace opcze {
namespace {

// Sorted by the IIDs' 16 bytes in memory, as the bisection needs: the first
// bytes are Data1's low byte, 0x0E, 0x48 and 0x68.
const com::ProxyFileEntry kEntries[] = {
    {"IZEOPCAsyncIO", &IID_IZEOPCAsyncIO, 4, nullptr, CreateAsyncIOStub},
    {"IOPCZESamplingMgt", &IID_IOPCZESamplingMgt, 4, nullptr, CreateSamplingMgtStub},
    {"IOPCZERecipeMgt", &IID_IOPCZERecipeMgt, 7, nullptr, CreateRecipeMgtStub},
};

const com::ProxyFileInfo kProxyFile = {kEntries, std::size(kEntries), OpczeIidLookup};
const com::ProxyFileInfo* const kProxyFileList[] = {&kProxyFile, nullptr};

} // namespace

const com::ProxyFileInfo* const* OpczeProxyFileList() {
    return kProxyFileList;
}

const com::ProxyFileEntry* OpczeProxyEntries() {
    return kEntries;
}

bool OpczeIidLookup(const com::IID& iid, int* index) {
    return com::LookupSortedIid(kEntries, std::size(kEntries), iid, index);
}

com::ProxyLibraryUse& OpczeLibraryUse() {
    static com::ProxyLibraryUse use;
    return use;
}

com::StandardPSFactory& OpczeFactory() {
    static com::StandardPSFactory factory(kProxyFileList, OpczeLibraryUse());
    return factory;
}

} // namespace opcze
