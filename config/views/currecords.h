#pragma once
// The current-record pointers of the families whose dialogs are not declared
// yet; each moves to its family's folder with the family (as CurResRecord,
// config/views/res/resrecord.h, CurEqtRecord, config/views/eqt/eqtrecord.h,
// CurTrameRecord, config/views/trame/framerecord.h, CurParamRecord,
// config/views/level/levelrecord.h, CurCfgComRecord,
// config/views/cfgcom/cfgcomrecord.h, and CurCfgCarteRecord,
// config/views/cfgcom/cfgcarterecord.h).
struct EqtOptRecord;
struct EqtRedRecord;

extern EqtOptRecord* CurEqtOptRecord;
extern EqtRedRecord* CurEqtRedRecord;
