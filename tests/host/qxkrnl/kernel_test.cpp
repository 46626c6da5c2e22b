// The kernel's settings, directories, text helpers, reports and interfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "host/journal/testing.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxkrnl/testing.h"
#include "platform/base/testing.h"
#include "tests/case_names.h"

namespace {

class KernelTest : public ::testing::Test {
protected:
    void SetUp() override {
        kernel::testing::Reset();
        journal::testing::Clear();
    }
    void TearDown() override { kernel::testing::Reset(); }
};

TEST_F(KernelTest, SettingsByNumber) {
    EXPECT_EQ(0, GetGblInt(19));
    kernel::testing::SetGblInt(19, 8);
    EXPECT_EQ(8, GetGblInt(19));
    char buffer[32];
    EXPECT_EQ(0, GetGblStr(43, buffer, sizeof(buffer)));
    EXPECT_STREQ("", buffer);
    ASSERT_TRUE(kernel::testing::SetGblStr(43, "EtatSuffixeDeTrenteEtUnCaracteresXY"));
    EXPECT_EQ(1, GetGblStr(43, buffer, sizeof(buffer)));
    EXPECT_EQ(31u, std::strlen(buffer));
    EXPECT_FALSE(kernel::testing::SetGblStr(44, std::string(300, 'x')));
    EXPECT_EQ(0, OpeGblLong(131, 1));
    EXPECT_EQ("host OpeGblLong 131 1\n", journal::testing::Text());
}

TEST_F(KernelTest, DirectoriesEndWithASeparatorAndAreBounded) {
    char buffer[kMaxDirPath];
    EXPECT_EQ(0, qxGetDir(kDirProject, buffer, 0));
    EXPECT_STREQ("", buffer);
    ASSERT_TRUE(kernel::testing::SetDir(kDirProject, "/tmp/proj"));
    ASSERT_TRUE(kernel::testing::SetDir(kDirDefinitions, "/tmp/defs/"));
    EXPECT_EQ(1, qxGetDir(kDirProject, buffer, 0));
    EXPECT_STREQ("/tmp/proj/", buffer);
    qxGetDir(kDirDefinitions, buffer, 0);
    EXPECT_STREQ("/tmp/defs/", buffer);
    EXPECT_TRUE(kernel::testing::SetDir(kDirSecondCopy, std::string(258, 'd')));
    EXPECT_FALSE(kernel::testing::SetDir(kDirSecondCopy, std::string(259, 'd')));
    qxGetDir(kDirSecondCopy, buffer, 0);
    EXPECT_EQ(259u, std::strlen(buffer));
}

TEST_F(KernelTest, CopyFieldIsBounded) {
    char out[6];
    std::memset(out, 'Z', sizeof(out));
    CopyField(out, "abcdefgh", 5);
    EXPECT_STREQ("abcde", out);
    CopyField(out, "ab", 5);
    EXPECT_STREQ("ab", out);
    CopyField(out, nullptr, 5);
    EXPECT_STREQ("", out);
}

TEST_F(KernelTest, DottedNameParts) {
    char out[8];
    EXPECT_EQ(1, QxGetEltInName(0, "1.NET1.EQ1", sizeof(out), out));
    EXPECT_STREQ("1", out);
    EXPECT_EQ(1, QxGetEltInName(2, "1.NET1.EQ1", sizeof(out), out));
    EXPECT_STREQ("EQ1", out);
    EXPECT_EQ(0, QxGetEltInName(3, "1.NET1.EQ1", sizeof(out), out));
    EXPECT_STREQ("", out);
    EXPECT_EQ(1, QxGetEltInName(1, "1.AVERYLONGNAME.X", sizeof(out), out));
    EXPECT_STREQ("AVERYLO", out);
}

TEST_F(KernelTest, TryGetColumnLeavesTheTextWhenMissing) {
    CString text("kept");
    EXPECT_TRUE(AdTryGetCS(text, "NETWORK,1,\"a,b\",x\r\n", 2));
    EXPECT_EQ("a,b", text);
    EXPECT_TRUE(AdTryGetCS(text, "NETWORK,1,,x\r\n", 2));
    EXPECT_EQ("", text);
    text = "kept";
    EXPECT_FALSE(AdTryGetCS(text, "NETWORK,1\r\n", 2));
    EXPECT_EQ("kept", text);
}

TEST_F(KernelTest, OemLineToAnsi) {
    char line[] = "Mode d'acc\x8As";
    ASCIItoANSI(line);
    EXPECT_STREQ("Mode d'acc\xE8s", line);
    EXPECT_EQ(7, GetOO(7));
}

TEST_F(KernelTest, FilesOpenAndClose) {
    plat::testing::TempDir dir;
    plat::File* file = aifopen(dir.File("a.txt").c_str(), "w");
    ASSERT_NE(nullptr, file);
    file->Write(std::string("line\n"));
    aifclose(file);
    file = aifopen(dir.File("a.txt").c_str(), "r");
    ASSERT_NE(nullptr, file);
    char buffer[16];
    ASSERT_TRUE(file->ReadLine(buffer, sizeof(buffer)));
    EXPECT_STREQ("line\n", buffer);
    aifclose(file);
    EXPECT_EQ(nullptr, aifopen(dir.File("missing.txt").c_str(), "r"));
    EXPECT_EQ(nullptr, aifopen(dir.File("a.txt").c_str(), "q"));
}

TEST_F(KernelTest, ReportsAreRecorded) {
    Trace(0x100000, "ObjComStart: %s ", "NET1");
    SuRecordErr(5280, 2128);
    SuRecordErr(9000, 60, "Mode d'acc\x8As \"x\"", "1.N.E.F");
    Message message;
    message.text = "MX_ONLINE_IMPORT";
    AdResp(&message, "OK");
    TiSetTimer(1000, 1, 29, 0, 0);
    EXPECT_EQ("trace 0x100000 ObjComStart: NET1 \n"
              "errlog 5280 2128\n"
              "errlog 9000 60 \"Mode d'acc\\x8As \\\"x\\\"\" \"1.N.E.F\"\n"
              "host AdResp OK\n"
              "host TiSetTimer 1000 1 29 0 0\n",
              journal::testing::Text());
    EXPECT_TRUE(message.answered);
    EXPECT_EQ("OK", message.answer);
}

TEST_F(KernelTest, TraceIsCutWhenTooLong) {
    std::string longText(3000, 'a');
    Trace(1, "%s", longText.c_str());
    auto texts = journal::testing::Texts("trace");
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ("0x1 " + std::string(kMaxTraceText, 'a'), texts[0]);
}

// A trace's text is what the format writes, cut at kMaxTraceText bytes,
// whether the format is plain text, ends in one "%s" or needs the full
// formatting.
TEST_F(KernelTest, TraceTextIsTheFormattedTextCut) {
    const std::string cut(kMaxTraceText, 'b');
    const std::string longer(kMaxTraceText + 10, 'b');
    Trace(2, "plain");
    Trace(2, "Read COMM.DAT %s", "FRAME,0,0");
    Trace(2, "%s", "");
    Trace(2, "%d%% %s!", 5, "x");
    Trace(2, "%s %s", "a", "b");
    Trace(2, "Read %s", longer.c_str());
    const std::vector<std::string> expected = {
        "0x2 plain",
        "0x2 Read COMM.DAT FRAME,0,0",
        "0x2 ",
        "0x2 5% x!",
        "0x2 a b",
        "0x2 Read " + cut.substr(0, kMaxTraceText - 5),
    };
    EXPECT_EQ(expected, journal::testing::Texts("trace"));
}

TEST_F(KernelTest, EquipmentInterfaceKeepsTheElement) {
    int element = 0;
    GetEqtIntf()->Announce("1.NET1", &element, 1, 0);
    GetEqtIntf()->Remove("1.NET1.EQ1", &element, 2, 0);
    auto events = journal::testing::Events();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ("eqtintf announce 1 0 1.NET1", events[0].Line());
    EXPECT_EQ("eqtintf remove 2 0 1.NET1.EQ1", events[1].Line());
    EXPECT_EQ(&element, events[0].object);
}

TEST_F(KernelTest, SystemVariablesAreCreatedAndFoundAcrossAtAndCase) {
    SysVarDesc digital{};
    std::strcpy(digital.description, "Reseau 1");
    digital.minimum = -DBL_MAX;
    digital.maximum = DBL_MAX;
    digital.type = 132;
    GetVarSysIntf()->CreateDigitalVar("@System.NET1", &digital);
    SysVarDesc analog{};
    analog.maximum = 65535.0;
    analog.type = 132;
    GetVarSysIntf()->CreateAnalogVar("@System.NET1.Etat", &analog);
    EXPECT_EQ("sysvar digital \"@System.NET1\" \"Reseau 1\" -1.7976931348623157e+308 "
              "1.7976931348623157e+308 132 0\n"
              "sysvar analog \"@System.NET1.Etat\" \"\" 0 65535 132 0\n",
              journal::testing::Text());
    VarHandle* handle = nullptr;
    EXPECT_EQ(1, GetVarDBIntf()->FindVar(0, "system.net1", &handle));
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ("System.NET1", std::string(handle->Name()));
    EXPECT_FALSE(handle->analog);
    EXPECT_EQ(0, GetVarDBIntf()->FindVar(0, "System.NET2", &handle));
    EXPECT_EQ(nullptr, handle);
    EXPECT_EQ(2u, kernel::testing::Variables().VariableCount());
}

// The variables through the table's growth and deletions in an order unlike
// their creation's: every variable left is found where it was created (its
// handle unchanged), none that was deleted is, and a creation again under
// another case replaces the variable where it stands.
TEST_F(KernelTest, VariablesSurviveGrowthAndDeletionsInAnyOrder) {
    kernel::VariableManager& vars = kernel::testing::Variables();
    const int kCount = 3000;
    auto name = [](int i) { return "System.N" + std::to_string(i) + ".Etat"; };
    std::vector<VarHandle*> handles;
    for (int i = 0; i < kCount; ++i) {
        vars.Create(("@" + name(i)).c_str(), i % 2 == 0);
        handles.push_back(vars.Find(name(i).c_str()));
        ASSERT_NE(nullptr, handles.back()) << i;
    }
    std::vector<bool> deleted(kCount, false);
    for (int i = kCount - 1; i >= 0; --i)
        if (i % 3 == 0 || i % 7 == 0) {
            EXPECT_TRUE(vars.Delete(name(i).c_str())) << i;
            deleted[i] = true;
        }
    EXPECT_FALSE(vars.Delete(name(0).c_str()));
    size_t left = 0;
    for (int i = 0; i < kCount; ++i) {
        VarHandle* found = vars.Find(name(i).c_str());
        if (deleted[i]) {
            EXPECT_EQ(nullptr, found) << i;
            continue;
        }
        ++left;
        ASSERT_EQ(handles[i], found) << i;
        EXPECT_EQ(name(i), std::string(found->Name()));
        EXPECT_EQ(i % 2 == 0, found->analog);
    }
    EXPECT_EQ(left, vars.VariableCount());

    ASSERT_TRUE(vars.SetValue(name(1).c_str(), 7.0));
    vars.Create("SYSTEM.N1.ETAT", true);
    EXPECT_EQ(handles[1], vars.Find(name(1).c_str()));
    EXPECT_EQ("SYSTEM.N1.ETAT", std::string(handles[1]->Name()));
    EXPECT_TRUE(handles[1]->analog);
    EXPECT_EQ(0.0, handles[1]->value);
    EXPECT_EQ(left, vars.VariableCount());
    vars.Create(name(0).c_str(), false);
    EXPECT_NE(nullptr, vars.Find(name(0).c_str()));
    EXPECT_EQ(left + 1, vars.VariableCount());
}

TEST_F(KernelTest, VariableManagerLearnsObjectsFromItsLines) {
    GvVarCfg(0, 0, "OBJ,1.NET1.EQ1.F1,3,2\r\n", 0);
    EXPECT_EQ("varmgr OBJ,1.NET1.EQ1.F1,3,2\\r\\n\n", journal::testing::Text());
    ComObj* object = kernel::testing::Variables().FindObject("1.net1.eq1.f1");
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(3u, object->number);
    EXPECT_EQ(2u, object->mode);
    GvVarCfg(0, 0, "DOBJ,1.NET1.EQ1.F1\r\n", 0);
    EXPECT_EQ(nullptr, kernel::testing::Variables().FindObject("1.NET1.EQ1.F1"));
}

// Variables of names of every length the manager's blocks come in, around
// the largest pooled block and beyond it: after deletions and creations
// that take the room freed, each variable left holds its own name and value.
struct NameLengthCase {
    const char* name;
    size_t length;
};

void PrintTo(const NameLengthCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "length", c.length);
}

