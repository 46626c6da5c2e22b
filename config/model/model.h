#pragma once
// The model's face: what the floors above (views, the form kit, the editor,
// the equipment forms, the library) may include from config/model. A floor
// above includes this header or one of the headers it lists, and no other
// header of config/model (tests/config/layering checks it).
//
// The tree and its records: the elements `Eenv`, `Eres`, `Eeqt`, `Etrame` and
// the flat lists, the 80-byte definition records and their decoded views, the
// names with a length word, the protocol codes, the initialisers.
#include "config/model/tree/elements.h"
#include "config/model/tree/initialisers.h"
#include "config/model/tree/names.h"
#include "config/model/tree/protocols.h"
#include "config/model/tree/records.h"
#include "config/model/definitions/defrecords.h"
// The global context `ComContext` (the tree, the forms' instances, the project's
// paths and options), the main window as the model sees it (`ComWindow`), the
// hooks the editor installs into the model (`FormHooks`), and the shared
// operations: error boxes, host message numbers, the checked message formatter.
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/context/formhooks.h"
#include "config/model/context/hostmessages.h"
#include "config/model/context/msgformat.h"
#include "config/model/context/sharedops.h"
// The project: the definition and parameter files, the loader (`LoadCommDat`),
// the writer (`SaveCommDat`, `WriteCommDat`) and the copy kept of a refused
// load, the COMM.DAT line codecs and checks, the decimal reader.
#include "config/model/checks/commdat_checks.h"
#include "config/model/checks/config_checks.h"
#include "config/model/commdat_codec/commdat_eqt.h"
#include "config/model/commdat_codec/commdat_fields.h"
#include "config/model/commdat_codec/commdat_frame.h"
#include "config/model/commdat_codec/commdat_network.h"
#include "config/model/commdat_codec/decimal.h"
#include "config/model/definitions/definitions.h"
#include "config/model/loader/commdat_loader.h"
#include "config/model/writer/commdat_writer.h"
#include "config/model/writer/refused_copy.h"
// What the library does for its host: the life cycle and the editor's entry
// points (`vekStartProject`, `vekConfigureEQT`, ...), the declarations to the
// managers, the system variables and commands, the import of a configuration
// and the live operations.
#include "config/model/declarations/commands.h"
#include "config/model/declarations/declarations.h"
#include "config/model/declarations/sysvars.h"
#include "config/model/import/cfgimport.h"
#include "config/model/lifecycle/lifecycle.h"
#include "config/model/liveops/liveops.h"
