// The form kit includes the editor above it, which the check must find.
#include "config/editor/registry.h"
