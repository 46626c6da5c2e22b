// Stands in the proxy library's place for opcpeer's failures: its
// DllRegisterServer fails with E_FAIL; built with REGISTRATION_WAITS, it says
// "registering" on standard output and waits for a signal to end the run.
#include <unistd.h>

#include <cstdio>

#include "platform/com/com.h"

extern "C" __attribute__((visibility("default"))) com::HRESULT DllRegisterServer() {
#ifdef REGISTRATION_WAITS
    std::puts("registering");
    std::fflush(stdout);
    for (;;)
        pause();
#else
    return com::E_FAIL;
#endif
}
