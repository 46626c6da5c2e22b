// NETWORK lines: round trips per protocol layout of columns 15 to 19, the
// serial columns' tables, and out-of-range indexes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "config/model/commdat_codec/commdat_network.h"
#include "config/model/context/context.h"
#include "host/journal/testing.h"
#include "host/qxuiu/testing.h"
#include "tests/case_names.h"

namespace {

// Gives each test its own ComContext through the global comContext and an empty journal, so log
// entries and shared state do not carry over between tests.
class NetworkLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = new ComContext;
        comContext = context;
        journal::testing::Clear();
    }
    void TearDown() override {
        // Cleared before the delete, so the global does not point at a freed context.
        comContext = nullptr;
        delete context;
        journal::testing::Clear();
    }
    // Writes the network's line and reads it back into a fresh element, in
    // the loader's order.
    std::string RoundTrip(const Eres& net, Eres& back) {
        char line[8192];
        // EXPECT and not ASSERT, because an ASSERT returns without a value and does not compile in
        // a function that returns a string.
        EXPECT_TRUE(FormatNetworkLine(net, 0, line, sizeof(line)));
        ReadNetworkFlags(line, back);
        ReadNetworkIdentity(line, back);
        ReadNetworkProtName(line, back);
        ReadNetworkSerial(line, back);
        ParseNetworkLine(line, back);
        return line;
    }
    // Counts journal entries by their text, so a change in the wording of the message breaks the
    // test that uses it.
    size_t ErrorEntries() {
        size_t n = 0;
        for (const auto& e : journal::testing::Events())
            n += e.Line().find("index out of range") != std::string::npos;
        return n;
    }
    ComContext* context = nullptr;
};

void Base(Eres& net, uint16_t protocol) {
    net.protocol = protocol;
    net.origProtocol = protocol;
    net.number = 4;
    net.netName.Set("RES1");
    // A table index, not a value: 10 is written as 19200, and below it parity 1 as EVEN and stop
    // bits 2 as 1.5. idbitdon is the plain number of bits.
    net.idvitesse = 10;
    net.idbitdon = 8;
    net.idparite = 1;
    net.idbitstop = 2;
    net.modem = 1;
    // One tick is 50 ms: 65535 ticks are 3276.75 s, written as 54 minutes, 36 seconds and 750 ms.
    net.timeoutTicks = 65535;
    net.activeres = 1;
    SetField(net.attrText1, "a1");
    SetField(net.comment, "comment, kept");
    net.levelWord = 12;
    net.netOptions[0] = 5;
    // Above INT32_MAX, so the option has to be written and read as unsigned.
    net.netOptions[1] = 4000000000u;
    net.netOptions[2] = 3;
    net.netText1 = "t1";
    net.netText2 = "t2";
    // Not the 1 that a missing column gives, so a 0 read back shows that the column was read.
    net.netFlag = 0;
}

TEST_F(NetworkLineTest, WritesTheExactLine) {
    Eres net;
    Base(net, 210);
    net.protName.Set("RS232");
    net.routage = 7;
    net.paraspe = 2;
    net.niv2_1 = 1;
    net.niv2_5 = 5;
    char line[8192];
    ASSERT_TRUE(FormatNetworkLine(net, 0, line, sizeof(line)));
    // routage and paraspe are columns 15 and 16, counting the keyword as 0. Columns 17 and 18 are
    // empty here, and column 19 joins the five niv2 numbers with #, unset ones as 0. The comma
    // puts the comment in quotes.
    EXPECT_STREQ(
        "NETWORK,0,4,RES1,210,RS232,19200,8,EVEN,1.5,1,54,36,750,1,7,2,,,1#0#0#0#5,a1,,0,12,"
        "\"comment, kept\",5,4000000000,3,t1,t2,0\r\n",
        line);
}

struct NetCase {
    const char* name;
    uint16_t protocol;
    std::function<void(Eres&)> fill;
    std::function<void(const Eres&, const Eres&)> check;
};

void PrintTo(const NetCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "fill", c.fill, "check",
                        c.check);
}

// Takes WithParamInterface and not TestWithParam, which would bring in a second testing::Test base
// beside the one of NetworkLineTest.
class NetworkLayouts : public NetworkLineTest, public ::testing::WithParamInterface<NetCase> {};

