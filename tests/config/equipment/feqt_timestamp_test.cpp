// The time-stamped equipment forms, FEQT26 on B303R and FEQT30 on B303V: the
// time-stamp box through the dialog, the address, CPU and IP checks, the
// password rule and its secrecy, and the 226 and 300 lines saved and read
// back.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/editor/kit/projectmessages.h"
#include "config/equipment/feqt_timestamp.h"
#include "config/equipment/timestamp_group.h"
#include "config/model/writer/commdat_writer.h"
#include "config/views/declaredbox.h"
#include "tests/case_names.h"
#include "tests/config/equipment/ipfixture.h"
#include "tests/config/lost_in_oem.h"

namespace equipmentforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

constexpr uint16_t kProtocol226 = 226, kProtocol300 = 300;

const Lines kStampControls = {"AdresseErreur", "bTimeStampType", "deltaTS"};

void ExpectStampControls(User& u, bool enabled) {
    for (const std::string& c : kStampControls)
        EXPECT_EQ(enabled, u.enabled(c)) << c;
}

// --- FEQT26 ---

TEST_F(IpFormTest, Feqt26CreatesAndModifiesThroughB303RWithTheTimeStampBox) {
    Network(kProtocol226);
    OpenOn(k303R, 0, [&](User& u) {
        EXPECT_STREQ("FEQT26", Form()->ClassName());
        EXPECT_EQ("0", u.text("ipsaia_cpu"));
        EXPECT_FALSE(u.checked("BoolenHorodate"));
        ExpectStampControls(u, false);
        EXPECT_TRUE(u.type("idnomuser", "E1"));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        EXPECT_TRUE(u.type("adresse", "12"));
        EXPECT_TRUE(u.type("ipsaia_cpu", "6"));
        EXPECT_TRUE(u.tick("BoolenHorodate"));
        ExpectStampControls(u, true);
        EXPECT_TRUE(u.type("AdresseErreur", "300"));
        EXPECT_TRUE(u.tick("bTimeStampType"));
        EXPECT_TRUE(u.type("deltaTS", "2"));
        EXPECT_TRUE(u.press(k303R.apply));
        EXPECT_TRUE(u.press(k303R.close));
    });
    EXPECT_EQ(1u, ManagerLines().size());
    Eeqt* e1 = Eqt("ENV.N1.E1");
    ASSERT_NE(nullptr, e1);
    EXPECT_EQ(12, e1->adresse);
    EXPECT_EQ(6, e1->niv2_1);
    EXPECT_EQ(300, e1->eqtFlags);
    EXPECT_EQ(8, e1->extraFlags);
    EXPECT_EQ(120, e1->deltaTS);

    // Unticking clears the error address and the delta at once; the store
    // then writes 0 and clears the flag word.
    journal::testing::Clear();
    e1->extraFlags = 8 | 1;
    context->cfgcom->curEqt = e1;
    OpenOn(k303R, 1, [&](User& u) {
        EXPECT_TRUE(u.checked("BoolenHorodate"));
        EXPECT_TRUE(u.checked("bTimeStampType"));
        EXPECT_EQ("300", u.text("AdresseErreur"));
        EXPECT_EQ("2", u.text("deltaTS"));
        ExpectStampControls(u, true);
        EXPECT_TRUE(u.untick("BoolenHorodate"));
        EXPECT_EQ("0", u.text("AdresseErreur"));
        EXPECT_EQ("0", u.text("deltaTS"));
        ExpectStampControls(u, false);
        EXPECT_TRUE(u.press(k303R.apply));
        EXPECT_TRUE(u.press(k303R.close));
    });
    EXPECT_EQ(0u, ManagerLines().size());
    EXPECT_EQ(0, e1->eqtFlags);
    EXPECT_EQ(0, e1->extraFlags);
    EXPECT_EQ(0, e1->deltaTS);
    EXPECT_EQ(Lines{}, Errors());

    // A new one's address is 1 (the fixture's first type, the station's,
    // shows the station address in its place).
    FBASE_EQT& form = *Form();
    form.record = {};
    form.SetDefaults();
    EXPECT_EQ(1, form.record.adresse);
}

