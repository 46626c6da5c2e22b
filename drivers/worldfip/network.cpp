// The WorldFIP network: its parameters, the engine library loaded at start, start and
// stop, the engine's variable calls and the error record its frames share.
#include <dlfcn.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "drivers/worldfip/worldfip.h"
#include "host/mx32/mx32.h"
#include "platform/base/format.h"

using namespace fipdrv;

namespace {

// The directory of this driver's own file, as an absolute real path, taken when the
// library is loaded: the path it was opened by may be relative to the folder current
// then, and the engine is loaded from there by absolute path only, never through the
// library search path nor from whatever folder is current at start. Empty when it
// cannot be found; the engine then cannot be loaded.
std::string ResolveOwnDirectory() {
    Dl_info info{};
    // The address of a function defined in this library makes dladdr report this library's file,
    // not the host program's.
    if (dladdr(reinterpret_cast<void*>(&CreateProtNetwork), &info) == 0 ||
        info.dli_fname == nullptr) {
        return {};
    }
    // With a null second argument realpath allocates the result, which is why it is copied into a
    // string and then freed.
    char* real = realpath(info.dli_fname, nullptr);
    if (real == nullptr) {
        return {};
    }
    std::string path = real;
    std::free(real);
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The static is filled on the first call, which the constant below makes at load time. Later calls
// return that same string even if the current folder has changed.
const std::string& OwnDirectory() {
    static const std::string directory = ResolveOwnDirectory();
    return directory;
}

// Resolved at load, before any caller can change the current folder.
const bool ownDirectoryResolved = !OwnDirectory().empty();

// A configuration file name stays inside the product's "C" folder: no absolute path,
// no drive, no ".." part.
bool SafeFileName(const std::string& name) {
    // The second-character test catches drive forms such as "C:x"; both kinds of slash count as a
    // leading separator.
    if (name.empty() || name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':')) {
        return false;
    }
    size_t start = 0;
    // Cuts the name at either slash and compares whole parts, so "a/../b" is refused while "a..b"
    // passes. The last part sets end to the name's size, which moves start beyond it and ends the
    // loop.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace

extern "C" {

// The C linkage keeps the exported name unmangled. The argument is ignored, and no pointer to the
// new network is kept here, so releasing it falls to the caller.
QX_EXPORT _ProtNetwork* CreateProtNetwork(uint16_t) {
    return new _FIP_Network();
}

// A null record is ignored. Otherwise the record is reset as a whole before its fields are filled
// in.
QX_EXPORT void GetProtocolVersion(FipProtocolVersion* record) {
    if (record == nullptr) {
        return;
    }
    *record = FipProtocolVersion{};
    record->major = 2;
    record->minor = 1;
    record->reserved = 0;
    plat::CopyTo(record->name, sizeof record->name, "TORKFIP");
}

} // extern "C"

_FIP_Network::_FIP_Network() = default;
// The engine library, when still loaded, is closed with the network.
_FIP_Network::~_FIP_Network() = default;

int _FIP_Network::Reserved() {
    return 0;
}

_ProtEqt* _FIP_Network::CreateProtEqt() {
    return new _FIP_Eqt();
}

// Null pointers are how ReadVar, WriteVar, FindVar and Stop know that the engine cannot be called.
// Run this before the library is unloaded, or they would keep addresses into code that is gone.
void _FIP_Network::ForgetEntryPoints() {
    startEngine_ = nullptr;
    stopEngine_ = nullptr;
    downloadCnf_ = nullptr;
    startCommunication_ = nullptr;
    findVarByName_ = nullptr;
    readVar_ = nullptr;
    writeVar_ = nullptr;
}

// Either all seven entry points are set on return, or none is and the library is unloaded. Start
// relies on this when it calls three of them without a null test.
bool _FIP_Network::ConnectDriver() {
    // A restart closes the library it loaded before, so that each start holds one
    // reference only.
    ForgetEntryPoints();
    engine_.Unload();

    char library[64];
    // Card 1 uses the plain file name, while card 3 loads libFipEngin_3.so.
    if (card_ <= 1) {
        plat::CopyTo(library, sizeof library, "libFipEngin.so");
    } else {
        plat::FormatTo(library, sizeof library, "libFipEngin_%d.so", card_);
    }
    MxTrace(kSource, kInfo, "%s::ConnectDriver - Try to load %s...", name_.c_str(), library);
    bool loaded = ownDirectoryResolved && engine_.Load(OwnDirectory() + "/" + library);
    if (loaded) {
        startEngine_ = engine_.Function<StartFn>("START_FIP_ENGINE");
        stopEngine_ = engine_.Function<VoidFn>("STOP_FIP_ENGINE");
        downloadCnf_ = engine_.Function<DownloadFn>("DOWNLOAD_CNF");
        startCommunication_ = engine_.Function<VoidFn>("START_COMMUNICATION");
        findVarByName_ = engine_.Function<FindFn>("FIND_VAR_BY_NAME");
        readVar_ = engine_.Function<ReadFn>("FIP_READ_VAR");
        writeVar_ = engine_.Function<WriteFn>("FIP_WRITE_VAR");
        // One missing function rejects the whole library, so a partly matching engine is never
        // used.
        loaded = startEngine_ && stopEngine_ && downloadCnf_ && startCommunication_ &&
                 findVarByName_ && readVar_ && writeVar_;
    }
    if (!loaded) {
        ForgetEntryPoints();
        engine_.Unload();
        MxTrace(kSource, kError, "Cannot load %s", library);
        MxTrace(kSource, kError,
                "Make sure that the location of %s is in PATH environment variable", library);
        return false;
    }
    MxTrace(kSource, kInfo, "All pointers to %s functions loaded", library);
    return true;
}

// Reads the parameters, loads the engine, starts it, hands it the configuration and then starts
// communication. The first step to fail ends the request with its code and skips the rest. The
// return value is 0 either way, so the outcome is seen through the request.
int _FIP_Network::Start(MxRequest* request) {
    std::string fileName;
    card_ = 0;
    if (MxNetwork* mx = Mx()) {
        mx->GetNetworkName(name_);
        MxParameterSet set = nullptr;
        if (mx->OpenNetworkParameters(&set) == 0) {
            MxNetworkParameter* record = nullptr;
            if (mx->ReadNetworkParameter(set, 0, 1, &record) == 0 && record != nullptr) {
                // The cast keeps the low byte, so a value of 256 becomes 0 and then falls back to
                // card 1 below.
                card_ = static_cast<uint8_t>(record->value);
            }
            // The record is released even when the read reported an error but still set it.
            // Resetting the pointer keeps a failed second read from freeing the first record
            // twice.
            if (record != nullptr) {
                mx->FreeNetworkParameter(record);
                record = nullptr;
            }
            if (mx->ReadNetworkParameter(set, 1, 23, &record) == 0 && record != nullptr &&
                record->text != nullptr) {
                fileName = record->text;
            }
            if (record != nullptr) {
                mx->FreeNetworkParameter(record);
            }
            mx->CloseNetworkParameters(set);
        }
    }
    // An empty or one-character name counts as not configured and takes the default file.
    if (fileName.size() < 2) {
        fileName = "fipconfig.cnf";
    }
    if (card_ == 0) {
        card_ = 1;
    }

    if (!ConnectDriver()) {
        MxTrace(kSource, kError, "%s LoadLibraryError", name_.c_str());
        Fail(request, 0, 4, kNotLoaded);
        return 0;
    }
    int result = startEngine_(card_);
    if (result != 0) {
        MxTrace(kSource, kError, "%s START_FIP_ENGINE(%d) Error %x", name_.c_str(), card_, result);
        Fail(request, 0, 4, result);
        return 0;
    }
    MxTrace(kSource, kInfo, "%s START_FIP_ENGINE(%d) OK", name_.c_str(), card_);

    if (!SafeFileName(fileName)) {
        MxTrace(kSource, kError, "%s DOWNLOAD_CNF(%s) Error file name refused", name_.c_str(),
                fileName.c_str());
        Fail(request, 0, 4, kNameRefused);
        return 0;
    }
    char baseDir[1024] = {};
    MxGetBaseDir(baseDir);
    baseDir[sizeof baseDir - 1] = '\0';
    std::string path = std::string(baseDir) + "/C/" + fileName;
    result = downloadCnf_(path.c_str());
    if (result != 0) {
        MxTrace(kSource, kError, "%s DOWNLOAD_CNF(%s) Error %x", name_.c_str(), path.c_str(),
                result);
        Fail(request, 0, 4, result);
        return 0;
    }
    MxTrace(kSource, kInfo, "%s DOWNLOAD_CNF(%s) OK", name_.c_str(), path.c_str());

    result = startCommunication_();
    if (result != 0) {
        MxTrace(kSource, kError, "%s START_COMMUNICATION(...) Error %x", name_.c_str(), result);
        Fail(request, 0, 4, result);
        return 0;
    }
    MxTrace(kSource, kInfo, "%s START_COMMUNICATION(...) OK", name_.c_str());
    if (request != nullptr) {
        request->Success();
    }
    return 0;
}

// On failure the entry points are kept, so Stop can be called again. After a success they are
// gone: a further Stop reports kNoEntryPoint, and so do reads and writes until the next Start.
int _FIP_Network::Stop(MxRequest* request) {
    int result = stopEngine_ != nullptr ? stopEngine_() : kNoEntryPoint;
    if (result != 0) {
        MxTrace(kSource, kError, "%s STOP_FIP_ENGINE(...) Error %x", name_.c_str(), result);
        Fail(request, 0, 4, result);
        return 0;
    }
    MxTrace(kSource, kInfo, "%s STOP_FIP_ENGINE(...) OK", name_.c_str());
    // The library stays loaded until the next start or the network's end.
    ForgetEntryPoints();
    if (request != nullptr) {
        request->Success();
    }
    return 0;
}

int _FIP_Network::ReadVar(uint16_t accessKey, uint8_t* buffer) {
    // Preset to the value that the test below rejects, so an engine call that returns 0 without
    // writing a status does not pass for fresh data.
    uint8_t status = 0x80;
    int result = readVar_ != nullptr ? readVar_(accessKey, buffer, &status) : kNoEntryPoint;
    if (result != 0) {
        MxTrace(kSource, kError, "%s FIP_READ_VAR(AccessKey: %d ...) Error %x", name_.c_str(),
                accessKey, result);
        return result;
    }
    // Bit 5 matters only while bit 7 is set: 0x80 is refused, 0xA0 and 0x00 are accepted. The
    // buffer may already have been written when the read is refused, so callers must go by the
    // result.
    if ((status & 0x80) != 0 && (status & 0x20) == 0) {
        MxTrace(kSource, kError, "%s FIP_READ_VAR(AccessKey: %d ...) Promptness FALSE",
                name_.c_str(), accessKey);
        return kPromptnessFalse;
    }
    return 0;
}

// The engine's code is returned unchanged after the trace; failing the request is left to the
// caller, which does it through Done.
int _FIP_Network::WriteVar(uint16_t accessKey, const uint8_t* buffer) {
    int result = writeVar_ != nullptr ? writeVar_(accessKey, buffer) : kNoEntryPoint;
    if (result != 0) {
        MxTrace(kSource, kError, "%s FIP_WRITE_VAR(AccessKey: %d ...) Error %x", name_.c_str(),
                accessKey, result);
    }
    return result;
}

int _FIP_Network::FindVar(const char* name, uint16_t* accessKey, uint16_t* id, uint16_t* size,
                          uint8_t* status) {
    if (findVarByName_ == nullptr) {
        MxTrace(kSource, kError, "%s FIND_VAR_BY_NAME(%s ...) Error %x", name_.c_str(), name,
                kNoEntryPoint);
        return -1;
    }
    // This engine call returns non-zero for success, the reverse of the others. The result is
    // reduced to 1 or 0 so that it cannot be mistaken for the -1 above.
    return findVarByName_(name, accessKey, id, size, status) != 0 ? 1 : 0;
}

void _FIP_Network::Fail(MxRequest* request, int32_t kind, int32_t subKind, int32_t code) {
    // The lock is held through Failure as well, because the request is handed the shared record
    // itself and another frame's error could otherwise overwrite it meanwhile. Failure must not
    // lead back here on the same thread, since std::mutex is not recursive.
    std::lock_guard<std::mutex> lock(errorMutex_);
    error_[0] = kind;
    error_[1] = subKind;
    error_[2] = code;
    if (request != nullptr) {
        request->Failure(error_);
    }
}
