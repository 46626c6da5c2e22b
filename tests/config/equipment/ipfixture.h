#pragma once
// The IP, five-part address and time-stamped equipment forms: a network of
// the fixture's types running the form's protocol, the form's own dialog,
// the messages the forms show, and the words of a saved COMM.DAT line.
#include <string>
#include <vector>

#include "config/model/commdat_codec/commdat_eqt.h"
#include "tests/case_names.h"
#include "tests/config/equipment/fixture.h"

namespace equipmentforms {

// The last two of the seven buttons that end each dialog: apply and close.
struct DialogButtons {
    const char* shortName;
    int apply;
    int close;
};
constexpr DialogButtons k303N{"303N", 143, 144};
constexpr DialogButtons k303P{"303P", 144, 145};
constexpr DialogButtons k303Q{"303Q", 152, 153};
constexpr DialogButtons k303R{"303R", 145, 146};
constexpr DialogButtons k303V{"303V", 150, 151};

class IpFormTest : public EqtFormTest {
protected:
    void SetUp() override {
        EqtFormTest::SetUp();
        for (int n : {10272, 10700, 10704, 90700})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
    }
    // A network N1 of `protocol` on the fixture's types (addresses 1 to 254).
    Eres* Network(uint16_t protocol, const char* name = "N1") {
        Eres* net = AddNetwork(name, "Blank");
        net->protocol = protocol;
        return net;
    }
    int OpenOn(const DialogButtons& d, int mode, qxuiu::testing::Handler handler) {
        qxuiu::testing::expect(d.shortName, std::move(handler));
        return OpenLevelForm(2, &parent, mode, LevelFormKey(2));
    }
    // The current network's form with E1 (address 3) loaded for a modification.
    FBASE_EQT& Modify() {
        e1 = AddEqt("E1", 3);
        FBASE_EQT& form = *Form();
        form.editMode = 1;
        form.InitRecord();
        return form;
    }
    Eeqt* Eqt(const char* path) { return dynamic_cast<Eeqt*>(Tree().Get(path)); }
    // `eqt` written as its COMM.DAT line and read back into `back`, a new element.
    void SavedAndRead(const Eeqt& eqt, Eeqt& back, std::string* lineOut = nullptr) {
        char line[4096];
        EXPECT_TRUE(FormatEqtLine(0, env->cardCode, *context->cfgcom->curNet, eqt, line,
                                  sizeof line));
        if (lineOut != nullptr)
            *lineOut = line;
        ReadEqtLevelFlag(line, back);
        ReadEqtColumns(line, back);
        ParseEqtLine(line, env->cardCode, *context->cfgcom->curNet, back);
    }

    Eeqt* e1 = nullptr;
};

// One field changed on a modified equipment, and what Validate says.
struct CheckCase {
    const char* name;
    int32_t EqtRecord::*field;
    int32_t value;
    int32_t stamping;
    std::vector<std::string> errors;
    // The refused field, emptied (0) by the refusal; null when accepted or
    // refused by the 16-bit pre-check, which leaves it.
    int32_t EqtRecord::*emptied;
};

inline void PrintTo(const CheckCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "value", c.value, "stamping", c.stamping, "errors",
                        c.errors);
}

// Validates E1 of a network of `protocol`, modified from valid bytes, port,
// slave address and, with time stamping on, error address 5, with the case's
// field changed.
class CheckTest : public IpFormTest, public ::testing::WithParamInterface<CheckCase> {
protected:
    void Run(uint16_t protocol) {
        const CheckCase& c = GetParam();
        Network(protocol);
        FBASE_EQT& form = Modify();
        EqtRecord& r = form.record;
        r.adresse = 10, r.tcpip_1 = 10, r.tcpip_2 = 0, r.tcpip_3 = 0, r.tcpip_4 = 1;
        r.noport = 502, r.slave_adr = 1;
        r.BoolenHorodate = c.stamping;
        r.AdresseErreur = c.stamping ? 5 : 0;
        r.*c.field = c.value;
        EXPECT_EQ(c.errors.empty() ? 1 : 0, form.Validate(0));
        EXPECT_EQ(c.errors, Errors());
        if (c.emptied != nullptr) {
            EXPECT_EQ(0, r.*c.emptied);
        }
    }
};

inline std::string CheckCaseName(const ::testing::TestParamInfo<CheckCase>& info) {
    return info.param.name;
}

} // namespace equipmentforms