class Feqt26Check : public CheckTest {};

TEST_P(Feqt26Check, RefusesTheAddressTheCpuAndTheErrorAddress) {
    Run(kProtocol226);
}

INSTANTIATE_TEST_SUITE_P(
    Equipment, Feqt26Check,
    ::testing::Values(
        CheckCase{"Accepted", &EqtRecord::ipsaia_cpu, 6, 1, {}, nullptr},
        CheckCase{"Cpu7", &EqtRecord::ipsaia_cpu, 7, 0, {"M10134"}, &EqtRecord::ipsaia_cpu},
        CheckCase{"CpuAboveWord", &EqtRecord::ipsaia_cpu, 65537, 0, {"M10134"}, nullptr},
        CheckCase{"AddressOutOfRange", &EqtRecord::adresse, 255, 0, {"M10134"},
                  &EqtRecord::adresse},
        CheckCase{"AddressAboveWord", &EqtRecord::adresse, 65537, 0, {"M10134"}, nullptr},
        // Another equipment's address is no refusal: the form tests no uniqueness.
        CheckCase{"AddressOfAnotherEquipment", &EqtRecord::adresse, 3, 0, {}, nullptr},
        CheckCase{"ErrorAddress0", &EqtRecord::AdresseErreur, 0, 1, {"M10704"},
                  &EqtRecord::AdresseErreur},
        CheckCase{"ErrorAddressAboveWord", &EqtRecord::AdresseErreur, 65536, 1, {"M10704"},
                  &EqtRecord::AdresseErreur},
        CheckCase{"ErrorAddressIgnoredWhenOff", &EqtRecord::AdresseErreur, 70000, 0, {},
                  nullptr},
        CheckCase{"VirtualSkipsTheRange", &EqtRecord::eqt_virtuel, 1, 1, {}, nullptr}),
    CheckCaseName);

TEST_F(IpFormTest, Feqt26TestsTheAddressBeforeTheCpu) {
    Network(kProtocol226);
    FBASE_EQT& form = Modify();
    form.record.adresse = 0;
    form.record.ipsaia_cpu = 7;
    EXPECT_EQ(0, form.Validate(0));
    EXPECT_EQ(Lines{"M10134"}, Errors());
    EXPECT_EQ(7, form.record.ipsaia_cpu);
}

// --- FEQT30 ---

class Feqt30Check : public CheckTest {};

TEST_P(Feqt30Check, RefusesTheBytesAndTheErrorAddressNotTheNetworkRange) {
    Run(kProtocol300);
}

INSTANTIATE_TEST_SUITE_P(
    Equipment, Feqt30Check,
    ::testing::Values(
        // 255 lies outside the network's 1 to 254: the address is a byte only.
        CheckCase{"Address255", &EqtRecord::adresse, 255, 1, {}, nullptr},
        CheckCase{"FirstByte0", &EqtRecord::tcpip_1, 0, 0, {"M93401"}, &EqtRecord::tcpip_1},
        CheckCase{"ThirdByte256", &EqtRecord::tcpip_3, 256, 0, {"M10272"}, &EqtRecord::tcpip_3},
        CheckCase{"Address256", &EqtRecord::adresse, 256, 0, {"M10272"}, &EqtRecord::adresse},
        CheckCase{"AddressAboveWord", &EqtRecord::adresse, 65537, 0, {"M10272"}, nullptr},
        CheckCase{"PeriodAboveWord", &EqtRecord::wReconnectPeriod, 65536, 0, {"M90700"}, nullptr},
        CheckCase{"ErrorAddress0", &EqtRecord::AdresseErreur, 0, 1, {"M10704"},
                  &EqtRecord::AdresseErreur},
        CheckCase{"VirtualSkipsTheBytes", &EqtRecord::eqt_virtuel, 1, 0, {}, nullptr}),
    CheckCaseName);

