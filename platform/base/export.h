#pragma once
// Marks a symbol as part of a shared library's interface; everything else is hidden.
#define QX_EXPORT __attribute__((visibility("default")))
#define QX_PRINTF(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))
