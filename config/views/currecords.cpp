#include "config/views/currecords.h"

CfgCarteRecord* CurCfgCarteRecord = nullptr;
EqtRecord* CurEqtRecord = nullptr;
EqtOptRecord* CurEqtOptRecord = nullptr;
EqtRedRecord* CurEqtRedRecord = nullptr;
TrameRecord* CurTrameRecord = nullptr;
