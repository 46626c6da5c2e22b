// System variables and the state feedback.
#include <cstring>

#include "config/model/declarations/sysvars.h"
#include "host/qxkrnl2/qxkrnl2.h"
#include "tests/case_names.h"
#include "tests/config/model/declarations/fixture.h"
#include "tests/config/model/recording_window.h"

namespace {

using Lines = std::vector<std::string>;

class SysVarsTest : public TreeFixture {
protected:
    // Builds one chain, environment 1, network NET1, equipment EQ1 and frame F1, so
    // "1.NET1.EQ1.F1" names the frame and each shorter prefix names the element above it.
    void SetUp() override {
        TreeFixture::SetUp();
        env = Add<Eenv>(&Tree().GetRoot(), "1");
        net = Add<Eres>(&env->GetChildren(), "NET1");
        eqt = Add<Eeqt>(&net->GetChildren(), "EQ1");
        frame = Add<Etrame>(&eqt->GetChildren(), "F1");
    }
    static void Ack(const char* name, int kind, int32_t w0, int32_t w1 = 0) {
        ObjStateAck ack;
        ack.name = name;
        ack.kind = kind;
        ack.words[0] = w0;
        ack.words[1] = w1;
        // A fixed mark in the last word a test looks at: finding 9 in state[4] shows that the copy
        // goes beyond the two words passed in.
        ack.words[4] = 9;
        vekRcvAckWatchState(&ack);
    }
    Eenv* env;
    Eres* net;
    Eeqt* eqt;
    Etrame* frame;
};

TEST_F(SysVarsTest, CreatesThreeVariablesPerElement) {
    // Fifty letters go in and forty come out in the expected events, which shows the description
    // being cut at 40 characters.
    std::string text(50, 'd');
    EXPECT_EQ(3, CreateSysVarsEqt("NET1", "EQ1", text.c_str()));
    Lines vars = journal::testing::Texts("sysvar");
    ASSERT_EQ(3u, vars.size());
    // The digital variable carries the limits of a double, while the analog one is bounded to
    // 0..65535, an unsigned 16-bit range.
    EXPECT_EQ("digital \"@System.NET1.EQ1\" \"" + std::string(40, 'd') +
                  "\" -1.7976931348623157e+308 1.7976931348623157e+308 132 0",
              vars[0]);
    EXPECT_EQ("analog \"@System.NET1.EQ1.Etat\" \"" + std::string(40, 'd') + "\" 0 65535 132 0",
              vars[1]);
    // A null description and an empty one are both accepted, and each still yields three
    // variables.
    EXPECT_EQ(3, CreateSysVarsNetwork("NET1", nullptr));
    EXPECT_EQ(3, CreateSysVarsFrame("NET1", "EQ1", "F1", ""));
    EXPECT_NE(nullptr, kernel::testing::Variables().Find("System.NET1.EQ1.F1.EtatComp"));
    // With integer 19 at 8 the creation returns 0 and journals no sysvar event. The journal is
    // cleared first because the earlier creations filled it.
    kernel::testing::SetGblInt(19, 8);
    journal::testing::Clear();
    EXPECT_EQ(0, CreateSysVarsNetwork("NET2", "x"));
    EXPECT_TRUE(journal::testing::Texts("sysvar").empty());
}

// One acknowledgement and the sysvar events it must cause, in order. The value -2 in before0 is
// reserved for "none sent", so a case cannot use it as a real earlier word.
struct AckCase {
    const char* label;
    const char* name;
    int kind;
    int32_t before0; // -2: no earlier acknowledgement
    int32_t now0;
    bool stateVar;
    bool createVars;
    Lines expected; // sysvar events of the acknowledgement
};

void PrintTo(const AckCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "name", c.name, "kind", c.kind, "before0", c.before0,
                        "now0", c.now0, "stateVar", c.stateVar, "createVars", c.createVars,
                        "expected", c.expected);
}

class AckTest : public SysVarsTest, public ::testing::WithParamInterface<AckCase> {};

TEST_P(AckTest, UpdatesTheVariables) {
    const AckCase& c = GetParam();
    if (c.createVars)
        CreateSysVarsEqt("NET1", "EQ1", "");
    eqt->hasStateVar = c.stateVar ? 1 : 0;
    // The earlier acknowledgement goes to EQ1 whatever name the case uses, and it has the same
    // kind, so only word 0 differs between the two.
    if (c.before0 != -2)
        Ack("1.NET1.EQ1", c.kind, c.before0);
    // Drops the events of the creation and of the earlier acknowledgement, leaving only those of
    // the one under test.
    journal::testing::Clear();
    Ack(c.name, c.kind, c.now0);
    EXPECT_EQ(c.expected, journal::testing::Texts("sysvar")) << c.label;
}

