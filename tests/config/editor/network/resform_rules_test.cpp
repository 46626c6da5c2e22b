// The rules of the network form base and of the default form: the time-out
// from the protocol and its refusals, the network-type refusals, the controls
// shown by protocol, the store of the radio groups and of the level
// parameters, and the level-parameter button.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/model/commdat_codec/commdat_network.h"
#include "config/model/tree/names.h"
#include "tests/case_names.h"
#include "tests/config/editor/network/fixture.h"

namespace networkforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// Record numbers of the network types, given to AddNetwork and, in TypeRefusals, to
// ReadDefinitionRecord.
constexpr int kRS232 = 9, kRS485 = 10, kPaire = 11;
// Control numbers in dialog 302 of the level-parameter button, the apply button and the label
// beside the specific attributes.
constexpr int kParamsButton = 139, kApply = 143, kSpecAttLabel = 128;

// Two ways to test share this base: through the dialog with a scripted user, or on the form object
// itself, with editMode set and then InitRecord, Validate or StoreToNode called directly.
class ResFormRules : public ResFormTest {
protected:
    void SetUp() override {
        ResFormTest::SetUp();
        MakeEnvironment(kSerialCard);
    }
    // Opens the form for a new network of `protocol`, or for `net`.
    void OpenNew(const char* protocol, qxuiu::testing::Handler handler) {
        // The protocol comes first because ProtocolKey() is read from that choice. The handler
        // runs inside OpenLevelForm and has to end the dialog itself.
        ChooseProtocol(protocol);
        qxuiu::testing::expect("302", std::move(handler));
        OpenLevelForm(1, &parent, 0, ProtocolKey());
    }
};

// `min`, `sec` and `ms` are the texts the fields must show on opening, nothing that is typed;
// `enabled` is whether the user may change them.
struct TimeoutCase {
    const char* protocol;
    bool existing;
    const char* min;
    const char* sec;
    const char* ms;
    bool enabled;
};

void PrintTo(const TimeoutCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "protocol", c.protocol, "existing", c.existing, "min", c.min, "sec",
                        c.sec, "ms", c.ms, "enabled", c.enabled);
}

class TimeoutFromProtocol : public ResFormRules,
                            public ::testing::WithParamInterface<TimeoutCase> {};

// Only opens the dialog and reads it. At 50 ms a tick, the 1200 ticks of JBUS show as 1/0/0, the
// 600 of FIXE as 0/30/0 and the stored 40 as 0/2/0. A stored network shows its own time whatever
// the protocol, but under FIXE the fields stay locked.
TEST_P(TimeoutFromProtocol, ImposedOrProposed) {
    const TimeoutCase& c = GetParam();
    auto check = [&](User& u) {
        EXPECT_EQ(c.min, u.text("tomin"));
        EXPECT_EQ(c.sec, u.text("tosec"));
        EXPECT_EQ(c.ms, u.text("toms"));
        for (const char* field : {"tomin", "tosec", "toms"})
            EXPECT_EQ(c.enabled, u.enabled(field)) << field;
        // Left without an apply, so the case changes nothing in the tree.
        u.Box().EndDlg(0);
    };
    if (c.existing)
        OpenExisting(AddNetwork("NET1", c.protocol, kRS232), check);
    else
        OpenNew(c.protocol, check);
}

// The fixed time-out of FIXE is 600 ticks; the proposed one of JBUS 1200; a
// stored network has 40.
INSTANTIATE_TEST_SUITE_P(Forms, TimeoutFromProtocol,
                         ::testing::Values(TimeoutCase{"JBUS", false, "1", "0", "0", true},
                                           TimeoutCase{"FIXE", false, "0", "30", "0", false},
                                           TimeoutCase{"JBUS", true, "0", "2", "0", true},
                                           TimeoutCase{"FIXE", true, "0", "2", "0", false}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             return qxtest::CaseName(c.protocol, c.existing, c.min, c.sec, c.ms,
                                                     c.enabled);
                         });

// Unlike TimeoutCase, the three times here are typed; resetSec is what the form must put back.
struct RefusedTimeout {
    bool existing;
    const char* min;
    const char* sec;
    const char* ms;
    const char* message;
    const char* resetSec; // tosec after the refusal (tomin 1 / 0 for new / stored)
};

