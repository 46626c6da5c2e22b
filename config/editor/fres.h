#pragma once
// The network forms. They are declared with the form classes, after the form
// root (config/editor/fres_decl.h).
#include "config/model/placeholders.h"
