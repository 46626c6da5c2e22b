#pragma once
// The online import: the host hands over a message holding configuration
// lines, which go to the shared configuration; both copies of COMM.DAT are
// saved from it, and the tree is rebuilt and declared again from the project
// copy. The export keeps C++ linkage.
#include "host/qxkrnl/kernel.h"
#include "platform/base/export.h"

// 1 when the message was an online import (answered "OK", or "ERROR" when the
// lock was not held or a copy could not be written); 0 for any other message,
// left unanswered.
QX_EXPORT int DoVEKCommand(Message* message);
