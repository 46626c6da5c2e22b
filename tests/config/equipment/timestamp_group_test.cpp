// The time-stamp group over the six forms that have one: what loads it as on,
// the error words and the flag word stored, the delta, the error-address
// checks and the enabling of its controls on a dialog that holds them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "config/equipment/timestamp_group.h"
#include "config/views/equipment/eqtops.h"
#include "config/views/viewclass.h"
#include "tests/case_names.h"

namespace {

using Names = std::vector<std::string>;
using IntMember = int32_t EqtRecord::*;
using WordMember = uint16_t Eeqt::*;

// Each form's group, typed from the forms' tables apart from the group's own.
struct GroupCase {
    const char* name;
    const timestamp::Group* group;
    // The error address whose word marks time stamping on, its word, its
    // highest accepted value and its refusal.
    IntMember marking;
    WordMember markingWord;
    int32_t markingHigh;
    int markingMessage;
    // What the marking field holds after a refusal (policy E empties, T sets "1").
    int32_t markingAfterRefusal;
    // The second error address (FEQT20, FEQT27) or null.
    IntMember second;
    WordMember secondWord;
    // The bits of extraFlags the type boxes set when ticked.
    uint16_t typeBits;
    bool delta;
    bool deltaZeroWhenOff;
    bool keepsOtherBits;
    bool clearsWhenOff;
    // The group's controls.
    Names controls;
};

void PrintTo(const GroupCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "markingHigh", c.markingHigh, "markingMessage",
                        c.markingMessage, "typeBits", c.typeBits, "delta", c.delta,
                        "deltaZeroWhenOff", c.deltaZeroWhenOff, "keepsOtherBits",
                        c.keepsOtherBits, "clearsWhenOff", c.clearsWhenOff, "controls",
                        c.controls);
}

const Names kOneWordControls = {"AdresseErreur", "bTimeStampType", "deltaTS"};

GroupCase OneWord(const char* name, const timestamp::Group* group) {
    return {name,  group, &EqtRecord::AdresseErreur, &Eeqt::eqtFlags, 65535, 10704, 0, nullptr,
            nullptr, 8, true, false, true, true, kOneWordControls};
}

const GroupCase kCases[] = {
    OneWord("Feqt25", &timestamp::kFeqt25),
    OneWord("Feqt26", &timestamp::kFeqt26),
    OneWord("Feqt30", &timestamp::kFeqt30),
    {"Feqt16", &timestamp::kFeqt16, &EqtRecord::AdresseErreur, &Eeqt::hasConnOptions, 65535,
     10704, 0, nullptr, nullptr, 8 | 16, true, false, false, true,
     {"AdresseErreur", "bTimeStampType", "bModbusAddressing", "deltaTS"}},
    {"Feqt20", &timestamp::kFeqt20, &EqtRecord::DBAdresseErreur, &Eeqt::eqtFlags, 255, 10378, 1,
     &EqtRecord::AdresseErreur, &Eeqt::hasConnOptions, 0, false, false, false, false,
     {"AdresseErreur", "DBAdresseErreur"}},
    {"Feqt27", &timestamp::kFeqt27, &EqtRecord::DBAdresseErreur, &Eeqt::eqtFlags, 65535, 10318, 1,
     &EqtRecord::AdresseErreur, &Eeqt::hasConnOptions, 8, true, true, false, true,
     {"AdresseErreur", "DBAdresseErreur", "bTimeStampType", "deltaTS"}},
};

// Every control a group may hold, and one that is no group's.
views::DialogDecl BuildGroupDialog() {
    views::DialogBuilder b("T303TS", 3998, 1, views::eqt::kFamily);
    const char* g = "GBHorodate";
    b.GroupBox(g)
        .Check(FLD(EqtRecord, BoolenHorodate), g)
        .Text(g)
        .Number(FLD(EqtRecord, AdresseErreur), g, 5)
        .Number(FLD(EqtRecord, DBAdresseErreur), g, 5)
        .Check(FLD(EqtRecord, bTimeStampType), g)
        .Check(FLD(EqtRecord, bModbusAddressing), g)
        .Number(FLD(EqtRecord, deltaTS), g, 3)
        .Number(FLD(EqtRecord, adresse), g, 5);
    return b.Done();
}

