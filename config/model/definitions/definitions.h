#pragma once
// The definition file CONFLYN.DAT, the parameter file CONFLYN.PRM, the
// project's paths and files, the card and protocol lists of the new-network
// dialog and the record look-ups. Everything acts on the global context.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "config/model/context/hostmessages.h"
#include "config/model/tree/records.h"
#include "platform/base/file.h"

// Path slots of the context's `paths`.
enum ProjectPath : int {
    kPathCommDat = 0,
    kPathCommDatCopy = 1,
    kPathWorkDat = 2,
    kPathPrm = 3,
    kPathDefinitions = 4,
    kPathRqVar = 5,
};
constexpr const char* kCommDatName = "COMM.DAT";

// A parameter line's rest holds at most this many characters.
constexpr size_t kPrmRestMax = 107;

// Builds the six paths from the project and definition directories. A path
// that would not fit its 260 characters is left empty rather than cut, so
// that no other file is opened in its place.
void SetDataFilePaths();
// The definition side of opening a project (the context is there): resets
// the options block, opens the definition and parameter files (a problem box
// for each that is missing), reads the parameters and builds the card and
// protocol lists. False when a file is missing.
bool OpenDefinitions();
// Closes every open project file and removes the WORK.DAT the project
// created.
void CloseProjectFiles();
// Closes a project file when it is open and nulls the pointer.
void CloseProjectFile(plat::File*& file);

// Parameter file.
void ReadParameterFile();
// Reads the parameter lines of a text (the file's content).
void ReadParameterText(const char* text, size_t size);
void ParsePrmLineD(const char* rest);
void ParsePrmLineE(const char* rest);
void ParsePrmLineF(const char* rest);
void ParsePrmLineO(const char* rest);
void ParsePrmLineP(const char* rest);
void ParsePrmLineS(const char* rest);
void ParsePrmLineT(const char* rest);

// Record look-ups on the open definition file. The buffer is 80 bytes.
// Reads record `number`; a record beyond the file's end leaves the buffer zeroed.
void ReadDefinitionRecord(uint16_t number, uint8_t* buffer);
void ReadDefinitionRecord(uint16_t number, DefinitionRecord& record);
// Number of the first record whose code word is `code`, left in the buffer; -1 when none.
int FindDefinitionRecord(uint16_t code, DefinitionRecord& record);
// Reads protocol record `number` into the protocol buffer; -1 when the
// protocol filter leaves it out, else 0.
int CheckProtocolFilter(uint16_t number);
// Searches the protocol records of a card (by first key word, or by name
// ignoring case) into the protocol buffer, and its network-type records (by
// name) into the network-type buffer; 1 when found, else 0.
int FindProtocolRecordByCode(const DefinitionRecord& cardRecord, uint16_t code);
int FindProtocolRecord(const DefinitionRecord& cardRecord, const char* name);
int FindNetworkTypeRecord(const DefinitionRecord& cardRecord, const char* name);
// The same in the card of the current environment (0 when there is none).
int FindProtocolRecordByCode(uint16_t code);
int FindProtocolRecord(const char* name);
int FindNetworkTypeRecord(const char* name);

// Reads the records first .. first + count - 1, stopping at the file's end,
// until `match` accepts one: 1 then, with that record in `buffer`; 0 when none
// does, `buffer` holding the last record read; -1 when the range holds no
// record of the file (count 0, or its first record past the end), `buffer`
// then left as it was. `buffer` holds kDefinitionRecordSize bytes at least.
int SearchDefinitionRange(uint16_t first, uint16_t count, uint8_t* buffer,
                          const std::function<bool(const DefinitionRecord&)>& match);

// The card and protocol lists of the new-network dialog.
void BuildCardList();
void BuildProtocolList();

// Texts of messages 10000 + 2n and 10080 + 2n, in one buffer that both share.
const char* MesText10000(int n);
const char* MesText10080(int n);