void PrintTo(const RefusedTimeout& c, std::ostream* os) {
    qxtest::PrintFields(os, "existing", c.existing, "min", c.min, "sec", c.sec, "ms", c.ms,
                        "message", c.message, "resetSec", c.resetSec);
}

class TimeoutRefusals : public ResFormRules,
                        public ::testing::WithParamInterface<RefusedTimeout> {};

// Types a refused time, applies, and checks the single message, the fields put back and the focus.
// A new network returns to the minute proposed by JBUS, a stored one to its own 40 ticks, which
// read 0/2/0.
TEST_P(TimeoutRefusals, ResetTheFields) {
    const RefusedTimeout& c = GetParam();
    auto act = [&](User& u) {
        // A new network needs a name here, because an empty one is refused on its own account with
        // M10122 and could take the place of the message awaited.
        if (!c.existing) {
            EXPECT_TRUE(u.type("idnomres", "NET9"));
        }
        EXPECT_TRUE(u.type("tomin", c.min));
        EXPECT_TRUE(u.type("tosec", c.sec));
        EXPECT_TRUE(u.type("toms", c.ms));
        // The result is dropped on purpose: the call empties the boxes gathered so far, so that
        // Errors() below reports the apply alone.
        Boxes();
        EXPECT_TRUE(u.press(kApply));
        EXPECT_EQ(Lines{c.message}, Errors());
        EXPECT_EQ(c.existing ? "0" : "1", u.text("tomin"));
        EXPECT_EQ(c.resetSec, u.text("tosec"));
        EXPECT_EQ("0", u.text("toms"));
        EXPECT_TRUE(u.focused("tomin"));
        u.Box().EndDlg(0);
    };
    if (c.existing)
        OpenExisting(AddNetwork("NET1", "JBUS", kRS232), act);
    else
        OpenNew("JBUS", act);
    // A refused apply must stop before the line that creates the network is sent.
    EXPECT_TRUE(journal::testing::Texts("manager").empty());
}

// 54 min 36 s 800 ms is 64800 + 720 + 16 = 65536 ticks, the first value past a 16-bit word. 54 min
// 59 s 950 ms is 65999 ticks, with each field still in its own range, so only the total can be
// refused.
INSTANTIATE_TEST_SUITE_P(
    Forms, TimeoutRefusals,
    ::testing::Values(RefusedTimeout{false, "0", "0", "0", "\"M10128\"", "0"},
                      RefusedTimeout{false, "54", "36", "800", "\"M10130\"", "0"},
                      RefusedTimeout{true, "0", "0", "0", "\"M10128\"", "2"},
                      RefusedTimeout{true, "54", "59", "950", "\"M10130\"", "2"}),
    [](const auto& info) {
        const auto& c = info.param;
        return qxtest::CaseName(c.existing, c.min, c.sec, c.ms, c.message, c.resetSec);
    });

// The accepted side of the limit tested above: 54 min 36 s 750 ms is 64800 + 720 + 15 = 65535
// ticks, exactly the largest 16-bit value, so it must be stored whole and not wrap to 0.
TEST_F(ResFormRules, TheLongestTimeoutIsAccepted) {
    OpenNew("JBUS", [&](User& u) {
        EXPECT_TRUE(u.type("idnomres", "NET9"));
        EXPECT_TRUE(u.type("tomin", "54"));
        EXPECT_TRUE(u.type("tosec", "36"));
        EXPECT_TRUE(u.type("toms", "750"));
        EXPECT_TRUE(u.press(kApply));
        u.Box().EndDlg(0);
    });
    // The tree hands out nodes of a general type; the cast gives null both for a missing key and
    // for a node that is no network, and the assertion catches either.
    Eres* net = dynamic_cast<Eres*>(context->arbre->arbre.Get("1.NET9"));
    ASSERT_NE(nullptr, net);
    EXPECT_EQ(65535, net->timeoutTicks);
}

