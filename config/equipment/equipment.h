#pragma once
// The equipment forms' face: what the library above may include from
// config/equipment. The library includes this header or one of the headers it
// lists, and no other header of config/equipment (tests/config/layering checks
// it): the equipment form classes, which config/library creates one of each
// and the registry hands out by protocol code.
#include "config/equipment/feqt.h"
#include "config/equipment/feqt_address.h"
#include "config/equipment/feqt_address5.h"
#include "config/equipment/feqt_bridge.h"
#include "config/equipment/feqt_cards.h"
#include "config/equipment/feqt_datatable.h"
#include "config/equipment/feqt_ip.h"
#include "config/equipment/feqt_ipaddress.h"
#include "config/equipment/feqt_legacy.h"
#include "config/equipment/feqt_option.h"
#include "config/equipment/feqt_phone.h"
#include "config/equipment/feqt_redundant.h"
#include "config/equipment/feqt_redundant3.h"
#include "config/equipment/feqt_timestamp.h"
#include "config/equipment/feqt_typed.h"
