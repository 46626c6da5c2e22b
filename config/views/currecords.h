#pragma once
// The current-record pointers: the code that creates a dialog points its
// family's pointer at the record the dialog is to bind, just before it
// constructs the dialog. A dialog reads its pointer once, in its constructor.
// The level-parameter pointer, CurParamRecord, is the form framework's
// (config/editor/levelparams.h).
struct ResRecord;
struct LevelParams;
struct CfgComRecord;
struct CfgCarteRecord;
struct EqtRecord;
struct EqtOptRecord;
struct EqtRedRecord;
struct TrameRecord;

extern CfgComRecord* CurCfgComRecord;
extern CfgCarteRecord* CurCfgCarteRecord;
extern EqtRecord* CurEqtRecord;
extern EqtOptRecord* CurEqtOptRecord;
extern EqtRedRecord* CurEqtRedRecord;
extern ResRecord* CurResRecord;
extern TrameRecord* CurTrameRecord;