// One network for each of the three types leaves the list empty. The form still opens, and the
// refusal comes only at the apply, with the focus on the type, although the name is valid.
TEST_F(ResFormRules, ACardWhoseTypesAreAllUsedOffersNoneAndRefusesTheApply) {
    AddNetwork("NET1", "JBUS", kRS232);
    AddNetwork("NET2", "JBUS", kRS485);
    AddNetwork("NET3", "JBUS", kPaire);
    OpenNew("JBUS", [&](User& u) {
        EXPECT_TRUE(u.entries("idport").empty());
        EXPECT_EQ("", u.text("idport"));
        EXPECT_TRUE(u.type("idnomres", "NET4"));
        Boxes();
        EXPECT_TRUE(u.press(kApply));
        EXPECT_EQ(Lines{"\"M10124\""}, Errors());
        EXPECT_TRUE(u.focused("idport"));
        u.Box().EndDlg(0);
    });
    EXPECT_EQ(nullptr, context->arbre->arbre.Get("1.NET4"));
}

// `typeName` goes into the form and `typeRecord` is read into the context's current type record,
// the two places that hold the chosen type.
struct TypeRefusal {
    const char* typeName;
    int typeRecord;
    const char* message;
};

void PrintTo(const TypeRefusal& c, std::ostream* os) {
    qxtest::PrintFields(os, "typeName", c.typeName, "typeRecord", c.typeRecord, "message",
                        c.message);
}

class TypeRefusals : public ResFormRules, public ::testing::WithParamInterface<TypeRefusal> {};

// Works on the form without a dialog, which makes it possible to set a type that the list would
// not offer. NET2 is there only to occupy RS485.
TEST_P(TypeRefusals, StopTheValidation) {
    Eres* own = AddNetwork("NET1", "JBUS", kRS232);
    AddNetwork("NET2", "JBUS", kRS485);
    SelectNetwork(own);
    FRES& form = Fres();
    form.editMode = 1;
    // Fills the form from the selected network according to editMode, so the overrides below have
    // to follow it or they would be overwritten.
    form.InitRecord();
    SetField(form.typeName, GetParam().typeName);
    // Keeps the context's type record in step with the name set above, so that the check for a
    // type in use meets the type under test.
    ReadDefinitionRecord(static_cast<uint16_t>(GetParam().typeRecord), context->curTypeRecord);
    Boxes();
    EXPECT_EQ(0, form.Validate(1));
    EXPECT_EQ(Lines{GetParam().message}, Errors());
}

// The first case keeps the valid record of RS232 and empties only the name, which is enough for
// M10124. The second picks the type NET2 already has and gets M10126.
INSTANTIATE_TEST_SUITE_P(Forms, TypeRefusals,
                         ::testing::Values(TypeRefusal{"", kRS232, "\"M10124\""},
                                           // The type of another network of the environment.
                                           TypeRefusal{"RS485", kRS485, "\"M10126\""}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             return qxtest::CaseName(c.typeName, c.typeRecord, c.message);
                         });

// The counterpart of TypeRefusals: RS232 is in use, but by the network being modified, so the
// search for another user must leave that one out. Otherwise no stored network could be saved
// again.
TEST_F(ResFormRules, AModifiedNetworkKeepsItsOwnType) {
    Eres* own = AddNetwork("NET1", "JBUS", kRS232);
    SelectNetwork(own);
    FRES& form = Fres();
    form.editMode = 1;
    form.InitRecord();
    Boxes();
    EXPECT_EQ(1, form.Validate(1));
    EXPECT_TRUE(Errors().empty());
}

// A comma separates the columns of the network line and this column is written without quotes, so
// a comma in it would shift the columns after it. The # between the values is harmless.
TEST_F(ResFormRules, ACommaInTheSpecificAttributesIsRefused) {
    SelectNetwork(AddNetwork("NET1", "JBUS", kRS232));
    FRES& form = Fres();
    form.editMode = 1;
    form.InitRecord();
    SetField(form.record.Spec_Att, "1#2,3");
    Boxes();
    EXPECT_EQ(0, form.Validate(1));
    EXPECT_EQ(Lines{"\"M90100\""}, Errors());
    // Same form, only the comma replaced: the second call passes, so the refusal left no state
    // behind that blocks a corrected entry.
    SetField(form.record.Spec_Att, "1#2#3");
    EXPECT_EQ(1, form.Validate(1));
}

// Expected visibility for one protocol number: `specAtt` covers both the field and its label.
struct ShownCase {
    uint16_t protocol;
    bool specAtt;
    const char* radio; // the one radio group shown, "" for none
};