struct PasswordCase {
    const char* name;
    const char* password;
    bool accepted;
};

void PrintTo(const PasswordCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "password", c.password, "accepted", c.accepted);
}

class Feqt30Password : public IpFormTest, public ::testing::WithParamInterface<PasswordCase> {};

// The separators of the column are refused with the rest: a ',' would cut the
// line, a '#' add a sub-field, a '"' open a quote for other readers. A virtual
// equipment is no exception, since its line is written all the same.
TEST_P(Feqt30Password, AcceptsPrintableCharactersButTheColumnSeparators) {
    const PasswordCase& c = GetParam();
    Network(kProtocol300);
    FBASE_EQT& form = Modify();
    form.record.tcpip_1 = 10;
    for (int32_t virtualEqt : {0, 1}) {
        SCOPED_TRACE(virtualEqt);
        form.record.eqt_virtuel = virtualEqt;
        std::strcpy(form.record.szPassword, c.password);
        EXPECT_EQ(c.accepted ? 1 : 0, form.Validate(0));
        EXPECT_EQ(c.accepted ? Lines{} : Lines{kPasswordRefused}, Errors());
        EXPECT_STREQ(c.accepted ? c.password : "", form.record.szPassword);
    }
    if (!c.accepted)
        return;
    // Saved and read back whole.
    form.StoreToNode();
    Eeqt back;
    SavedAndRead(*e1, back);
    EXPECT_STREQ(c.password, back.eqtText2.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Equipment, Feqt30Password,
    ::testing::Values(PasswordCase{"Empty", "", true},
                      PasswordCase{"EightPrintable", "aZ9!$~%.", true},
                      PasswordCase{"Comma", "ab,cd", false}, PasswordCase{"Hash", "ab#cd", false},
                      PasswordCase{"Quote", "ab\"cd", false},
                      PasswordCase{"Blank", "ab cd", false},
                      PasswordCase{"EAcute", "caf\xE9", false},
                      PasswordCase{"Control", "ab\tcd", false},
                      PasswordCase{"Delete", "ab\x7F", false}),
    [](const ::testing::TestParamInfo<PasswordCase>& info) { return info.param.name; });

// A stored password is the device's, whatever the rule for a typed one says:
// an apply that leaves it alone stores it as it was; one that is typed is
// held to the rule.
struct StoredPasswordCase {
    const char* name;
    const char* stored;
    const char* typed; // null: the password left alone, the comment changed
    bool accepted;
    const char* kept; // the element's password after the apply
};

void PrintTo(const StoredPasswordCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "stored", c.stored, "accepted", c.accepted);
}

class Feqt30StoredPassword : public IpFormTest,
                             public ::testing::WithParamInterface<StoredPasswordCase> {};

