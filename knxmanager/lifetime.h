#pragma once
// How the plug-in's code and workers end, whatever order the host ends in.

namespace knx {

// Keeps the plug-in's code mapped for the rest of the process, even when the
// host unloads it: an object of it is still held by the Falcon library, which
// may call it or release it later (at the latest when the library ends).
void StayLoaded();

// Arms, once per load of the plug-in, the stop of the interfaces' workers at
// the end: when the plug-in is unloaded, or when the process ends, while the
// task still runs. Called by a worker once the Falcon library it uses is up,
// so that the stop comes before that library's process-wide state goes away.
void StopWorkersAtEnd();

} // namespace knx
