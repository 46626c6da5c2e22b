#pragma once
// The kernel library's interface as the configuration side uses it: settings by
// number, product directories, file and text helpers, reports (trace, error log,
// answers to host messages, the host timer), the variable manager's channel and
// the equipment, system-variable and variable-database interfaces.
//
// Everything that leaves through these calls is recorded in the journal
// (host/journal): channels "trace", "errlog", "host", "varmgr", "eqtintf" and
// "sysvar".
#include <cstdint>

#include "host/qxkrnl/arbre.h"
#include "host/qxkrnl/rwlock.h"
#include "platform/base/cstring.h"
#include "platform/base/export.h"
#include "platform/base/file.h"

// --- Settings and directories -------------------------------------------------

// Global integer setting (0 when never set).
QX_EXPORT int GetGblInt(int id);
// Global text setting into `buffer` of `size` bytes, cut to fit; 1 when the
// setting exists, 0 otherwise (the buffer is then empty).
QX_EXPORT int GetGblStr(int id, char* buffer, int size);
// Operation on a global long; recorded as "host OpeGblLong <n> <v>".
QX_EXPORT long OpeGblLong(int id, long value);

// Product directory ids.
constexpr int kDirProject = 514;
constexpr int kDirDefinitions = 260;
constexpr int kDirSecondCopy = 528;
// Capacity a caller's buffer must have for qxGetDir (terminator included).
constexpr int kMaxDirPath = 260;
// Writes the directory, with its trailing separator, into `buffer` (at least
// kMaxDirPath bytes). Returns 1, or 0 for an unknown id (buffer empty).
QX_EXPORT int qxGetDir(int id, char* buffer, int flag);

// --- Files and text -----------------------------------------------------------

// Opens a file with a C mode text ("r", "w", "a", "r+", "rb", ...); null on failure.
QX_EXPORT plat::File* aifopen(const char* path, const char* mode);
QX_EXPORT void aifclose(plat::File* file);
// Copies at most `count` characters of `source` and a terminator (the destination
// holds count + 1 bytes). A null source gives an empty text.
QX_EXPORT char* CopyField(char* destination, const char* source, int count);
// Converts a zero-terminated line from the OEM code page to ANSI in place.
QX_EXPORT void ASCIItoANSI(char* line);
// Column `n` (0 is the keyword) of a comma-separated line into `out`, with the
// field reader's column rule. Returns true, or false (out unchanged) when the
// line has no such column.
QX_EXPORT bool AdTryGetCS(CString& out, const char* line, int n);
// Part `i` (0 first) of a dotted name into `out` of `size` bytes, cut to fit.
// Returns 1, or 0 when the name has no such part (out empty).
QX_EXPORT int QxGetEltInName(int i, const char* name, int size, char* out);
// The number written to COMM.DAT for a level flag: the flag itself.
QX_EXPORT int GetOO(int flag);

// --- Reports ------------------------------------------------------------------

// Longest trace text; a longer one is cut.
constexpr int kMaxTraceText = 1024;
QX_EXPORT void Trace(uint32_t mask, const char* format, ...) QX_PRINTF(2, 3);
QX_EXPORT void SuRecordErr(int code, int subCode);
// The text and name are recorded as given (OEM bytes).
QX_EXPORT void SuRecordErr(int code, int subCode, const char* text, const char* name);

// A message handed over by the host; the library answers it with AdResp.
struct Message {
    CString text;
    CString answer;
    bool answered = false;
};
QX_EXPORT void AdResp(Message* message, const char* answer);

// Host timer: after the delay the host calls the library back once.
QX_EXPORT void TiSetTimer(long delay, long a, long b, long c, long d);

// The variable manager's configuration channel (OBJ / DOBJ lines).
QX_EXPORT unsigned GvVarCfg(long a, long b, const char* line, int priority);

// --- Interfaces ---------------------------------------------------------------

class QX_EXPORT CIEqt {
public:
    virtual ~CIEqt() = default;
    virtual int Announce(const char* fullName, void* element, int level, unsigned char flag) = 0;
    virtual int Remove(const char* fullName, void* element, int level, unsigned char flag) = 0;
};
QX_EXPORT CIEqt* GetEqtIntf();

// Description of a system variable.
struct SysVarDesc {
    char description[41];
    double minimum;
    double maximum;
    int32_t type;
    int32_t kind;
};

class QX_EXPORT CIVarSystem {
public:
    virtual ~CIVarSystem() = default;
    virtual int CreateDigitalVar(const char* name, const SysVarDesc* desc) = 0;
    virtual int CreateAnalogVar(const char* name, const SysVarDesc* desc) = 0;
};
QX_EXPORT CIVarSystem* GetVarSysIntf();

// A variable of the variable manager, as handed out by FindVar.
struct VarHandle;

class QX_EXPORT CIVarDB {
public:
    virtual ~CIVarDB() = default;
    // Sets `handle` to the variable so named, or to null. Returns 1 when found.
    virtual int FindVar(int flags, const char* name, VarHandle** handle) = 0;
};
QX_EXPORT CIVarDB* GetVarDBIntf();

// --- State acknowledgement ----------------------------------------------------

// The record the host hands to the library's state feedback (as void*): the
// element's full dotted name, environment first, its kind and its five state
// words.
struct ObjStateAck {
    CString name;
    int32_t kind = 0;
    int32_t words[5] = {0, 0, 0, 0, 0};
};
