#pragma once
// The host's live operations on the running communication manager's objects:
// parameter changes, messages, user attributes, start and stop, states, the
// manager's mode, scan periods and name translation. Objects are named without
// their environment ("NET", "NET.EQT", "NET.EQT.FRAME"); the library puts "1."
// in front. The exports keep C++ linkage: the host binds them by name and
// argument types.
#include "platform/base/cstring.h"
#include "platform/base/export.h"

// The host's handler of mode-change requests.
using MoxlineModeHandler = int (*)(int mode);

// 0 line sent; -1 refused.
QX_EXPORT int ObjComModifPrm(char* name, int parameter, char* value, int extra, long channel);
QX_EXPORT int ObjComSendMessage(const char* name, const char* text, long channel);
// Kind 7 reads all user attributes, kind 8 the one at `index`, into `out` of
// `size` bytes. 0 read; -1 failed.
QX_EXPORT int ObjComGetConfiguration(const char* name, int kind, int index, char* out, int size);
// 0 line sent or frame not known; 1 frame scan sent; -1 refused.
QX_EXPORT int ObjComStart(char* name);
QX_EXPORT int ObjComStop(char* name);
// Bit 0 of state word 0 (the started bit); -1 for an unknown object.
QX_EXPORT int ObjComGetState(char* name);
// State word 4 (exchange error counter), `notFound` 0; unknown: 0, `notFound` 1.
QX_EXPORT long ObjComGetCpterrech(char* name, int& notFound);
// The manager's mode, as it answers the state query.
QX_EXPORT int ObjComGetStateMoxline();
// Always 0.
QX_EXPORT int ObjFrameReadAfterWrite(const char* name, int value);
// 1 sent; 0 frame not in the shared configuration; -1 out of range or refused.
QX_EXPORT int ObjFrameScanMdf(char* name, double seconds);
// "1." and the name when the name holds exactly two dots, else the name.
QX_EXPORT void ObjFrameTranslateName(CString& out, const char* name);
// "1." and the name, whatever the name.
QX_EXPORT void ObjComTranslateName(CString& out, const char* name);
// Level (1, 2, 3) of a full name the tree knows; -1.
QX_EXPORT int vekGetObjComType(const char* fullName);
QX_EXPORT void NotifyToChangeMoxlineMode(int mode);
QX_EXPORT void vekSetMoxlineModeNotifyCallback(MoxlineModeHandler handler);
QX_EXPORT void vekSetMoxlineMode(int mode);

// The environment's name in every full name the live operations build.
constexpr const char kHostEnvironment[] = "1";

// Size of the full-name buffer (80 characters and the terminator).
constexpr int kFullObjComNameSize = 81;
// Writes "1." and the name into `buffer` (kFullObjComNameSize bytes). False,
// with an empty buffer, when it does not fit.
bool FullObjComName(char* buffer, const char* name);
// Serves ObjComStart (start 1) and ObjComStop (start 0).
int StartStopObjCom(char* name, int start);
