// The frame forms of the protocols with remote frames, run through the
// registry over B304 by the scripted user: what the remote, cyclic and
// priority marks show, hide and exclude, and what reaches the node.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "config/library/allforms.h"
#include "config/model/context/sharedops.h"
#include "config/views/frame/tramedialogs.h"
#include "tests/case_names.h"
#include "tests/config/editor/zone/zone_fixture.h"

namespace frameforms {

using namespace zoneforms;

namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

constexpr int kApply = 144, kClose = 145;

// A network of `protocol` with equipment EQ1 and a scripted zone form in the
// slot of the frame's address form.
class RemoteFrames : public FrameFormTest {
protected:
    // Opens nothing yet: it builds the tree and puts the scripted zone form in slot 2 of this
    // protocol and equipment type, the slot ARemoteFrameOf220KeepsItsMarkInTheFirstLevel2Word
    // looks up. It must run before NewFrame, which reads net and parent.
    void Open(uint16_t protocol, uint16_t netSpecific = 0) {
        // Each message gets its own number as text, so that a box can be recognised by it: message
        // 7106 reads "M7106".
        for (int n : {7106, 7108, 10178, 10180, 10182, 10186, 10188, 10274, 10332, 10334})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
        MakeEnvironment(kSerialCard);
        net = AddNetwork("NET1", "JBUS", 9);
        net->protocol = protocol;
        net->specifiq = netSpecific;
        eqt = AddSelectedEquipment(*net, 0);
        // A failed ASSERT leaves Open but not the test that called it.
        ASSERT_NE(nullptr, eqt);
        PutZoneForm(protocol, eqt->eqtType, 2);
    }
    // Runs the frame dialog of a new frame: `steps`, then the zone and the
    // apply when `apply`, then the close.
    int NewFrame(const qxuiu::testing::Handler& steps, bool apply = false) {
        // The script is registered before OpenLevelForm, because the dialog is modal: the steps
        // run inside that call, and the result comes back once the script has closed the dialog.
        qxuiu::testing::expect("304", [&](User& u) {
            EXPECT_TRUE(u.type("idnomuser", "TR1"));
            EXPECT_TRUE(u.pick("idtype", 2));
            steps(u);
            if (apply) {
                EXPECT_TRUE(u.activate("libadrdeb"));
                EXPECT_TRUE(u.press(kApply));
            }
            // Closing on a frame not stored asks whether to leave it: yes.
            if (Frame() == nullptr)
                qxuiu::testing::QueueAnswers({true});
            EXPECT_TRUE(u.press(kClose));
        });
        // Boxes left by the set-up would otherwise be found among those of this run.
        journal::testing::Clear();
        // The third argument 0 opens on a new frame; the reopening test passes 1 to open on the
        // current one.
        return OpenLevelForm(3, &parent, 0, net->protocol);
    }
    // Looks the frame up in the tree at each call by the name NewFrame types, so the result is
    // null until an apply has linked TR1, and again if the element found is not an Etrame.
    Etrame* Frame() {
        return dynamic_cast<Etrame*>(context->arbre->arbre.Get("1.NET1.EQ1.TR1"));
    }