TEST_P(NetworkLayouts, RoundTrips) {
    const NetCase& c = GetParam();
    Eres net;
    Base(net, c.protocol);
    c.fill(net);
    Eres back;
    std::string line = RoundTrip(net, back);
    SCOPED_TRACE(line);
    EXPECT_EQ(net.number, back.number);
    EXPECT_STREQ(net.netName.text, back.netName.text);
    EXPECT_EQ(net.protocol, back.protocol);
    EXPECT_EQ(net.origProtocol, back.origProtocol);
    EXPECT_EQ(net.timeoutTicks, back.timeoutTicks);
    EXPECT_EQ(net.modem, back.modem);
    EXPECT_EQ(net.activeres, back.activeres);
    EXPECT_STREQ(net.attrText1, back.attrText1);
    EXPECT_STREQ(net.comment, back.comment);
    EXPECT_EQ(net.levelWord, back.levelWord);
    EXPECT_EQ(net.netOptions[1], back.netOptions[1]);
    EXPECT_EQ(net.netOptions[2], back.netOptions[2]);
    EXPECT_STREQ("t1", back.netText1.c_str());
    EXPECT_EQ(0, back.netFlag);
    c.check(net, back);
}

auto Nothing = [](Eres&) {};

INSTANTIATE_TEST_SUITE_P(
    Layouts, NetworkLayouts,
    ::testing::Values(
        NetCase{"Plain210", 210,
                [](Eres& n) {
                    n.routage = 65535;
                    n.paraspe = 9;
                    n.niv2_1 = 1, n.niv2_2 = 2, n.niv2_3 = 3, n.niv2_4 = 4, n.niv2_5 = 65535;
                },
                [](const Eres& n, const Eres& b) {
                    EXPECT_EQ(n.routage, b.routage);
                    EXPECT_EQ(n.paraspe, b.paraspe);
                    EXPECT_EQ(0, b.specifiq);
                    EXPECT_EQ(65535, b.niv2_5);
                    EXPECT_EQ(3, b.niv2_3);
                    EXPECT_EQ(10, b.idvitesse);
                    EXPECT_EQ(1, b.idparite);
                    EXPECT_EQ(2, b.idbitstop);
                    EXPECT_EQ(1, b.par_niv2 + 1); // not preset for 210
                    EXPECT_EQ(5u, b.netOptions[0]);
                }},
        NetCase{"Serial16", 16,
                [](Eres& n) {
                    // Four parts in one word: 0x13 in the low bits, 1 at bit 5, 1 at bit 9 and 6
                    // from bit 11 up, together 0x3233.
                    n.specifiq = static_cast<uint16_t>(0x13 | (1 << 5) | (1 << 9) | (6 << 11));
                },
                [](const Eres& n, const Eres& b) {
                    EXPECT_EQ(n.specifiq, b.specifiq);
                    EXPECT_EQ(10, b.idvitesse); // kept for 16
                    EXPECT_EQ(0, b.idbitdon);
                    EXPECT_EQ(1, b.par_niv2);
                }},
        NetCase{"Time22", 22, [](Eres& n) { n.specifiq = 1234; },
                [](const Eres& n, const Eres& b) { EXPECT_EQ(n.specifiq, b.specifiq); }},
        NetCase{"Decimal25", 25, [](Eres& n) { n.specifiq = 999; },
                [](const Eres& n, const Eres& b) {
                    EXPECT_EQ(n.specifiq, b.specifiq);
                    EXPECT_EQ(0, b.idvitesse);
                    EXPECT_STREQ(n.protName.text, b.protName.text);
                }},
        NetCase{"Card218", 218,
                [](Eres& n) {
                    // 12 here and 3 for paraspe are the last indexes in range; the out-of-range
                    // test below uses 13 and 4.
                    n.routage = 12;
                    n.paraspe = 3;
                    n.specifiq = 77;
                },
                [](const Eres& n, const Eres& b) {
                    EXPECT_EQ(n.routage, b.routage);
                    EXPECT_EQ(n.paraspe, b.paraspe);
                    EXPECT_EQ(77, b.specifiq);
                }},
        NetCase{"Segments215", 215,
                [](Eres& n) {
                    n.adr_cart1 = 3;
                    n.adr_seg1 = 0xD000;
                    n.adr_port1 = 0x2A0;
                    n.niv2_5 = 9, n.niv2_3 = 0xAB, n.niv2_4 = 0xFFFF;
                    // Expected to be lost: the name comes back empty and protClass as 0xFFFF.
                    n.protName.Set("gone");
                },
                [](const Eres& n, const Eres& b) {
                    EXPECT_EQ(n.adr_cart1, b.adr_cart1);
                    EXPECT_EQ(n.adr_seg1, b.adr_seg1);
                    EXPECT_EQ(n.adr_port1, b.adr_port1);
                    EXPECT_EQ(9, b.niv2_5);
                    EXPECT_EQ(0xAB, b.niv2_3);
                    EXPECT_EQ(0xFFFF, b.niv2_4);
                    EXPECT_EQ(0, b.protName.length);
                    EXPECT_EQ(0xFFFF, b.protClass);
                }},
        NetCase{"Text302Of260", 302,
                [](Eres& n) { SetField(n.textParam, std::string(260, 'p').c_str()); },
                [](const Eres& n, const Eres& b) {
                    EXPECT_STREQ(n.textParam, b.textParam);
                    EXPECT_EQ(1, b.par_niv2);
                }},
        NetCase{"Code15000", 13, [](Eres& n) { n.origProtocol = 15000; },
                [](const Eres&, const Eres& b) {
                    // Both numbers come back into a fresh element, so 15000 is kept beside the
                    // protocol 13 that it is handled as.
                    EXPECT_EQ(13, b.protocol);
                    EXPECT_EQ(15000, b.origProtocol);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetworkLineTest, ReadsTheSerialTablesAndAliases) {
    Eres net;
    net.idvitesse = 3;
    net.idparite = 2;
    // RESEAU is read like NETWORK. A text outside a table leaves the index as it was, so 110 keeps
    // the 3 set above, while paire gives 1. The timeout 0, 1, 0 is one second, 20 ticks of 50 ms.
    ReadNetworkSerial("RESEAU,0,1,N,210,P,110,7,paire,1.5,O,0,1,0,y", net);
    EXPECT_EQ(3, net.idvitesse); // 110 is no rate of the table
    EXPECT_EQ(1, net.idparite);
    EXPECT_EQ(2, net.idbitstop);
    EXPECT_EQ(7, net.idbitdon);
    EXPECT_EQ(1, net.modem);
    EXPECT_EQ(20, net.timeoutTicks);
    // Same element again: XX and 3 match nothing, so parity and stop bits keep the indexes from
    // the first line.
    ReadNetworkSerial("NETWORK,0,1,N,210,P,19200,8,XX,3,0", net);
    EXPECT_EQ(10, net.idvitesse);
    EXPECT_EQ(1, net.idparite);
    EXPECT_EQ(2, net.idbitstop);
    Eres flags;
    // The line stops before the option columns; netFlag then reads 1 and the text is empty.
    ReadNetworkFlags("NETWORK,0,1,N,210", flags);
    EXPECT_EQ(1, flags.netFlag);
    EXPECT_STREQ("", flags.netText1.c_str());
}

TEST_F(NetworkLineTest, OutOfRangeIndexesGiveEmptyColumnsAndLogEntries) {
    Eres net;
    Base(net, 218);
    net.eaName = "R1";
    net.idvitesse = 12;
    net.idbitstop = 4;
    net.routage = 13;
    net.paraspe = 4;
    // Given other values first, so the checks tell an index that is kept from one that is reset:
    // the empty columns leave routage at 2 and paraspe at 1, but the rate index goes to 0.
    Eres back;
    back.idvitesse = 5;
    back.idbitstop = 1;
    back.routage = 2;
    back.paraspe = 1;
    std::string line = RoundTrip(net, back);
    EXPECT_NE(std::string::npos, line.find("RES1,218,,,8,EVEN,,1,")) << line;
    EXPECT_NE(std::string::npos, line.find(",1,,,")) << line;
    // One entry for each bad index: idvitesse 12, idbitstop 4, routage 13 and paraspe 4.
    EXPECT_EQ(4u, ErrorEntries());
    EXPECT_EQ(0, back.idvitesse); // 218 resets its serial indexes
    EXPECT_EQ(2, back.routage);
    EXPECT_EQ(1, back.paraspe);
}

TEST_F(NetworkLineTest, ALineThatDoesNotFitIsAnError) {
    Eres net;
    Base(net, 210);
    char line[64];
    EXPECT_FALSE(FormatNetworkLine(net, 0, line, sizeof(line)));
    // On failure the buffer holds an empty string and not a cut line, which a caller could take
    // for a whole one.
    EXPECT_STREQ("", line);
}

} // namespace
