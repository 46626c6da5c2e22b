// FEQT16 (protocols 263 and 301) on B303I: the options and redundancy
// dialogs run over the equipment dialog by the scripted user (OK, Escape, a
// refused OK run again), the redundancy check (ranges, the ten duplicate
// pairs, the first-byte-0 exemption, the focus), the address by bytes or by
// host name, the options kept across openings, the equipment checks, and the
// 263 and 301 columns saved and read back.
#include <cstring>
#include <string>
#include <vector>

#include "config/editor/kit/projectmessages.h"
#include "config/equipment/feqt_redundant.h"
#include "config/views/equipment/eqtdialogs.h"
#include "host/qxkrnl/testing.h"
#include "tests/case_names.h"
#include "tests/config/equipment/ipfixture.h"

namespace equipmentforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// Only Feqt16Column runs under both protocols. The other form tests use 263, which is also the
// default of Stored.
constexpr uint16_t kProtocol263 = 263, kProtocol301 = 301;
constexpr DialogButtons k303I{"303I", 154, 155};
// B303I's redundancy, parameters and options buttons; B311's and B312's OK.
constexpr int kRedundancyButton = 138, kParamsButton = 149, kOptionsButton = 150;
constexpr int kOptionsOk = 115, kRedundancyOk = 169;

// Adds to IpFormTest what the tests below share: a stored equipment E1, its redundant paths and an
// opening on B303I. Expected errors are written as "M" and the message number and compared in
// order with Errors(), so an unexpected extra message fails a test as well.
class RedundantFormTest : public IpFormTest {
protected:
    // The base set-up runs first, then two more messages get a text made of "M" and their number:
    // 10718 becomes "M10718", which the tests on equal addresses look for.
    void SetUp() override {
        IpFormTest::SetUp();
        for (int n : {10718, kMsgHostNameRefused})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
    }
    // Call it only where the network's form is a FEQT16. The cast gives null for another class,
    // and the result is dereferenced at once.
    FEQT16& Feqt16() { return *dynamic_cast<FEQT16*>(Form()); }
    // E1 of a network of `protocol`: 10.0.0.1 port 502, slave 3.
    Eeqt* Stored(uint16_t protocol = kProtocol263) {
        Network(protocol);
        Eeqt* eqt = AddEqt("E1", 3);
        eqt->eqtText7 = "10";
        eqt->niv2_2 = 0, eqt->niv2_3 = 0, eqt->niv2_4 = 1, eqt->niv2_5 = 502;
        // 30 differs both from 0 and from the 10 that a new equipment or a period of 0 gets, so a
        // loaded period cannot be mistaken for a default.
        eqt->wReconnectPeriod = 30;
        return eqt;
    }
    // A path entry of `eqt`: number, host text, bytes 2 to 4, port and slave.
    static void AddPath(Eeqt& eqt, int number, const char* host, uint16_t b2, uint16_t b3,
                        uint16_t b4, uint16_t port, uint16_t slave) {
        RedPath path;
        path.pathNumber = static_cast<uint16_t>(number);
        path.pathText = host;
        // The words start at index 1 because the first byte is carried by pathText, as it is for
        // the equipment's own address.
        path.pathWords[1] = b2, path.pathWords[2] = b3, path.pathWords[3] = b4;
        path.pathWords[4] = port, path.pathWords[5] = slave;
        // nbRedPaths, not the size of the vector, says how many entries are in use. The vector
        // grows only when all its entries are taken; otherwise the next spare entry is
        // overwritten.
        if (static_cast<size_t>(eqt.nbRedPaths) == eqt.redPaths.size())
            eqt.redPaths.emplace_back();
        eqt.redPaths[static_cast<size_t>(eqt.nbRedPaths++)] = path;
    }
    // Opens E1 for a modification on B303I, `body` as the user, then closes it.
    void ModifyOn(const std::function<void(User&)>& body) {
        // The 1 opens an existing equipment, while the tests of a new one pass 0. The close is
        // pressed here, so a body that leaves a refused edit behind must queue an answer for it,
        // as ZeroFirstByte does, or the test must call OpenOn itself and end the dialogue.
        OpenOn(k303I, 1, [&](User& u) {
            body(u);
            EXPECT_TRUE(u.press(k303I.close));
        });
    }
};

// --- the nested dialogs ---

TEST_F(RedundantFormTest, ANewEquipmentGetsAPathThroughB312AndKeepsItOnApply) {
    // Nothing is stored beforehand: the equipment comes into being with the apply and is looked up
    // by its name after the form has closed.
    Network(kProtocol263);
    OpenOn(k303I, 0, [&](User& u) {
        EXPECT_STREQ("FEQT16", Form()->ClassName());
        // A new equipment: 502 and 255 (the first type, the station, then
        // takes the network's station address).
        EXPECT_EQ("502", u.text("noport"));
        FEQT16& form = Feqt16();
        // Called directly to put the default slave back into the record, where the opening has
        // already replaced 255 by the station address.
        form.SetDefaults();
        EXPECT_EQ(255, form.record.slave_adr);
        EXPECT_EQ(10, form.optRecord.wReconnectPeriod);
        EXPECT_TRUE(u.type("idnomuser", "E1"));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        for (auto [field, text] : {std::pair{"adresse", "192"}, {"tcpip_2", "168"},
                                   {"tcpip_3", "1"}, {"tcpip_4", "7"}, {"slave_adr", "9"}})
            EXPECT_TRUE(u.type(field, text));
        // The script is queued here and plays when the button pressed further down opens B312.
        // Scripts are used in the order they were queued, so it has to be in place before the
        // press.
        qxuiu::testing::expect("312", [&](User& r) {
            // The main connection shows the equipment's own address, disabled.
            EXPECT_EQ("192", r.text("wM1E1_TCP1"));
            EXPECT_EQ("502", r.text("wM1E1_PORT"));
            EXPECT_FALSE(r.enabled("wM1E1_TCP1"));
            EXPECT_FALSE(r.enabled("wM1E1_SLV_ADDRESS"));
            // As long as no path is ticked, the path's bytes and the retries cannot be edited.
            EXPECT_FALSE(r.enabled("wMed2Eqt1_TCP1"));
            EXPECT_FALSE(r.enabled("wNbRetry"));
            EXPECT_TRUE(r.tick("wMed2Eqt1_ENABLE_RED"));
            EXPECT_EQ("192", r.text("wMed2Eqt1_TCP1"));
            EXPECT_EQ("9", r.text("wMed2Eqt1_SLV_ADDR"));
            EXPECT_TRUE(r.enabled("wMed2Eqt1_TCP4"));
            EXPECT_TRUE(r.enabled("wNbRetry"));
            // The copy has to be changed before OK, since a path equal to the main connection is
            // refused with 10718. Moving the fourth byte from 7 to 8 is enough.
            EXPECT_TRUE(r.type("wMed2Eqt1_TCP4", "8"));
            EXPECT_TRUE(r.type("wNbRetry", "3"));
            EXPECT_TRUE(r.press(kRedundancyOk));
        });
        EXPECT_TRUE(u.press(kRedundancyButton));
        // Once B312 has closed, the form must have its own parent window back and not keep the
        // nested dialog's.
        EXPECT_EQ(&parent, Form()->parentWindow);
        EXPECT_TRUE(u.press(k303I.apply));
        EXPECT_TRUE(u.press(k303I.close));
    });
    Eeqt* e1 = Eqt("ENV.N1.E1");
    ASSERT_NE(nullptr, e1);
    EXPECT_STREQ("192", e1->eqtText7.c_str());
    EXPECT_EQ(9, e1->adresse);
    EXPECT_EQ(10, e1->wReconnectPeriod);
    ASSERT_EQ(1, e1->nbRedPaths);
    // Six entries exist although one path is in use, so a loop over the paths has to stop at
    // nbRedPaths.
    EXPECT_EQ(6u, e1->redPaths.size());
    EXPECT_EQ(1, e1->redPaths[0].pathNumber);
    EXPECT_STREQ("192", e1->redPaths[0].pathText.c_str());
    // Index 3 is the fourth byte: it holds the 8 typed in B312, while the port and slave behind it
    // are still the copied values.
    EXPECT_EQ(8, e1->redPaths[0].pathWords[3]);
    EXPECT_EQ(502, e1->redPaths[0].pathWords[4]);
    EXPECT_EQ(9, e1->redPaths[0].pathWords[5]);
    // The retries are kept in extraWord, whatever its name suggests.
    EXPECT_EQ(3, e1->extraWord);
}

