#pragma once
// A header of host/ that brings in a header of the equipment floor.
#include "config/equipment/redundancy.h"