class VariableNameLengths : public KernelTest,
                            public ::testing::WithParamInterface<NameLengthCase> {};

TEST_P(VariableNameLengths, KeepTheirNamesAndValuesThroughReuse) {
    kernel::VariableManager& vars = kernel::testing::Variables();
    const size_t length = GetParam().length;
    // Names of the case's length, and one byte shorter and longer, which
    // may share its block size or not.
    auto name = [&](int i) {
        std::string n = "V" + std::to_string(i) + ".";
        size_t wanted = length + static_cast<size_t>(i % 3) - 1;
        n.resize(std::max(wanted, n.size()), static_cast<char>('a' + i % 26));
        return n;
    };
    const int kCount = 600;
    for (int i = 0; i < kCount; ++i) {
        vars.Create(name(i).c_str(), i % 2 == 0);
        ASSERT_TRUE(vars.SetValue(name(i).c_str(), i));
    }
    for (int i = 0; i < kCount; i += 2)
        ASSERT_TRUE(vars.Delete(name(i).c_str())) << i;
    // New variables take the room of the deleted ones.
    for (int i = kCount; i < kCount + kCount / 2; ++i) {
        vars.Create(name(i).c_str(), true);
        ASSERT_TRUE(vars.SetValue(name(i).c_str(), i));
    }
    EXPECT_EQ(static_cast<size_t>(kCount), vars.VariableCount());
    for (int i = 0; i < kCount + kCount / 2; ++i) {
        VarHandle* found = vars.Find(name(i).c_str());
        if (i < kCount && i % 2 == 0) {
            EXPECT_EQ(nullptr, found) << i;
            continue;
        }
        ASSERT_NE(nullptr, found) << i;
        EXPECT_EQ(name(i), std::string(found->Name()));
        EXPECT_EQ(name(i).size(), found->NameView().size());
        EXPECT_EQ(static_cast<double>(i), found->value) << i;
    }
    // Emptied, the manager starts again from nothing.
    vars.Clear();
    EXPECT_EQ(0u, vars.VariableCount());
    EXPECT_EQ(nullptr, vars.Find(name(1).c_str()));
    vars.Create(name(1).c_str(), false);
    ASSERT_NE(nullptr, vars.Find(name(1).c_str()));
    EXPECT_EQ(name(1), std::string(vars.Find(name(1).c_str())->Name()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VariableNameLengths,
    ::testing::Values(NameLengthCase{"Short", 6}, NameLengthCase{"SystemVariable", 30},
                      NameLengthCase{"LargestPooled", 512 - sizeof(VarHandle) - 1},
                      NameLengthCase{"BeyondThePool", 2000}),
    [](const ::testing::TestParamInfo<NameLengthCase>& info) {
        return qxtest::CaseName(info.param.name);
    });

// Objects learned, forgotten in an order unlike their learning's and learned
// anew: each object left is found where it was learned, with its own number
// and mode; one forgotten is not found; a new OBJ of a name under another
// case replaces the object where it stands.
TEST_F(KernelTest, ObjectsSurviveForgettingAndLearningInAnyOrder) {
    kernel::VariableManager& vars = kernel::testing::Variables();
    auto name = [](int i) {
        return "1.NET" + std::to_string(i % 9) + ".EQT.F" + std::to_string(i);
    };
    auto line = [&](int i, int mode) {
        return "OBJ," + name(i) + "," + std::to_string(i) + "," + std::to_string(mode) + "\r\n";
    };
    const int kCount = 3000;
    std::vector<ComObj*> objects;
    for (int i = 0; i < kCount; ++i) {
        vars.ApplyLine(line(i, i % 4).c_str());
        objects.push_back(vars.FindObject(name(i).c_str()));
        ASSERT_NE(nullptr, objects.back()) << i;
    }
    std::vector<bool> forgotten(kCount + kCount / 3, false);
    for (int i = kCount - 1; i >= 0; --i)
        if (i % 3 == 0) {
            vars.ApplyLine(("DOBJ,@" + name(i) + "\r\n").c_str());
            forgotten[i] = true;
        }
    // Learned anew: the room of the forgotten objects is taken again.
    for (int i = kCount; i < kCount + kCount / 3; ++i)
        vars.ApplyLine(line(i, 1).c_str());
    EXPECT_EQ(static_cast<size_t>(kCount), vars.ObjectCount());
    for (int i = 0; i < kCount + kCount / 3; ++i) {
        ComObj* found = vars.FindObject(name(i).c_str());
        if (forgotten[i]) {
            EXPECT_EQ(nullptr, found) << i;
            continue;
        }
        ASSERT_NE(nullptr, found) << i;
        if (i < kCount) {
            EXPECT_EQ(objects[i], found) << i;
        }
        EXPECT_EQ(name(i), found->NameView());
        EXPECT_EQ(static_cast<uint32_t>(i), found->number);
        EXPECT_EQ(i < kCount ? static_cast<uint32_t>(i % 4) : 1u, found->mode);
    }
    std::string upper = name(1);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    vars.ApplyLine(("OBJ," + upper + ",77,3\r\n").c_str());
    EXPECT_EQ(objects[1], vars.FindObject(name(1).c_str()));
    EXPECT_EQ(upper, objects[1]->Name());
    EXPECT_EQ(77u, objects[1]->number);
    EXPECT_EQ(3u, objects[1]->mode);
    // A leading '@' given, then dropped: the object stays where it is.
    vars.ApplyLine(("OBJ,@" + name(2) + ",5,6\r\n").c_str());
    EXPECT_EQ(objects[2], vars.FindObject(name(2).c_str()));
    EXPECT_EQ("@" + name(2), objects[2]->Name());
    EXPECT_EQ(5u, objects[2]->number);
    vars.ApplyLine(("OBJ," + name(2) + ",8,9\r\n").c_str());
    EXPECT_EQ(objects[2], vars.FindObject(("@" + name(2)).c_str()));
    EXPECT_EQ(name(2), objects[2]->Name());
    EXPECT_EQ(9u, objects[2]->mode);
    EXPECT_EQ(static_cast<size_t>(kCount), vars.ObjectCount());
}

// A start declares its variables again in the order of the start before,
// and the manager tries the variable declared after the last one before it
// hashes. Eight variables declared, some deleted, then declared again in
// another order: each name finds its own variable (the one it had, unless it
// was deleted), a declaration again under another case keeps the variable
// where it stands, and a second pass in the same order finds the same ones.
struct RedeclareCase {
    const char* name;
    std::vector<int> deleted; // before the pass
    std::vector<int> order;   // 8 and up are new names
    bool upper = false;       // the pass spells every name in capitals
};

void PrintTo(const RedeclareCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "deleted", c.deleted.size(), "order", c.order.size());
}

class VariablesDeclaredAgain : public KernelTest,
                               public ::testing::WithParamInterface<RedeclareCase> {};

TEST_P(VariablesDeclaredAgain, FindTheirOwnVariables) {
    const RedeclareCase& c = GetParam();
    kernel::VariableManager& vars = kernel::testing::Variables();
    auto name = [](int i, bool upper) {
        std::string n = "System.NET1.EQT" + std::to_string(i % 3) + ".F" + std::to_string(i);
        if (upper)
            for (char& ch : n)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return n;
    };
    std::vector<VarHandle*> first;
    for (int i = 0; i < 8; ++i) {
        vars.Create(name(i, false).c_str(), false);
        first.push_back(vars.Find(name(i, false).c_str()));
    }
    std::vector<bool> live(16, false);
    std::fill(live.begin(), live.begin() + 8, true);
    for (int i : c.deleted) {
        ASSERT_TRUE(vars.Delete(name(i, false).c_str())) << i;
        live[i] = false;
    }
    std::vector<bool> kept = live; // not deleted: the handle stays
    for (int pass = 0; pass < 2; ++pass) {
        for (int i : c.order) {
            vars.Create(name(i, c.upper).c_str(), true);
            live[i] = true;
        }
        size_t count = 0;
        for (int i = 0; i < 16; ++i) {
            VarHandle* found = vars.Find(name(i, false).c_str());
            if (!live[i]) {
                EXPECT_EQ(nullptr, found) << pass << " " << i;
                continue;
            }
            ++count;
            ASSERT_NE(nullptr, found) << pass << " " << i;
            const bool declared = std::count(c.order.begin(), c.order.end(), i) > 0;
            EXPECT_EQ(name(i, c.upper && declared), found->Name()) << pass << " " << i;
            EXPECT_EQ(declared, found->analog) << pass << " " << i;
            if (i < 8 && kept[i]) {
                EXPECT_EQ(first[i], found) << pass << " " << i;
            }
        }
        EXPECT_EQ(count, vars.VariableCount()) << pass;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VariablesDeclaredAgain,
    ::testing::Values(
        RedeclareCase{"SameOrder", {}, {0, 1, 2, 3, 4, 5, 6, 7}},
        RedeclareCase{"Reversed", {}, {7, 6, 5, 4, 3, 2, 1, 0}},
        RedeclareCase{"SomeSkipped", {}, {0, 2, 4, 6}},
        RedeclareCase{"NewNamesBetween", {}, {0, 8, 1, 9, 2, 10, 3, 4, 5, 6, 7}},
        RedeclareCase{"EveryOtherDeletedFirst", {1, 3, 5}, {0, 1, 2, 3, 4, 5, 6, 7}},
        RedeclareCase{"LastDeletedFirst", {7}, {0, 1, 2, 3, 4, 5, 6, 7}},
        RedeclareCase{"DeletedAndNotDeclaredAgain", {2, 3}, {0, 1, 4, 5, 6, 7}},
        RedeclareCase{"InCapitals", {4}, {0, 1, 2, 3, 4, 5, 6, 7}, true}),
    [](const ::testing::TestParamInfo<RedeclareCase>& info) {
        return qxtest::CaseName(info.param.name);
    });

// The manager trusts what it noted of the order only while nothing was
// deleted since; it counts deletions in 16 bits, and when the count comes
// round again what it noted before is dropped, so that a variable deleted
// 65,536 deletions ago is never taken for the one expected (under
// AddressSanitizer its freed block is poisoned).
TEST_F(KernelTest, VariableDeletedLongAgoIsNotExpected) {
    kernel::VariableManager& vars = kernel::testing::Variables();
    vars.Create("System.A", false);
    vars.Create("System.B", false);
    ASSERT_TRUE(vars.Delete("System.B"));
    for (int i = 1; i < 65536; ++i) {
        vars.Create("System.Other.Name", false);
        ASSERT_TRUE(vars.Delete("System.Other.Name"));
    }
    vars.Create("System.A", false);
    EXPECT_EQ(nullptr, vars.Find("System.B"));
    vars.Create("System.B", true);
    ASSERT_NE(nullptr, vars.Find("System.B"));
    EXPECT_TRUE(vars.Find("System.B")->analog);
    EXPECT_EQ(2u, vars.VariableCount());
}

// Objects learned again after some were forgotten: each OBJ finds its own
// object, and one forgotten is learned anew.
TEST_F(KernelTest, ObjectsLearnedAgainFindTheirOwn) {
    kernel::VariableManager& vars = kernel::testing::Variables();
    auto name = [](int i) { return "1.NET1.EQT.F" + std::to_string(i); };
    auto learn = [&](int i, int number) {
        vars.ApplyLine(("OBJ," + name(i) + "," + std::to_string(number) + ",1\r\n").c_str());
    };
    std::vector<ComObj*> first;
    for (int i = 0; i < 8; ++i) {
        learn(i, i);
        first.push_back(vars.FindObject(name(i).c_str()));
    }
    vars.ApplyLine(("DOBJ," + name(3) + "\r\n").c_str());
    vars.ApplyLine(("DOBJ," + name(7) + "\r\n").c_str());
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 8; ++i)
            learn(i, 100 * (pass + 1) + i);
    EXPECT_EQ(8u, vars.ObjectCount());
    for (int i = 0; i < 8; ++i) {
        ComObj* found = vars.FindObject(name(i).c_str());
        ASSERT_NE(nullptr, found) << i;
        EXPECT_EQ(name(i), found->NameView());
        EXPECT_EQ(static_cast<uint32_t>(200 + i), found->number);
        if (i != 3 && i != 7) {
            EXPECT_EQ(first[i], found) << i;
        }
    }
}

} // namespace
