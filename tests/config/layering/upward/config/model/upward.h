// An include against the direction, which the check must find.
#include "config/editor/kit/formroot.h"
