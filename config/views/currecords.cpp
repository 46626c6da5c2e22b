#include "config/views/currecords.h"

CfgCarteRecord* CurCfgCarteRecord = nullptr;
EqtOptRecord* CurEqtOptRecord = nullptr;
EqtRedRecord* CurEqtRedRecord = nullptr;
