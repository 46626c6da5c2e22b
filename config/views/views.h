#pragma once
// The views' face: what the floors above (the form kit, the editor, the
// equipment forms, the library) may include from config/views. A floor above
// includes this header or one of the headers it lists, and no other header of
// config/views (tests/config/layering checks it).
//
// One folder per family of dialogs; of each family the floors above see the
// record its dialogs bind (with the family's current-record pointer), the
// controller interface that the family's forms implement (`IResViewOps`,
// `IEqtViewOps`, ..., installed with `views::Controller<Ops>::Install`) and the
// dialog classes (`QX_VIEW_DIALOG_CLASSES`), which the forms construct and run.
//
// The level-parameter dialog, shared by the network, equipment and frame forms.
#include "config/views/level/leveldialogs.h"
#include "config/views/level/levelops.h"
#include "config/views/level/levelrecord.h"
// The network dialogs.
#include "config/views/res/resdialogs.h"
#include "config/views/res/resops.h"
// The equipment dialogs and the redundancy record.
#include "config/views/eqt/eqtdialogs.h"
#include "config/views/eqt/eqtops.h"
#include "config/views/eqt/eqtrecord.h"
#include "config/views/eqt/redrecord.h"
// The frame dialogs.
#include "config/views/trame/framerecord.h"
#include "config/views/trame/tramedialogs.h"
#include "config/views/trame/trameops.h"
// The address-zone dialogs.
#include "config/views/adr/adrdialogs.h"
#include "config/views/adr/adrops.h"
// The main window's dialogs and the card dialog.
#include "config/views/cfgcom/cfgcartedialogs.h"
#include "config/views/cfgcom/cfgcarteops.h"
#include "config/views/cfgcom/cfgcarterecord.h"
#include "config/views/cfgcom/cfgcomdialogs.h"
#include "config/views/cfgcom/cfgcomops.h"
#include "config/views/cfgcom/cfgcomrecord.h"
