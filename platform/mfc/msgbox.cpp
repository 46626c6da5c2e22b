#include "platform/mfc/msgbox.h"

#include <cstdio>
#include <mutex>

namespace plat::mfc {

namespace {

std::mutex sinkMutex;
MessageSink currentSink;

void PrintToStderr(const MessageBoxCall& call) {
    std::fprintf(stderr, "%s: %s\n", call.caption.c_str(), call.text.c_str());
}

} // namespace

int MessageBox(const char* text, const char* caption, unsigned flags) {
    MessageBoxCall call{text ? text : "", caption ? caption : "", flags & kIconMask};
    // The sink is called under the lock, so boxes from several threads come one at a
    // time, as modal boxes would.
    std::lock_guard lock(sinkMutex);
    if (currentSink)
        currentSink(call);
    else
        PrintToStderr(call);
    return IDOK;
}

MessageSink SetMessageSink(MessageSink sink) {
    std::lock_guard lock(sinkMutex);
    MessageSink old = std::move(currentSink);
    currentSink = std::move(sink);
    return old;
}

} // namespace plat::mfc
