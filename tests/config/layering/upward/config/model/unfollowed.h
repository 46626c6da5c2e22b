// Includes the check cannot follow: a name found neither beside this file nor
// from the root, and a macro.
#include "formroot.h"
#include QX_HEADER
