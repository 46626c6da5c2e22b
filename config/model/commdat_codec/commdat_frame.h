#pragma once
// FRAME lines: the column encoders of columns 17 to 20, the line format and
// the column reads in the order the loader runs them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/model/tree/elements.h"

class LineColumns;

// What the frame columns need beyond the frame and its descriptors.
struct FrameLayoutContext {
    uint16_t eqtType = 0;               // the equipment's type (columns 18 of 16 and 211)
    int32_t* eventFrameCount = nullptr; // the load's count of protocol-16 event frames
};

std::string FrameParaspeField(const Eres& net, const Etrame& frame);
std::string FrameSpecificField(const Eres& net, const Etrame& frame);
std::string FrameSpecifiqField(const Eres& net, const Etrame& frame);
uint16_t FrameLienNumber(const Eres& net, const Etrame& frame);

// Forms the FRAME line of a frame (with its link and memory descriptors,
// reached through the frame); false (buffer emptied) when it does not fit.
bool FormatFrameLine(int envNumber, const Eres& net, const Eeqt& eqt, const Etrame& frame,
                     char* buffer, size_t size);

// Column reads, in the loader's order: 24 levelFlag, 3 the equipment's
// number, 4 the frame's number.
// Each reader also takes the line already split into its columns, so that a
// load splits each line once for all of them.
void ReadFrameHead(const char* line, Etrame& frame, int32_t& eqtNumber);
void ReadFrameHead(const LineColumns& line, Etrame& frame, int32_t& eqtNumber);
// The head in two parts: columns 3 and 4, and column 24. The loader reads
// the level flag once the columns before it are known, so that its read
// passes over none of them again.
void ReadFrameNumbers(const LineColumns& line, Etrame& frame, int32_t& eqtNumber);
void ReadFrameLevelFlag(const LineColumns& line, Etrame& frame);
// Column 5, the link name (at most 20 characters), into 21 bytes.
void ReadFrameLinkName(const char* line, char (&name)[21]);
void ReadFrameLinkName(const LineColumns& line, char (&name)[21]);
// Columns 6 to 16: data type and sizes, access, zone, priority, period, and
// the cyclic fields that follow from the period.
void ReadFrameColumns(const char* line, Etrame& frame, Elien& lien, Emem& mem);
void ReadFrameColumns(const LineColumns& line, Etrame& frame, Elien& lien, Emem& mem);
// Columns 17 to 26. Returns the link number of column 20 (0 when none),
// which, when not 0, is already in the link and memory descriptors.
uint16_t ParseFrameLine(const char* line, const Eres& net, const FrameLayoutContext& layout,
                        Etrame& frame, Elien& lien, Emem& mem);
uint16_t ParseFrameLine(const LineColumns& line, const Eres& net,
                        const FrameLayoutContext& layout, Etrame& frame, Elien& lien, Emem& mem);