TEST_F(RedundantFormTest, EscapeFromB312PutsBackTheRecordAsItOpened) {
    Eeqt* e1 = Stored();
    AddPath(*e1, 2, "10", 0, 0, 2, 502, 3);
    e1->extraWord = 4;
    ModifyOn([&](User& u) {
        qxuiu::testing::expect("312", [&](User& r) {
            EXPECT_TRUE(r.checked("wMed1Eqt2_ENABLE_RED"));
            // One path goes off, another goes on and the retries change, so a restore that covers
            // only part of the record would be noticed below.
            EXPECT_TRUE(r.untick("wMed1Eqt2_ENABLE_RED"));
            EXPECT_TRUE(r.tick("wCnx5_ENABLE_RED"));
            EXPECT_TRUE(r.type("wNbRetry", "9"));
            EXPECT_TRUE(r.close());
        });
        EXPECT_TRUE(u.press(kRedundancyButton));
        FEQT16& form = Feqt16();
        EXPECT_EQ(1, form.redRecord.wMed1Eqt2_ENABLE_RED);
        // The byte matters as well as the switch: an untick can set a path's numbers to 0, as the
        // test on path 1 shows, so putting back the switch alone would lose the address.
        EXPECT_EQ(2, form.redRecord.wMed1Eqt2_TCP4);
        EXPECT_EQ(0, form.redRecord.wCnx5_ENABLE_RED);
        EXPECT_EQ(4, form.redRecord.wNbRetry);
        // A record that has been put back must not count as a change, or the form would have
        // something to apply after an Escape.
        EXPECT_EQ(0, form.ExtraRecordsChanged());
        EXPECT_EQ(nullptr, form.RedundancyBox);
        EXPECT_EQ(&parent, form.parentWindow);
    });
}

TEST_F(RedundantFormTest, ARefusedOkRunsB312AgainOnTheFaultyFieldUntilFixed) {
    Stored();
    ModifyOn([&](User& u) {
        // One press of the redundancy button uses up both scripts: the refused OK makes the form
        // run B312 again inside the same call, and the press returns only after the accepted OK.
        qxuiu::testing::expect("312", [&](User& r) {
            EXPECT_TRUE(r.tick("wMed2Eqt1_ENABLE_RED"));
            EXPECT_TRUE(r.type("wMed2Eqt1_TCP3", "256"));
            EXPECT_TRUE(r.press(kRedundancyOk));
        });
        qxuiu::testing::expect("312", [&](User& r) {
            // Shown again as it was left, the faulty byte focused and kept.
            EXPECT_TRUE(r.focused("wMed2Eqt1_TCP3"));
            EXPECT_EQ("256", r.text("wMed2Eqt1_TCP3"));
            EXPECT_TRUE(r.type("wMed2Eqt1_TCP3", "0"));
            EXPECT_TRUE(r.type("wMed2Eqt1_TCP4", "2"));
            EXPECT_TRUE(r.press(kRedundancyOk));
        });
        EXPECT_TRUE(u.press(kRedundancyButton));
        // A single message proves that the second OK was accepted without another one.
        EXPECT_EQ(Lines{"M10272"}, Errors());
        EXPECT_TRUE(u.press(k303I.apply));
    });
    Eeqt* e1 = Eqt("ENV.N1.E1");
    ASSERT_EQ(1, e1->nbRedPaths);
    EXPECT_EQ(2, e1->redPaths[0].pathWords[3]);
}

TEST_F(RedundantFormTest, B311TurnsAPeriodOf0Into10AndEscapeKeepsTheRecord) {
    Stored();
    ModifyOn([&](User& u) {
        qxuiu::testing::expect("311", [&](User& o) {
            EXPECT_EQ("30", o.text("wReconnectPeriod"));
            // A period of 0 is not refused: OK turns it into 10 without a message, so the only
            // error listed at the end of this test is the 90700 of a later opening.
            EXPECT_TRUE(o.type("wReconnectPeriod", "0"));
            EXPECT_TRUE(o.tick("bSharingSite"));
            EXPECT_TRUE(o.choose(104));
            EXPECT_TRUE(o.press(kOptionsOk));
        });
        EXPECT_TRUE(u.press(kOptionsButton));
        FEQT16& form = Feqt16();
        EXPECT_EQ(10, form.optRecord.wReconnectPeriod);
        EXPECT_EQ(1, form.optRecord.bRouteRedundancy);
        EXPECT_EQ(&parent, form.parentWindow);
        EXPECT_EQ(nullptr, form.OptionsBox);
        qxuiu::testing::expect("311", [&](User& o) {
            // Typed and then left by Escape: the 77 must be gone from the record, while what the
            // first OK accepted stays for the apply.
            EXPECT_TRUE(o.type("wSharingGroup", "77"));
            EXPECT_TRUE(o.close());
        });
        EXPECT_TRUE(u.press(kOptionsButton));
        EXPECT_EQ(0, form.optRecord.wSharingGroup);
        // Above a word: refused with 90700 and shown again.
        qxuiu::testing::expect("311", [&](User& o) {
            // A word ends at 65535, so 70000 does not fit. As in B312, the refusal runs the dialog
            // again within the same button press, and the next script answers it.
            EXPECT_TRUE(o.type("wReconnectPeriod", "70000"));
            EXPECT_TRUE(o.press(kOptionsOk));
        });
        qxuiu::testing::expect("311", [&](User& o) {
            EXPECT_TRUE(o.focused("wReconnectPeriod"));
            EXPECT_TRUE(o.type("wReconnectPeriod", "600"));
            EXPECT_TRUE(o.press(kOptionsOk));
        });
        EXPECT_TRUE(u.press(kOptionsButton));
        EXPECT_EQ(Lines{"M90700"}, Errors());
        EXPECT_EQ(600, form.optRecord.wReconnectPeriod);
        EXPECT_TRUE(u.press(k303I.apply));
    });
    Eeqt* e1 = Eqt("ENV.N1.E1");
    EXPECT_EQ(600, e1->wReconnectPeriod);
    // The two bits come from the site tick and the choice made in the first opening. They must
    // survive the Escape and the refused OK that followed, since the options are stored as one
    // record at the apply.
    EXPECT_EQ(64 | 128, e1->extraFlags);
}