void PrintTo(const ShownCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "protocol", c.protocol, "specAtt", c.specAtt, "radio", c.radio);
}

class ShownByProtocol : public ResFormRules, public ::testing::WithParamInterface<ShownCase> {};

// Opens a stored JBUS network whose protocol number has been replaced, then compares the four
// radio groups with the single one expected.
TEST_P(ShownByProtocol, TheRadioGroupsAndTheSpecificAttributes) {
    const ShownCase& c = GetParam();
    Eres* net = AddNetwork("NET1", "JBUS", kRS232);
    // The number is replaced in the protocol record as well as in the node, so that the two agree
    // whichever of them the form consults.
    net->protRecord.SetWord(kProtKeyWordsOffset, c.protocol);
    net->protocol = c.protocol;
    OpenExisting(net, [&](User& u) {
        EXPECT_EQ(c.specAtt, u.visible("Spec_Att"));
        EXPECT_EQ(c.specAtt, u.visible(kSpecAttLabel));
        // Each group must be visible exactly when its name equals `radio`. With "" no name
        // matches, so all four have to be hidden.
        for (const char* radio : {"crc_bcc", "N_bcc", "data_parity", "checksum"})
            EXPECT_EQ(std::string(radio) == c.radio, u.visible(radio)) << radio;
        u.Box().EndDlg(0);
    });
}

// 19999 and 20000 are the two sides of the upper end of a range that shows the specific
// attributes; 10 shows them as a single number outside that range. The last four protocols each
// show one different radio group, and 210 shows nothing.
INSTANTIATE_TEST_SUITE_P(Forms, ShownByProtocol,
                         ::testing::Values(ShownCase{210, false, ""}, ShownCase{10, true, ""},
                                           ShownCase{10000, true, ""}, ShownCase{19999, true, ""},
                                           ShownCase{20000, false, ""},
                                           ShownCase{226, false, "data_parity"},
                                           ShownCase{244, false, "N_bcc"},
                                           ShownCase{275, false, "crc_bcc"},
                                           ShownCase{287, false, "checksum"}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             return qxtest::CaseName(c.protocol, c.specAtt, c.radio);
                         });

// Expected words after the store. Both start at 7 and the form stores 1, so 7 means untouched and
// 1 means written.
struct StoredCase {
    uint16_t protocol;
    uint16_t niv2_1;
    uint16_t paraspe;
};

void PrintTo(const StoredCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "protocol", c.protocol, "niv2_1", c.niv2_1, "paraspe", c.paraspe);
}

class RadioStore : public ResFormRules, public ::testing::WithParamInterface<StoredCase> {};

// All four groups are set to 1 although a protocol uses at most one of them, so a store into the
// wrong word, or into both, shows up as a 1 where 7 is expected.
TEST_P(RadioStore, GoesIntoTheProtocolsWord) {
    const StoredCase& c = GetParam();
    Eres* net = AddNetwork("NET1", "JBUS", kRS232);
    net->protocol = c.protocol;
    net->niv2_1 = 7;
    net->paraspe = 7;
    SelectNetwork(net);
    FRES& form = Fres();
    form.editMode = 1;
    form.InitRecord();
    // Loaded from the node: the level-2 word and the special parameter.
    EXPECT_EQ(7, form.record.crc_bcc);
    EXPECT_EQ(7, form.record.data_parity);
    EXPECT_EQ(7, form.record.checksum);
    EXPECT_EQ(7, form.record.N_bcc);
    form.record.crc_bcc = form.record.data_parity = form.record.checksum = form.record.N_bcc = 1;
    form.StoreToNode();
    EXPECT_EQ(c.niv2_1, net->niv2_1);
    EXPECT_EQ(c.paraspe, net->paraspe);
}

// 275, 226 and 287 store their group in niv2_1, 244 stores N_bcc in paraspe, and 210, which has no
// group, must leave both words alone.
INSTANTIATE_TEST_SUITE_P(Forms, RadioStore,
                         ::testing::Values(StoredCase{210, 7, 7}, StoredCase{275, 1, 7},
                                           StoredCase{226, 1, 7}, StoredCase{287, 1, 7},
                                           StoredCase{244, 7, 1}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             return qxtest::CaseName(c.protocol, c.niv2_1, c.paraspe);
                         });

