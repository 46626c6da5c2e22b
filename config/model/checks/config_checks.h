#pragma once
// Checks across the whole tree for clashes no single form can see: two frames
// of one equipment with the same frame number, and overlapping address ranges
// of frames that address the same station on the protocol-211 networks. They
// report and return; neither changes the tree.
#include <cstdint>

#include "config/model/context/hostmessages.h"
#include "config/model/tree/elements.h"
#include "host/qxcvmfc/cwnd.h"

// Protocol whose networks take part in the overlap check.
constexpr uint16_t kOverlapProtocol = 211;
// Duplicates reported before the number check gives up.
constexpr int kMaxDuplicateReports = 10;

// 1 when no equipment of the first environment holds two frames of one frame
// number, else 0. Every pair found is shown in a problem box over the main
// window, up to ten; at the eleventh the check stops.
uint8_t CheckFrameNumbers();
// Reports every frame of a protocol-211 network whose range overlaps another's:
// a problem box over `window` when interactive is 1, else two error-log entries.
void CheckAddressOverlap(int interactive, CWnd* window);
// 1 when a frame other than `frame`, on an equipment of the same station
// (niv2_1) in any protocol-211 network, overlaps the range described; its full
// name is then written into `name` (at least 84 bytes). Zone types 61 to 63
// take no part.
int FindOverlappingFrame(Eeqt* equipment, Etrame* frame, uint16_t dataType, uint16_t zoneType,
                         int first, int count, char* name);
// The last address of a range: data type 1 takes half the count rounded up,
// 3 and 4 twice the count, every other type the count.
int ZoneEndAddress(int first, uint16_t dataType, uint16_t zoneType, int count);
// 0 for bits (data type 0), 2 for every other data type.
int AddressSpaceOf(uint16_t dataType);
