#pragma once
// Declarations and deletions of the configuration to the communication
// manager and the variable manager, with the kernel's equipment interface.
#include "config/model/tree/elements.h"

void DeclareNetworks();
void DeclareFrames();
// Delete through the current selection (children first); each returns 1.
int DeleteFrameNode(Etrame* frame);
int DeleteEqtNode(Eeqt* equipment);
int DeleteNetworkNode(Eres* network);
// Deletes the first environment with everything in it.
void DeleteTree();
int NotifyEqtInterface(const char* fullName, Ecom* node, int level, unsigned char flag);
int RemoveFromEqtInterface(const char* fullName, Ecom* node, int level, unsigned char flag);
