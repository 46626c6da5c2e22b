#pragma once
// The form registry: the one place that maps a protocol code (and, for
// networks and equipment, the card type of the current environment) to the
// form instance that edits an element of a level. It holds no state: the
// instances live in the global context's form slots.
#include <cstdint>

class CWnd;
class Etrame;
class FBASE_ADR;
class FBASE_COM;
class FBASE_EQT;
class FBASE_RES;
class FBASE_TRAME;

// Network form of `code` on the current environment's card, or null.
FBASE_RES* GetResForm(uint16_t code);
// Equipment form of `code` on the current environment's card, or null.
FBASE_EQT* GetEqtForm(uint16_t code);
// Frame form of `code`, or null.
FBASE_TRAME* GetTrameForm(uint16_t code);
// Address-zone form of `code` for equipment type `eqtType`; `flag` is 1 for the
// local address of a remote frame.
FBASE_ADR* GetAdrForm(uint16_t code, uint16_t eqtType, uint16_t flag);
// The form of the open level-parameter dialog's level (the context's
// paramLevel), or null.
FBASE_COM* GetLevelForm();
// Runs the form of `level` for `code`: its Run result, 0 when refused.
int OpenLevelForm(int level, CWnd* parent, int mode, uint16_t code);
// Runs the address-zone form of (`code`, `eqtType`, `flag`) over `parent` for
// the frame form `frameForm`: its zone run's result, 0 when there is no form.
int OpenAdrForm(CWnd* parent, FBASE_TRAME* frameForm, int mode, uint16_t code, uint16_t eqtType,
                uint16_t flag);
// The protocol key of the main window's current network (the OR of its
// protocol record's three key words), 0 with none.
uint16_t CurrentNetworkKey();
// The code by which the form of `level` for the current element is found: the
// current network's protocol for an equipment, else CurrentNetworkKey(). The
// two differ on networks whose record key is not their protocol.
uint16_t LevelFormKey(int level);
// 1 when a network of the first environment uses `code`, else 0.
int IsProtocolUsed(uint16_t code);
// Writes the station prefix the frame forms put in front of a frame's address
// names into `buffer` (`size` bytes, always zero-filled and terminated): 1 when
// a prefix was written, else 0.
int GetAddressPrefix(const Etrame& frame, char* buffer, int size);
