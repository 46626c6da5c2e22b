#pragma once
// The network form base. It is declared with the form classes, after the form
// root (config/editor/fbase_res_decl.h).
#include "config/model/placeholders.h"
