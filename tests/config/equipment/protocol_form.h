#pragma once
// A form of one protocol on its own dialog: the fixture's project with one
// network of that protocol, the messages the form adds, and a run of the
// form's dialog that ends once the scripted user is done.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/config/equipment/fixture.h"

namespace equipmentforms {

class ProtocolFormTest : public EqtFormTest {
protected:
    ProtocolFormTest(uint16_t protocol, const char* shortName, std::initializer_list<int> messages)
        : protocol_(protocol), shortName_(shortName), messages_(messages) {}
    void SetUp() override {
        EqtFormTest::SetUp();
        for (int n : messages_)
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
        net = AddNetwork("N1", "Blank");
        net->protocol = protocol_;
    }
    // Opens the form in `mode`; `body` runs as the user, then the dialog ends.
    void Run(int mode, const std::function<void(qxuiu::testing::User&)>& body) {
        qxuiu::testing::expect(shortName_, [&](qxuiu::testing::User& u) {
            body(u);
            u.Box().EndDialogue(0);
        });
        OpenLevelForm(2, &parent, mode, LevelFormKey(2));
    }
    Eeqt* Eqt(const char* path) { return dynamic_cast<Eeqt*>(Tree().Get(path)); }

    Eres* net = nullptr;

private:
    uint16_t protocol_;
    const char* shortName_;
    std::vector<int> messages_;
};

} // namespace equipmentforms