// The editMode 0 side of InitRecord: with no network selected, the values come from the protocol
// chosen. No other network exists here, so RS232 is still free to be proposed as the type.
TEST_F(ResFormRules, ANewNetworkTakesTheDefaultsOfItsProtocol) {
    ChooseProtocol("CRC");
    FRES& form = Fres();
    form.editMode = 0;
    form.InitRecord();
    EXPECT_EQ(1, form.record.crc_bcc);
    EXPECT_EQ(1, form.record.activeres);
    EXPECT_STREQ("0#0#0#0#0", form.record.Spec_Att);
    EXPECT_STREQ("RS232", form.typeName);
    EXPECT_STREQ("CRC", form.record.protName);
}

// The three texts as the level-parameter fields would hold them, the radix under which they are
// stored, and the words that must result.
struct LevelStore {
    const char* routage;
    const char* niv2_1;
    const char* specifiq;
    int radix;
    uint16_t routageWord;
    uint16_t niv2_1Word;
    uint16_t specifiqWord;
};

void PrintTo(const LevelStore& c, std::ostream* os) {
    qxtest::PrintFields(os, "routage", c.routage, "niv2_1", c.niv2_1, "specifiq", c.specifiq,
                        "radix", c.radix, "routageWord", c.routageWord, "niv2_1Word", c.niv2_1Word,
                        "specifiqWord", c.specifiqWord);
}

class LevelParamStore : public ResFormRules, public ::testing::WithParamInterface<LevelStore> {};

// The words start at 7 so that a field left alone differs from one set to 0. The texts are put in
// after InitRecord, which would replace them, and StoreToNode then does the parsing.
TEST_P(LevelParamStore, ParsesInTheRadixInForce) {
    const LevelStore& c = GetParam();
    Eres* net = AddNetwork("NET1", "JBUS", kRS232);
    net->routage = 7;
    net->niv2_1 = 7;
    net->specifiq = 7;
    SelectNetwork(net);
    FRES& form = Fres();
    form.editMode = 1;
    form.InitRecord();
    SetField(form.levelParams.routage, c.routage);
    SetField(form.levelParams.niv2_1, c.niv2_1);
    SetField(form.levelParams.specifiq, c.specifiq);
    // Changed only after InitRecord has filled the form, so it affects the parsing in StoreToNode
    // and not the texts loaded before.
    context->radix = c.radix;
    form.StoreToNode();
    EXPECT_EQ(c.routageWord, net->routage);
    EXPECT_EQ(c.niv2_1Word, net->niv2_1);
    // The form has no turnaround time: specifiq is the level parameter's.
    EXPECT_EQ(c.specifiqWord, net->specifiq);
}

// Radix 1 reads decimal, 2 hexadecimal: "10" gives 16 in the last case, "ff" 255 and "1A" 26, in
// either letter case.
INSTANTIATE_TEST_SUITE_P(Forms, LevelParamStore,
                         ::testing::Values(LevelStore{"12", "13", "14", 1, 12, 13, 14},
                                           // Empty: the word stays, a level-2 word becomes 0.
                                           LevelStore{"", "", "", 1, 7, 0, 7},
                                           LevelStore{"ff", "1A", "10", 2, 255, 26, 16}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             return qxtest::CaseName(c.routage, c.niv2_1, c.specifiq, c.radix,
                                                     c.routageWord, c.niv2_1Word, c.specifiqWord);
                         });

// Opens the same network twice with only the setting changed in between, which shows that the form
// consults it at each opening and does not keep the first answer.
TEST_F(ResFormRules, TheParameterButtonIsHiddenWithSettingFourteenOff) {
    SelectNetwork(AddNetwork("NET1", "JBUS", kRS232));
    kernel::testing::SetGblInt(14, 0);
    qxuiu::testing::expect("302", [](User& u) {
        EXPECT_FALSE(u.visible(kParamsButton));
        u.Box().EndDlg(0);
    });
    OpenLevelForm(1, &parent, 1, ProtocolKey());
    kernel::testing::SetGblInt(14, 1);
    qxuiu::testing::expect("302", [](User& u) {
        EXPECT_TRUE(u.visible(kParamsButton));
        u.Box().EndDlg(0);
    });
    OpenLevelForm(1, &parent, 1, ProtocolKey());
}