// Changes have to be measured against the equipment as it was loaded, not against the record as
// the last opening found it. Otherwise the second OK, which alters nothing, would hide the 45
// typed before it and the apply would drop it.
TEST_F(RedundantFormTest, AnOptionChangedInAnEarlierOpeningIsStillAppliedOnAModify) {
    Stored();
    ModifyOn([&](User& u) {
        qxuiu::testing::expect("311", [&](User& o) {
            EXPECT_TRUE(o.type("wReconnectPeriod", "45"));
            EXPECT_TRUE(o.press(kOptionsOk));
        });
        // The second opening is confirmed untouched; two scripts are queued for the two presses
        // that follow.
        qxuiu::testing::expect("311", [&](User& o) { EXPECT_TRUE(o.press(kOptionsOk)); });
        EXPECT_TRUE(u.press(kOptionsButton));
        EXPECT_TRUE(u.press(kOptionsButton));
        // A confirmed but unchanged B312 must not clear the pending change of the options either,
        // as both records are judged by the same call.
        qxuiu::testing::expect("312", [&](User& r) { EXPECT_TRUE(r.press(kRedundancyOk)); });
        EXPECT_TRUE(u.press(kRedundancyButton));
        EXPECT_EQ(1, Feqt16().ExtraRecordsChanged());
        EXPECT_TRUE(u.press(k303I.apply));
        // The apply makes the stored values the new base of comparison, so nothing is pending any
        // more and the form can close.
        EXPECT_EQ(0, Feqt16().ExtraRecordsChanged());
    });
    EXPECT_EQ(45, Eqt("ENV.N1.E1")->wReconnectPeriod);
}

// --- the redundancy check ---

// The form with E1 loaded, five paths in use with distinct numbers, and
// B312 built over its record so that the focus can be read.
class RedundancyCheck : public RedundantFormTest {
protected:
    void SetUp() override {
        RedundantFormTest::SetUp();
        // The equipment must exist before the record is loaded from it.
        Stored();
        form = &Feqt16();
        // No dialog is opened here, so the mode is set and the record loaded by hand. InitRecord
        // has to come before the loop, because loading afterwards would overwrite the paths.
        form->editMode = 1;
        form->InitRecord();
        for (int p = 1; p <= 5; ++p) {
            // PathOf gives pointers to members, which lets one loop reach the five differently
            // named groups of fields.
            form->redRecord.*redundancy::PathOf(p).enable = 1;
            Num(p, redundancy::kTcp1) = 10;
            // The fourth bytes run from 11 to 15 and the main connection ends in 1, while the
            // other five numbers are equal everywhere. No two addresses match at the start, and
            // copying one over another makes exactly one equal pair.
            Num(p, redundancy::kTcp4) = 10 + p;
            Num(p, redundancy::kPort) = 502;
            Num(p, redundancy::kSlave) = 3;
        }
        EqtRedRecord& r = form->redRecord;
        r.wM1E1_TCP1 = 10, r.wM1E1_TCP4 = 1, r.wM1E1_PORT = 502, r.wM1E1_SLV_ADDRESS = 3;
        // The constructor of B312 is not handed the record, so this pointer has to be set before
        // the box is built.
        CurEqtRedRecord = &form->redRecord;
        box = new B312(nullptr);
        // The check reads through this pointer which edits are shown and enabled, and which edit
        // is to get the focus.
        form->RedundancyBox = box;
    }
    // Undone in reverse order: the form lets go of the box before it is deleted, and the base
    // class, which owns the rest of the set-up, comes last.
    void TearDown() override {
        form->RedundancyBox = nullptr;
        delete box;
        RedundantFormTest::TearDown();
    }
    // Gives the field of the record itself and not a copy, so that a test can write to it and
    // EditOf can take its address.
    int32_t& Num(int path, redundancy::PathField f) {
        return form->redRecord.*redundancy::PathOf(path).numbers[f];
    }
    // An edit is found by the address of the number it is bound to, which works because the box
    // was built over this same record.
    int EditOf(int path, redundancy::PathField f) { return box->GetNumED(&Num(path, f)); }
    // Path `b` (or the main connection, 0) given path `a`'s six numbers.
    void Same(int a, int b) {
        // Relies on the six fields being numbered without a gap, from the first byte over the port
        // to the slave.
        for (int f = redundancy::kTcp1; f <= redundancy::kSlave; ++f) {
            auto field = static_cast<redundancy::PathField>(f);
            int32_t& to = b == 0 ? form->redRecord.*redundancy::PathOf(0).numbers[field]
                                 : Num(b, field);
            to = Num(a, field);
        }
    }

    FEQT16* form = nullptr;
    B312* box = nullptr;
};

TEST_F(RedundancyCheck, PassesDistinctPathsAndFocusesTheLastFaultyPathsByte) {
    int focus = -1;
    EXPECT_EQ(1, form->ValidateRedundancy(&focus));
    EXPECT_EQ(Lines{}, Errors());
    // Med1Eqt2 (checked first) and Cnx5 (last): the focus ends on Cnx5.
    Num(2, redundancy::kTcp3) = 300;
    // Path 5 gets two bad bytes and the focus must be on the second one, not the fourth. Within a
    // path the first fault counts, and between paths the one checked last.
    Num(5, redundancy::kTcp2) = 256;
    Num(5, redundancy::kTcp4) = 999;
    EXPECT_EQ(0, form->ValidateRedundancy(&focus));
    // Three bad bytes in two paths give one message, not one for each.
    EXPECT_EQ(Lines{"M10272"}, Errors());
    EXPECT_EQ(EditOf(5, redundancy::kTcp2), focus);
}