TEST_P(Feqt30StoredPassword, IsCheckedOnlyWhenTyped) {
    const StoredPasswordCase& c = GetParam();
    Network(kProtocol300);
    e1 = AddEqt("E1", 3);
    e1->niv2_1 = 10, e1->niv2_4 = 3;
    e1->eqtText2 = c.stored;
    OpenOn(k303V, 1, [&](User& u) {
        EXPECT_TRUE(u.type("Eqt_Comment", "revu"));
        if (c.typed != nullptr) {
            EXPECT_TRUE(u.type("szPassword", c.typed));
        }
        EXPECT_TRUE(u.press(k303V.apply));
        EXPECT_EQ(c.accepted ? Lines{} : Lines{kPasswordRefused}, Errors());
        if (!c.accepted)
            qxuiu::testing::QueueAnswers({true});
        EXPECT_TRUE(u.press(k303V.close));
    });
    EXPECT_STREQ(c.accepted ? "revu" : "", e1->comment);
    EXPECT_STREQ(c.kept, e1->eqtText2.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Equipment, Feqt30StoredPassword,
    ::testing::Values(
        StoredPasswordCase{"StoredHashLeftAlone", "ab#cd", nullptr, true, "ab#cd"},
        StoredPasswordCase{"StoredBlankLeftAlone", "ab cd", nullptr, true, "ab cd"},
        StoredPasswordCase{"LongStoredHashLeftAlone", "ab#cdefgh#ij", nullptr, true,
                           "ab#cdefgh#ij"},
        StoredPasswordCase{"StoredHashRetyped", "ab#cd", "ab#cd", true, "ab#cd"},
        StoredPasswordCase{"StoredHashReplacedByAValidOne", "ab#cd", "good1", true, "good1"},
        StoredPasswordCase{"TypedHashOverAValidOne", "good1", "xy#z", false, "good1"},
        StoredPasswordCase{"TypedBlankOverAStoredHash", "ab#cd", "ab cd", false, "ab#cd"}),
    [](const ::testing::TestParamInfo<StoredPasswordCase>& info) { return info.param.name; });

// The password field holds 8 characters and its terminator: a longer stored
// text loads as its first 8, and neither the load nor the check writes past
// the field.
TEST_F(IpFormTest, Feqt30KeepsThePasswordWithinItsField) {
    Network(kProtocol300);
    e1 = AddEqt("E1", 3);
    e1->eqtText2 = "0123456789abcdef";
    FBASE_EQT& form = *Form();
    form.editMode = 1;
    std::memset(form.record.ft3_W, 'w', sizeof form.record.ft3_W);
    form.LoadFromNode();
    EXPECT_STREQ("01234567", form.record.szPassword);
    for (char c : form.record.ft3_W)
        ASSERT_EQ('w', c);
    // A field filled to its end without a terminator is read as its 8 characters.
    std::memset(form.record.szPassword, 'p', sizeof form.record.szPassword);
    EXPECT_EQ(1, static_cast<FEQT30&>(form).CheckPassword());
    std::memset(form.record.szPassword, 'p', sizeof form.record.szPassword);
    form.record.szPassword[3] = ' ';
    EXPECT_EQ(0, static_cast<FEQT30&>(form).CheckPassword());
    for (char c : form.record.szPassword)
        EXPECT_EQ('\0', c);
    for (char c : form.record.ft3_W)
        ASSERT_EQ('w', c);
}

// A session that creates an equipment with a password: the dialog's dump, the
// journal (manager lines, traces, messages) and the saved file's traces never
// show it; the file keeps it; the record and its backup are wiped once the
// dialog is gone.
TEST_F(IpFormTest, Feqt30NeverShowsThePasswordAndWipesItsRecord) {
    const std::string password = "Zq7!k$Wp";
    Network(kProtocol300);
    std::string dump;
    OpenOn(k303V, 0, [&](User& u) {
        EXPECT_EQ("10", u.text("wReconnectPeriod"));
        EXPECT_TRUE(u.type("idnomuser", "E1"));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        EXPECT_TRUE(u.type("tcpip_1", "192"));
        EXPECT_TRUE(u.type("tcpip_2", "168"));
        EXPECT_TRUE(u.type("tcpip_3", "1"));
        EXPECT_TRUE(u.type("adresse", "200"));
        EXPECT_TRUE(u.type("szPassword", password));
        EXPECT_TRUE(u.tick("BoolenHorodate"));
        EXPECT_TRUE(u.type("AdresseErreur", "77"));
        dump = views::DumpDialog(static_cast<views::DeclaredBox&>(u.Box()));
        EXPECT_TRUE(u.press(k303V.apply));
        EXPECT_TRUE(u.press(k303V.close));
    });
    EXPECT_EQ(std::string::npos, dump.find(password)) << dump;
    EXPECT_NE(std::string::npos, dump.find("szPassword")) << dump;
    Eeqt* eqt = Eqt("ENV.N1.E1");
    ASSERT_NE(nullptr, eqt);
    EXPECT_EQ(password, eqt->eqtText2.c_str());
    EXPECT_EQ(192, eqt->niv2_1);
    EXPECT_EQ(168, eqt->niv2_2);
    EXPECT_EQ(1, eqt->niv2_3);
    EXPECT_EQ(200, eqt->niv2_4);
    EXPECT_EQ(200, eqt->adresse);
    EXPECT_EQ(10, eqt->niv2_5);
    EXPECT_EQ(77, eqt->eqtFlags);
    EXPECT_EQ(1u, ManagerLines().size());

    plat::testing::TempDir second;
    kernel::testing::SetDir(kDirSecondCopy, second.Path());
    ASSERT_TRUE(SaveCommDat());
    std::ifstream saved(context->paths[kPathCommDatCopy], std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(saved)), {});
    EXPECT_NE(std::string::npos, file.find("#77#0#" + password + ",")) << file;
    const std::string journal = journal::testing::Text();
    EXPECT_NE(std::string::npos, journal.find("EQT,")) << "the saved lines are traced";
    EXPECT_EQ(std::string::npos, journal.find(password)) << journal;
    for (const std::string& box : Boxes())
        EXPECT_EQ(std::string::npos, box.find(password)) << box;

    const FBASE_EQT& form = *Form();
    const auto zero = [](const EqtRecord& r) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&r);
        for (size_t i = 0; i < sizeof r; ++i)
            if (bytes[i] != 0)
                return false;
        return true;
    };
    EXPECT_TRUE(zero(form.record));
    EXPECT_TRUE(zero(form.backupRecord));
}

