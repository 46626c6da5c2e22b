// What a network form leaves in its record and what its apply writes into the
// COMM.DAT columns: the record zeroed before a fill and wiped with the dialog,
// quotes in a comment replaced before the line is written, and the specific
// attributes refused when they hold what would break their unquoted column.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/model/commdat_codec/commdat_network.h"
#include "config/model/tree/initialisers.h"
#include "config/model/tree/names.h"
#include "config/model/context/sharedops.h"
#include "tests/case_names.h"
#include "tests/config/editor/network/fixture.h"

namespace networkforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

constexpr int kApply = 143, kClose = 144;

class NetworkRecord : public ResFormTest {
protected:
    void SetUp() override {
        ResFormTest::SetUp();
        MakeEnvironment(kSerialCard);
    }
    // The network's COMM.DAT line, and the line of the network read back from it.
    static std::string LineOf(const Eres& net) {
        char line[1024];
        EXPECT_TRUE(FormatNetworkLine(net, 1, line, sizeof line));
        return line;
    }
    // As the loader reads it, with the protocol record of `saved`.
    static void ReadBack(const std::string& line, const Eres& saved, Eres& net) {
        ReadNetworkFlags(line.c_str(), net);
        ReadNetworkIdentity(line.c_str(), net);
        net.protRecord = saved.protRecord;
        InitNetworkElement(net, saved.protRecord);
        ReadNetworkProtName(line.c_str(), net);
        ReadNetworkSerial(line.c_str(), net);
        ParseNetworkLine(line.c_str(), net);
    }
};

TEST_F(NetworkRecord, AModifyFillShowsNothingOfTheNetworkShownBefore) {
    Eres* net = AddNetwork("NET2", "JBUS", 9);
    // A card without a name: the fill sets no card name.
    env->cardCode = kCardNameCount;
    FRES& form = Fres();
    SetField(form.record.cardName, "AUTRE");
    SetField(form.record.sPassword, "secret");
    form.record.adr_pc = 77;
    OpenExisting(net, [&](User& u) {
        EXPECT_STREQ("", form.record.cardName);
        EXPECT_STREQ("", form.record.sPassword);
        EXPECT_EQ(0, form.record.adr_pc);
        EXPECT_EQ(std::string::npos, qxuiu::testing::Dump(u.Box()).find("AUTRE"));
        EXPECT_TRUE(u.type("Network_Comment", "autre"));
        u.Box().EndDlg(0);
    });
}

TEST_F(NetworkRecord, TheRecordAndItsBackupAreWipedWithTheDialog) {
    Eres* net = AddNetwork("NET1", "JBUS", 9);
    std::strcpy(net->comment, "ligne 1");
    OpenExisting(net, [&](User& u) {
        EXPECT_STREQ("ligne 1", Fres().record.Network_Comment);
        EXPECT_STREQ("ligne 1", Fres().recordBackup.Network_Comment);
        SetField(Fres().record.sPassword, "secret");
        u.Box().EndDlg(0);
    });
    const ResRecord zero = {};
    EXPECT_EQ(0, std::memcmp(&zero, &Fres().record, sizeof zero));
    EXPECT_EQ(0, std::memcmp(&zero, &Fres().recordBackup, sizeof zero));
}

class CommentQuotes : public NetworkRecord, public ::testing::WithParamInterface<const char*> {};

TEST_P(CommentQuotes, AreReplacedSoThatTheLineReadsBackWhole) {
    Eres* net = AddNetwork("NET1", "JBUS", 9);
    // As the loader leaves a network.
    InitNetworkElement(*net, net->protRecord);
    net->levelFlag = 5;
    OpenExisting(net, [&](User& u) {
        EXPECT_TRUE(u.type("Network_Comment", GetParam()));
        EXPECT_TRUE(u.press(kApply));
        EXPECT_TRUE(u.press(kClose));
    });
    std::string due = GetParam();
    ReplaceQuotes(due.data());
    EXPECT_EQ(due, net->comment.c_str());
    const std::string line = LineOf(*net);
    Eres back;
    ReadBack(line, *net, back);
    EXPECT_EQ(due, back.comment.c_str());
    EXPECT_EQ(5, back.levelFlag);
    EXPECT_EQ(line, LineOf(back));
}

INSTANTIATE_TEST_SUITE_P(Forms, CommentQuotes,
                         ::testing::Values("a\"b,7", "\"", "x,y", "\"debut", "fin\""),
                         [](const auto& info) { return qxtest::CaseName(info.param); });

TEST_F(NetworkRecord, ANameWithAQuoteOrACommaIsRefusedAndNothingIsStored) {
    Eres* net = AddNetwork("NET1", "JBUS", 9);
    for (const char* name : {"NE\"T", "NE,T"}) {
        OpenExisting(net, [&](User& u) {
            EXPECT_TRUE(u.type("idnomres", name));
            EXPECT_TRUE(u.type("Network_Comment", "change"));
            EXPECT_TRUE(u.press(kApply));
            u.Box().EndDlg(0);
        });
        EXPECT_EQ(Lines{"\"M10270\""}, Errors()) << name;
        EXPECT_STREQ("NET1", net->eaName.c_str());
        EXPECT_STREQ("", net->comment);
    }
}

struct SpecAttCase {
    const char* what;
    const char* typed;
};

void PrintTo(const SpecAttCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "what", c.what, "typed", c.typed);
}

class SpecAttRefused : public NetworkRecord, public ::testing::WithParamInterface<SpecAttCase> {};

TEST_P(SpecAttRefused, WithItsMessageAndTheFocusOnTheField) {
    Eres* net = AddNetwork("NET1", "JBUS", 9);
    // A protocol whose dialog shows the specific attributes.
    net->protRecord.SetWord(kProtKeyWordsOffset, 10);
    net->protocol = 10;
    net->levelFlag = 5;
    const std::string before = NetworkSpecificField(*net);
    const std::string lineBefore = LineOf(*net);
    Boxes();
    OpenExisting(net, [&](User& u) {
        // Set in the record: the scripted user types no control character.
        EXPECT_TRUE(u.type("Network_Comment", "change"));
        SetField(Fres().record.Spec_Att, GetParam().typed);
        EXPECT_TRUE(u.press(kApply));
        EXPECT_TRUE(u.focused("Spec_Att"));
        u.Box().EndDlg(0);
    });
    EXPECT_EQ(Lines{"\"M90100\""}, Errors());
    EXPECT_EQ(before, NetworkSpecificField(*net));
    EXPECT_EQ(lineBefore, LineOf(*net));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SpecAttRefused,
    ::testing::Values(SpecAttCase{"Comma", "1#2,3"}, SpecAttCase{"LeadingQuote", "\"5#0#0"},
                      SpecAttCase{"Quote", "1#\"2"}, SpecAttCase{"CarriageReturn", "1#2\r3"},
                      SpecAttCase{"LineFeed", "1#2\n3"}, SpecAttCase{"Tab", "1#2\t3"},
                      SpecAttCase{"Escape", "1#\x1B" "2"}),
    [](const ::testing::TestParamInfo<SpecAttCase>& info) { return std::string(info.param.what); });

} // namespace
} // namespace networkforms