const Names kAllControls = {"AdresseErreur", "DBAdresseErreur", "bTimeStampType",
                            "bModbusAddressing", "deltaTS", "adresse"};

class TimeStampGroup : public ::testing::TestWithParam<GroupCase> {
protected:
    void SetUp() override {
        CurEqtRecord = &record;
        box = std::make_unique<views::DeclaredBox>(nullptr, decl);
    }
    void TearDown() override {
        box.reset();
        CurEqtRecord = nullptr;
    }
    const timestamp::Group& G() const { return *GetParam().group; }

    // The controls of the test dialog that are enabled, by name.
    Names Enabled() {
        Names on;
        for (const views::ControlDecl& c : decl.controls) {
            const void* field = record_bytes() + c.field.offset;
            if (int e = box->GetNumED(field); e >= 0 && box->EDwnd(e)->Enabled())
                on.push_back(c.name);
            if (int k = box->GetNumCB(field);
                k >= 0 && c.name != "BoolenHorodate" && box->CBwnd(k)->Enabled())
                on.push_back(c.name);
        }
        return on;
    }
    // kAllControls less the group's.
    Names Others() {
        Names rest;
        for (const std::string& n : kAllControls)
            if (std::find(GetParam().controls.begin(), GetParam().controls.end(), n) ==
                GetParam().controls.end())
                rest.push_back(n);
        return rest;
    }
    // Time stamping on with valid error addresses and every type box ticked.
    void FillOn() {
        record.BoolenHorodate = 1;
        record.AdresseErreur = 5;
        record.DBAdresseErreur = 6;
        record.bTimeStampType = 1;
        record.bModbusAddressing = 1;
        record.deltaTS = 3;
    }
    int Check() {
        return timestamp::Check(G(), record, restore, 1, ui);
    }
    const unsigned char* record_bytes() const {
        return reinterpret_cast<const unsigned char*>(&record);
    }

    EqtRecord record = {};
    EqtRecord restore = {};
    Eeqt eqt;
    views::DialogDecl decl = BuildGroupDialog();
    std::unique_ptr<views::DeclaredBox> box;
    std::vector<int> messages;
    formkit::Ui ui{[this](int m) { messages.push_back(m); }, {}, {}, {}};
};

TEST_P(TimeStampGroup, LoadsAsOnExactlyWhenTheMarkingWordIsNotZero) {
    const GroupCase& c = GetParam();
    eqt.*c.markingWord = 7;
    if (c.second != nullptr)
        eqt.*c.secondWord = 9;
    eqt.extraFlags = 0xFFFF;
    eqt.deltaTS = 150;
    record.deltaTS = 44;
    timestamp::Load(G(), record, eqt);
    EXPECT_EQ(1, record.BoolenHorodate);
    EXPECT_EQ(7, record.*c.marking);
    if (c.second != nullptr) {
        EXPECT_EQ(9, record.*c.second);
    }
    EXPECT_EQ((c.typeBits & 8) != 0 ? 1 : 0, record.bTimeStampType);
    EXPECT_EQ((c.typeBits & 16) != 0 ? 1 : 0, record.bModbusAddressing);
    // 150 / 60, whole division; a delta outside the group is the base's.
    EXPECT_EQ(c.delta ? 2 : 44, record.deltaTS);

    // With the marking word 0, off whatever the flag word and the other word hold.
    eqt.*c.markingWord = 0;
    timestamp::Load(G(), record, eqt);
    EXPECT_EQ(0, record.BoolenHorodate);
    EXPECT_EQ(0, record.*c.marking);
    EXPECT_EQ(0, record.bTimeStampType);
    EXPECT_EQ(0, record.bModbusAddressing);
}