// A character the project file's code page lacks, typed over an equipment's
// name, comment or password: refused with the field's label and the
// character, and the equipment keeps what it had.
TEST_F(IpFormTest, Feqt30RefusesACharacterTheFileCannotHoldInEveryText) {
    qxtest::SetLostCharacterMessages();
    Network(kProtocol300);
    e1 = AddEqt("E1", 3);
    e1->eqtText2 = "pw";
    const std::pair<const char*, int> fields[] = {{"idnomuser", kMsgFieldName},
                                                  {"Eqt_Comment", kMsgFieldComment},
                                                  {"szPassword", kMsgFieldPassword}};
    for (const auto& [control, label] : fields) {
        for (const unsigned char c : qxtest::kLostInOem) {
            SCOPED_TRACE(std::string(control) + " " + qxtest::Escaped(c));
            Boxes();
            Lines boxes;
            OpenOn(k303V, 1, [&](User& u) {
                EXPECT_TRUE(u.type(control, std::string("pw") + static_cast<char>(c)));
                EXPECT_TRUE(u.press(k303V.apply));
                boxes = Boxes();
                qxuiu::testing::QueueAnswers({true});
                EXPECT_TRUE(u.press(k303V.close));
                if (qxuiu::testing::PendingAnswers() != 0)
                    qxuiu::testing::ResetBoxes();
            });
            ASSERT_EQ(1u, boxes.size()) << testing::PrintToString(boxes);
            const std::string refusal = qxtest::LostCharacterText(label, c);
            EXPECT_EQ(refusal, boxes[0].substr(boxes[0].size() - std::min(boxes[0].size(), refusal.size())));
            EXPECT_EQ(e1, Eqt("ENV.N1.E1"));
            EXPECT_STREQ("pw", e1->eqtText2.c_str());
            EXPECT_STREQ("", e1->comment);
            EXPECT_EQ(Lines{}, ManagerLines());
        }
    }
}

