// The link and folder network forms: every field through the form's store, a
// NETWORK line and the form's load; the defaults; the refusals with the field
// they empty or focus; the folder tests on a temporary directory; the
// configuration folder kept for the session; the password kept out of dumps,
// traces and the wiped record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "config/editor/kit/projectmessages.h"
#include "config/editor/network/freslink.h"
#include "config/model/loader/commdat_loader.h"
#include "config/model/writer/commdat_writer.h"
#include "tests/case_names.h"
#include "tests/config/editor/network/linkfixture.h"
#include "tests/config/lost_in_oem.h"

namespace networkforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;
using Fields = std::vector<std::pair<std::string, std::string>>;

class LinkForms : public LinkFormTest {
protected:
    // "$DIR" stands for the temporary directory, "$FILE" for a regular file in
    // it, "$DIR10" for the directory's first 10 characters.
    std::string Expand(std::string text) const {
        for (const auto& [token, value] :
             {std::pair<std::string, std::string>{"$DIR10", dir.Path().substr(0, 10)},
              {"$FILE", dir.File("CONFLYN.DAT")},
              {"$DIR", dir.Path()}}) {
            for (size_t at = text.find(token); at != std::string::npos; at = text.find(token))
                text.replace(at, token.size(), value);
        }
        return text;
    }
    // Types each field; "[x]" ticks a check box, "[ ]" clears it.
    void Fill(User& u, const Fields& fields) {
        for (const auto& [field, text] : fields) {
            if (text == "[x]") {
                EXPECT_TRUE(u.tick(field)) << field;
            } else if (text == "[ ]") {
                EXPECT_TRUE(u.untick(field)) << field;
            } else {
                EXPECT_TRUE(u.type(field, Expand(text))) << field;
            }
        }
    }
    // Creates network `name` through `d`, filling `fields` before the apply:
    // the run's result; the errors of the apply in `errors`.
    int Create(const LinkDialog& d, const Fields& fields, Lines* errors = nullptr,
               const char* name = "NET1") {
        ChooseProtocol(d.protocol);
        qxuiu::testing::expect(d.dialog, [&](User& u) {
            if (name[0] != '\0') {
                EXPECT_TRUE(u.type("idnomres", name));
            }
            Fill(u, fields);
            EXPECT_TRUE(u.press(d.apply));
            Lines shown = Errors();
            if (!shown.empty())
                qxuiu::testing::QueueAnswers({true});
            if (errors != nullptr)
                *errors = shown;
            EXPECT_TRUE(u.press(d.close));
            if (qxuiu::testing::PendingAnswers() != 0)
                qxuiu::testing::ResetBoxes();
        });
        journal::testing::Clear();
        return OpenLevelForm(1, &parent, 0, ProtocolKey());
    }
    // Opens `net` for a modification through `d` and hands its dialog to `look`.
    void Reopen(const LinkDialog& d, Eres* net, const std::function<void(User&)>& look) {
        SelectNetwork(net);
        qxuiu::testing::expect(d.dialog, [&](User& u) {
            look(u);
            EXPECT_TRUE(u.press(d.close));
        });
        OpenLevelForm(1, &parent, 1, ProtocolKey());
    }
};

struct TableCase {
    const char* name;
    const LinkDialog* dialog;
    Fields defaults;                                          // as the new network shows them
    Fields typed;                                             // typed before the apply
    std::vector<std::pair<uint16_t Eres::*, uint16_t>> words; // stored in the node
    const char* text;                                         // the node's text ("" not checked)
    Fields shown;                                             // after the line and the load
};

void PrintTo(const TableCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "dialog", c.dialog, "defaults", c.defaults, "typed",
                        c.typed, "words", c.words, "text", c.text, "shown", c.shown);
}

class LinkTable : public LinkForms, public testing::WithParamInterface<TableCase> {};

