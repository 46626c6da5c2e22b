/*
 * Forms the command lines and passes them to the communication manager, the variable manager or
 * the query call. FullName and the line builders share one lineBuffer, so a returned pointer holds
 * its text only until the next of them runs. A caller therefore sends a line at once and copies a
 * full name it needs for longer. The builders accept a name that lies in lineBuffer, because they
 * move it aside before writing over it.
 */
#include "config/model/declarations/commands.h"

#include <charconv>
#include <cstring>
#include <functional>

#include "config/model/context/boundedtext.h"
#include "config/model/context/context.h"
#include "host/qxShrdCfg/qxshrdcfg.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxkrnl2/qxkrnl2.h"
#include "platform/base/format.h"

namespace {

const char* Name(Ecom* e) {
    return e ? e->eaName.c_str() : "";
}

// Appends the texts and numbers in turn.
class Appender {
public:
    Appender(char* buffer, size_t size) : text_(buffer, size) { text_.Append(""); }
    Appender& operator<<(const char* text) {
        text_.Append(text);
        return *this;
    }
    // Sixteen characters hold the ten digits of a 32-bit value. to_chars writes no terminator, so
    // the length is passed along.
    Appender& operator<<(unsigned value) {
        char digits[16];
        auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
        text_.Append(digits, static_cast<size_t>(end - digits));
        return *this;
    }

private:
    BoundedText text_;
};

} // namespace

// Null elements give empty parts, so the dots keep their places: a frame without its equipment
// reads "E.N..F".
const char* FullName(Ecom* env, Ecom* net, Ecom* eqt, Ecom* frame) {
    Appender text(lineBuffer, sizeof(lineBuffer));
    text << Name(env) << "." << Name(net);
    if (frame != nullptr)
        text << "." << Name(eqt) << "." << Name(frame);
    else if (eqt != nullptr)
        text << "." << Name(eqt);
    return lineBuffer;
}

// A frame without a link descriptor gets number 0.
uint16_t FrameNumber(const Etrame& frame) {
    return frame.lienPtr ? frame.lienPtr->lienNumber : 0;
}

int FrameAccessMode(const Etrame& f) {
    // The cyclic word outranks the access words: a cyclic frame whose cyclicMode is 0 is in write
    // mode even when readAccess is 1.
    if (f.cyclic == 1)
        return f.cyclicMode == 1 ? kFrameModeCyclicRead : kFrameModeWrite;
    if (f.readAccess == 1)
        return kFrameModeRead;
    if (f.writeAccess == 1)
        return kFrameModeWrite;
    return kFrameModeNone;
}

// Ends the function that uses it by returning lineBuffer. The do-while makes it one statement, so
// it can follow an if without braces, as in LineSendMsg.
#define QX_LINE(...)                                                                               \
    do {                                                                                           \
        plat::FormatTo(lineBuffer, sizeof(lineBuffer), __VA_ARGS__);                               \
        return lineBuffer;                                                                         \
    } while (0)