TEST_F(IpFormTest, Feqt30ModifiesThroughB303V) {
    Network(kProtocol300);
    e1 = AddEqt("E1", 3);
    e1->niv2_1 = 10, e1->niv2_2 = 0, e1->niv2_3 = 2, e1->niv2_4 = 3, e1->niv2_5 = 30;
    e1->eqtFlags = 5;
    e1->extraFlags = 8;
    e1->deltaTS = 150;
    e1->eqtText2 = "pw";
    OpenOn(k303V, 1, [&](User& u) {
        EXPECT_EQ("10", u.text("tcpip_1"));
        EXPECT_EQ("3", u.text("adresse"));
        EXPECT_EQ("30", u.text("wReconnectPeriod"));
        EXPECT_TRUE(u.checked("BoolenHorodate"));
        EXPECT_TRUE(u.checked("bTimeStampType"));
        EXPECT_EQ("5", u.text("AdresseErreur"));
        EXPECT_EQ("2", u.text("deltaTS"));
        EXPECT_TRUE(u.type("szPassword", "pw2"));
        EXPECT_TRUE(u.untick("bTimeStampType"));
        EXPECT_TRUE(u.press(k303V.apply));
        EXPECT_TRUE(u.press(k303V.close));
    });
    EXPECT_EQ(Lines{}, Errors());
    EXPECT_STREQ("pw2", e1->eqtText2.c_str());
    EXPECT_EQ(5, e1->eqtFlags);
    // The type box clear: the whole flag word becomes 0.
    EXPECT_EQ(0, e1->extraFlags);
    EXPECT_EQ(120, e1->deltaTS);
}

// A stored password longer than the field's 8 characters loads cut to them;
// while the edit holds that cut, an apply keeps the whole password, so that
// an unchanged or a comment-only apply does not change the device's login.
struct KeptPasswordCase {
    const char* name;
    const char* stored;
    const char* typed; // null: the edit left alone
    const char* comment; // null: the comment left alone
    const char* kept;
};

void PrintTo(const KeptPasswordCase& c, std::ostream* os) {
    *os << c.name;
}

class Feqt30KeptPassword : public IpFormTest,
                           public ::testing::WithParamInterface<KeptPasswordCase> {};

