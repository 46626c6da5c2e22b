#pragma once
// The one vocabulary of command lines the library sends, the three channels
// and the naming rules. Lines are formatted with a bound into lineBuffer and
// handed over at once.
#include <cstdint>

#include "config/model/tree/elements.h"

// Full name from the tree names: "%s.%s" .. "%s.%s.%s.%s" (env, net, eqt, frame).
const char* FullName(Ecom* env, Ecom* net, Ecom* eqt = nullptr, Ecom* frame = nullptr);

// Frame number of OBJ, FRAME and DFRAME lines: the link descriptor's lienNumber.
uint16_t FrameNumber(const Etrame& frame);
// The access modes of a frame, the third field of its OBJ line.
constexpr int kFrameModeNone = -1;      // none valid: the frame is not declared
constexpr int kFrameModeWrite = 0;      // written, or cyclic without cyclic reading
constexpr int kFrameModeRead = 1;       // read on request
constexpr int kFrameModeCyclicRead = 2; // read cyclically
// Access mode of a frame from its cyclic and access words, first rule that
// applies: cyclic, by its cyclic mode; read access; write access; none.
int FrameAccessMode(const Etrame& frame);

// Line builders: each writes into lineBuffer and returns it.
const char* LineRes(const char* fullName, unsigned protocol);
const char* LineEqt(const char* fullName);
const char* LineObj(const char* fullName, unsigned number, unsigned mode);
const char* LineFrame(const char* fullName, unsigned number);
const char* LineDres(const char* fullName);
const char* LineDeqt(const char* fullName);
const char* LineDobj(const char* fullName);
const char* LineDframe(const char* fullName, int number);
const char* LineModify(int level, const char* name, int parameter, const char* value, int extra);
const char* LineSendMsg(int level, const char* name, const char* text);
const char* LineStartStop(bool start, int level, const char* name);
const char* LineScanMdf(const char* frameName, int period);
const char* LineReadAfterWrite(const char* frameName, int value);
const char* LineMode(int mode);

constexpr const char* kLineValidCfgCom = "VALIDCFGCOM\r\n";
constexpr const char* kLineValidCfgComDyn = "VALIDCFGCOM_DYN\r\n";
constexpr const char* kLineDelCfgCom = "DELCFGCOM\r\n";
constexpr const char* kLineStateQuery = "MX,\r\n";

// The channels: the communication manager, the variable manager, the query.
void SendToManager(const char* line, long value = 0);
void SendToVariableManager(const char* line);
int QueryManager(const char* query, char* answer);