// The field cuts the 16 characters typed to their first eight without refusing them, and the apply
// stores the network under the shortened name, which becomes its key in the tree.
TEST_F(ResFormRules, TheNameComboTakesEightCharacters) {
    OpenNew("JBUS", [](User& u) {
        EXPECT_TRUE(u.type("idnomres", "RESEAU_TROP_LONG"));
        EXPECT_EQ("RESEAU_T", u.text("idnomres"));
        EXPECT_TRUE(u.press(kApply));
        u.Box().EndDlg(0);
    });
    EXPECT_NE(nullptr, context->arbre->arbre.Get("1.RESEAU_T"));
}

// Each value is just past what its field takes and brings its own warning as it is typed, before
// an apply: 55 minutes, 60 seconds, and 975 ms, which is off the 50 ms grid. The exact list also
// fixes their order.
TEST_F(ResFormRules, TheTimeFieldsWarnOverTheNetworkDialog) {
    OpenNew("JBUS", [&](User& u) {
        Boxes();
        EXPECT_TRUE(u.type("tomin", "55"));
        EXPECT_TRUE(u.type("tosec", "60"));
        EXPECT_TRUE(u.type("toms", "975"));
        EXPECT_EQ((Lines{"\"M10214\"", "\"M10216\"", "\"M10218\""}), Errors());
        // The values stay as typed.
        EXPECT_EQ("55", u.text("tomin"));
        u.Box().EndDlg(0);
    });
}

// `card` and `protocol` lead to the form, `dialog` and `apply` drive it, and `message` is what
// that form says about an empty name.
struct EmptyName {
    int card;
    const char* protocol;
    const char* dialog;
    int apply;
    const char* message;
};

void PrintTo(const EmptyName& c, std::ostream* os) {
    qxtest::PrintFields(os, "card", c.card, "protocol", c.protocol, "dialog", c.dialog, "apply",
                        c.apply, "message", c.message);
}

class EmptyNames : public ResFormRules, public ::testing::WithParamInterface<EmptyName> {};

TEST_P(EmptyNames, AreRefusedWithTheFormsMessage) {
    const EmptyName& c = GetParam();
    // SetUp has already built an environment on the serial card; for another card the tree is
    // emptied first, so that the new environment stands alone.
    if (c.card != kSerialCard) {
        context->arbre->arbre.DelAll();
        MakeEnvironment(c.card);
    }
    ChooseProtocol(c.protocol);
    qxuiu::testing::expect(c.dialog, [&](User& u) {
        // Discards anything shown while the dialog was opening; from here on only the refusal
        // counts.
        Boxes();
        EXPECT_TRUE(u.press(c.apply));
        EXPECT_EQ(Lines{c.message}, Errors());
        u.Box().EndDlg(0);
    });
    OpenLevelForm(1, &parent, 0, ProtocolKey());
    EXPECT_TRUE(journal::testing::Texts("manager").empty());
}

// The default form and the short form refuse the same mistake with different numbers, M10122 and
// M10220, so the message cannot be checked once for both.
INSTANTIATE_TEST_SUITE_P(
    Forms, EmptyNames,
    ::testing::Values(EmptyName{kSerialCard, "JBUS", "302", kApply, "\"M10122\""},
                      EmptyName{kNetworkCard, "ETHER", "302B", 120, "\"M10220\""}),
    [](const auto& info) {
        const auto& c = info.param;
        return qxtest::CaseName(c.card, c.protocol, c.dialog, c.apply, c.message);
    });

// Expected state of the built-in line for one protocol. The two values are opposites in each row:
// par_niv2 is 1 when option 0 is 0, and 0 when it is 1. ShortFormStore and OptionRoundTrip both
// use it.
struct BuiltInLine {
    uint16_t protocol;
    uint16_t parNiv2;
    uint32_t firstOption;
};

void PrintTo(const BuiltInLine& c, std::ostream* os) {
    qxtest::PrintFields(os, "protocol", c.protocol, "parNiv2", c.parNiv2, "firstOption",
                        c.firstOption);
}

class ShortFormStore : public ResFormRules, public ::testing::WithParamInterface<BuiltInLine> {};

