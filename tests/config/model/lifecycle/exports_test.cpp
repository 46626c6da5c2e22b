// The library, opened as the host opens it, shows its exports and nothing else.
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// Loads the built library and looks up symbols by name: the mangled C++ exports must be found,
// while internal functions, the context variable and an unmangled export name must not.
TEST(ExportsTest, ExportsAreVisibleByTheirCppNamesOnly) {
    // RTLD_NOW resolves undefined functions during the load, so a missing one fails here with
    // dlerror's text, not later.
    void* library = dlopen(QX_VEK_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, library) << dlerror();
    for (const char* name :
         {"_Z13vekStaticInitv", "_Z12vekStaticEndv", "_Z15vekStartProjectv", "_Z14vekStopProjectv",
          "_Z15vekConfigureEQTP6HWND__", "_Z15vekConfigureEQTP4CWnd", "_Z19vekUpdateFlowTuningv",
          "_Z14vekGetArbreComv", "_Z19vekGetFrameDataTypeP6Earbre",
          "_Z19vekGetFrameDataSizeP6Earbre", "_Z19vekGetNbFrameFormatv",
          "_Z19vekRcvAckWatchStatePv"})
        EXPECT_NE(nullptr, dlsym(library, name)) << name;
    for (const char* name : {"_Z13ReloadProjectv", "_Z18ClearConfigurationv", "vekStaticInit",
                             "comContext", "_Z9ShowErroriiP4CWnd"})
        EXPECT_EQ(nullptr, dlsym(library, name)) << name;
    dlclose(library);
}

} // namespace