    Eres* net = nullptr;
    Eeqt* eqt = nullptr;
};

TEST_F(RemoteFrames, TheRegistryGivesEachProtocolItsForm) {
    Open(220);
    // The first entry alone spells out std::pair: its type, int and const char*, is the one the
    // braced entries after it convert to.
    for (auto [protocol, name] : {std::pair{5, "FTRAME4"}, {22, "FTRAME3"}, {24, "FTRAME3"}, {208, "FTRAME3"},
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
        // This step needs both other marks cleared first, since a disabled box cannot be ticked.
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
        // Priority and cyclic do not exclude each other. With both ticked, clearing one leaves the
        // other to hold remote.
        EXPECT_TRUE(u.tick("cyclique"));
        EXPECT_TRUE(u.untick("cyclique"));
        EXPECT_FALSE(u.enabled("deporte"));
    });
}

TEST_F(RemoteFrames, ARemoteFrameOf220KeepsItsMarkInTheFirstLevel2Word) {
    Open(220);
    ASSERT_NE(nullptr, GetAdrForm(220, eqt->eqtType, 2));
    // The result 1 tells that the frame was stored, which takes the zone step as well as the
    // apply.
    EXPECT_EQ(1, NewFrame(
                     [](User& u) {
                         // A new frame starts cyclic and that locks remote, so cyclic has to go
                         // first.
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

// GoogleTest finds PrintTo through the namespace of its argument and uses it to show a failing
// case by its fields instead of its bytes.
void PrintTo(const Remote3Case& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol);
}

class RemoteFrames3 : public RemoteFrames, public ::testing::WithParamInterface<Remote3Case> {};

TEST_P(RemoteFrames3, ARemoteCyclicReadShowsTheNetworksPeriod) {
    // 1 min 2 s 500 ms in ticks.
    const uint16_t ticks = 6250;
    // A tick is 10 ms: 6000 for the minute, 200 for the 2 seconds and 50 for the 500 ms make 6250.
    // The value goes in as the specifiq of the network.
    Open(GetParam().protocol, ticks);
    NewFrame([&](User& u) {
        EXPECT_TRUE(u.visible("deporte"));
        EXPECT_TRUE(u.enabled("pmin"));
        // 7 differs from the 2 seconds of the network, so the checks below fail if ticking remote
        // leaves the typed period in place.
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
        // Cyclic is ticked again to tell a cleared mark from a hidden one: remote comes back
        // visible but unticked.
        EXPECT_TRUE(u.tick("cyclique"));
        EXPECT_TRUE(u.visible("deporte"));
        EXPECT_FALSE(u.checked("deporte"));
    });
}

TEST_P(RemoteFrames3, ARemoteCyclicWriteKeepsItsOwnPeriod) {
    Open(GetParam().protocol, 6250);
    // The script changes the record of the form found under 22 whatever protocol the case has, so
    // the test relies on 22, 24 and 208 sharing one form object.
    NewFrame([](User& u) {
        // The radio group is the form's: it shows what the form keeps.
        dynamic_cast<FBASE_TRAME*>(GetTrameForm(22))->record.lec_cyclique = 0;
        // The record was changed from code, so the box is refreshed from it before the user goes
        // on.
        u.Box().s_to_box(0);
        EXPECT_TRUE(u.type("psec", "7"));
        EXPECT_TRUE(u.tick("deporte"));
        // The network holds 2 seconds here, so a 7 still shown means its period was not copied
        // over the typed one.
        EXPECT_EQ("7", u.text("psec"));
        EXPECT_TRUE(u.enabled("psec"));
    });
}

INSTANTIATE_TEST_SUITE_P(Protocols, RemoteFrames3,
                         ::testing::Values(Remote3Case{"P22", 22}, Remote3Case{"P24", 24},
                                           Remote3Case{"P208", 208}),
                         [](const auto& info) { return std::string(info.param.name); });

// Protocol 5: the remote period, bounded as a whole before it is packed.
struct PeriodCase {
    const char* name;
    const char* sec;
    const char* ms;
    int refusal;        // 0: accepted
    // Tenths of a second in the high byte and 1 in the low byte: 2 s 300 ms is 23 tenths, stored
    // as 23 * 256 + 1 = 5889.
    uint16_t specific;  // stored when accepted
};

void PrintTo(const PeriodCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "sec", c.sec, "ms", c.ms, "refusal", c.refusal,
                        "specific", c.specific);
}

class RemotePeriods : public RemoteFrames, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(RemotePeriods, AreBoundedAndPacked) {
    const PeriodCase& c = GetParam();
    Open(5);
    // Open does not set the two refusal messages of this protocol, and the search in the boxes
    // below needs their numbers as text.
    for (int n : {10342, 10344})
        qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
    NewFrame(
        [&](User& u) {
            EXPECT_TRUE(u.visible("deporte"));
            EXPECT_FALSE(u.visible("prioritaire"));
            EXPECT_TRUE(u.untick("cyclique"));
            EXPECT_TRUE(u.tick("deporte"));
            EXPECT_FALSE(u.enabled("cyclique"));
            // A remote period has seconds and milliseconds but no minutes, unlike the cyclic one.
            EXPECT_FALSE(u.visible("pmin"));
            EXPECT_TRUE(u.visible("psec"));
            EXPECT_TRUE(u.visible("pms"));
            EXPECT_TRUE(u.type("psec", c.sec));
            EXPECT_TRUE(u.type("pms", c.ms));
        },
        true);
    Lines boxes = journal::testing::Texts("box");
    // The outcome matters for refused cases alone; an accepted case has refusal 0 and returns no
    // verdict from this search.
    const bool refused = std::any_of(boxes.begin(), boxes.end(), [&](const std::string& b) {
        return b.find("M" + std::to_string(c.refusal)) != std::string::npos;
    });
    if (c.refusal != 0) {
        EXPECT_TRUE(refused) << c.refusal;
        // A refusal must stop the apply before the frame is linked into the tree.
        EXPECT_EQ(nullptr, Frame());
        return;
    }
    ASSERT_NE(nullptr, Frame());
    EXPECT_EQ(c.specific, Frame()->specifiq);
    // The period lives in specifiq alone; the tick count of a cyclic frame stays 0.
    EXPECT_EQ(0, Frame()->periodTicks);
    EXPECT_EQ(0, Frame()->cyclic);
}

// The total must lie between 500 and 25000 ms, both accepted, and be a multiple of 100. 24 s with
// 1500 ms makes 25500 and is refused although 24 alone is within the bound; 1 s with 50 ms makes
// 1050, which is not a whole number of tenths. The largest period, 250 tenths, still fits the high
// byte.
INSTANTIATE_TEST_SUITE_P(
    Protocol5, RemotePeriods,
    ::testing::Values(PeriodCase{"HalfASecond", "0", "500", 0, (5 << 8) + 1},
                      PeriodCase{"TwentyFiveSeconds", "25", "0", 0, (250 << 8) + 1},
                      PeriodCase{"TwoSecondsThreeTenths", "2", "300", 0, (23 << 8) + 1},
                      PeriodCase{"BelowHalfASecond", "0", "400", 10342, 0},
                      PeriodCase{"AboveTwentyFiveSeconds", "25", "100", 10342, 0},
                      PeriodCase{"MillisecondsPastTheSecondsBound", "24", "1500", 10342, 0},
                      PeriodCase{"NotATenth", "1", "50", 10344, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteFrames, AStoredRemotePeriodShowsOnReopeningAndAnUnchangedApplySendsNothing) {
    Open(5);
    NewFrame(
        [](User& u) {
            EXPECT_TRUE(u.untick("cyclique"));
            EXPECT_TRUE(u.tick("deporte"));
            EXPECT_TRUE(u.type("psec", "2"));
            EXPECT_TRUE(u.type("pms", "300"));
        },
        true);
    Etrame* frame = Frame();
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ((23 << 8) + 1, frame->specifiq);
    // Reopening edits the frame of the selection, so the test points the selection at the stored
    // frame itself.
    context->cfgcom->curFrame = frame;
    context->cfgcom->lastFrame = frame;
    qxuiu::testing::expect("304", [](User& u) {
        EXPECT_TRUE(u.checked("deporte"));
        // The stored 23 tenths are split back into 2 seconds and 300 milliseconds.
        EXPECT_EQ("2", u.text("psec"));
        EXPECT_EQ("300", u.text("pms"));
        EXPECT_TRUE(u.visible("psec"));
        // Cleared just before the apply, so that anything in the two journals below was sent by
        // it.
        journal::testing::Clear();
        EXPECT_TRUE(u.press(kApply));
        EXPECT_TRUE(journal::testing::Texts("varmgr").empty());
        EXPECT_TRUE(journal::testing::Texts("manager").empty());
        EXPECT_TRUE(u.press(kClose));
    });
    OpenLevelForm(3, &parent, 1, net->protocol);
    // Checked again after the close, since unpacking the period and packing it again must give the
    // same word.
    EXPECT_EQ((23 << 8) + 1, frame->specifiq);
}

}  // namespace
}  // namespace frameforms
