// The frame forms of the protocols with remote frames, run through the
// registry over B304 by the scripted user: what the remote, cyclic and
// priority marks show, hide and exclude, and what reaches the node.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/editor/placeholderforms.h"
#include "config/model/sharedops.h"
#include "config/views/trame/tramedialogs.h"
#include "tests/config/views/forms/zone_fixture.h"

namespace resforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

constexpr int kApply = 144, kClose = 145;

// An address form that stores a fixed word zone and accepts its silent check.
class FixedZoneForm final : public FBASE_ADR {
public:
    const char* ClassName() const override { return "FixedZoneForm"; }
    int RunZone(CWnd*, FBASE_TRAME* frame, int) override {
        frame->zoneType = 7;
        frame->zoneStart = 100;
        frame->zoneWords = 4;
        frame->record.nbinfo = 4;
        SetField(frame->record.libadrdeb, "W100");
        SetField(frame->record.libadrfin, "W103");
        return 1;
    }
    int SilentCheck(FBASE_TRAME&, int) override { return 1; }
};

// A network of `protocol` with equipment EQ1 and the fixed zone form in the
// slot of the frame's address form.
class RemoteFrames : public FrameFormTest {
protected:
    void Open(uint16_t protocol, uint16_t netSpecific = 0) {
        for (int n : {7106, 7108, 10178, 10180, 10182, 10186, 10188, 10274, 10332, 10334})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
        MakeEnvironment(kSerialCard);
        net = AddNetwork("NET1", "JBUS", 9);
        net->protocol = protocol;
        net->specifiq = netSpecific;
        eqt = AddSelectedEquipment(*net, 0);
        ASSERT_NE(nullptr, eqt);
        FBASE_ADR* slotForm = GetAdrForm(protocol, eqt->eqtType, 2);
        for (FBASE_ADR*& form : context->adrForms)
            if (form == slotForm && form != nullptr) {
                delete form;
                form = new FixedZoneForm;
            }
    }
    // Runs the frame dialog of a new frame: `steps`, then the zone and the
    // apply when `apply`, then the close.
    int NewFrame(const qxuiu::testing::Handler& steps, bool apply = false) {
        qxuiu::testing::expect("304", [&](User& u) {
            EXPECT_TRUE(u.type("idnomuser", "TR1"));
            EXPECT_TRUE(u.pick("idtype", 2));
            steps(u);
            if (apply) {
                EXPECT_TRUE(u.activate("libadrdeb"));
                EXPECT_TRUE(u.press(kApply));
            } else {
                // Closing asks whether to leave the unsaved frame: yes.
                qxuiu::testing::QueueAnswers({true});
            }
            EXPECT_TRUE(u.press(kClose));
        });
        journal::testing::Clear();
        return OpenLevelForm(3, &parent, 0, net->protocol);
    }
    Etrame* Frame() {
        return dynamic_cast<Etrame*>(context->arbre->arbre.Get("1.NET1.EQ1.TR1"));
    }

    Eres* net = nullptr;
    Eeqt* eqt = nullptr;
};

TEST_F(RemoteFrames, TheRegistryGivesEachProtocolItsForm) {
    Open(220);
    for (auto [protocol, name] : {std::pair{22, "FTRAME3"}, {24, "FTRAME3"}, {208, "FTRAME3"},
                                  {220, "FTRAME6"}}) {
        FBASE_TRAME* form = GetTrameForm(static_cast<uint16_t>(protocol));
        ASSERT_NE(nullptr, form) << protocol;
        EXPECT_STREQ(name, form->ClassName()) << protocol;
    }
}

// Protocol 220: remote excludes cyclic and priority; either of those excludes
// remote.
TEST_F(RemoteFrames, RemotePriorityAndCyclicExcludeOneAnother) {
    Open(220);
    NewFrame([](User& u) {
        EXPECT_TRUE(u.visible("deporte"));
        // A new frame is cyclic: remote is off and cannot be set.
        EXPECT_TRUE(u.checked("cyclique"));
        EXPECT_FALSE(u.enabled("deporte"));
        EXPECT_TRUE(u.visible("pmin"));
        EXPECT_TRUE(u.untick("cyclique"));
        EXPECT_TRUE(u.enabled("deporte"));
        EXPECT_FALSE(u.visible("pmin"));
        EXPECT_TRUE(u.tick("prioritaire"));
        EXPECT_FALSE(u.enabled("deporte"));
        EXPECT_TRUE(u.untick("prioritaire"));
        EXPECT_TRUE(u.enabled("deporte"));
        EXPECT_TRUE(u.tick("deporte"));
        EXPECT_FALSE(u.enabled("cyclique"));
        EXPECT_FALSE(u.enabled("prioritaire"));
        EXPECT_FALSE(u.checked("cyclique"));
        EXPECT_FALSE(u.checked("prioritaire"));
        EXPECT_TRUE(u.untick("deporte"));
        EXPECT_TRUE(u.enabled("cyclique"));
        EXPECT_TRUE(u.enabled("prioritaire"));
        // Priority set and then cyclic cleared: remote stays locked.
        EXPECT_TRUE(u.tick("prioritaire"));
        EXPECT_TRUE(u.tick("cyclique"));
        EXPECT_TRUE(u.untick("cyclique"));
        EXPECT_FALSE(u.enabled("deporte"));
    });
}

