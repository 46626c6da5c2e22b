// The equipment validation as tables: the name and type steps, the time-out
// and second-delay rules with their resets, and the 16-bit fields, on the
// default form without a dialog.
#include <cstring>
#include <string>
#include <vector>

#include "tests/case_names.h"
#include "tests/config/equipment/fixture.h"

namespace equipmentforms {
namespace {

using Lines = std::vector<std::string>;

// A network of `protocol` with E1 (address 3, time-out 2 s, second delay 1 s
// in todrTicks and in specifiq)
// and E2 (address 4); the form prepared for E1 (modify) or a new equipment
// named E9 of the first allowed type.
class ValidateTest : public EqtFormTest {
protected:
    FBASE_EQT& Prepare(const char* protocol, bool modify) {
        AddNetwork("N1", protocol);
        e1 = AddEqt("E1", 3);
        e1->timeoutTicks = 40;
        e1->todrTicks = 20;
        // Where the forms of 214 and 218 keep the second delay.
        e1->specifiq = 20;
        e1->niv2_1 = 7;
        AddEqt("E2", 4);
        FBASE_EQT& form = *Form();
        form.editMode = modify ? 1 : 0;
        context->cfgcom->curEqt = modify ? e1 : nullptr;
        form.InitRecord();
        if (!modify) {
            std::strcpy(form.eqtName, "E9");
            form.record.adresse = 9;
            form.record.adr_eqt_com = 9;
            form.record.adresse = protocol == std::string("SURVEILLE") ? 1 : 9;
        }
        journal::testing::Clear();
        return form;
    }
    Eeqt* e1 = nullptr;
};

struct TimeCase {
    const char* name;
    const char* protocol;
    bool todr; // the second delay rather than the time-out
    int32_t minutes, seconds, milliseconds;
    int message; // 0: valid
};

void PrintTo(const TimeCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "todr", c.todr, "minutes",
                        c.minutes, "seconds", c.seconds, "milliseconds", c.milliseconds, "message",
                        c.message);
}

class TimeRules : public ValidateTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(TimeRules, RefuseAndResetInNewAndModifyMode) {
    const TimeCase& c = GetParam();
    for (bool modify : {false, true}) {
        SCOPED_TRACE(modify ? "modify" : "new");
        if (modify) {
            TearDown();
            SetUp();
        }
        FBASE_EQT& form = Prepare(c.protocol, modify);
        int32_t* fields[3] = {&form.record.tomin, &form.record.tosec, &form.record.toms};
        if (c.todr) {
            fields[0] = &form.record.todrmin;
            fields[1] = &form.record.todrsec;
            fields[2] = &form.record.todrms;
        }
        *fields[0] = c.minutes;
        *fields[1] = c.seconds;
        *fields[2] = c.milliseconds;
        EXPECT_EQ(c.message == 0 ? 1 : 0, form.Validate(0));
        EXPECT_EQ(c.message == 0 ? Lines{} : Lines{"M" + std::to_string(c.message)}, Errors());
        if (c.message == 0) {
            EXPECT_EQ(c.seconds, *fields[1]);
            continue;
        }
        // The time-out goes back to the proposed 1 s or E1's 2 s; the second
        // delay to 0 or E1's 1 s.
        const int32_t seconds = c.todr ? (modify ? 1 : 0) : (modify ? 2 : 1);
        EXPECT_EQ(0, *fields[0]);
        EXPECT_EQ(seconds, *fields[1]);
        EXPECT_EQ(0, *fields[2]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Equipment, TimeRules,
    ::testing::Values(TimeCase{"TimeoutZero", "Blank", false, 0, 0, 0, 10128},
                      TimeCase{"TimeoutUnder50ms", "Blank", false, 0, 0, 40, 10128},
                      TimeCase{"TimeoutOddMilliseconds", "Blank", false, 0, 1, 25, 10218},
                      TimeCase{"TimeoutAbove950ms", "Blank", false, 0, 0, 960, 10218},
                      TimeCase{"TimeoutLongest", "Blank", false, 54, 36, 750, 0},
                      TimeCase{"TimeoutTooLong", "Blank", false, 54, 36, 800, 10130},
                      TimeCase{"TimeoutBeyondAWord", "Blank", false, 65537, 0, 0, 10130},
                      TimeCase{"TimeoutNotCheckedOn259", "SURVEILLE", false, 0, 0, 0, 0},
                      TimeCase{"TimeoutOddNotCheckedOn259", "SURVEILLE", false, 0, 0, 25, 0},
                      TimeCase{"SecondDelayZero", "Blank", true, 0, 0, 0, 0},
                      TimeCase{"SecondDelayOddMilliseconds", "Blank", true, 0, 0, 40, 10218},
                      TimeCase{"SecondDelayTooLong", "Blank", true, 54, 36, 800, 10152},
                      TimeCase{"SecondDelayTooLongOn214", "UNITE", true, 54, 36, 800, 10362},
                      TimeCase{"SecondDelayTooLongOn218", "FENMEM", true, 54, 36, 800, 10362}),
    [](const ::testing::TestParamInfo<TimeCase>& info) { return info.param.name; });

TEST_F(ValidateTest, AnEmptyNameGives10146AndModifyGetsTheNameBack) {
    FBASE_EQT& form = Prepare("Blank", true);
    form.eqtName[0] = '\0';
    EXPECT_EQ(0, form.Validate(0));
    EXPECT_EQ(Lines{"M10146"}, Errors());
    EXPECT_STREQ("E1", form.eqtName);
}

TEST_F(ValidateTest, ANewEquipmentWithoutANameStaysWithout) {
    FBASE_EQT& form = Prepare("Blank", false);
    form.eqtName[0] = '\0';
    EXPECT_EQ(0, form.Validate(0));
    EXPECT_EQ(Lines{"M10146"}, Errors());
    EXPECT_STREQ("", form.eqtName);
}

TEST_F(ValidateTest, NoTypeGives10148AndASecondStationGives10150) {
    FBASE_EQT& form = Prepare("Blank", false);
    form.typeName[0] = '\0';
    EXPECT_EQ(0, form.Validate(0));
    EXPECT_EQ(Lines{"M10148"}, Errors());
    // E1 becomes the station; the new one takes the station type as well.
    e1->genericType = 1;
    ReadDefinitionRecord(kStation, *form.typeDef);
    std::strcpy(form.typeName, "Station");
    EXPECT_EQ(0, form.Validate(0));
    EXPECT_EQ(Lines{"M10150"}, Errors());
}

TEST_F(ValidateTest, AnAddressBeyondAWordGives10134VirtualOrNot) {
    for (int32_t isVirtual : {0, 1}) {
        for (bool modify : {false, true}) {
            SCOPED_TRACE(std::to_string(isVirtual) + (modify ? " modify" : " new"));
            TearDown();
            SetUp();
            FBASE_EQT& form = Prepare("Blank", modify);
            form.record.eqt_virtuel = isVirtual;
            form.record.adresse = 65537;
            EXPECT_EQ(0, form.Validate(0));
            EXPECT_EQ(Lines{"M10134"}, Errors());
            EXPECT_EQ(modify ? 3 : 0, form.record.adresse);
        }
    }
}

TEST_F(ValidateTest, AValidNewEquipmentPasses) {
    FBASE_EQT& form = Prepare("Blank", false);
    EXPECT_EQ(1, form.Validate(0));
    EXPECT_EQ(Lines{}, Errors());
}

} // namespace
} // namespace equipmentforms
