#include <gtest/gtest.h>

#include "platform/base/registry.h"
#include "platform/base/testing.h"

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { plat::SetRegistryFolder(dir.Path() + "/config/moxline"); }
    void TearDown() override { plat::SetRegistryFolder(""); }
    plat::testing::TempDir dir;
};

TEST_F(RegistryTest, IntegersAndTextsRoundTripAndKeepTheirKind) {
    ASSERT_TRUE(plat::RegSetInt("Moxline32\\MxAudit", "MainMask", 0xFFFF0001u));
    ASSERT_TRUE(plat::RegSetString("Moxline32\\MxAudit", "Placement", "  10,20 \"q\" "));
    ASSERT_TRUE(plat::RegSetString("Moxline32\\MxAudit", "Tricky", "dword:00000001"));
    uint32_t v = 0;
    ASSERT_TRUE(plat::RegGetInt("moxline32\\mxaudit", "mainmask", v));
    EXPECT_EQ(v, 0xFFFF0001u);
    std::string s;
    ASSERT_TRUE(plat::RegGetString("Moxline32\\MxAudit", "Placement", s));
    EXPECT_EQ(s, "  10,20 \"q\" ");
    EXPECT_FALSE(plat::RegGetInt("Moxline32\\MxAudit", "Placement", v));
    EXPECT_FALSE(plat::RegGetInt("Moxline32\\MxAudit", "Tricky", v));
    EXPECT_FALSE(plat::RegGetString("Moxline32\\MxAudit", "MainMask", s));
    EXPECT_FALSE(plat::RegGetInt("Moxline32\\Other", "MainMask", v));
}

TEST_F(RegistryTest, DeleteAndRefuseLineEnds) {
    ASSERT_TRUE(plat::RegSetInt("K", "A", 1));
    ASSERT_TRUE(plat::RegDeleteValue("K", "A"));
    uint32_t v = 0;
    EXPECT_FALSE(plat::RegGetInt("K", "A", v));
    EXPECT_FALSE(plat::RegSetString("K", "B", "x\ny"));
    EXPECT_NE(plat::RegistryPath().find("/config/moxline/registry.ini"), std::string::npos);
}
