#pragma once
// The current-record pointers of the families whose dialogs are not declared
// yet; each moves to its family's folder with the family (as CurResRecord,
// config/views/res/resrecord.h, CurEqtRecord, config/views/eqt/eqtrecord.h,
// and CurParamRecord, config/views/level/levelrecord.h).
struct CfgComRecord;
struct CfgCarteRecord;
struct EqtOptRecord;
struct EqtRedRecord;
struct TrameRecord;

extern CfgComRecord* CurCfgComRecord;
extern CfgCarteRecord* CurCfgCarteRecord;
extern EqtOptRecord* CurEqtOptRecord;
extern EqtRedRecord* CurEqtRedRecord;
extern TrameRecord* CurTrameRecord;