// From 0x0101 to 0x0001 the low byte stays 1 and bit 0x0100 drops: a reset request goes out, with
// no setdigital, and the analog variable gets 1. From 5 to 7 with kind 3 only the analog variable
// moves. Word -1 reaches it as unsigned 32-bit 4294967295, and 0x0101 as 257. Without stateVar the
// analog event is missing; without the digital variable nothing is sent at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, AckTest,
    ::testing::Values(AckCase{"0x0101 to 0x0001, kind 1",
                              "1.NET1.EQ1",
                              1,
                              0x0101,
                              0x0001,
                              true,
                              true,
                              {"request reset System.NET1.EQ1",
                               "setanalog 1 System.NET1.EQ1.Etat"}},
                      AckCase{"5 to 7, kind 3",
                              "1.NET1.EQ1",
                              3,
                              5,
                              7,
                              true,
                              true,
                              {"setanalog 7 System.NET1.EQ1.Etat"}},
                      AckCase{"word 0 of -1",
                              "1.NET1.EQ1",
                              3,
                              0,
                              -1,
                              true,
                              true,
                              {"request set System.NET1.EQ1", "setdigital 1 System.NET1.EQ1",
                               "setanalog 4294967295 System.NET1.EQ1.Etat"}},
                      AckCase{"first after creation",
                              "1.NET1.EQ1",
                              1,
                              -2,
                              0x0101,
                              true,
                              true,
                              {"request set System.NET1.EQ1", "setdigital 1 System.NET1.EQ1",
                               "setanalog 257 System.NET1.EQ1.Etat"}},
                      AckCase{"first, no analog flags",
                              "1.NET1.EQ1",
                              1,
                              -2,
                              0,
                              false,
                              true,
                              {"request reset System.NET1.EQ1", "setdigital 0 System.NET1.EQ1"}},
                      AckCase{"digital variable missing", "1.NET1.EQ1", 1, -2, 1, true, false, {}},
                      AckCase{"name without a dot", "1", 1, -2, 1, true, true, {}},
                      AckCase{"unknown name", "1.NET9", 1, -2, 1, true, true, {}}),
    [](const auto& info) {
        // Static, so one object serves the calls for all the cases; gtest needs the generated
        // names to be unique within a suite.
        static qxtest::DistinctNames names;
        return names(info.index, qxtest::CaseName(info.param.label));
    });

TEST_F(SysVarsTest, AcknowledgementUpdatesTheWordsAndTheOpenWindow) {
    RecordingWindow& window = InstallRecordingWindow();
    Ack("1.NET1.EQ1", 1, 3, 4);
    EXPECT_EQ(3, eqt->state[0]);
    EXPECT_EQ(4, eqt->state[1]);
    EXPECT_EQ(9, eqt->state[4]);
    // The state words are stored even while the main window is closed; only the call to the window
    // depends on its being open.
    EXPECT_TRUE(window.calls.empty());
    window.mainWindowOpen = true;
    Ack("1.NET1.EQ1.F1", 1, 1);
    Ack("1", 1, 1);
    // An acknowledgement for "1" passes empty network, equipment and frame names, hence the three
    // blanks after the 1.
    EXPECT_EQ((Lines{"UpdateNodeState 1 NET1 EQ1 F1", "UpdateNodeState 1   "}), window.calls);
    EXPECT_EQ(1, env->state[0]);
}

TEST_F(SysVarsTest, ResetLeavesTheEnvironmentAndResendsEverything) {
    CreateSysVarsNetwork("NET1", "");
    net->hasStateVar = 1;
    // Set by hand as a mark: the reset must leave this 5 alone while it fills the words of the
    // network, equipment and frame with -1.
    env->state[0] = 5;
    Ack("1.NET1", 1, 0x0101);
    Ack("1.NET1.EQ1.F1", 1, 1);
    RecordingWindow& window = InstallRecordingWindow();
    window.mainWindowOpen = true;
    ResetNodeStates();
    EXPECT_EQ(5, env->state[0]);
    // The casts give the three pointers the common type Ecom*, which the braced list needs.
    for (Ecom* e : {static_cast<Ecom*>(net), static_cast<Ecom*>(eqt), static_cast<Ecom*>(frame)})
        for (int32_t w : e->state)
            EXPECT_EQ(-1, w);
    EXPECT_EQ((Lines{"RefreshStates"}), window.calls);
    journal::testing::Clear();
    Ack("1.NET1", 1, 0x0101); // same words as before the reset
    // The reset put -1 in the stored words, so 0x0101 counts as a change again and the set
    // request, the digital 1 and the analog 257 are all sent once more.
    EXPECT_EQ((Lines{"request set System.NET1", "setdigital 1 System.NET1",
                     "setanalog 257 System.NET1.Etat"}),
              journal::testing::Texts("sysvar"));
}

TEST_F(SysVarsTest, TextParameterOnlyForProtocols10And13) {
    for (uint16_t protocol : {10, 13, 12}) {
        net->protocol = protocol;
        // The whole buffer is cleared each round; otherwise protocol 12, which comes last and
        // copies nothing, would still show the 260 characters left by protocol 13.
        std::memset(frame->textParam, 0, sizeof(frame->textParam));
        CopyNetworkTextParam("texte", net);
        CopyEqtTextParam("texte", net, eqt);
        CopyFrameTextParam(std::string(300, 't').c_str(), net, frame);
        bool copies = protocol != 12;
        // The frame text has 300 characters and 260 arrive, so the copy is cut at that length.
        EXPECT_EQ(copies ? 260u : 0u, std::strlen(frame->textParam)) << protocol;
        EXPECT_EQ(copies, std::string(eqt->textParam) == "texte") << protocol;
        // One terminator is enough here, because the comparison above stops at the first null
        // character.
        net->textParam[0] = eqt->textParam[0] = '\0';
    }
}

} // namespace
