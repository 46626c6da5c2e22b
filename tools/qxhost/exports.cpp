/*
 * Loads a shared library at run time and fills a table of typed function pointers from its C++
 * symbols. A local list pairs each mangled name with the address of the pointer it fills, and one
 * loop resolves them in order. It is all or nothing: a single missing symbol closes the library
 * and fails the call.
 */
#include "tools/qxhost/exports.h"

#include <dlfcn.h>

namespace qxhost {

namespace {

struct Binding {
    const char* mangled;
    void** slot;
};

// dlsym returns an untyped pointer, so each typed function pointer is viewed as a void* slot; this
// relies on both having the same size, as POSIX systems provide.
template <class F> void** Slot(F& function) {
    return reinterpret_cast<void**>(&function);
}

} // namespace

bool LoadExports(const std::string& path, void*& library, Exports& e, std::string& error) {
    // RTLD_NOW resolves the library's own undefined functions at once, so a missing one fails here
    // and not at its first call. RTLD_LOCAL keeps its symbols out of the lookup of libraries
    // loaded later.
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* why = dlerror();
        error = "cannot load " + path + ": " + (why ? why : "unknown error");
        return false;
    }
    // A mangled name encodes the argument types, which tells overloads apart: in
    // _Z15vekConfigureEQTP4CWnd, 15 is the length of the name and P4CWnd a pointer to CWnd. Return
    // types are not encoded, so a wrong one in Exports would go unnoticed here.
    const Binding bindings[] = {
        {"_Z13vekStaticInitv", Slot(e.vekStaticInit)},
        {"_Z12vekStaticEndv", Slot(e.vekStaticEnd)},
        {"_Z15vekStartProjectv", Slot(e.vekStartProject)},
        {"_Z14vekStopProjectv", Slot(e.vekStopProject)},
        {"_Z19vekUpdateFlowTuningv", Slot(e.vekUpdateFlowTuning)},
        {"_Z15vekConfigureEQTP4CWnd", Slot(e.vekConfigureEQTWindow)},
        {"_Z15vekConfigureEQTP6HWND__", Slot(e.vekConfigureEQTHandle)},
        {"_Z14vekGetArbreComv", Slot(e.vekGetArbreCom)},
        {"_Z19vekGetFrameDataTypeP6Earbre", Slot(e.vekGetFrameDataType)},
        {"_Z19vekGetFrameDataSizeP6Earbre", Slot(e.vekGetFrameDataSize)},
        {"_Z19vekGetNbFrameFormatv", Slot(e.vekGetNbFrameFormat)},
        {"_Z19vekRcvAckWatchStatePv", Slot(e.vekRcvAckWatchState)},
        {"_Z14ObjComModifPrmPciS_il", Slot(e.ObjComModifPrm)},
        {"_Z17ObjComSendMessagePKcS0_l", Slot(e.ObjComSendMessage)},
        {"_Z22ObjComGetConfigurationPKciiPci", Slot(e.ObjComGetConfiguration)},
        {"_Z11ObjComStartPc", Slot(e.ObjComStart)},
        {"_Z10ObjComStopPc", Slot(e.ObjComStop)},
        {"_Z14ObjComGetStatePc", Slot(e.ObjComGetState)},
        {"_Z18ObjComGetCpterrechPcRi", Slot(e.ObjComGetCpterrech)},
        {"_Z21ObjComGetStateMoxlinev", Slot(e.ObjComGetStateMoxline)},
        {"_Z22ObjFrameReadAfterWritePKci", Slot(e.ObjFrameReadAfterWrite)},
        {"_Z15ObjFrameScanMdfPcd", Slot(e.ObjFrameScanMdf)},
        {"_Z21ObjFrameTranslateNameR7CStringPKc", Slot(e.ObjFrameTranslateName)},
        {"_Z19ObjComTranslateNameR7CStringPKc", Slot(e.ObjComTranslateName)},
        {"_Z16vekGetObjComTypePKc", Slot(e.vekGetObjComType)},
        {"_Z25NotifyToChangeMoxlineModei", Slot(e.NotifyToChangeMoxlineMode)},
        {"_Z31vekSetMoxlineModeNotifyCallbackPFiiE", Slot(e.vekSetMoxlineModeNotifyCallback)},
        {"_Z17vekSetMoxlineModei", Slot(e.vekSetMoxlineMode)},
        {"_Z12DoVEKCommandP7Message", Slot(e.DoVEKCommand)},
        {"_Z25vekImportNewConfigurationPKc", Slot(e.vekImportNewConfiguration)},
        {"_Z24vekApplyNewConfigurationv", Slot(e.vekApplyNewConfiguration)},
    };
    for (const Binding& b : bindings) {
        *b.slot = dlsym(library, b.mangled);
        if (*b.slot == nullptr) {
            error = std::string("cannot find ") + b.mangled + " in " + path;
            // Slots filled before the missing symbol still point into the library being closed, so
            // the caller must not use the table after a false result.
            dlclose(library);
            library = nullptr;
            return false;
        }
    }
    return true;
}

} // namespace qxhost
