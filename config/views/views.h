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
#include "config/views/network/resdialogs.h"
#include "config/views/network/resops.h"
// The equipment dialogs and the redundancy record.
#include "config/views/equipment/eqtdialogs.h"
#include "config/views/equipment/eqtops.h"
#include "config/views/equipment/eqtrecord.h"
#include "config/views/equipment/redrecord.h"
// The frame dialogs.
#include "config/views/frame/framerecord.h"
#include "config/views/frame/tramedialogs.h"
#include "config/views/frame/trameops.h"
// The address-zone dialogs.
#include "config/views/zone/adrdialogs.h"
#include "config/views/zone/adrops.h"
// The main window's dialogs and the card dialog.
#include "config/views/window/cfgcartedialogs.h"
#include "config/views/window/cfgcarteops.h"
#include "config/views/window/cfgcarterecord.h"
#include "config/views/window/cfgcomdialogs.h"
#include "config/views/window/cfgcomops.h"
#include "config/views/window/cfgcomrecord.h"
