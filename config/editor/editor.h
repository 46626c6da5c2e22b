#pragma once
// The editor's face: what the floors above (the equipment forms, the library)
// may include from config/editor outside its form kit. A floor above includes
// this header or one of the headers it lists, and no other header of the
// editor (tests/config/layering checks it).
//
// The form registry (`registry.h`) is the editor's: it maps a protocol code to
// the forms of the context, those of the families beside it and the equipment
// forms above it alike, without knowing their classes; the forms themselves
// are created in config/library, above every floor, and the floors below reach
// the registry only through the look-ups that the editor installs at start
// (`InstallEditor`, install.h).
#include "config/editor/install.h"
#include "config/editor/registry.h"
// The equipment form base, which every equipment form derives from.
#include "config/editor/equipment/fbase_eqt.h"
// The network forms and their base.
#include "config/editor/network/fres.h"
#include "config/editor/network/fresboard.h"
#include "config/editor/network/freslink.h"
#include "config/editor/network/fresparam.h"
#include "config/editor/network/fresserial.h"
#include "config/editor/network/fresstation.h"
// The frame forms.
#include "config/editor/frame/ftrame.h"
#include "config/editor/frame/ftrame_data.h"
#include "config/editor/frame/ftrame_legacy.h"
#include "config/editor/frame/ftrame_remote.h"
// The address-zone forms.
#include "config/editor/zone/fadr.h"
#include "config/editor/zone/fadr1.h"
#include "config/editor/zone/fadr10.h"
#include "config/editor/zone/fadr2.h"
#include "config/editor/zone/fadr5.h"
#include "config/editor/zone/fadr8.h"
#include "config/editor/zone/fadr_data.h"
#include "config/editor/zone/fadr_point.h"
// The main window and the card dialog's controller.
#include "config/editor/window/cfgcarte.h"
#include "config/editor/window/cfgcom.h"
