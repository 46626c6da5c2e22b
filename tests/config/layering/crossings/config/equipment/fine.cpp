// The equipment floor reads the floors below it: no crossing.
#include "config/editor/up.h"
#include "config/editor/kit/up.h"
#include "host/qxkrnl/krnl.h"
int EquipmentFine() { return EditorAnswer() + KitAnswer() + KrnlAnswer(); }
