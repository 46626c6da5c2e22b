// A deliverable reads host/ and platform/: no crossing.
#include "host/qxkrnl/krnl.h"
int DriverAnswer() { return KrnlAnswer(); }
