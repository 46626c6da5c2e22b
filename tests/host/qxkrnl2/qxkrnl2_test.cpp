// The second kernel library over the shared variable manager.
#include <gtest/gtest.h>

#include <string>

#include "host/journal/testing.h"
#include "host/qxkrnl/testing.h"
#include "host/qxkrnl2/qxkrnl2.h"
#include "host/qxkrnl2/testing.h"

namespace {

// The variables, strings, journal and scripted answer outlive a single test, so SetUp empties the
// first three and TearDown resets the kernel again and blanks the answer. Strings 43 and 44 hold
// the same two words that CreateThree appends after a dot.
class Kernel2Test : public ::testing::Test {
protected:
    void SetUp() override {
        kernel::testing::Reset();
        journal::testing::Clear();
        kernel::testing::SetGblStr(43, "Etat");
        kernel::testing::SetGblStr(44, "EtatComp");
    }
    void TearDown() override {
        kernel::testing::Reset();
        qxkrnl2::testing::SetGceDumpAnswer("");
    }
    // Creates one digital variable under the bare name and two analog ones under its suffixes, so
    // two calls give the six variables that the delete test counts.
    static void CreateThree(const char* name) {
        SysVarDesc desc{};
        GetVarSysIntf()->CreateDigitalVar(name, &desc);
        GetVarSysIntf()->CreateAnalogVar((std::string(name) + ".Etat").c_str(), &desc);
        GetVarSysIntf()->CreateAnalogVar((std::string(name) + ".EtatComp").c_str(), &desc);
    }
};

TEST_F(Kernel2Test, ObjectIsHeldBetweenObjAndDobj) {
    EXPECT_EQ(nullptr, GvComobj("1.NET1.EQ1.F1"));
    GvVarCfg(0, 0, "OBJ,1.NET1.EQ1.F1,3,1\r\n", 0);
    EXPECT_NE(nullptr, GvComobj("1.NET1.EQ1.F1"));
    // The lookup ignores case: the object was declared in capitals.
    EXPECT_NE(nullptr, GvComobj("1.net1.eq1.f1"));
    GvVarCfg(0, 0, "DOBJ,1.NET1.EQ1.F1\r\n", 0);
    EXPECT_EQ(nullptr, GvComobj("1.NET1.EQ1.F1"));
}

TEST_F(Kernel2Test, DeletesTheThreeVariablesAcrossSpellings) {
    CreateThree("@System.NET1.EQ1");
    CreateThree("@System.NET1");
    ASSERT_EQ(6u, kernel::testing::Variables().VariableCount());
    // Created as "@System" and deleted as "SYSTEM": neither the leading sign nor the case matters.
    // NET1 is a prefix of NET1.EQ1, yet its own three variables must stay.
    EXPECT_EQ(3, varDelVarSysCom("SYSTEM.NET1.EQ1"));
    EXPECT_EQ(3u, kernel::testing::Variables().VariableCount());
    EXPECT_EQ(nullptr, kernel::testing::Variables().Find("System.NET1.EQ1.Etat"));
    EXPECT_NE(nullptr, kernel::testing::Variables().Find("System.NET1.Etat"));
    EXPECT_EQ(0, varDelVarSysCom("SYSTEM.NET1.EQ1"));
    EXPECT_EQ("delete SYSTEM.NET1.EQ1", journal::testing::Texts("sysvar").back());
}

TEST_F(Kernel2Test, SetsValuesAndPostsRequestsOnTags) {
    CreateThree("@System.NET1");
    // The last check compares the whole journal, so whatever the creation wrote has to go first.
    journal::testing::Clear();
    varSetVarSysCom("System.NET1", 1);
    varSetAnaSys("System.NET1.Etat", 257);
    VarHandle* handle = nullptr;
    GetVarDBIntf()->FindVar(0, "System.NET1", &handle);
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(1.0, handle->value);
    // Requests are addressed by the tag of a found handle, and the journal shows that tag without
    // the leading "@".
    GetVarRequestIntf()->PostSetRequest(5, "", GvTag(handle), 0, 0, 0, 0, 0);
    GetVarRequestIntf()->PostResetRequest(5, "", GvTag(handle), 0, 0, 0, 0, 0);
    EXPECT_EQ("sysvar setdigital 1 System.NET1\n"
              "sysvar setanalog 257 System.NET1.Etat\n"
              "sysvar request set System.NET1\n"
              "sysvar request reset System.NET1\n",
              journal::testing::Text());
    EXPECT_STREQ("", GvTag(nullptr));
}

TEST_F(Kernel2Test, StateQueryAnswersFromTheScriptWithinItsBound) {
    ASSERT_TRUE(qxkrnl2::testing::SetGceDumpAnswer("MX,2"));
    // One byte more than the longest answer, for the terminator. The last query fills it
    // completely.
    static char answer[kMaxGceDumpAnswer + 1];
    GceDump("MX,\r\n", answer);
    EXPECT_STREQ("MX,2", answer);
    // The journal writes the query's line end as visible escapes, so each entry keeps to one line.
    EXPECT_EQ("manager query MX,\\r\\n\nmanager answer MX,2\n", journal::testing::Text());
    EXPECT_TRUE(qxkrnl2::testing::SetGceDumpAnswer(std::string(kMaxGceDumpAnswer, 'a')));
    // An answer one character too long is refused and leaves the previous one in place, which the
    // next query still returns.
    EXPECT_FALSE(qxkrnl2::testing::SetGceDumpAnswer(std::string(kMaxGceDumpAnswer + 1, 'a')));
    GceDump("MX,\r\n", answer);
    EXPECT_EQ(std::string(kMaxGceDumpAnswer, 'a'), answer);
}

} // namespace