TEST_P(TimeStampGroup, StoresTheWordsTheBitsAndTheDelta) {
    const GroupCase& c = GetParam();
    FillOn();
    eqt.extraFlags = 0x0101;
    eqt.deltaTS = 1;
    timestamp::Store(G(), record, eqt);
    EXPECT_EQ(record.*c.marking, eqt.*c.markingWord);
    if (c.second != nullptr) {
        EXPECT_EQ(record.*c.second, eqt.*c.secondWord);
    }
    EXPECT_EQ(c.keepsOtherBits ? 0x0101 | c.typeBits : c.typeBits, eqt.extraFlags);
    EXPECT_EQ(c.delta ? 180 : 1, eqt.deltaTS);

    // A type box clear: with the other bits kept, the whole word becomes 0.
    record.bTimeStampType = 0;
    record.bModbusAddressing = 0;
    eqt.extraFlags = 0x0101;
    timestamp::Store(G(), record, eqt);
    EXPECT_EQ(0, eqt.extraFlags);

    // Off: every error word and the flag word 0, the boxes ignored.
    FillOn();
    record.BoolenHorodate = 0;
    eqt.extraFlags = 0x0101;
    timestamp::Store(G(), record, eqt);
    EXPECT_EQ(0, eqt.*c.markingWord);
    if (c.second != nullptr) {
        EXPECT_EQ(0, eqt.*c.secondWord);
    }
    EXPECT_EQ(0, eqt.extraFlags);
    EXPECT_EQ(!c.delta ? 1 : c.deltaZeroWhenOff ? 0 : 180, eqt.deltaTS);
}

TEST_P(TimeStampGroup, ChecksTheErrorAddressesOnlyWhenOn) {
    const GroupCase& c = GetParam();
    FillOn();
    record.*c.marking = c.markingHigh;
    EXPECT_EQ(1, Check());
    for (int32_t bad : {0, c.markingHigh + 1}) {
        FillOn();
        record.*c.marking = bad;
        EXPECT_EQ(0, Check()) << bad;
        EXPECT_EQ(c.markingAfterRefusal, record.*c.marking);
        record.BoolenHorodate = 0;
        record.*c.marking = bad;
        EXPECT_EQ(1, Check()) << bad;
    }
    EXPECT_EQ((std::vector<int>{c.markingMessage, c.markingMessage}), messages);
    if (c.second != nullptr) {
        // Above a word, refused with 10736 and set to "0".
        messages.clear();
        FillOn();
        record.*c.second = 65536;
        EXPECT_EQ(0, Check());
        EXPECT_EQ(std::vector<int>{10736}, messages);
        EXPECT_EQ(0, record.*c.second);
    }
}

TEST_P(TimeStampGroup, EnablesAndDisablesItsOwnControlsOnly) {
    const GroupCase& c = GetParam();
    FillOn();
    timestamp::EnableByState(G(), record, box.get());
    EXPECT_EQ(kAllControls, Enabled()) << "on: nothing disabled";
    record.BoolenHorodate = 0;
    timestamp::EnableByState(G(), record, box.get());
    EXPECT_EQ(Others(), Enabled());
    EXPECT_EQ(5, record.AdresseErreur) << "EnableControls clears nothing";
    // On again (the next element shown): the group's controls enabled again.
    record.BoolenHorodate = 1;
    timestamp::EnableByState(G(), record, box.get());
    EXPECT_EQ(kAllControls, Enabled());

    // The box ticked, then unticked.
    record.BoolenHorodate = 1;
    timestamp::Follow(G(), record, box.get());
    EXPECT_EQ(kAllControls, Enabled());
    record.BoolenHorodate = 0;
    timestamp::Follow(G(), record, box.get());
    EXPECT_EQ(Others(), Enabled());
    EXPECT_EQ(c.clearsWhenOff ? 0 : 5, record.AdresseErreur);
    EXPECT_EQ(c.clearsWhenOff && c.second != nullptr ? 0 : 6, record.DBAdresseErreur);
    EXPECT_EQ(c.clearsWhenOff && c.delta ? 0 : 3, record.deltaTS);
    // The type boxes keep their values; the dialog shows the record again.
    EXPECT_EQ(1, record.bTimeStampType);
    const int e = box->GetNumED(&record.AdresseErreur);
    EXPECT_EQ(c.clearsWhenOff ? "0" : "5", box->EDwnd(e)->Text());
}

INSTANTIATE_TEST_SUITE_P(Equipment, TimeStampGroup, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GroupCase>& info) {
                             return info.param.name;
                         });

} // namespace
