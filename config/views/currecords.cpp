/*
 * Defines the two shared current-record pointers, null until code sets them.
 */
#include "config/views/currecords.h"

EqtOptRecord* CurEqtOptRecord = nullptr;
EqtRedRecord* CurEqtRedRecord = nullptr;
