#pragma once
// The views include the face of the model, a header it lists, and one it does
// not list (refused).
#include "config/model/model.h"
#include "config/model/tree.h"
#include "config/model/hidden.h"
