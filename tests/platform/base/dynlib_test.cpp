/*
 * Loads a small test library from the path in QX_TESTLIB_PATH and checks calling into it,
 * unloading it, and the error text after a failure.
 */
#include <gtest/gtest.h>

#include "platform/base/dynlib.h"

TEST(DynamicLibraryTest, LoadsALibraryAndCallsASymbol) {
    plat::DynamicLibrary lib;
    ASSERT_TRUE(lib.Load(QX_TESTLIB_PATH)) << lib.Error();
    auto answer = lib.Function<int (*)()>("TestlibAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    lib.Unload();
    EXPECT_FALSE(lib.IsLoaded());
}

TEST(DynamicLibraryTest, MissingLibraryAndSymbolGiveTheirErrorText) {
    plat::DynamicLibrary lib;
    EXPECT_FALSE(lib.Load("/nonexistent/libnothing.so"));
    EXPECT_NE(lib.Error().find("libnothing.so"), std::string::npos) << lib.Error();
    EXPECT_EQ(lib.Symbol("Anything"), nullptr);
    EXPECT_FALSE(lib.Error().empty());

    ASSERT_TRUE(lib.Load(QX_TESTLIB_PATH));
    // The library itself is loaded now, so the error must name the missing symbol.
    EXPECT_EQ(lib.Symbol("NoSuchEntry"), nullptr);
    EXPECT_NE(lib.Error().find("NoSuchEntry"), std::string::npos) << lib.Error();
}
