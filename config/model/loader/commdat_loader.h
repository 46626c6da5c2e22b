#pragma once
// The project loader: reads the project copy of COMM.DAT (the context's open
// commFile) into the tree with the link and memory descriptors, hands every
// network, equipment and frame line it builds to the shared configuration,
// and ends with the configuration checks. Problems are shown in boxes or
// logged; loading goes on after each.
#include <cstdint>

// Message numbers of the loader.
constexpr int kMsgUnknownCard = 19200;
constexpr int kMsgUnknownProtocol = 19202;
constexpr int kMsgNoZoneTypeHead = 10222;
constexpr int kMsgNoZoneTypeTail = 10226;
// Trace mask of the COMM.DAT lines read and written.
constexpr uint32_t kCommDatTraceMask = 0x40000000;

// Running number of the protocol-16 event frames of one load.
extern int32_t eventFrameCount;

// The whole load, in its order: the lines, the environment, then (while the
// board was found) the networks, the descriptors, the equipment and the
// frames, and at the end the address-overlap check without a window.
void LoadCommDat();

// The steps of LoadCommDat; each works on the global context and the lines
// of the current load.
// Reads every line into the four line lists and traces each kept line.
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
