// The editor reads the equipment floor above it through a header of host/.
#include "host/qxkrnl/pulls.h"
int RegistryPairs() { return RedundancyPair(); }
