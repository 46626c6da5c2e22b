#include "config/views/currecords.h"

CfgComRecord* CurCfgComRecord = nullptr;
CfgCarteRecord* CurCfgCarteRecord = nullptr;
EqtRecord* CurEqtRecord = nullptr;
EqtOptRecord* CurEqtOptRecord = nullptr;
EqtRedRecord* CurEqtRedRecord = nullptr;
