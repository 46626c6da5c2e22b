// A folder the check reads; it holds nothing against the direction.
#include "config/model/context.h"
