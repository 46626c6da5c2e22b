#pragma once
// The current-record pointers of the families whose dialogs are not declared
// yet; each moves to its family's folder with the family (as CurResRecord,
// config/views/res/resrecord.h, CurTrameRecord, config/views/trame/framerecord.h,
// and CurParamRecord,
// config/views/level/levelrecord.h).
struct CfgComRecord;
struct CfgCarteRecord;
struct EqtRecord;
struct EqtOptRecord;
struct EqtRedRecord;

extern CfgComRecord* CurCfgComRecord;
extern CfgCarteRecord* CurCfgCarteRecord;
extern EqtRecord* CurEqtRecord;
extern EqtOptRecord* CurEqtOptRecord;
extern EqtRedRecord* CurEqtRedRecord;
