#pragma once
// The configuration library's exports as the host binds them: by their C++
// names and argument types, that is by the names the Linux C++ ABI gives
// them, looked up with dlsym in the library loaded with dlopen.
#include <string>

#include "host/qxkrnl/arbre.h"
#include "host/qxcvmfc/cwnd.h"
#include "host/qxkrnl/kernel.h"
#include "platform/base/cstring.h"

namespace qxhost {

struct Exports {
    void (*vekStaticInit)();
    void (*vekStaticEnd)();
    void (*vekStartProject)();
    void (*vekStopProject)();
    void (*vekUpdateFlowTuning)();
    // The two overloads of vekConfigureEQT: over a window, and over its handle.
    void (*vekConfigureEQTWindow)(CWnd*);
    void (*vekConfigureEQTHandle)(HWND);
    Arbre* (*vekGetArbreCom)();
    int (*vekGetFrameDataType)(Earbre*);
    int (*vekGetFrameDataSize)(Earbre*);
    unsigned int (*vekGetNbFrameFormat)();
    void (*vekRcvAckWatchState)(void*);
    int (*ObjComModifPrm)(char*, int, char*, int, long);
    int (*ObjComSendMessage)(const char*, const char*, long);
    int (*ObjComGetConfiguration)(const char*, int, int, char*, int);
    int (*ObjComStart)(char*);
    int (*ObjComStop)(char*);
    int (*ObjComGetState)(char*);
    long (*ObjComGetCpterrech)(char*, int&);
    int (*ObjComGetStateMoxline)();
    int (*ObjFrameReadAfterWrite)(const char*, int);
    int (*ObjFrameScanMdf)(char*, double);
    void (*ObjFrameTranslateName)(CString&, const char*);
    void (*ObjComTranslateName)(CString&, const char*);
    int (*vekGetObjComType)(const char*);
    void (*NotifyToChangeMoxlineMode)(int);
    void (*vekSetMoxlineModeNotifyCallback)(int (*)(int));
    void (*vekSetMoxlineMode)(int);
    int (*DoVEKCommand)(Message*);
    int (*vekImportNewConfiguration)(const char*);
    int (*vekApplyNewConfiguration)();
};

// Opens the library and binds every export. On failure `error` names what
// could not be loaded or found, and the library is closed again.
bool LoadExports(const std::string& path, void*& library, Exports& exports, std::string& error);

} // namespace qxhost
