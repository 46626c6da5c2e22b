#pragma once
// The current-record pointers of the connection-options and redundancy
// records of the redundant-connection equipment forms; the records are laid
// out in config/views/eqt/redrecord.h. The other families keep theirs in
// their own folders (CurResRecord, config/views/res/resrecord.h,
// CurEqtRecord, config/views/eqt/eqtrecord.h, CurTrameRecord,
// config/views/trame/framerecord.h, CurParamRecord,
// config/views/level/levelrecord.h, CurCfgComRecord,
// config/views/cfgcom/cfgcomrecord.h, and CurCfgCarteRecord,
// config/views/cfgcom/cfgcarterecord.h).
struct EqtOptRecord;
struct EqtRedRecord;

extern EqtOptRecord* CurEqtOptRecord;
extern EqtRedRecord* CurEqtRedRecord;
