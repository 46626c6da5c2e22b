// Time-stamped event blocs.
#include "drivers/modbusplus/driver.h"
#include "drivers/modbusplus/routines.h"

namespace mbp {

void gestion_ts() {}

} // namespace mbp
