// The host's message numbers against the example's message table: every number
// the library shows has a text there, so that a person meets words and not
// "M<number>", and the texts used as formats keep the conversions that the
// library fills.
#include <gtest/gtest.h>

#include <fstream>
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

// The card ids of the example's definition file that have a name: the host
// text 12000 + 2 (id - 1) for an id from 1 to 30.
std::vector<int> ExampleCardIds() {
    std::ifstream in(kExample + "/conflyn.txt");
    EXPECT_TRUE(in.is_open());
    std::vector<int> ids;
    std::string line;
    bool inCard = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[')
            inCard = line.rfind("[card ", 0) == 0;
        else if (inCard && line.rfind("defCode = ", 0) == 0 &&
                 std::stoi(line.substr(10)) < kCardNameCount)
            ids.push_back(std::stoi(line.substr(10)));
    }
    return ids;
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
    const std::vector<int> cards = ExampleCardIds();
    ASSERT_FALSE(cards.empty());
    for (int id : cards)
        EXPECT_NE("M" + std::to_string(kMsgCardNameBase + 2 * (id - 1)),
                  Text(kMsgCardNameBase + 2 * (id - 1)))
            << "card " << id << " has no name";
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