// A number is checked only if its path is in use and its edit is both shown and enabled. Each way
// of being left out gets a value that would fail otherwise: 400 and 70000 in path 4, 500 in path
// 3, 600 in path 1.
TEST_F(RedundancyCheck, LooksOnlyAtTheEnabledFieldsOfPathsInUse) {
    int focus = -1;
    // Out of use: its bad numbers do not count.
    form->redRecord.wCnx4_ENABLE_RED = 0;
    Num(4, redundancy::kTcp1) = 400;
    Num(4, redundancy::kPort) = 70000;
    // In use but its byte edit disabled (or hidden): not looked at.
    Num(3, redundancy::kTcp2) = 500;
    box->EDdisable(EditOf(3, redundancy::kTcp2));
    Num(1, redundancy::kTcp3) = 600;
    // Hidden byte edits are what a path addressed by a host name has, so its bytes must not stop
    // an OK.
    box->EDhide(EditOf(1, redundancy::kTcp3));
    EXPECT_EQ(1, form->ValidateRedundancy(&focus));
    EXPECT_EQ(Lines{}, Errors());
}

// One number spoiled in an otherwise valid record: `field` of path `path` is set to `value`, and
// `error` is the single message expected.
struct RangeCase {
    const char* name;
    int path;
    redundancy::PathField field;
    int32_t value;
    std::string error;
};

// GoogleTest finds this function by the type of its argument and uses it to print the case.
// Without it a struct is shown as raw bytes, in which the pointer members tell a reader nothing.
void PrintTo(const RangeCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "value", c.value, "error", c.error);
}

// The parameter interface is added beside the fixture because TestWithParam would bring in a
// second Test base.
class RedundancyRange : public RedundancyCheck, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RedundancyRange, RefusesWithTheFieldsMessageAndFocusesIt) {
    const RangeCase& c = GetParam();
    // The other numbers stay as the fixture set them, a state that passes, so the message and the
    // focus can only come from this field.
    Num(c.path, c.field) = c.value;
    int focus = -1;
    EXPECT_EQ(0, form->ValidateRedundancy(&focus));
    EXPECT_EQ(Lines{c.error}, Errors());
    EXPECT_EQ(EditOf(c.path, c.field), focus);
}

