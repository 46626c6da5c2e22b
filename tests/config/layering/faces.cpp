// The faces of the configuration floors compile, one after the other in one
// unit, as a floor above that includes them would.
#include "config/model/model.h"
#include "config/views/views.h"
#include "config/editor/kit/kit.h"
#include "config/editor/editor.h"
#include "config/equipment/equipment.h"
