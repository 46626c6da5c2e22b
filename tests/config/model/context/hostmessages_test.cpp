// The host's message numbers against the example's message table: every number
// the library shows has a text there, so that a person meets words and not
// "M<number>", and the texts used as formats keep the conversions that the
// library fills.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "config/editor/kit/projectmessages.h"
#include "config/model/context/context.h"
#include "config/model/context/hostmessages.h"
#include "host/qxuiu/messages.h"
#include "host/qxuiu/testing.h"

namespace {

const std::string kExample = QX_EXAMPLE_PROJECT;

std::string Text(int number) {
    char buffer[kMesBoxSize];
    return MesBox(number, buffer);
}

// The conversions of a text, in order, %% left out.
std::vector<std::string> Conversions(const std::string& text) {
    static const std::regex conversion("%(%|[-+ #0]*[0-9]*(\\.[0-9]+)?[a-zA-Z])");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), conversion);
         it != std::sregex_iterator(); ++it)
        if ((*it)[0] != "%%")
            found.push_back((*it)[0]);
    return found;
}

class HostMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        qxuiu::testing::ClearMessages();
        int badLine = 0;
        ASSERT_TRUE(qxuiu::testing::LoadMessages(kExample + "/messages.txt", &badLine))
            << "line " << badLine;
    }
    void TearDown() override { qxuiu::testing::ClearMessages(); }
};

TEST_F(HostMessagesTest, EveryNumberTheLibraryShowsHasAText) {
    std::set<int> declared;
    for (int number : kHostMessages) {
        EXPECT_TRUE(declared.insert(number).second) << number << " is declared twice";
        EXPECT_LT(number, kProjectMessages[0]) << number << " lies in the project's blocks";
        EXPECT_NE("M" + std::to_string(number), Text(number)) << number << " has no text";
    }
}

// A series is shown by number: every number of it, whatever project the
// library works on, has its text.
TEST_F(HostMessagesTest, EveryNumberOfEverySeriesHasAText) {
    // The card names' series covers every card id the context names.
    static_assert(kCardNameSeriesCount == kCardNameCount - 1);
    std::set<int> seen;
    for (const HostMessageSeries& series : kHostMessageSeries) {
        EXPECT_EQ(1u, std::count(std::begin(kHostMessages), std::end(kHostMessages), series.first))
            << series.first << " does not name its series";
        for (int n = 0; n < series.count; ++n) {
            const int number = series.first + 2 * n;
            EXPECT_TRUE(seen.insert(number).second) << number << " is in two series";
            EXPECT_LT(number, kProjectMessages[0]) << number << " lies in the project's blocks";
            EXPECT_NE("M" + std::to_string(number), Text(number))
                << number << " (" << series.first << " + 2 x " << n << ") has no text";
        }
    }
    // The two series the forms show most: six frame kinds, thirty cards.
    for (int number : {7046, 7056, 12000, 12006, 12058})
        EXPECT_EQ(1u, seen.count(number)) << number;
}

TEST_F(HostMessagesTest, TextsUsedAsFormatsKeepTheirConversions) {
    struct Case {
        int number;
        std::vector<std::string> conversions;
    };
    const Case cases[] = {
        // Confirmations and the frame's delete question take the element's name.
        {kMsgFrameCreated, {"%s"}},
        {kMsgFrameModified, {"%s"}},
        {kMsgNetworkCreated, {"%s"}},
        {kMsgNetworkModified, {"%s"}},
        {kMsgEqtCreated, {"%s"}},
        {kMsgEqtModified, {"%s"}},
        {kMsgDeleteFrame, {"%s"}},
        // The overlap warning names the other frame.
        {kMsgLocalOverlap, {"%s"}},
        // The loader's boxes take the card or protocol code.
        {kMsgUnknownCard, {"%d"}},
        {kMsgUnknownProtocol, {"%d"}},
        // Texts shown as they stand hold no conversion.
        {kMsgDeleteNetwork, {}},
        {kMsgDeleteEqt, {}},
        {kMsgPortRange, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.conversions, Conversions(Text(c.number))) << c.number;
}

} // namespace