// The values lie just outside their limits: 256 and -1 for a byte, 65536 for a port, 0 and 255 for
// the slave. The slave's limits are those of the network, hence a message of its own.
INSTANTIATE_TEST_SUITE_P(
    Feqt16, RedundancyRange,
    ::testing::Values(RangeCase{"Byte256", 3, redundancy::kTcp4, 256, "M10272"},
                      RangeCase{"NegativeByte", 1, redundancy::kTcp1, -1, "M10272"},
                      RangeCase{"SlaveBelowTheNetwork", 2, redundancy::kSlave, 0, "M10134"},
                      RangeCase{"SlaveAboveTheNetwork", 4, redundancy::kSlave, 255, "M10134"},
                      RangeCase{"PortAboveAWord", 5, redundancy::kPort, 65536, "M10700"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RedundancyCheck, RefusesRetriesAboveAWordWith90700) {
    // The retries have the same upper limit as a port, 65535, but another message: 90700 here,
    // 10700 for a port. They belong to the whole record, so no path has to be spoiled.
    form->redRecord.wNbRetry = 65536;
    int focus = -1;
    EXPECT_EQ(0, form->ValidateRedundancy(&focus));
    EXPECT_EQ(Lines{"M90700"}, Errors());
    EXPECT_EQ(box->GetNumED(&form->redRecord.wNbRetry), focus);
}

// The numbers of `a` are copied over `b`, where 0 is the main connection. `focus` is the path
// whose first byte must be focused, and it can be either of the two.
struct PairCase {
    const char* name;
    int a;
    int b;
    int focus; // 0: the pair is not compared
};

void PrintTo(const PairCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "a", c.a, "b", c.b, "focus", c.focus);
}

class DuplicatePair : public RedundancyCheck, public ::testing::WithParamInterface<PairCase> {};

TEST_P(DuplicatePair, FailsWith10718OnItsFocusPathOrIsNotCompared) {
    const PairCase& c = GetParam();
    // This makes the one equal pair of the record, so a failure cannot be due to any other pair.
    Same(c.a, c.b);
    int focus = -1;
    // A pair that is not compared passes even with equal numbers. The two last cases fix this, so
    // comparing more pairs would show here as a failure.
    EXPECT_EQ(c.focus == 0 ? 1 : 0, form->ValidateRedundancy(&focus));
    EXPECT_EQ(c.focus == 0 ? Lines{} : Lines{"M10718"}, Errors());
    if (c.focus != 0) {
        // The focus is on a redundant path even when the other side is the main connection,
        // because B312 shows the main connection's edits disabled.
        EXPECT_EQ(EditOf(c.focus, redundancy::kTcp1), focus);
    }
    // A first byte of 0 exempts the pair.
    Num(c.a, redundancy::kTcp1) = 0;
    // Copied again so that both sides carry the 0. With the first byte changed on one side only,
    // the two would differ and the pass would say nothing about the exemption.
    Same(c.a, c.b);
    EXPECT_EQ(1, form->ValidateRedundancy(&focus));
    EXPECT_EQ(Lines{}, Errors());
    // A path out of use is never the same as another.
    Num(c.a, redundancy::kTcp1) = 10;
    Same(c.a, c.b);
    // The numbers are equal again and the first byte is 10, so the switch alone is what makes this
    // pass.
    form->redRecord.*redundancy::PathOf(c.a).enable = 0;
    EXPECT_EQ(1, form->ValidateRedundancy(&focus));
}

// Path numbers: 1 Med2Eqt1, 2 Med1Eqt2, 3 Med2Eqt2, 4 Cnx4, 5 Cnx5; 0 M1E1.
INSTANTIATE_TEST_SUITE_P(
    Feqt16, DuplicatePair,
    ::testing::Values(PairCase{"Med1Eqt2AndMain", 2, 0, 2}, PairCase{"Med2Eqt1AndMain", 1, 0, 1},
                      PairCase{"Med2Eqt2AndMain", 3, 0, 3}, PairCase{"Cnx4AndMain", 4, 0, 4},
                      PairCase{"Cnx5AndMain", 5, 0, 5}, PairCase{"Med2Eqt1AndMed1Eqt2", 2, 1, 1},
                      PairCase{"Med2Eqt1AndMed2Eqt2", 1, 3, 3},
                      PairCase{"Med1Eqt2AndMed2Eqt2", 2, 3, 3}, PairCase{"Cnx4AndMed2Eqt2", 3, 4, 4},
                      PairCase{"Cnx5AndCnx4", 4, 5, 5}, PairCase{"Cnx4AndMed1EqtNotCompared", 2, 4, 0},
                      PairCase{"Cnx5AndMed2Eqt1NotCompared", 1, 5, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the equipment checks, the address forms, the columns ---

class Feqt16Check : public CheckTest {};

TEST_P(Feqt16Check, RefusesTheFirstFieldOutOfItsRange) {
    Run(kProtocol263);
}

// A 0 is refused in the first and fourth byte with 93401 but passes in the second, which is what
// the Valid row sets. A byte above 255 gets 10272 instead. The two rows with an error address of 0
// differ in the value before the messages: with 1 the address is refused, with 0 it is not looked
// at.
INSTANTIATE_TEST_SUITE_P(
    Feqt16, Feqt16Check,
    ::testing::Values(
        CheckCase{"Valid", &EqtRecord::tcpip_2, 0, 0, {}, nullptr},
        CheckCase{"FirstByte0", &EqtRecord::adresse, 0, 0, {"M93401"}, &EqtRecord::adresse},
        CheckCase{"FourthByte0", &EqtRecord::tcpip_4, 0, 0, {"M93401"}, &EqtRecord::tcpip_4},
        CheckCase{"ThirdByte256", &EqtRecord::tcpip_3, 256, 0, {"M10272"}, &EqtRecord::tcpip_3},
        CheckCase{"SlaveOutsideTheNetwork", &EqtRecord::slave_adr, 255, 0, {"M10134"},
                  &EqtRecord::slave_adr},
        CheckCase{"SlaveAboveAWord", &EqtRecord::slave_adr, 65536, 0, {"M10134"}, nullptr},
        CheckCase{"PortAboveAWord", &EqtRecord::noport, 65536, 0, {"M10700"}, nullptr},
        CheckCase{"ErrorAddress0", &EqtRecord::AdresseErreur, 0, 1, {"M10704"},
                  &EqtRecord::AdresseErreur},
        CheckCase{"ErrorAddressOffIsNotChecked", &EqtRecord::AdresseErreur, 0, 0, {}, nullptr}),
    CheckCaseName);

TEST_F(RedundantFormTest, AHostNameIsKeptHiddenAndUnchecked) {
    Eeqt* e1 = Stored();
    e1->eqtText7 = "plc-north";
    // A fourth byte of 0 is refused for an address given by bytes, so an apply without errors
    // proves that the bytes are skipped for a host name.
    e1->niv2_4 = 0;
    ModifyOn([&](User& u) {
        // A text that is no number gives a first byte of 0, and the form then hides all four
        // bytes. The port keeps its meaning with a host name and stays editable.
        EXPECT_EQ(0, Feqt16().record.adresse);
        for (const char* byte : {"adresse", "tcpip_2", "tcpip_3", "tcpip_4"})
            EXPECT_FALSE(u.visible(byte)) << byte;
        EXPECT_TRUE(u.visible("noport"));
        qxuiu::testing::expect("312", [&](User& r) {
            // The main connection's bytes are hidden too.
            EXPECT_FALSE(r.visible("wM1E1_TCP1"));
            EXPECT_TRUE(r.press(kRedundancyOk));
        });
        EXPECT_TRUE(u.press(kRedundancyButton));
        // The port is changed so that there is something to apply; the name must come through that
        // store unaltered.
        EXPECT_TRUE(u.type("noport", "503"));
        EXPECT_TRUE(u.press(k303I.apply));
    });
    EXPECT_EQ(Lines{}, Errors());
    // The apply writes into the existing equipment, so e1 can still be read after the form has
    // closed.
    EXPECT_STREQ("plc-north", e1->eqtText7.c_str());
    EXPECT_EQ(503, e1->niv2_5);
}

TEST_F(RedundantFormTest, ADigitTextWithALeadingZeroStaysAndANewByteRewritesIt) {
    Eeqt* e1 = Stored();
    // "010" reads as the number 10, so the text and the number shown for it are not the same
    // characters.
    e1->eqtText7 = "010";
    ModifyOn([&](User& u) {
        EXPECT_EQ("10", u.text("adresse"));
        EXPECT_TRUE(u.type("noport", "600"));
        EXPECT_TRUE(u.press(k303I.apply));
    });
    // The text is rewritten only if the byte differs from the number the text stands for. Storing
    // the shown 10 on each apply would turn "010" into "10" although only the port was changed.
    EXPECT_STREQ("010", e1->eqtText7.c_str());
    ModifyOn([&](User& u) {
        EXPECT_TRUE(u.type("adresse", "11"));
        EXPECT_TRUE(u.press(k303I.apply));
    });
    // 11 is not the number that "010" stands for, so this time the text is replaced, and without
    // the leading zero.
    EXPECT_STREQ("11", e1->eqtText7.c_str());
}

// A first byte of 0 stands for an address given by a host name. Over an
// address text of digits it is a typed byte: refused as in new mode, so that
// no apply stores an address whose bytes the form then hides. A text of
// digits, "0" among them, shows its bytes on reopening; a host name hides
// them.
struct ZeroFirstByteCase {
    const char* name;
    const char* stored;  // the address text as loaded
    const char* typed;   // typed into the first byte, or null (a comment-only apply)
    Lines errors;        // what the apply shows
    const char* kept;    // the address text after the apply
    bool bytesShown;     // the four byte edits, on reopening
};

void PrintTo(const ZeroFirstByteCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "stored", c.stored, "errors", c.errors);
}

class ZeroFirstByte : public RedundantFormTest,
                      public ::testing::WithParamInterface<ZeroFirstByteCase> {};

TEST_P(ZeroFirstByte, IsTakenOnlyForAHostNameAndTheBytesStayCorrectable) {
    const ZeroFirstByteCase& c = GetParam();
    Eeqt* e1 = Stored();
    e1->eqtText7 = c.stored;
    ModifyOn([&](User& u) {
        if (c.typed != nullptr) {
            EXPECT_TRUE(u.type("adresse", c.typed));
        } else {
            // The first byte is left alone here, and the new comment gives the apply something to
            // store.
            EXPECT_TRUE(u.type("Eqt_Comment", "revu"));
        }
        EXPECT_TRUE(u.press(k303I.apply));
        EXPECT_EQ(c.errors, Errors());
        // A refused byte leaves an edit that differs from what was loaded.
        if (!c.errors.empty())
            qxuiu::testing::QueueAnswers({true});
    });
    // After a refusal the stored text must be the old one; after an accepted byte it is the typed
    // number.
    EXPECT_STREQ(c.kept, e1->eqtText7.c_str());
    // A second opening shows how the stored text is understood. If digits were taken for a host
    // name here, the bytes would be hidden and the user could not correct them.
    ModifyOn([&](User& u) {
        for (const char* byte : {"adresse", "tcpip_2", "tcpip_3", "tcpip_4"})
            EXPECT_EQ(c.bytesShown, u.visible(byte)) << byte;
    });
}

// The stored "0" is the borderline: its number is 0, as for a host name, but it consists of
// digits. Its bytes are therefore shown and the 20 can be typed over it.
INSTANTIATE_TEST_SUITE_P(
    Feqt16, ZeroFirstByte,
    ::testing::Values(
        ZeroFirstByteCase{"ZeroOverDigits", "192", "0", {"M93401"}, "192", true},
        ZeroFirstByteCase{"ZeroOverDigitsWithALeadingZero", "010", "0", {"M93401"}, "010", true},
        ZeroFirstByteCase{"AStoredZeroIsABytesText", "0", "20", {}, "20", true},
        ZeroFirstByteCase{"AHostNameStaysExempt", "plc-north", nullptr, {}, "plc-north", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A host text that starts with digits is a host name all the same: an apply
// that changes only the comment stores it as it was, for the address and for
// a redundant path.
struct HostTextCase {
    const char* name;
    const char* text;
    bool path; // the text is path 2's host text, else the address text
};

void PrintTo(const HostTextCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "text", c.text, "path", c.path);
}

class HostTextKept : public RedundantFormTest,
                     public ::testing::WithParamInterface<HostTextCase> {};

TEST_P(HostTextKept, ThroughAnApplyThatChangesOnlyTheComment) {
    const HostTextCase& c = GetParam();
    Eeqt* e1 = Stored();
    // The path gets a fourth byte of 9, and whichever text is not under test keeps its digits, so
    // only one host name is in play.
    if (c.path)
        AddPath(*e1, 2, c.text, 0, 0, 9, 502, 3);
    else
        e1->eqtText7 = c.text;
    ModifyOn([&](User& u) {
        EXPECT_TRUE(u.type("Eqt_Comment", "revu"));
        EXPECT_TRUE(u.press(k303I.apply));
    });
    EXPECT_EQ(Lines{}, Errors());
    // The new comment shows that the apply was carried out. Without this, a refused apply would
    // also leave the text unchanged and the test would pass for the wrong reason.
    EXPECT_STREQ("revu", e1->comment);
    if (c.path) {
        ASSERT_EQ(1, e1->nbRedPaths);
        EXPECT_STREQ(c.text, e1->redPaths[0].pathText.c_str());
        // The equipment's own address must not be touched by what is stored for the path.
        EXPECT_STREQ("10", e1->eqtText7.c_str());
    } else {
        EXPECT_STREQ(c.text, e1->eqtText7.c_str());
    }
    // And so through the EQT line.
    Eeqt back;
    // Writing the line and reading it into a fresh equipment shows that the text also survives
    // outside the form.
    SavedAndRead(*e1, back);
    EXPECT_STREQ(c.path ? "10" : c.text, back.eqtText7.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Feqt16, HostTextKept,
    ::testing::Values(HostTextCase{"DottedAddress", "192.168.1.20", false},
                      HostTextCase{"DigitFirstName", "1plc", false},
                      HostTextCase{"DottedPath", "192.168.1.21", true},
                      HostTextCase{"DigitFirstPath", "2plc", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A host text's number: past nine digits it is held at 999999999, out of
// every range the checks know.
TEST(Feqt16Number, ReadsLeadingBlanksSignAndDigitsUpToNineNines) {
    // The rows either side of the limit are 999999999, read as it is, and 1000000000, held at the
    // same value. Nine nines fit an int32_t, which ends at 2147483647, while ten digits may not.
    // The last row has twenty digits and keeps its sign.
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {{"502", 502},
                 {" \t42x", 42},
                 {"+7", 7},
                 {"-12", -12},
                 {"abc", 0},
                 {"", 0},
                 {"999999999", 999999999},
                 {"1000000000", 999999999},
                 {"-99999999999999999999", -999999999}};
    for (const auto& c : cases)
        EXPECT_EQ(c.value, FEQT16::ReadNumber(c.text)) << c.text;
}

// The main connection moved onto a redundant path in use is refused by the
// equipment's own apply, with the redundancy dialog's pair message.
TEST_F(RedundantFormTest, AMainConnectionOntoAPathInUseIsRefusedOnApply) {
    Eeqt* e1 = Stored();
    AddPath(*e1, 2, "10", 0, 0, 2, 502, 3);
    OpenOn(k303I, 1, [&](User& u) {
        EXPECT_TRUE(u.type("tcpip_4", "2"));
        EXPECT_TRUE(u.press(k303I.apply));
        // The refused byte is still in the form, so the dialogue is ended directly instead of
        // through the close button, which would ask about the change.
        u.Box().EndDialogue(0);
    });
    // B312 was never opened in this test, so the comparison must work from the loaded record
    // without any nested dialog.
    EXPECT_EQ(Lines{"M10718"}, Errors());
    EXPECT_EQ(1, e1->niv2_4);
    // Another address is taken.
    journal::testing::Clear();
    ModifyOn([&](User& u) {
        EXPECT_TRUE(u.type("tcpip_4", "3"));
        EXPECT_TRUE(u.press(k303I.apply));
    });
    EXPECT_EQ(Lines{}, Errors());
    EXPECT_EQ(3, e1->niv2_4);
}

TEST_F(RedundantFormTest, APeriodOf0LoadsAs10AndTheFlagWordIsRebuiltOnStore) {
    Eeqt* e1 = Stored();
    e1->wReconnectPeriod = 0;
    // Bits 0 to 7 set, and the priority with connection sharing and a path.
    e1->extraFlags = 0xFF;
    // hasConnOptions holds the error address: the 40 comes back below as AdresseErreur.
    e1->hasConnOptions = 40;
    AddPath(*e1, 3, "10", 0, 0, 9, 502, 3);
    ModifyOn([&](User& u) {
        FEQT16& form = Feqt16();
        // The 0 is replaced while loading, so the apply stores 10 even though the options dialog
        // is never opened.
        EXPECT_EQ(10, form.optRecord.wReconnectPeriod);
        EXPECT_EQ(1, form.record.ecr_n);
        EXPECT_EQ(1, form.record.bTimeStampType);
        EXPECT_EQ(1, form.record.bModbusAddressing);
        EXPECT_EQ(1, form.redRecord.bEnablePriority);
        EXPECT_EQ(40, form.record.AdresseErreur);
        EXPECT_TRUE(u.untick("bModbusAddressing"));
        EXPECT_TRUE(u.untick("ecr_n"));
        EXPECT_TRUE(u.press(k303I.apply));
    });
    // The two boxes just unticked own bits 2 and 16. 255 less 18 is 237: the other bits must come
    // out of the rebuild as they went in.
    EXPECT_EQ(0xFF & ~16 & ~2, e1->extraFlags);
    EXPECT_EQ(10, e1->wReconnectPeriod);
    // Time stamping off: the error word and the type bits go; with the last
    // path out of use the priority bit and the retries go too.
    ModifyOn([&](User& u) {
        // This one box takes several stored values with it, which is why the equipment is checked
        // field by field below.
        EXPECT_TRUE(u.untick("BoolenHorodate"));
        qxuiu::testing::expect("312", [&](User& r) {
            EXPECT_TRUE(r.untick("wMed2Eqt2_ENABLE_RED"));
            EXPECT_TRUE(r.press(kRedundancyOk));
        });
        EXPECT_TRUE(u.press(kRedundancyButton));
        EXPECT_TRUE(u.press(k303I.apply));
    });
    EXPECT_EQ(0, e1->hasConnOptions);
    // The sum is 225, which is the 237 of the first part less bits 4 and 8. The bits of the
    // options are untouched, since neither the time stamping nor the paths govern them.
    EXPECT_EQ(1 | 32 | 64 | 128, e1->extraFlags);
    EXPECT_EQ(0, e1->nbRedPaths);
    EXPECT_EQ(0, e1->extraWord);
}

TEST_F(RedundantFormTest, TurningPath1OffClearsTheRetriesWhileOtherPathsStay) {
    Eeqt* e1 = Stored();
    // Paths 1 and 3 are both in use, so that path 3 is left when path 1 goes off.
    AddPath(*e1, 1, "10", 0, 0, 5, 502, 3);
    AddPath(*e1, 3, "10", 0, 0, 6, 502, 3);
    e1->extraWord = 7;
    ModifyOn([&](User& u) {
        qxuiu::testing::expect("312", [&](User& r) {
            EXPECT_EQ("7", r.text("wNbRetry"));
            // The effect is immediate: the path's numbers go to 0 and its edits are disabled
            // before OK is pressed. The retries follow path 1 alone, even though path 3 remains in
            // use.
            EXPECT_TRUE(r.untick("wMed2Eqt1_ENABLE_RED"));
            EXPECT_EQ("0", r.text("wNbRetry"));
            EXPECT_FALSE(r.enabled("wNbRetry"));
            EXPECT_EQ("0", r.text("wMed2Eqt1_TCP4"));
            EXPECT_FALSE(r.enabled("wMed2Eqt1_TCP4"));
            EXPECT_TRUE(r.press(kRedundancyOk));
        });
        EXPECT_TRUE(u.press(kRedundancyButton));
        EXPECT_TRUE(u.press(k303I.apply));
    });
    ASSERT_EQ(1, e1->nbRedPaths);
    // Path 3 has moved up to the first entry. The place in the list says nothing about which path
    // it is; only pathNumber does.
    EXPECT_EQ(3, e1->redPaths[0].pathNumber);
    EXPECT_EQ(0, e1->extraWord);
}

TEST_F(RedundantFormTest, APathAddressedByItsTextIsHiddenAndCannotBeSwitchedOff) {
    Eeqt* e1 = Stored();
    // The text is a name, and the fourth byte is 0 like the others. Its edits are hidden, so the
    // check leaves the bytes alone and OK is accepted.
    AddPath(*e1, 2, "backup-host", 0, 0, 0, 502, 3);
    ModifyOn([&](User& u) {
        qxuiu::testing::expect("312", [&](User& r) {
            for (const char* byte : {"wMed1Eqt2_TCP1", "wMed1Eqt2_TCP4"})
                EXPECT_FALSE(r.visible(byte)) << byte;
            // With the switch hidden, the path stays in use through OK and apply. Its port is
            // still shown, because a host name does not replace it.
            EXPECT_FALSE(r.visible("wMed1Eqt2_ENABLE_RED"));
            EXPECT_TRUE(r.visible("wMed1Eqt2_PORT"));
            EXPECT_TRUE(r.press(kRedundancyOk));
        });
        EXPECT_TRUE(u.press(kRedundancyButton));
        EXPECT_TRUE(u.press(k303I.apply));
    });
    ASSERT_EQ(1, e1->nbRedPaths);
    EXPECT_STREQ("backup-host", e1->redPaths[0].pathText.c_str());
}

TEST_F(RedundantFormTest, Setting14At0HidesTheRedundancyAndParameterButtonsNotTheOptions) {
    // Set before the opening, as the buttons are shown or hidden for the opening that follows.
    kernel::testing::SetGblInt(14, 0);
    Stored();
    ModifyOn([&](User& u) {
        EXPECT_FALSE(u.visible(kRedundancyButton));
        EXPECT_FALSE(u.visible(kParamsButton));
        EXPECT_TRUE(u.visible(kOptionsButton));
    });
    // With the setting back at 1, the next opening shows both buttons again, so the hiding is not
    // kept in the form.
    kernel::testing::SetGblInt(14, 1);
    ModifyOn([&](User& u) {
        EXPECT_TRUE(u.visible(kRedundancyButton));
        EXPECT_TRUE(u.visible(kParamsButton));
    });
}

TEST_F(RedundantFormTest, TheResetOfANewEquipmentComesAtTheFirstRedundancyOpeningOnly) {
    Network(kProtocol263);
    // Taken before the opening because the records are read again after the dialog has ended.
    FEQT16& form = Feqt16();
    OpenOn(k303I, 0, [&](User& u) {
        // The reset is still waiting when the form opens, and it stays so until the redundancy
        // button is first pressed.
        EXPECT_EQ(1, form.RedundancyResetPending);
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        EXPECT_TRUE(u.type("slave_adr", "9"));
        qxuiu::testing::expect("312", [&](User& r) {
            EXPECT_TRUE(r.tick("wCnx4_ENABLE_RED"));
            EXPECT_TRUE(r.press(kRedundancyOk));
        });
        EXPECT_TRUE(u.press(kRedundancyButton));
        EXPECT_EQ(0, form.RedundancyResetPending);
        qxuiu::testing::expect("312", [&](User& r) {
            // A second reset would wipe the path ticked in the first opening, so finding the tick
            // here shows that the reset was done once.
            EXPECT_TRUE(r.checked("wCnx4_ENABLE_RED"));
            EXPECT_TRUE(r.press(kRedundancyOk));
        });
        EXPECT_TRUE(u.press(kRedundancyButton));
        // Nothing was applied, so the dialogue is ended without the close button.
        u.Box().EndDialogue(0);
    });
    // Closed: the records and their backups are wiped.
    EqtRedRecord zero = {};
    // Comparing the raw bytes covers the whole record, including fields that are added to it
    // later.
    EXPECT_EQ(0, std::memcmp(&zero, &form.redRecord, sizeof zero));
    EXPECT_EQ(0, std::memcmp(&zero, &form.redBackup, sizeof zero));
    EqtOptRecord none = {};
    EXPECT_EQ(0, std::memcmp(&none, &form.optRecord, sizeof none));
}

// --- the columns ---

struct ColumnCase {
    const char* name;
    uint16_t protocol;
};

void PrintTo(const ColumnCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol);
}

class Feqt16Column : public RedundantFormTest, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(Feqt16Column, FivePathsComeBackThroughTheEqtLine) {
    Eeqt* e1 = Stored(GetParam().protocol);
    // A host name as the main address makes the first byte load as 0, which the end of the test
    // checks.
    e1->eqtText7 = "plc-a";
    e1->hasConnOptions = 12;
    e1->wSharingGroup = 4, e1->wSharingSiteMinCnx = 5, e1->wSharingSiteNumber = 6;
    // The form is driven without a dialog: mode and record are set by hand, and StoreToNode takes
    // the place of the apply.
    FEQT16& form = Feqt16();
    form.editMode = 1;
    form.InitRecord();
    for (int p = 1; p <= 5; ++p) {
        form.redRecord.*redundancy::PathOf(p).enable = 1;
        // Path p gets the first byte 20 + p and the port 600 + p, so every entry read back shows
        // which path it came from.
        form.redRecord.*redundancy::PathOf(p).numbers[redundancy::kTcp1] = 20 + p;
        form.redRecord.*redundancy::PathOf(p).numbers[redundancy::kPort] = 600 + p;
        form.redRecord.*redundancy::PathOf(p).numbers[redundancy::kSlave] = 3;
    }
    // This text does not match the first byte 24 given to path 4. The store must rewrite it from
    // the number, and "24" is what the reloaded record shows.
    std::strcpy(form.redRecord.szCnx4_HOST, "old");
    form.redRecord.wNbRetry = 2;
    // Stored in the order they are switched on: 5, 1, then the rest.
    form.redRecord.wMed2Eqt1_ENABLE_RED = 0;
    form.redRecord.wMed1Eqt2_ENABLE_RED = 0;
    form.redRecord.wMed2Eqt2_ENABLE_RED = 0;
    form.redRecord.wCnx4_ENABLE_RED = 0;
    // Only path 5 is switched on at this point, so it takes the first entry.
    form.StoreToNode();
    // A path already stored keeps its entry and a new one goes behind it. The second store gives
    // 5, 1 and the third adds 2, 3, 4 in the order of their numbers.
    form.redRecord.wMed2Eqt1_ENABLE_RED = 1;
    form.StoreToNode();
    form.redRecord.wMed1Eqt2_ENABLE_RED = 1;
    form.redRecord.wMed2Eqt2_ENABLE_RED = 1;
    form.redRecord.wCnx4_ENABLE_RED = 1;
    form.StoreToNode();
    ASSERT_EQ(5, e1->nbRedPaths);
    Eeqt back;
    std::string line;
    SavedAndRead(*e1, back, &line);
    // The columns follow each other with "#" between them: address text, second to fourth byte,
    // port, then the 12 of the error address.
    EXPECT_NE(std::string::npos, line.find("plc-a#0#0#1#502#12#")) << line;
    EXPECT_STREQ("plc-a", back.eqtText7.c_str());
    EXPECT_EQ(12, back.hasConnOptions);
    EXPECT_EQ(2, back.extraWord);
    EXPECT_EQ(6, back.wSharingSiteNumber);
    ASSERT_EQ(5, back.nbRedPaths);
    // The order of the entries must survive the line too. For k = 0 the path is 5, so its text is
    // "25" and its port 605.
    const int order[] = {5, 1, 2, 3, 4};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(order[k], back.redPaths[k].pathNumber) << k;
        EXPECT_EQ(std::to_string(20 + order[k]), back.redPaths[k].pathText.c_str()) << k;
        EXPECT_EQ(600 + order[k], back.redPaths[k].pathWords[4]) << k;
        EXPECT_EQ(3, back.redPaths[k].pathWords[5]) << k;
    }
    // Loaded again, the form finds every path by its number.
    context->cfgcom->curEqt = &back;
    form.InitRecord();
    EXPECT_EQ(5, form.PathsInUse());
    // Path 4 was stored last, in the fifth entry, and 20 + 4 comes back in its own fields: the
    // form goes by the number and not by the place.
    EXPECT_EQ(24, form.redRecord.wCnx4_TCP1);
    EXPECT_STREQ("24", form.redRecord.szCnx4_HOST);
    EXPECT_EQ(0, form.record.adresse);
    // `back` is local to this test, so the current equipment is set to e1 again before `back` goes
    // out of scope.
    context->cfgcom->curEqt = e1;
}

INSTANTIATE_TEST_SUITE_P(Feqt16, Feqt16Column,
                         ::testing::Values(ColumnCase{"Protocol263", kProtocol263},
                                           ColumnCase{"Protocol301", kProtocol301}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SeparatorCase {
    const char* name;
    const char* text;
    bool path; // the text is a path's host text, else the address text
};

void PrintTo(const SeparatorCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "text", c.text, "path", c.path);
}

class HostSeparator : public RedundantFormTest,
                      public ::testing::WithParamInterface<SeparatorCase> {};

// The unacceptable text is put into the equipment directly, so the form meets it as loaded data.
// The apply must still refuse it, although the user has only changed the port.
TEST_P(HostSeparator, IsRefusedWith92300AndNothingIsStored) {
    const SeparatorCase& c = GetParam();
    Eeqt* e1 = Stored();
    if (c.path)
        AddPath(*e1, 4, c.text, 0, 0, 4, 502, 3);
    else
        e1->eqtText7 = c.text;
    OpenOn(k303I, 1, [&](User& u) {
        EXPECT_TRUE(u.type("noport", "700"));
        EXPECT_TRUE(u.press(k303I.apply));
        if (!c.path) {
            EXPECT_TRUE(u.focused("adresse"));
        }
        u.Box().EndDialogue(0);
    });
    EXPECT_EQ(Lines{"M92300"}, Errors());
    // The port typed along with the bad text must not be stored by itself: a refusal leaves the
    // equipment as it was, not half written.
    EXPECT_EQ(502, e1->niv2_5);
    // What is stored reads back as it was written.
    Eeqt back;
    e1->eqtText7 = "plc-b";
    // The list is emptied first so that the path added next is the only one; otherwise it would be
    // placed behind an entry that is already there.
    e1->ReleasePaths();
    AddPath(*e1, 4, "host-c", 0, 0, 4, 502, 3);
    // With acceptable texts in the same two places, address and path 4, the line gives back what
    // was written.
    SavedAndRead(*e1, back);
    EXPECT_STREQ("plc-b", back.eqtText7.c_str());
    ASSERT_EQ(1, back.nbRedPaths);
    EXPECT_STREQ("host-c", back.redPaths[0].pathText.c_str());
}

// "#" is the character that parts the columns of the saved line, as Feqt16Column shows. A host
// text containing it would be read back as two columns and shift the ones behind it.
INSTANTIATE_TEST_SUITE_P(
    Feqt16, HostSeparator,
    ::testing::Values(SeparatorCase{"AddressComma", "plc,a", false},
                      SeparatorCase{"AddressHash", "plc#a", false},
                      SeparatorCase{"AddressQuote", "plc\"a", false},
                      SeparatorCase{"AddressCR", "plc\ra", false},
                      SeparatorCase{"AddressTab", "plc\ta", false},
                      SeparatorCase{"AddressControl", "plc\x01a", false},
                      SeparatorCase{"PathTab", "host\tb", true},
                      SeparatorCase{"PathLF", "host\nb", true},
                      SeparatorCase{"PathHash", "host#b", true},
                      SeparatorCase{"PathComma", "host,b", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace equipmentforms
