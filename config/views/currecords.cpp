#include "config/views/currecords.h"

CfgComRecord* CurCfgComRecord = nullptr;
CfgCarteRecord* CurCfgCarteRecord = nullptr;
EqtOptRecord* CurEqtOptRecord = nullptr;
EqtRedRecord* CurEqtRedRecord = nullptr;
TrameRecord* CurTrameRecord = nullptr;
