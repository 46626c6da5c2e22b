#pragma once
// The host's toolbox library as the configuration side calls it: the
// regular-expression match that checks element names.
#include "platform/base/export.h"

extern "C" {

// True when the whole of `text` matches the regular expression `pattern`
// (POSIX extended syntax); false for a null argument or a pattern that is not one.
QX_EXPORT bool IsMatchRegularExpression(const char* pattern, const char* text);

} // extern "C"
