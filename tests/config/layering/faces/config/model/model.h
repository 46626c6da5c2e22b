#pragma once
// The face of the fixture's model: it lists the tree, not the hidden header.
#include "config/model/tree.h"
