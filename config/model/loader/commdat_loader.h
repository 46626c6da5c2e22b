#pragma once

#include "config/model/context/hostmessages.h"
// The project loader: reads the project copy of COMM.DAT (the context's open
// commFile) into the tree with the link and memory descriptors, hands every
// network, equipment and frame line it builds to the shared configuration,
// and ends with the configuration checks. Problems are shown in boxes or
// logged; loading goes on after each.
#include <cstddef>
#include <cstdint>
#include <string>

// Trace mask of the COMM.DAT lines read and written.
constexpr uint32_t kCommDatTraceMask = 0x40000000;

// What the last load of COMM.DAT set aside: the lines that hold text and
// built no element (refused, skipped, or under a line set aside), each
// counted once, and whether the file built nothing at all (refused whole,
// or no environment or network built). The first replacement of the copies
// after it keeps the file as it was loaded (KeepLoadedFileIfDue). Cleared
// when a load begins, and by a save that succeeded.
struct LoadRefusals {
    int32_t lines = 0;
    bool project = false;
    std::string kept; // where the loaded file was kept, once it was
};
LoadRefusals& LastLoadRefusals();

// Running number of the protocol-16 event frames of one load.
extern int32_t eventFrameCount;

// The whole load, in its order: the lines, the environment, then (while the
// board was found) the networks, the descriptors, the equipment and the
// frames, and at the end the address-overlap check without a window. A
// refused BOARD line, or text without a BOARD line, loads nothing and is
// reported in the error log and the trace (LastLoadRefusals says so);
// an empty file loads nothing.
void LoadCommDat();
// The same load from a text in memory in place of the open commFile (the
// fuzz target's way in: no file is opened or written).
void LoadCommDatText(const char* data, size_t size);

// Whether a whole COMM.DAT text loads with no line refused: it has a BOARD
// line, and every BOARD, NETWORK, EQT and FRAME line passes the loader's
// checks. Otherwise false, with the first refused line's number (0 when
// there is no BOARD line) and why. Nothing is built or logged.
bool CheckCommDatText(const std::string& text, int& number, std::string& fault);

// The steps of LoadCommDat; each works on the global context and the lines
// of the current load.
// Reads every line into the four line lists and traces each kept line. A
// line with a NUL byte or a CR inside, that fails the line checks, that is
// too long or that begins with a UTF-8 mark (but the file's first) is refused
// with an error-log entry, up to the hundredth (one entry at the load's end
// counts the others); a UTF-8 mark at the file's start is skipped with one.
// A line past its list's maximum count is refused, one entry at the load's
// end counting them all. The load's end tells LastLoadRefusals every line
// set aside.
void ReadCommDatLines();
// The environment of the first BOARD line and its card record.
void LoadEnvironment();
void LoadNetworks();
// One link descriptor, then one memory descriptor, per FRAME line.
void LoadLinks();
void LoadMemories();
void LoadEquipments();
// The frames, then the frame-number check.
void LoadFrames();
// Chooses the current frame's zone-type record among those its equipment
// type lists for the frame's data type.
void SelectFrameZoneRecord();
