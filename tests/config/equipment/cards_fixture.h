#pragma once
// The equipment fixture with a fourth equipment type, "Position" of code 3
// (record 14), which the two-card form lays out without an address.
#include <fstream>
#include <string>

#include "tests/config/equipment/fixture.h"

namespace equipmentforms {

constexpr int kPosition = 14;

class CardsFormTest : public EqtFormTest {
protected:
    void SetUp() override {
        EqtFormTest::SetUp();
        std::string text = Definitions();
        for (size_t at = text.find("eqtTypeRecordCount = 3"); at != std::string::npos;
             at = text.find("eqtTypeRecordCount = 3", at))
            text.replace(at, 22, "eqtTypeRecordCount = 4");
        text += "[eqttype 14]\ndefName = Position\ndefCode = 3\n";
        defbuilder::Result r = defbuilder::Build(text);
        ASSERT_TRUE(r.ok) << r.error;
        aifclose(context->defFile);
        std::ofstream out(dir.File("CONFLYN.DAT"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(r.bytes.data()),
                  static_cast<std::streamsize>(r.bytes.size()));
        out.close();
        context->defFile = aifopen(context->paths[kPathDefinitions], "rb");
        ASSERT_NE(nullptr, context->defFile);
        // New equipment are declared to the manager.
        kernel::testing::SetGblInt(166, 4);
    }
    // Opens the current network's form on the dialog named `shortName`.
    int OpenOn(const char* shortName, int mode, qxuiu::testing::Handler handler) {
        qxuiu::testing::expect(shortName, std::move(handler));
        return OpenLevelForm(2, &parent, mode, LevelFormKey(2));
    }
    Eeqt* Eqt(const char* path) { return dynamic_cast<Eeqt*>(Tree().Get(path)); }
};

} // namespace equipmentforms
