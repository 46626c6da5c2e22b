// platform/ reads host/ above it.
#include "host/qxkrnl/krnl.h"
int BaseAnswer() { return KrnlAnswer(); }