TEST_F(RemoteFrames, ARemoteFrameOf220KeepsItsMarkInTheFirstLevel2Word) {
    Open(220);
    ASSERT_NE(nullptr, GetAdrForm(220, eqt->eqtType, 2));
    EXPECT_EQ(1, NewFrame(
                     [](User& u) {
                         EXPECT_TRUE(u.untick("cyclique"));
                         EXPECT_TRUE(u.tick("deporte"));
                     },
                     true));
    ASSERT_NE(nullptr, Frame());
    EXPECT_EQ(1, Frame()->niv2_1);
    EXPECT_EQ(0, Frame()->cyclic);
    EXPECT_EQ(0, Frame()->prioritaire);
}

// Protocols 22, 24 and 208: remote is offered only to cyclic frames; a remote
// cyclic read shows the network's period, read-only.
struct Remote3Case {
    const char* name;
    uint16_t protocol;
};

class RemoteFrames3 : public RemoteFrames, public ::testing::WithParamInterface<Remote3Case> {};

TEST_P(RemoteFrames3, ARemoteCyclicReadShowsTheNetworksPeriod) {
    // 1 min 2 s 500 ms in ticks.
    const uint16_t ticks = 6250;
    Open(GetParam().protocol, ticks);
    NewFrame([&](User& u) {
        EXPECT_TRUE(u.visible("deporte"));
        EXPECT_TRUE(u.enabled("pmin"));
        EXPECT_TRUE(u.type("psec", "7"));
        EXPECT_TRUE(u.tick("deporte"));
        EXPECT_EQ(std::to_string(TicksToMinutes(ticks)), u.text("pmin"));
        EXPECT_EQ(std::to_string(TicksToSeconds(ticks)), u.text("psec"));
        EXPECT_EQ(std::to_string(TicksToMilliseconds(ticks)), u.text("pms"));
        for (const char* edit : {"pmin", "psec", "pms"})
            EXPECT_FALSE(u.enabled(edit)) << edit;
        EXPECT_TRUE(u.untick("deporte"));
        for (const char* edit : {"pmin", "psec", "pms"})
            EXPECT_TRUE(u.enabled(edit)) << edit;
        // Not cyclic: remote is cleared and hidden with the period.
        EXPECT_TRUE(u.tick("deporte"));
        EXPECT_TRUE(u.untick("cyclique"));
        EXPECT_FALSE(u.visible("deporte"));
        EXPECT_FALSE(u.checked("deporte"));
        EXPECT_FALSE(u.visible("pmin"));
        EXPECT_TRUE(u.tick("cyclique"));
        EXPECT_TRUE(u.visible("deporte"));
        EXPECT_FALSE(u.checked("deporte"));
    });
}

TEST_P(RemoteFrames3, ARemoteCyclicWriteKeepsItsOwnPeriod) {
    Open(GetParam().protocol, 6250);
    NewFrame([](User& u) {
        // The radio group is the form's: it shows what the form keeps.
        dynamic_cast<FBASE_TRAME*>(GetTrameForm(22))->record.lec_cyclique = 0;
        u.Box().s_to_box(0);
        EXPECT_TRUE(u.type("psec", "7"));
        EXPECT_TRUE(u.tick("deporte"));
        EXPECT_EQ("7", u.text("psec"));
        EXPECT_TRUE(u.enabled("psec"));
    });
}

INSTANTIATE_TEST_SUITE_P(Protocols, RemoteFrames3,
                         ::testing::Values(Remote3Case{"P22", 22}, Remote3Case{"P24", 24},
                                           Remote3Case{"P208", 208}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace resforms