// The name arguments may be lineBuffer itself (a full name just built): copy
// them first.
#define QX_COPY(name)                                                                              \
    char name##Copy[kLineBufferSize];                                                              \
    plat::CopyTo(name##Copy, sizeof(name##Copy), name ? name : "")

// For the name "E.N" and protocol 5 the line is "RES,E.N,5" and a line end; a null name leaves its
// field empty.
const char* LineRes(const char* fullName, unsigned protocol) {
    QX_COPY(fullName);
    QX_LINE("RES,%s,%d\r\n", fullNameCopy, static_cast<int>(protocol));
}
const char* LineEqt(const char* fullName) {
    QX_COPY(fullName);
    QX_LINE("EQT,%s\r\n", fullNameCopy);
}
namespace {

// A name held in lineBuffer itself (a full name just built) is copied into
// `copy` before a line is formed over it; any other is read in place.
const char* Unaliased(const char* name, char (&copy)[kLineBufferSize]) {
    if (name == nullptr)
        return "";
    // std::less orders pointers into unrelated objects, which the built-in comparison does not
    // guarantee.
    const std::less<const char*> before;
    // The range is half-open and covers the whole buffer, so a name that starts in the middle of
    // lineBuffer is copied too.
    if (before(name, lineBuffer) || !before(name, lineBuffer + kLineBufferSize))
        return name;
    plat::CopyTo(copy, sizeof(copy), name);
    return copy;
}

} // namespace

// The two lines sent for every frame are built without a format, and
// without a copy of a name they are not built over.
const char* LineObj(const char* fullName, unsigned number, unsigned mode) {
    // Declared here and not in Unaliased, because the pointer that comes back may point into it
    // and must last until the line is formed.
    char copy[kLineBufferSize];
    const char* name = Unaliased(fullName, copy);
    // The pieces go straight into lineBuffer, so a name still lying there would be overwritten by
    // "OBJ," before it was read.
    Appender(lineBuffer, sizeof(lineBuffer))
        << "OBJ," << name << "," << number << "," << mode << "\r\n";
    return lineBuffer;
}
const char* LineFrame(const char* fullName, unsigned number) {
    char copy[kLineBufferSize];
    const char* name = Unaliased(fullName, copy);
    Appender(lineBuffer, sizeof(lineBuffer)) << "FRAME," << name << "," << number << "\r\n";
    return lineBuffer;
}
const char* LineDres(const char* fullName) {
    QX_COPY(fullName);
    QX_LINE("DRES,%s\r\n", fullNameCopy);
}
const char* LineDeqt(const char* fullName) {
    QX_COPY(fullName);
    QX_LINE("DEQT,%s\r\n", fullNameCopy);
}
const char* LineDobj(const char* fullName) {
    QX_COPY(fullName);
    QX_LINE("DOBJ,%s\r\n", fullNameCopy);
}
const char* LineDframe(const char* fullName, int number) {
    QX_COPY(fullName);
    QX_LINE("DFRAME,%s,%d\r\n", fullNameCopy, number);
}
// Only the name is moved aside. The value is read while the line is being written, so it must not
// point into lineBuffer; the same holds for the text of LineSendMsg.
const char* LineModify(int level, const char* name, int parameter, const char* value, int extra) {
    QX_COPY(name);
    QX_LINE("MODIFY,%d,%s,%d,%s,%d\r\n", level, nameCopy, parameter, value ? value : "", extra);
}
const char* LineSendMsg(int level, const char* name, const char* text) {
    QX_COPY(name);
    // At level 4 the name is ignored and its field stays empty: "SENDMSG,4,,text".
    if (level == 4)
        QX_LINE("SENDMSG,%d,,%s\r\n", level, text ? text : "");
    QX_LINE("SENDMSG,%d,%s,%s\r\n", level, nameCopy, text ? text : "");
}
const char* LineStartStop(bool start, int level, const char* name) {
    QX_COPY(name);
    // Any level other than 1 counts as equipment: level 1 with start gives "STARTNETWORK,", level
    // 2 without it gives "STOPEQT,".
    const char* kind = level == 1 ? "NETWORK" : "EQT";
    QX_LINE("%s%s,%s\r\n", start ? "START" : "STOP", kind, nameCopy);
}
const char* LineScanMdf(const char* frameName, int period) {
    QX_COPY(frameName);
    QX_LINE("SCANMDF,%s,%d\r\n", frameNameCopy, period);
}
const char* LineReadAfterWrite(const char* frameName, int value) {
    QX_COPY(frameName);
    QX_LINE("READAFTERWRITE,%s,%d\r\n", frameNameCopy, value);
}
const char* LineMode(int mode) {
    QX_LINE("MX,%d", mode);
}

// The value goes first and the line last in the call, the reverse of this function's own order.
void SendToManager(const char* line, long value) {
    CMoxlineConfigurationAccess::InvokeEqtCfg(value, 0, line);
}

void SendToVariableManager(const char* line) {
    GvVarCfg(0, 0, line, 0);
}

int QueryManager(const char* query, char* answer) {
    return GceDump(query, answer);
}
