#pragma once
// The link and folder network forms' additions to the network-form project: a
// card with their six protocols, their dialogs' buttons, a second-copy
// directory for saves, and a network's text round trip through its NETWORK
// line.
#include <string>
#include <vector>

#include "config/model/commdat_codec/commdat_network.h"
#include "tests/config/editor/network/fixture.h"

namespace networkforms {

inline const char* kLinkDefinitions = R"(
[card 21]
defName = Carte lien
defCode = 3
firstProtRecord = 22
protRecordCount = 6
firstTypeRecord = 12
typeRecordCount = 1
[protocol 22]
defName = DCF
protKeyWord0 = 240
[protocol 23]
defName = ADRIP
protKeyWord0 = 289
[protocol 24]
defName = PORTSIL
protKeyWord0 = 293
[protocol 25]
defName = CFGDIR
protKeyWord0 = 298
[protocol 26]
defName = MOTPASSE
protKeyWord0 = 302
[protocol 27]
defName = PORT
protKeyWord0 = 305
)";
constexpr int kLinkCard = 21;

// A link or folder dialog: the protocol that opens it, its short name, its
// apply and close buttons, and its form's slot.
struct LinkDialog {
    const char* protocol;
    const char* dialog;
    int apply;
    int close;
    int form;
};
inline constexpr LinkDialog kDcf{"DCF", "302G", 125, 126, 9};
inline constexpr LinkDialog kAddress{"ADRIP", "302L", 128, 129, 14};
inline constexpr LinkDialog kPortSilence{"PORTSIL", "302M", 125, 126, 15};
inline constexpr LinkDialog kConfigDir{"CFGDIR", "302N", 123, 124, 16};
inline constexpr LinkDialog kPassword{"MOTPASSE", "3020", 133, 134, 17};
inline constexpr LinkDialog kPort{"PORT", "302P", 123, 124, 18};

class LinkFormTest : public ResFormTest {
protected:
    std::string Definitions() const override {
        return std::string(kDefinitions) + kLinkDefinitions;
    }
    void SetUp() override {
        ResFormTest::SetUp();
        for (int n : {10272, 10306, 10308, 10310, 10700, 90700, 90800})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
        WriteDefinitions({{3, 0, 1200},
                          {4, 600, 0},
                          {5, 0, 1200},
                          {6, 0, 1200},
                          {7, 0, 1200},
                          {8, 0, 600},
                          {22, 0, 1200},
                          {23, 0, 1200},
                          {24, 0, 1200},
                          {25, 0, 1200},
                          {26, 0, 1200},
                          {27, 0, 1200}});
        MakeEnvironment(kLinkCard);
        kernel::testing::SetDir(kDirSecondCopy, second.Path());
    }

    // The network's NETWORK line written and read back into it: its level-2
    // words and text come back from the line only.
    void ThroughLine(Eres& net) {
        char line[1024];
        ASSERT_TRUE(FormatNetworkLine(net, 1, line, sizeof line));
        Eres back;
        back.protocol = net.protocol;
        ParseNetworkLine(line, back);
        net.niv2_1 = back.niv2_1;
        net.niv2_2 = back.niv2_2;
        net.niv2_3 = back.niv2_3;
        net.niv2_4 = back.niv2_4;
        net.niv2_5 = back.niv2_5;
        std::memcpy(net.textParam, back.textParam, sizeof net.textParam);
        net.configPath[0] = '\0';
    }

    plat::testing::TempDir second;
};

} // namespace networkforms
