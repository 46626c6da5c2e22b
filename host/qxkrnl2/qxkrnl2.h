#pragma once
// The second kernel library: the communication manager's state query, whether
// the variable manager holds an object, variable requests, and the setting and
// deletion of system variables. Recorded in the journal on the channels
// "manager" (query / answer) and "sysvar".
#include "host/qxkrnl/kernel.h"
#include "host/qxkrnl/varmgr.h"
#include "platform/base/export.h"

// Longest answer GceDump writes (its caller's buffer holds it and a terminator).
constexpr int kMaxGceDumpAnswer = 8191;

// Sends a query to the communication manager and writes its answer line into
// `answer` (at most kMaxGceDumpAnswer characters and a terminator). Returns 1.
QX_EXPORT int GceDump(const char* query, char* answer);

// The object the variable manager holds under this full name, or null.
QX_EXPORT ComObj* GvComobj(const char* fullName);

// Deletes the digital system variable so named and its two analog variables
// (the name, '.', and global string 43 or 44). Returns the number deleted.
QX_EXPORT int varDelVarSysCom(const char* name);
// Sets a digital, respectively an analog, system variable.
QX_EXPORT int varSetVarSysCom(const char* name, unsigned char value);
QX_EXPORT int varSetAnaSys(const char* name, double value);

// The tag text of a variable ("" for null).
QX_EXPORT const char* GvTag(VarHandle* handle);

class QX_EXPORT CIVarRequest {
public:
    virtual ~CIVarRequest() = default;
    virtual int PostSetRequest(int kind, const char* text, const char* tag, long a, long b, long c,
                               long d, long e) = 0;
    virtual int PostResetRequest(int kind, const char* text, const char* tag, long a, long b,
                                 long c, long d, long e) = 0;
};
QX_EXPORT CIVarRequest* GetVarRequestIntf();
