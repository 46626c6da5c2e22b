// An include of the layer above, which the check must find.
#include "config/equipment/feqt.h"
