#pragma once
// For the equipment forms with a dialog of their own: a network of the
// form's protocol, the form opened on its dialog or loaded without one, an
// equipment saved as its COMM.DAT line and read back, and one field of a new
// equipment typed over and applied.
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "config/model/commdat_codec/commdat_eqt.h"
#include "tests/case_names.h"
#include "tests/config/equipment/fixture.h"

namespace equipmentforms {

class OwnDialogTest : public EqtFormTest {
protected:
    // The current network N1, of protocol `protocol` on the fixture's types.
    Eres* Network(uint16_t protocol) {
        Eres* net = AddNetwork("N1", "Blank");
        net->protocol = protocol;
        return net;
    }
    int OpenOn(const char* shortName, int mode, qxuiu::testing::Handler handler) {
        qxuiu::testing::expect(shortName, std::move(handler));
        return OpenLevelForm(2, &parent, mode, LevelFormKey(2));
    }
    // The form on the current equipment (mode 1) or on a new one (mode 0),
    // its record filled as the dialog would hold it, as an apply runs.
    FBASE_EQT& Loaded(int mode) {
        FBASE_EQT& form = *Form();
        form.editMode = mode;
        form.InitRecord();
        context->interactive = 1;
        return form;
    }
    Eeqt* Eqt(const char* path) { return dynamic_cast<Eeqt*>(Tree().Get(path)); }
    // `eqt` saved as its line and read back as the loader reads it, linked
    // into the current network as `name` and made current.
    Eeqt* Reloaded(const Eeqt& eqt, const char* name) {
        Eres* net = context->cfgcom->curNet;
        char line[4096];
        EXPECT_TRUE(FormatEqtLine(0, env->cardCode, *net, eqt, line, sizeof line));
        Eeqt* back = new Eeqt;
        ReadEqtLevelFlag(line, *back);
        SetNodeDefaults(*back);
        ReadEqtColumns(line, *back);
        ParseEqtLine(line, env->cardCode, *net, *back);
        back->eaName = name;
        EXPECT_EQ(1, Tree().LinkEltEnd(back, &net->GetChildren())) << line;
        context->cfgcom->curEqt = back;
        return back;
    }
};

// One field of a new equipment typed over.
struct TypedField {
    const char* name;
    const char* field;
    const char* value;
    int32_t virtualEqt;
    const char* refusal; // the message text; empty: accepted
};

inline void PrintTo(const TypedField& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "field", c.field, "value", c.value, "virtualEqt",
                        c.virtualEqt, "refusal", c.refusal);
}

// In a new equipment's dialog: the name E1, the type Capteur, the `preset`
// fields, then `c`'s field, then the virtual box (after: it switches the
// connection group off); apply. A refused field's edit is emptied and has
// the focus, and the close is then answered yes (the edit is lost).
inline void TypeOverAndApply(qxuiu::testing::User& u, const TypedField& c,
                             std::initializer_list<std::pair<const char*, const char*>> preset,
                             int apply, int close) {
    EXPECT_TRUE(u.type("idnomuser", "E1"));
    EXPECT_TRUE(u.pick("idnomeqt", "Capteur"));
    for (const auto& [field, value] : preset)
        EXPECT_TRUE(u.type(field, value)) << field;
    EXPECT_TRUE(u.type(c.field, c.value));
    if (c.virtualEqt == 1) {
        EXPECT_TRUE(u.tick("eqt_virtuel"));
    }
    EXPECT_TRUE(u.press(apply));
    if (c.refusal[0] != '\0') {
        EXPECT_EQ("", u.text(c.field));
        EXPECT_TRUE(u.focused(c.field));
        qxuiu::testing::QueueAnswers({true});
    }
    EXPECT_TRUE(u.press(close));
}

} // namespace equipmentforms