TEST_P(LinkTable, EveryRowComesBackThroughTheStoreTheLineAndTheLoad) {
    const TableCase& c = GetParam();
    ChooseProtocol(c.dialog->protocol);
    qxuiu::testing::expect(c.dialog->dialog, [&](User& u) {
        for (const auto& [field, text] : c.defaults)
            EXPECT_EQ(Expand(text), u.text(field)) << field;
        EXPECT_TRUE(u.type("idnomres", "NET1"));
        Fill(u, c.typed);
        EXPECT_TRUE(u.press(c.dialog->apply));
        EXPECT_TRUE(u.press(c.dialog->close));
    });
    journal::testing::Clear();
    ASSERT_EQ(1, OpenLevelForm(1, &parent, 0, ProtocolKey()));
    EXPECT_EQ(Lines{"RES,1.NET1," + std::to_string(ProtocolKey()) + "\\r\\n"},
              journal::testing::Texts("manager"));
    EXPECT_EQ(Lines{}, Errors());
    Eres* net = Network("NET1");
    ASSERT_NE(nullptr, net);
    for (const auto& [word, value] : c.words)
        EXPECT_EQ(value, net->*word);
    if (c.text[0] != '\0') {
        EXPECT_EQ(Expand(c.text), net->textParam);
    }
    // The forms other than the two folder forms clear the network type.
    if (c.dialog != &kDcf) {
        EXPECT_EQ(c.dialog == &kConfigDir ? 4 : 0xFFFF, net->protClass);
    }
    // The built-in line is off, except on the device folder form, which
    // leaves it.
    EXPECT_EQ(c.dialog == &kDcf ? 0 : 1, net->par_niv2);
    ThroughLine(*net);
    // Modified: the dialog shows the line's values, and applying them again
    // stores the same node (a folder cut to 10 characters is no folder here).
    const std::string text = net->textParam;
    const uint16_t words[] = {net->niv2_1, net->niv2_2, net->niv2_3, net->niv2_4, net->niv2_5};
    journal::testing::Clear();
    Reopen(*c.dialog, net, [&](User& u) {
        EXPECT_EQ("NET1", u.text("idnomres"));
        for (const auto& [field, value] : c.shown)
            EXPECT_EQ(Expand(value), u.text(field)) << field;
        if (c.dialog != &kConfigDir) {
            EXPECT_TRUE(u.press(c.dialog->apply));
        }
    });
    EXPECT_TRUE(journal::testing::Texts("manager").empty());
    EXPECT_EQ(Lines{}, Errors());
    EXPECT_EQ(text, net->textParam);
    const uint16_t after[] = {net->niv2_1, net->niv2_2, net->niv2_3, net->niv2_4, net->niv2_5};
    EXPECT_TRUE(std::equal(words, words + 5, after));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, LinkTable,
    testing::Values(TableCase{"Address",
                              &kAddress,
                              {{"tcpip_1", "0"}, {"tcpip_4", "0"}, {"reconnect_period", "10"}},
                              {{"tcpip_1", "192"},
                               {"tcpip_2", "168"},
                               {"tcpip_3", "0"},
                               {"tcpip_4", "255"},
                               {"reconnect_period", "999"}},
                              {{&Eres::niv2_1, 192},
                               {&Eres::niv2_2, 168},
                               {&Eres::niv2_3, 0},
                               {&Eres::niv2_4, 255},
                               {&Eres::niv2_5, 999}},
                              "",
                              {{"tcpip_1", "192"},
                               {"tcpip_2", "168"},
                               {"tcpip_3", "0"},
                               {"tcpip_4", "255"},
                               {"reconnect_period", "999"}}},
                    TableCase{"PortAndSilence",
                              &kPortSilence,
                              {{"tcpip_port_number", "502"}, {"tcpip_silence", "30"}},
                              {{"tcpip_port_number", "65535"}, {"tcpip_silence", "65535"}},
                              {{&Eres::niv2_1, 65535}, {&Eres::niv2_2, 65535}},
                              "",
                              {{"tcpip_port_number", "65535"}, {"tcpip_silence", "65535"}}},
                    TableCase{"Port",
                              &kPort,
                              {{"tcpip_port_number", "9900"}},
                              {{"tcpip_port_number", "0"}},
                              {{&Eres::niv2_1, 0}},
                              "",
                              {{"tcpip_port_number", "0"}}},
                    TableCase{"DeviceFolder",
                              &kDcf,
                              {{"DcfPath", ""}, {"DcfProject", ""}},
                              {{"DcfPath", "$DIR"}, {"DcfProject", "Projet 1"}},
                              {},
                              "$DIR#Projet 1",
                              {{"DcfPath", "$DIR"}, {"DcfProject", "Projet 1"}}},
                    TableCase{"ConfigurationFolder",
                              &kConfigDir,
                              {{"ConfigPath", "C:\\ZylRio"}},
                              {{"ConfigPath", "$DIR"}},
                              {},
                              "",
                              {{"ConfigPath", "$DIR10"}}},
                    TableCase{"Password",
                              &kPassword,
                              {{"tcpip_1", "0"}, {"reconnect_period", "10"}, {"sPassword", ""}},
                              {{"tcpip_1", "10"},
                               {"tcpip_2", "20"},
                               {"tcpip_3", "30"},
                               {"tcpip_4", "40"},
                               {"reconnect_period", "15"},
                               {"bPassword", "[x]"},
                               {"sPassword", "mot passe"}},
                              {},
                              "10#20#30#40#15#1#1#mot passe",
                              {{"tcpip_1", "10"},
                               {"tcpip_2", "20"},
                               {"tcpip_3", "30"},
                               {"tcpip_4", "40"},
                               {"reconnect_period", "15"},
                               {"sPassword", "mot passe"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A refusal: its message, the field focused and what the field holds then;
// nothing is stored.
struct RefusalCase {
    const char* name;
    const LinkDialog* dialog;
    const char* networkName; // "" none typed
    Fields typed;
    Lines errors;
    const char* focused; // "" not checked
    const char* after;   // the focused field's text then (null not checked)
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "dialog", c.dialog, "networkName", c.networkName,
                        "typed", c.typed, "errors", c.errors, "focused", c.focused, "after",
                        c.after);
}

class LinkRefusals : public LinkForms, public testing::WithParamInterface<RefusalCase> {};

TEST_P(LinkRefusals, ShowTheMessageFocusTheFieldAndStoreNothing) {
    const RefusalCase& c = GetParam();
    ChooseProtocol(c.dialog->protocol);
    Lines errors;
    qxuiu::testing::expect(c.dialog->dialog, [&](User& u) {
        if (c.networkName[0] != '\0') {
            EXPECT_TRUE(u.type("idnomres", c.networkName));
        }
        Fill(u, c.typed);
        EXPECT_TRUE(u.press(c.dialog->apply));
        errors = Errors();
        if (c.focused[0] != '\0') {
            EXPECT_TRUE(u.focused(c.focused));
            if (c.after != nullptr) {
                EXPECT_EQ(c.after, u.text(c.focused));
            }
        }
        // Closing confirms losing the changes, when it asks.
        qxuiu::testing::QueueAnswers({true});
        EXPECT_TRUE(u.press(c.dialog->close));
        if (qxuiu::testing::PendingAnswers() != 0)
            qxuiu::testing::ResetBoxes();
    });
    EXPECT_EQ(0, OpenLevelForm(1, &parent, 0, ProtocolKey()));
    EXPECT_EQ(c.errors, errors);
    EXPECT_EQ(nullptr, env->GetChildren().GetFirst());
}

INSTANTIATE_TEST_SUITE_P(
    Forms, LinkRefusals,
    testing::Values(
        // The port is tested before the name, emptied and focused.
        RefusalCase{"PortAboveSixteenBits",
                    &kPortSilence,
                    "",
                    {{"tcpip_port_number", "65536"}},
                    {"\"M10700\""},
                    "tcpip_port_number",
                    ""},
        RefusalCase{"PortAboveSixteenBitsAlone",
                    &kPort,
                    "",
                    {{"tcpip_port_number", "65536"}},
                    {"\"M10700\""},
                    "tcpip_port_number",
                    ""},
        RefusalCase{"PortNameMissing", &kPort, "", {}, {"\"M10220\""}, "idnomres", nullptr},
        RefusalCase{"SilenceAboveSixteenBits",
                    &kPortSilence,
                    "NET1",
                    {{"tcpip_silence", "65536"}},
                    {"\"M90700\""},
                    "tcpip_silence",
                    ""},
        RefusalCase{
            "AddressByte", &kAddress, "NET1", {{"tcpip_3", "256"}}, {"\"M10272\""}, "tcpip_3", ""},
        RefusalCase{"AddressNameMissing", &kAddress, "", {}, {"\"M10220\""}, "idnomres", nullptr},
        RefusalCase{"PasswordAddressByte",
                    &kPassword,
                    "NET1",
                    {{"tcpip_1", "256"}},
                    {"\"M10272\""},
                    "tcpip_1",
                    ""},
        RefusalCase{"PasswordComma",
                    &kPassword,
                    "NET1",
                    {{"bPassword", "[x]"}, {"sPassword", "a,b"}},
                    {"\"M90800\""},
                    "sPassword",
                    nullptr},
        RefusalCase{"PasswordHash",
                    &kPassword,
                    "NET1",
                    {{"bPassword", "[x]"}, {"sPassword", "a#b"}},
                    {"\"M90800\""},
                    "sPassword",
                    nullptr},
        RefusalCase{"PasswordQuote",
                    &kPassword,
                    "NET1",
                    {{"bPassword", "[x]"}, {"sPassword", "\"ab"}},
                    {"\"M90800\""},
                    "sPassword",
                    nullptr},
        RefusalCase{
            "FolderEmpty", &kDcf, "NET1", {{"DcfProject", "P"}}, {"\"M10306\""}, "DcfPath", nullptr},
        RefusalCase{"FolderIsAFile",
                    &kDcf,
                    "NET1",
                    {{"DcfPath", "$FILE"}, {"DcfProject", "P"}},
                    {"\"M10308\""},
                    "DcfPath",
                    nullptr},
        RefusalCase{"FolderMissing",
                    &kDcf,
                    "NET1",
                    {{"DcfPath", "$DIR/absent"}, {"DcfProject", "P"}},
                    {"\"M10308\""},
                    "DcfPath",
                    nullptr},
        RefusalCase{
            "ProjectEmpty", &kDcf, "NET1", {{"DcfPath", "$DIR"}}, {"\"M10310\""}, "DcfProject", nullptr},
        RefusalCase{"FolderComma",
                    &kDcf,
                    "NET1",
                    {{"DcfPath", "$DIR,x"}, {"DcfProject", "P"}},
                    {"\"M90800\""},
                    "DcfPath",
                    nullptr},
        RefusalCase{"FolderHash",
                    &kDcf,
                    "NET1",
                    {{"DcfPath", "$DIR#x"}, {"DcfProject", "P"}},
                    {"\"M90800\""},
                    "DcfPath",
                    nullptr},
        RefusalCase{"ProjectHash",
                    &kDcf,
                    "NET1",
                    {{"DcfPath", "$DIR"}, {"DcfProject", "P#2"}},
                    {"\"M90800\""},
                    "DcfProject",
                    nullptr},
        RefusalCase{"ProjectQuote",
                    &kDcf,
                    "NET1",
                    {{"DcfPath", "$DIR"}, {"DcfProject", "\"P"}},
                    {"\"M90800\""},
                    "DcfProject",
                    nullptr},
        // 99 minutes do not fit the 16-bit tick count.
        RefusalCase{"DeviceTimeoutTooLong",
                    &kDcf,
                    "NET1",
                    {{"DcfPath", "$DIR"}, {"DcfProject", "P"}, {"tomin", "99"}},
                    {"\"M10214\"", "\"M10130\""},
                    "tomin",
                    "1"},
        RefusalCase{"ConfigDefaultIsNoFolderHere",
                    &kConfigDir,
                    "NET1",
                    {},
                    {"\"M10308\""},
                    "ConfigPath",
                    nullptr},
        RefusalCase{"ConfigEmpty",
                    &kConfigDir,
                    "NET1",
                    {{"ConfigPath", ""}},
                    {"\"M10306\""},
                    "ConfigPath",
                    nullptr},
        RefusalCase{"ConfigIsAFile",
                    &kConfigDir,
                    "NET1",
                    {{"ConfigPath", "$FILE"}},
                    {"\"M10308\""},
                    "ConfigPath",
                    nullptr},
        RefusalCase{"ConfigHash",
                    &kConfigDir,
                    "NET1",
                    {{"ConfigPath", "$DIR#"}},
                    {"\"M90800\""},
                    "ConfigPath",
                    nullptr},
        // Milliseconds off the 50 ms grid, which the store would cut: the
        // warning as they are typed, then the refusal of the apply.
        RefusalCase{"DcfMillisecondsOffTheGrid",
                    &kDcf,
                    "NET1",
                    {{"DcfPath", "$DIR"},
                     {"DcfProject", "P"},
                     {"tomin", "0"},
                     {"tosec", "1"},
                     {"toms", "25"}},
                    {"\"M10218\"", "\"M10218\""},
                    "tomin",
                    nullptr},
        RefusalCase{"ConfigNameMissing",
                    &kConfigDir,
                    "",
                    {{"ConfigPath", "$DIR"}},
                    {"\"M10220\""},
                    "idnomres",
                    nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The device folder form tests neither the name nor an all-zero time-out;
// the apply refuses the nameless network.
TEST_F(LinkForms, TheDeviceFolderValidationPassesWithoutANameAndAZeroTimeout) {
    qxuiu::testing::SetMessage(10270, "M10270");
    Lines errors;
    EXPECT_EQ(0, Create(kDcf,
                        {{"DcfPath", "$DIR"},
                         {"DcfProject", "P"},
                         {"tomin", "0"},
                         {"tosec", "0"},
                         {"toms", "0"}},
                        &errors, ""));
    EXPECT_EQ(Lines{"\"M10270\""}, errors);
    ASSERT_EQ(1, Create(kDcf,
                        {{"DcfPath", "$DIR"},
                         {"DcfProject", "P"},
                         {"tomin", "0"},
                         {"tosec", "0"},
                         {"toms", "0"}},
                        &errors));
    EXPECT_EQ(Lines{}, errors);
    EXPECT_EQ(0, Network("NET1")->timeoutTicks);
}

TEST_F(LinkForms, ALongConfigurationFolderStaysForTheSessionAndItsFirstTenBytesInTheFile) {
    // A folder of more than 10 characters, under the temporary directory.
    std::string folder = dir.File("configuration.longue");
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    ASSERT_EQ(1, Create(kConfigDir, {{"ConfigPath", folder}}));
    Eres* net = Network("NET1");
    ASSERT_NE(nullptr, net);
    EXPECT_EQ(folder, net->configPath);
    const uint16_t words[] = {net->niv2_1, net->niv2_2, net->niv2_3, net->niv2_4, net->niv2_5};
    for (size_t i = 0; i < 10; ++i) {
        uint8_t byte = i % 2 == 0 ? words[i / 2] & 0xFF : words[i / 2] >> 8;
        EXPECT_EQ(static_cast<uint8_t>(folder[i]), byte) << i;
    }
    // Nothing past the five words is touched.
    EXPECT_EQ(0, net->origProtocol);
    EXPECT_STREQ("NET1", net->netName.text);
    EXPECT_EQ(0, net->attrText1[0]);
    // Modified and applied again: the session keeps the whole folder.
    Reopen(kConfigDir, net, [&](User& u) {
        EXPECT_EQ(folder, u.text("ConfigPath"));
        EXPECT_TRUE(u.press(kConfigDir.apply));
    });
    EXPECT_EQ(Lines{}, Errors());
    EXPECT_EQ(folder, net->configPath);
    ThroughLine(*net);
    Reopen(kConfigDir, net,
           [&](User& u) { EXPECT_EQ(folder.substr(0, 10), u.text("ConfigPath")); });
}

// A stored text longer than its edit, as a file may hold it (the network's
// text is read to 260 characters), loads cut to the edit. An apply that
// changes only the comment keeps the whole text; a field typed over stores
// what was typed. "$LONG" is a folder of more than 200 characters.
struct LongTextCase {
    const char* name;
    const LinkDialog* dialog;
    const char* stored; // the node's text before the modification
    const char* field;  // the edit that shows its cut part
    size_t width;       // the characters that edit takes
    const char* shown;  // what that edit shows, before the cut to its width
    Fields typed;       // typed after the comment, before the apply
    const char* after;  // the node's text after the apply
};

void PrintTo(const LongTextCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "dialog", c.dialog, "stored", c.stored, "field",
                        c.field, "width", c.width, "shown", c.shown, "typed", c.typed, "after",
                        c.after);
}

class LongStoredText : public LinkForms, public testing::WithParamInterface<LongTextCase> {
protected:
    std::string ExpandLong(const std::string& text) const {
        std::string out = text;
        const std::string folder = dir.File(std::string(210, 'd'));
        for (size_t at = out.find("$LONG"); at != std::string::npos; at = out.find("$LONG"))
            out.replace(at, 5, folder);
        return Expand(out);
    }
};

TEST_P(LongStoredText, IsKeptWholeUntilItsFieldIsTyped) {
    const LongTextCase& c = GetParam();
    ASSERT_EQ(0, mkdir(dir.File(std::string(210, 'd')).c_str(), 0700));
    ASSERT_EQ(1, Create(*c.dialog, c.dialog == &kDcf
                                       ? Fields{{"DcfPath", "$DIR"}, {"DcfProject", "P"}}
                                       : Fields{{"bPassword", "[x]"}}));
    Eres* net = Network("NET1");
    ASSERT_NE(nullptr, net);
    const std::string stored = ExpandLong(c.stored);
    ASSERT_LT(stored.size(), sizeof net->textParam);
    SetField(net->textParam, stored.c_str());
    journal::testing::Clear();
    Reopen(*c.dialog, net, [&](User& u) {
        EXPECT_EQ(ExpandLong(c.shown).substr(0, c.width), u.text(c.field));
        EXPECT_TRUE(u.type("Network_Comment", "Revu"));
        Fill(u, c.typed);
        EXPECT_TRUE(u.press(c.dialog->apply));
    });
    EXPECT_EQ(Lines{}, Errors());
    EXPECT_STREQ("Revu", net->comment);
    EXPECT_EQ(ExpandLong(c.after), net->textParam);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, LongStoredText,
    testing::Values(
        LongTextCase{"Password",
                     &kPassword,
                     "1#2#3#4#5#1#1#abcdefghijklm",
                     "sPassword",
                     10,
                     "abcdefghij",
                     {},
                     "1#2#3#4#5#1#1#abcdefghijklm"},
        LongTextCase{"PasswordTyped",
                     &kPassword,
                     "1#2#3#4#5#1#1#abcdefghijklm",
                     "sPassword",
                     10,
                     "abcdefghij",
                     {{"sPassword", "abcdefghiX"}},
                     "1#2#3#4#5#1#1#abcdefghiX"},
        LongTextCase{"PasswordOfItsEditAsTyped",
                     &kPassword,
                     "1#2#3#4#5#1#1#abcdefghij",
                     "sPassword",
                     10,
                     "abcdefghij",
                     {{"tcpip_1", "9"}},
                     "9#2#3#4#5#1#1#abcdefghij"},
        LongTextCase{"Project",
                     &kDcf,
                     "$DIR#Projet dont le nom passe trente caracteres",
                     "DcfProject",
                     30,
                     "Projet dont le nom passe trent",
                     {},
                     "$DIR#Projet dont le nom passe trente caracteres"},
        LongTextCase{"ProjectTyped",
                     &kDcf,
                     "$DIR#Projet dont le nom passe trente caracteres",
                     "DcfProject",
                     30,
                     "Projet dont le nom passe trent",
                     {{"DcfProject", "Court"}},
                     "$DIR#Court"},
        // The folder tested is the whole one: its first 200 characters name
        // no folder.
        LongTextCase{"Folder", &kDcf, "$LONG#P", "DcfPath", 200, "$LONG", {}, "$LONG#P"},
        LongTextCase{"FolderTyped",
                     &kDcf,
                     "$LONG#P",
                     "DcfPath",
                     200,
                     "$LONG",
                     {{"DcfPath", "$DIR"}},
                     "$DIR#P"}),
    [](const auto& info) { return std::string(info.param.name); });

// The password: its field follows the flag, its text round-trips with a
// blank, and it never shows in a dump, a trace or the form once closed.
class PasswordForm : public LinkForms {
protected:
    FBASE_RES& Form() { return *dynamic_cast<FBASE_RES*>(context->resForms[kPassword.form]); }
};

TEST_F(PasswordForm, TheFieldFollowsTheFlagAndTheFlagZeroStoresAnEmptyPassword) {
    ChooseProtocol(kPassword.protocol);
    qxuiu::testing::expect(kPassword.dialog, [&](User& u) {
        EXPECT_FALSE(u.enabled("sPassword"));
        EXPECT_FALSE(u.checked("bPassword"));
        EXPECT_TRUE(u.tick("bPassword"));
        EXPECT_TRUE(u.enabled("sPassword"));
        EXPECT_TRUE(u.type("sPassword", "abc"));
        EXPECT_TRUE(u.untick("bPassword"));
        EXPECT_FALSE(u.enabled("sPassword"));
        EXPECT_EQ("", u.text("sPassword"));
        EXPECT_TRUE(u.tick("bPassword"));
        EXPECT_TRUE(u.enabled("sPassword"));
        EXPECT_EQ("", u.text("sPassword"));
        EXPECT_TRUE(u.untick("bPassword"));
        EXPECT_TRUE(u.choose(118)); // the first session mode
        EXPECT_TRUE(u.type("idnomres", "NET1"));
        EXPECT_TRUE(u.press(kPassword.apply));
        EXPECT_TRUE(u.press(kPassword.close));
    });
    ASSERT_EQ(1, OpenLevelForm(1, &parent, 0, ProtocolKey()));
    Eres* net = Network("NET1");
    ASSERT_NE(nullptr, net);
    EXPECT_STREQ("0#0#0#0#10#0#0#", net->textParam);
    ThroughLine(*net);
    EXPECT_STREQ("0#0#0#0#10#0#0#", net->textParam);
    // Modified: the field starts disabled with the flag clear.
    Reopen(kPassword, net, [](User& u) {
        EXPECT_FALSE(u.enabled("sPassword"));
        EXPECT_FALSE(u.checked("bPassword"));
    });
}

TEST_F(PasswordForm, IsMaskedInTheDumpAndWipedFromTheFormAfterTheDialog) {
    std::string dump;
    ASSERT_EQ(1, Create(kPassword, {{"bPassword", "[x]"}, {"sPassword", "Zq9 wX"}}));
    Eres* net = Network("NET1");
    ASSERT_NE(nullptr, net);
    SelectNetwork(net);
    qxuiu::testing::expect(kPassword.dialog, [&](User& u) {
        EXPECT_TRUE(u.enabled("sPassword"));
        EXPECT_EQ("Zq9 wX", u.text("sPassword"));
        dump = u.dump();
        // The load's copy of the node's text is not kept beside the password.
        EXPECT_EQ(nullptr, std::strstr(Form().record.Spec_Att, "Zq9"));
        EXPECT_TRUE(u.press(kPassword.close));
    });
    OpenLevelForm(1, &parent, 1, ProtocolKey());
    EXPECT_EQ(std::string::npos, dump.find("Zq9")) << dump;
    EXPECT_NE(std::string::npos, dump.find("******")) << dump;
    for (const void* bytes :
         {static_cast<const void*>(&Form().record), static_cast<const void*>(&Form().recordBackup)})
        EXPECT_EQ(nullptr, memmem(bytes, sizeof(ResRecord), "Zq9", 3));
}

TEST_F(PasswordForm, ASaveAndAReloadTraceTheMaskAndBothCopiesAreOwnerOnly) {
    ASSERT_EQ(1, Create(kPassword, {{"bPassword", "[x]"}, {"sPassword", "Zq9 wX"}}));
    journal::testing::Clear();
    mode_t old = umask(0);
    bool saved = SaveCommDat();
    umask(old);
    ASSERT_TRUE(saved);
    struct stat st;
    for (const std::string& copy : {dir.File("COMM.DAT"), second.File("COMM.DAT")}) {
        ASSERT_EQ(0, stat(copy.c_str(), &st)) << copy;
        EXPECT_EQ(0600u, st.st_mode & 07777) << copy;
    }
    // The file keeps the password, as the communication manager reads it.
    std::ifstream in(dir.File("COMM.DAT"), std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, file.find(",0#0#0#0#10#1#1#Zq9 wX,"));
    ReadCommDatLines();
    Lines traces = journal::testing::Texts("trace");
    bool masked = false;
    for (const std::string& t : traces) {
        EXPECT_EQ(std::string::npos, t.find("Zq9")) << t;
        masked |= t.find("NETWORK") != std::string::npos && t.find("********") != std::string::npos;
    }
    EXPECT_TRUE(masked);
    for (const std::string& e : journal::testing::Texts("errlog"))
        EXPECT_EQ(std::string::npos, e.find("'#'")) << e;
}

// A character the project file's code page lacks, typed in the name, the
// comment, the password or the folder: refused with the field's label and the
// character, the field focused, and no network created (nothing would be saved).
TEST_F(PasswordForm, ACharacterTheFileCannotHoldIsRefusedInEveryText) {
    qxtest::SetLostCharacterMessages();
    struct Field {
        const LinkDialog* dialog;
        const char* control;
        int label;
        Fields others;
    };
    const Field fields[] = {
        {&kPassword, "idnomres", kMsgFieldName, {}},
        {&kPassword, "Network_Comment", kMsgFieldComment, {}},
        {&kPassword, "sPassword", kMsgFieldPassword, {{"bPassword", "[x]"}}},
        {&kDcf, "DcfPath", kMsgFieldPath, {{"DcfProject", "P"}}},
        {&kDcf, "DcfProject", kMsgFieldProject, {{"DcfPath", "$DIR"}}},
    };
    for (const Field& f : fields) {
        for (const unsigned char c : qxtest::kLostInOem) {
            SCOPED_TRACE(std::string(f.control) + " " + qxtest::Escaped(c));
            const std::string text = std::string("AB") + static_cast<char>(c);
            const bool inName = std::string(f.control) == "idnomres";
            Fields typed = f.others;
            if (!inName)
                typed.push_back({f.control, text});
            ChooseProtocol(f.dialog->protocol);
            Boxes(); // the previous close's question
            Lines boxes;
            qxuiu::testing::expect(f.dialog->dialog, [&](User& u) {
                EXPECT_TRUE(u.type("idnomres", inName ? text : std::string("NET1")));
                Fill(u, typed);
                EXPECT_TRUE(u.press(f.dialog->apply));
                boxes = Boxes();
                if (!inName) {
                    EXPECT_TRUE(u.focused(f.control));
                }
                qxuiu::testing::QueueAnswers({true});
                EXPECT_TRUE(u.press(f.dialog->close));
                if (qxuiu::testing::PendingAnswers() != 0)
                    qxuiu::testing::ResetBoxes();
            });
            EXPECT_EQ(0, OpenLevelForm(1, &parent, 0, ProtocolKey()));
            ASSERT_EQ(1u, boxes.size()) << testing::PrintToString(boxes);
            EXPECT_EQ("pb \"M7060\" " + qxtest::LostCharacterText(f.label, c), boxes[0]);
            EXPECT_EQ(nullptr, env->GetChildren().GetFirst());
            EXPECT_EQ(0, context->modified);
        }
    }
}

// The text reader: seven numbers, then the rest as the password.
struct TextCase {
    const char* name;
    const char* text;
    int32_t fields[7];
    const char* password;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "text", c.text, "fields", c.fields, "password",
                        c.password);
}

class LinkText : public testing::TestWithParam<TextCase> {};

TEST_P(LinkText, ReadsSevenNumbersThenThePassword) {
    const TextCase& c = GetParam();
    ResRecord r = {};
    ReadLinkText(c.text, r);
    const int32_t read[7] = {r.tcpip_1,          r.tcpip_2,      r.tcpip_3,  r.tcpip_4,
                             r.reconnect_period, r.bSessionMode, r.bPassword};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(c.fields[i], read[i]) << i;
    EXPECT_STREQ(c.password, r.sPassword);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LinkText,
    testing::Values(TextCase{"Full", "1#2#3#4#5#1#1#pass word", {1, 2, 3, 4, 5, 1, 1}, "pass word"},
                    TextCase{"EmptyPassword", "1#2#3#4#5#0#0#", {1, 2, 3, 4, 5, 0, 0}, ""},
                    TextCase{"LongPasswordCut",
                             "1#2#3#4#5#0#1#abcdefghijklm",
                             {1, 2, 3, 4, 5, 0, 1},
                             "abcdefghij"},
                    TextCase{"StopsAtTheFirstFault", "7#8#x#4#5#0#1#pw", {7, 8, 0, 0, 0, 0, 0}, ""},
                    TextCase{"NoPasswordSubField", "1#2#3#4#5#0#1", {1, 2, 3, 4, 5, 0, 1}, ""},
                    TextCase{"Empty", "", {0, 0, 0, 0, 0, 0, 0}, ""},
                    TextCase{"LongNumbersHeldWithin32Bits",
                             "99999999999#-99999999999#2147483648#-2147483648#5#0#1#",
                             {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, 5, 0, 1},
                             ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace networkforms
