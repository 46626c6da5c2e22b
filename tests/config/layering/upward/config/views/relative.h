// An include of the layer above by a name relative to this folder, which the
// check must find as the header it names.
#include "../editor/kit/formroot.h"