// Fills the short form from a stored network and writes it straight back with no field changed, so
// what differs afterwards comes from the store itself. Only protocol 11 ends with option 0 at 1.
TEST_P(ShortFormStore, TurnsTheBuiltInLineOffButForProtocolEleven) {
    Eres* net = AddNetwork("NET1", "JBUS", kRS232);
    net->protocol = GetParam().protocol;
    SelectNetwork(net);
    FRES2& form = Fres2();
    form.editMode = 1;
    form.InitRecord();
    form.StoreToNode();
    EXPECT_EQ(GetParam().parNiv2, net->par_niv2);
    EXPECT_EQ(GetParam().firstOption, net->netOptions[0]);
    // The next two values are the same for each protocol in the table, unlike the two above.
    EXPECT_EQ(0xFFFF, net->protClass);
    EXPECT_EQ(0, net->idvitesse);
}

INSTANTIATE_TEST_SUITE_P(Forms, ShortFormStore,
                         ::testing::Values(BuiltInLine{11, 0, 1}, BuiltInLine{263, 1, 0},
                                           BuiltInLine{26, 1, 0}, BuiltInLine{299, 1, 0}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             return qxtest::CaseName(c.protocol, c.parNiv2, c.firstOption);
                         });

// What the form stores in option 0 (column 25) is what the next load reads,
// save after save: the form turns the built-in line off only where the
// reader keeps it off, and a network loaded with its line on keeps it.
class OptionRoundTrip : public ResFormRules, public ::testing::WithParamInterface<BuiltInLine> {};

// Starts from a line with option 0 on, then repeats fill, store, write and read three times. A
// store and a reader that disagreed could still pass once and flip the option at the next save,
// which the repetition brings out.
TEST_P(OptionRoundTrip, TheStoredOptionReadsBackOverThreeSaves) {
    const BuiltInLine& c = GetParam();
    Eres* net = AddNetwork("NET1", "JBUS", kRS232);
    // Loaded from a file whose option 0 is 1.
    const std::string loaded = "NETWORK,0,0,NET1," + std::to_string(c.protocol) +
                               ",,0,0,NO,0,0,0,1,0,1,0,0,,,0#0#0#0#0,,,0,0,\"\",1,0,3,,,1";
    // Set before the parse because the reader treats option 0 according to the protocol, and
    // ParseNetworkLine is not relied on to fill it in. In the loop ReadNetworkIdentity comes first
    // for the same reason.
    net->protocol = c.protocol;
    ParseNetworkLine(loaded.c_str(), *net);
    for (int save = 1; save <= 3; ++save) {
        SelectNetwork(net);
        FRES2& form = Fres2();
        form.editMode = 1;
        form.InitRecord();
        form.StoreToNode();
        EXPECT_EQ(c.parNiv2, net->par_niv2) << "save " << save;
        EXPECT_EQ(c.firstOption, net->netOptions[0]) << "save " << save;
        char line[1024];
        ASSERT_TRUE(FormatNetworkLine(*net, 1, line, sizeof line));
        // A fresh network for each pass, so an option the reader failed to set could not be hidden
        // by the value of an earlier one.
        Eres read;
        ReadNetworkIdentity(line, read);
        ParseNetworkLine(line, read);
        EXPECT_EQ(net->netOptions[0], read.netOptions[0]) << "save " << save << ": " << line;
        // The next save starts from what the load read.
        net->par_niv2 = read.par_niv2;
        net->netOptions[0] = read.netOptions[0];
    }
}

// All five are loaded with the option on. 299, 10 and 263 must come out with it off and stay so,
// while 11 and 210 must keep it through the three saves.
INSTANTIATE_TEST_SUITE_P(Protocols, OptionRoundTrip,
                         ::testing::Values(BuiltInLine{299, 1, 0}, BuiltInLine{10, 1, 0},
                                           BuiltInLine{263, 1, 0}, BuiltInLine{11, 0, 1},
                                           // The short form on cards 5 and 7 takes any
                                           // protocol: a line on stays on.
                                           BuiltInLine{210, 0, 1}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             return qxtest::CaseName(c.protocol, c.parNiv2, c.firstOption);
                         });

} // namespace
} // namespace networkforms
