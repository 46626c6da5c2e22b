#pragma once
// The current-record pointers of the connection-options and redundancy
// records of the redundant-connection equipment forms; the records are laid
// out in config/views/equipment/redrecord.h. The other families keep theirs in
// their own folders (CurResRecord, config/views/network/resrecord.h,
// CurEqtRecord, config/views/equipment/eqtrecord.h, CurTrameRecord,
// config/views/frame/framerecord.h, CurParamRecord,
// config/views/level/levelrecord.h, CurCfgComRecord,
// config/views/window/cfgcomrecord.h, and CurCfgCarteRecord,
// config/views/window/cfgcarterecord.h).
struct EqtOptRecord;
struct EqtRedRecord;

extern EqtOptRecord* CurEqtOptRecord;
extern EqtRedRecord* CurEqtRedRecord;