TEST_P(Feqt30KeptPassword, ThroughAnApplyOfB303V) {
    const KeptPasswordCase& c = GetParam();
    Network(kProtocol300);
    e1 = AddEqt("E1", 3);
    e1->niv2_1 = 10, e1->niv2_2 = 0, e1->niv2_3 = 2, e1->niv2_4 = 3, e1->niv2_5 = 30;
    e1->eqtText2 = c.stored;
    OpenOn(k303V, 1, [&](User& u) {
        EXPECT_EQ(std::string(c.stored).substr(0, 8), Form()->record.szPassword);
        if (c.typed != nullptr) {
            EXPECT_TRUE(u.type("szPassword", c.typed));
        }
        if (c.comment != nullptr) {
            EXPECT_TRUE(u.type("Eqt_Comment", c.comment));
        }
        EXPECT_TRUE(u.press(k303V.apply));
        EXPECT_TRUE(u.press(k303V.close));
    });
    EXPECT_EQ(Lines{}, Errors());
    EXPECT_STREQ(c.kept, e1->eqtText2.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Equipment, Feqt30KeptPassword,
    ::testing::Values(
        KeptPasswordCase{"LongUnchanged", "Motdepasse2024", nullptr, nullptr, "Motdepasse2024"},
        KeptPasswordCase{"LongCommentOnly", "Motdepasse2024", nullptr, "Revu", "Motdepasse2024"},
        KeptPasswordCase{"LongRetypedShorter", "Motdepasse2024", "Motdepa", nullptr, "Motdepa"},
        KeptPasswordCase{"LongReplaced", "Motdepasse2024", "Autre", nullptr, "Autre"},
        KeptPasswordCase{"LongEmptied", "Motdepasse2024", "", nullptr, ""},
        KeptPasswordCase{"EightUnchanged", "Motdepas", nullptr, "Revu", "Motdepas"},
        KeptPasswordCase{"ShortReplaced", "pw", "Nouveau1", nullptr, "Nouveau1"}),
    [](const ::testing::TestParamInfo<KeptPasswordCase>& info) { return info.param.name; });

// --- The time-stamp fields follow the element shown ---

struct FollowCase {
    const char* name;
    uint16_t protocol;
    const char* dialog;
    const timestamp::Group* group;
};

void PrintTo(const FollowCase& c, std::ostream* os) {
    *os << c.name;
}

class StampFieldsFollow : public IpFormTest, public ::testing::WithParamInterface<FollowCase> {
protected:
    // An equipment with time stamping on (its error words 5) or off.
    Eeqt* Stamped(const char* name, uint16_t address, bool on) {
        Eeqt* eqt = AddEqt(name, address);
        for (const timestamp::ErrorWord& w : GetParam().group->words)
            eqt->*w.word = on ? 5 : 0;
        return eqt;
    }
    // The button row's push buttons: previous, next, delete, apply, close, new.
    static int RowButton(User& u, int fromLast) {
        std::vector<int> buttons;
        for (const qxuiu::testing::ControlView& c : qxuiu::testing::Controls(u.Box()))
            if (c.kind == "button")
                buttons.push_back(c.id);
        return buttons.at(buttons.size() - 1 - static_cast<size_t>(fromLast));
    }
    static void ExpectOn(User& u, bool on) {
        EXPECT_EQ(on, u.checked("BoolenHorodate"));
        EXPECT_EQ(on, u.enabled("AdresseErreur"));
    }
};

// Stepping from an equipment without time stamping to one with it, or a
// delete that brings one up, enables the time-stamp fields; the way back
// disables them.
TEST_P(StampFieldsFollow, AfterPreviousNextAndADelete) {
    const FollowCase& c = GetParam();
    Network(c.protocol);
    Eeqt* e1 = Stamped("E1", 3, true);
    Eeqt* e2 = Stamped("E2", 4, false);
    Eeqt* e3 = Stamped("E3", 6, true);
    context->cfgcom->curEqt = e2;
    constexpr int kPrevious = 5, kNext = 4, kDelete = 3, kClose = 1;
    qxuiu::testing::expect(c.dialog, [&](User& u) {
        ExpectOn(u, false);
        EXPECT_TRUE(u.press(RowButton(u, kPrevious)));
        EXPECT_EQ(e1, context->cfgcom->curEqt);
        ExpectOn(u, true);
        EXPECT_TRUE(u.press(RowButton(u, kNext)));
        EXPECT_EQ(e2, context->cfgcom->curEqt);
        ExpectOn(u, false);
        qxuiu::testing::QueueAnswers({true});
        EXPECT_TRUE(u.press(RowButton(u, kDelete)));
        EXPECT_EQ(e3, context->cfgcom->curEqt);
        ExpectOn(u, true);
        EXPECT_TRUE(u.press(RowButton(u, kClose)));
    });
    OpenLevelForm(2, &parent, 1, LevelFormKey(2));
    EXPECT_EQ(Lines{}, Errors());
}

INSTANTIATE_TEST_SUITE_P(
    Equipment, StampFieldsFollow,
    ::testing::Values(FollowCase{"Feqt16", 263, "303I", &timestamp::kFeqt16},
                      FollowCase{"Feqt20", 279, "303L", &timestamp::kFeqt20},
                      FollowCase{"Feqt25", 290, "303Q", &timestamp::kFeqt25},
                      FollowCase{"Feqt26", 226, "303R", &timestamp::kFeqt26},
                      FollowCase{"Feqt27", 292, "303S", &timestamp::kFeqt27},
                      FollowCase{"Feqt30", 300, "303V", &timestamp::kFeqt30}),
    [](const ::testing::TestParamInfo<FollowCase>& info) { return info.param.name; });

// --- The 226 and 300 columns ---

struct LineCase {
    const char* name;
    uint16_t protocol;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol);
}

class StampedLine : public IpFormTest, public ::testing::WithParamInterface<LineCase> {};

// A modified equipment stored by its form, written and read back: the words
// the form wrote come back, and the form loads the same record from them.
TEST_P(StampedLine, GivesBackTheWordsTheFormStored) {
    Network(GetParam().protocol);
    FBASE_EQT& form = Modify();
    EqtRecord& r = form.record;
    r.adresse = 21, r.ipsaia_cpu = 4, r.tcpip_1 = 10, r.tcpip_2 = 20, r.tcpip_3 = 30;
    r.wReconnectPeriod = 40;
    r.BoolenHorodate = 1, r.AdresseErreur = 65535, r.bTimeStampType = 1, r.deltaTS = 3;
    std::strcpy(r.szPassword, "P4ss!");
    ASSERT_EQ(1, form.Validate(0));
    form.StoreToNode();
    const EqtRecord stored = r;
    Eeqt back;
    SavedAndRead(*e1, back);
    for (uint16_t Eeqt::*w : {&Eeqt::adresse, &Eeqt::niv2_1, &Eeqt::eqtFlags, &Eeqt::extraFlags,
                              &Eeqt::deltaTS})
        EXPECT_EQ(e1->*w, back.*w);
    if (GetParam().protocol == kProtocol300) {
        for (uint16_t Eeqt::*w : {&Eeqt::niv2_2, &Eeqt::niv2_3, &Eeqt::niv2_4, &Eeqt::niv2_5})
            EXPECT_EQ(e1->*w, back.*w);
        EXPECT_STREQ("P4ss!", back.eqtText2.c_str());
    }
    context->cfgcom->curEqt = &back;
    form.record = {};
    form.LoadFromNode();
    context->cfgcom->curEqt = e1;
    for (int32_t EqtRecord::*f : {&EqtRecord::adresse, &EqtRecord::BoolenHorodate,
                                  &EqtRecord::AdresseErreur, &EqtRecord::bTimeStampType,
                                  &EqtRecord::deltaTS})
        EXPECT_EQ(stored.*f, form.record.*f);
    EXPECT_EQ(GetParam().protocol == kProtocol226 ? 4 : 0, form.record.ipsaia_cpu);
    EXPECT_STREQ(GetParam().protocol == kProtocol300 ? "P4ss!" : "", form.record.szPassword);
}

INSTANTIATE_TEST_SUITE_P(Equipment, StampedLine,
                         ::testing::Values(LineCase{"Feqt26", kProtocol226},
                                           LineCase{"Feqt30", kProtocol300}),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                             return info.param.name;
                         });

// --- every time-stamped form ---

// A virtual equipment skips the address and time-stamp ranges, but an error
// address above 65535 is still refused by its own range: stored, it would be
// cut to its low 16 bits.
struct VirtualStampCase {
    const char* name;
    uint16_t protocol;
};

void PrintTo(const VirtualStampCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol);
}

class VirtualErrorAddress : public IpFormTest,
                            public ::testing::WithParamInterface<VirtualStampCase> {};

TEST_P(VirtualErrorAddress, AboveAWordIsRefusedBeforeItsWordIsCut) {
    Network(GetParam().protocol);
    FBASE_EQT& form = Modify();
    EqtRecord& r = form.record;
    r.adresse = 10, r.tcpip_1 = 10, r.tcpip_2 = 0, r.tcpip_3 = 0, r.tcpip_4 = 1;
    r.noport = 502, r.slave_adr = 1;
    r.eqt_virtuel = 1;
    r.BoolenHorodate = 1;
    r.AdresseErreur = 0;
    EXPECT_EQ(1, form.Validate(0));
    EXPECT_EQ(Lines{}, Errors());
    r.AdresseErreur = 70000;
    EXPECT_EQ(0, form.Validate(0));
    EXPECT_EQ(Lines{"M10704"}, Errors());
}

INSTANTIATE_TEST_SUITE_P(Equipment, VirtualErrorAddress,
                         ::testing::Values(VirtualStampCase{"Feqt16", 263},
                                           VirtualStampCase{"Feqt25", 290},
                                           VirtualStampCase{"Feqt26", kProtocol226},
                                           VirtualStampCase{"Feqt30", kProtocol300}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace equipmentforms
