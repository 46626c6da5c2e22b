// The IP address equipment forms on B303H: FEQT15 (258, 265) with its
// gateway and FEQT17 (262). Their words through the store, a saved COMM.DAT
// line and the load; the byte and port checks; the gateway rules; the IP
// address uniqueness; and the caption.
#include <cstring>
#include <string>
#include <vector>

#include "tests/config/equipment/ownbox.h"

namespace equipmentforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// B303H's caption and buttons.
constexpr int kCaption = 126;
constexpr int kIpApply = 146, kIpClose = 147;
constexpr uint16_t kGateway258 = 258, kGateway265 = 265, kPlainIp = 262;

class GatewayForm : public OwnDialogTest {
protected:
    void SetUp() override {
        OwnDialogTest::SetUp();
        for (int n : {10272, 10700, 90700})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
        qxuiu::testing::SetMessage(7158, "Adresse IP");
        qxuiu::testing::SetMessage(7164, "Passerelle");
    }
    int OpenIp(int mode, qxuiu::testing::Handler handler) {
        return OpenOn("303H", mode, std::move(handler));
    }
    // An equipment at a.b.c.d as the form stores it.
    Eeqt* AddIp(const char* name, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
        Eeqt* eqt = AddEqt(name, a, kCapteur);
        eqt->niv2_1 = a;
        eqt->niv2_2 = b;
        eqt->niv2_3 = c;
        eqt->niv2_4 = d;
        return eqt;
    }
};

// --- the words, stored, saved and loaded ---

struct WordsCase {
    const char* name;
    uint16_t protocol;
    const char* form;
    bool gateway;         // the form keeps the gateway fields
    bool networkInColumn; // the EQT line carries niv1_1
};

void PrintTo(const WordsCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "form", c.form, "gateway",
                        c.gateway, "networkInColumn", c.networkInColumn);
}

class IpWords : public GatewayForm, public ::testing::WithParamInterface<WordsCase> {};

TEST_P(IpWords, ComeBackThroughTheStoreTheSavedLineAndTheLoad) {
    const WordsCase& c = GetParam();
    Network(c.protocol);
    OpenIp(0, [&](User& u) {
        EXPECT_STREQ(c.form, Form()->ClassName());
        EXPECT_TRUE(u.type("idnomuser", "E1"));
        EXPECT_TRUE(u.pick("idnomeqt", "Capteur"));
        EXPECT_TRUE(u.type("adresse", "192"));
        EXPECT_TRUE(u.type("tcpip_2", "168"));
        EXPECT_TRUE(u.type("tcpip_3", "1"));
        EXPECT_TRUE(u.type("tcpip_4", "255"));
        EXPECT_TRUE(u.type("noport", "65535"));
        // A form without a gateway hides its controls.
        EXPECT_EQ(c.gateway, u.visible("bridge"));
        if (c.gateway) {
            EXPECT_TRUE(u.tick("bridge"));
            EXPECT_TRUE(u.type("adrbridge", "64"));
            EXPECT_TRUE(u.type("netbridge", "3"));
        }
        EXPECT_TRUE(u.press(kIpApply));
        EXPECT_TRUE(u.press(kIpClose));
    });
    EXPECT_EQ(1u, ManagerLines().size());
    EXPECT_EQ((Lines{"ok \"M7066\" \"Equipement E1 cree\""}), Boxes());
    Eeqt* e1 = Eqt("ENV.N1.E1");
    ASSERT_NE(nullptr, e1);
    EXPECT_EQ(192, e1->adresse);
    const uint16_t words[] = {e1->niv2_1, e1->niv2_2, e1->niv2_3, e1->niv2_4, e1->niv2_5};
    EXPECT_EQ((std::vector<uint16_t>{192, 168, 1, 255, 65535}),
              std::vector<uint16_t>(words, words + 5));
    EXPECT_EQ(c.gateway ? 1 : 0, e1->paraspe);
    EXPECT_EQ(c.gateway ? 64 : 0, e1->routage);
    EXPECT_EQ(c.gateway ? 3 : 0, e1->niv1_1);

    Reloaded(*e1, "E2");
    FBASE_EQT& form = Loaded(1);
    const EqtRecord& r = form.record;
    EXPECT_EQ((std::vector<int32_t>{192, 168, 1, 255, 65535}),
              (std::vector<int32_t>{r.adresse, r.tcpip_2, r.tcpip_3, r.tcpip_4, r.noport}));
    EXPECT_EQ(c.gateway ? 1 : 0, r.bridge);
    EXPECT_EQ(c.gateway ? 64 : 0, r.adrbridge);
    EXPECT_EQ(c.gateway && c.networkInColumn ? 3 : 0, r.netbridge);
}

INSTANTIATE_TEST_SUITE_P(
    Equipment, IpWords,
    ::testing::Values(WordsCase{"Feqt15On258", kGateway258, "FEQT15", true, true},
                      // 265's line has no gateway network column.
                      WordsCase{"Feqt15On265", kGateway265, "FEQT15", true, false},
                      WordsCase{"Feqt17On262", kPlainIp, "FEQT17", false, false}),
    [](const ::testing::TestParamInfo<WordsCase>& info) { return info.param.name; });

// The gateway words win over the level-parameter texts of the same words.
TEST_F(GatewayForm, Feqt15WordsWinOverTheLevelParameterTexts) {
    Network(kGateway258);
    Eeqt* e1 = AddIp("E1", 10, 0, 0, 1);
    FBASE_EQT& form = Loaded(1);
    form.record.bridge = 1;
    form.record.adrbridge = 5;
    form.record.netbridge = 6;
    std::strcpy(form.levelParams.niv2_1, "44");
    std::strcpy(form.levelParams.paraspe, "0");
    std::strcpy(form.levelParams.routage, "45");
    std::strcpy(form.levelParams.niv1_1, "46");
    std::strcpy(form.levelParams.niv1_2, "47");
    form.StoreToNode();
    EXPECT_EQ(10, e1->niv2_1);
    EXPECT_EQ(1, e1->paraspe);
    EXPECT_EQ(5, e1->routage);
    EXPECT_EQ(6, e1->niv1_1);
    EXPECT_EQ(47, e1->niv1_2);
}

// --- the byte and port checks ---

struct FieldOnForm {
    TypedField field;
    uint16_t protocol;
};

void PrintTo(const FieldOnForm& c, std::ostream* os) {
    PrintTo(c.field, os);
    qxtest::PrintFields(os, "protocol", c.protocol);
}

class IpFieldCheck : public GatewayForm, public ::testing::WithParamInterface<FieldOnForm> {};

// A new equipment at 10.0.0.1 port 502 with one field typed over; a refused
// field's edit is emptied and takes the focus.
TEST_P(IpFieldCheck, RefusesOutOfRangeEmptyingTheField) {
    const TypedField& c = GetParam().field;
    Network(GetParam().protocol);
    OpenIp(0, [&](User& u) {
        TypeOverAndApply(u, c,
                         {{"adresse", "10"},
                          {"tcpip_2", "0"},
                          {"tcpip_3", "0"},
                          {"tcpip_4", "1"},
                          {"noport", "502"}},
                         kIpApply, kIpClose);
    });
    EXPECT_EQ(c.refusal[0] == '\0' ? Lines{} : Lines{c.refusal}, Errors());
    EXPECT_EQ(c.refusal[0] == '\0', Eqt("ENV.N1.E1") != nullptr);
}

const TypedField kFieldCases[] = {
    {"LastByte300", "tcpip_4", "300", 0, "M10272"},
    {"FirstByte256", "adresse", "256", 0, "M10272"},
    {"FirstByteAboveAWord", "adresse", "70000", 0, "M10272"},
    {"LastByte255", "tcpip_4", "255", 0, ""},
    {"FirstByte0", "adresse", "0", 0, ""},
    {"Port70000", "noport", "70000", 0, "M10700"},
    {"Port65536", "noport", "65536", 0, "M10700"},
    {"Port65535", "noport", "65535", 0, ""},
    {"VirtualLastByte300", "tcpip_4", "300", 1, ""},
    // No word can hold it, virtual or not.
    {"VirtualPort70000", "noport", "70000", 1, "M10700"},
};

std::vector<FieldOnForm> OnBothForms() {
    std::vector<FieldOnForm> all;
    for (uint16_t protocol : {kGateway258, kPlainIp})
        for (const TypedField& c : kFieldCases)
            all.push_back({c, protocol});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Equipment, IpFieldCheck, ::testing::ValuesIn(OnBothForms()),
                         [](const ::testing::TestParamInfo<FieldOnForm>& info) {
                             return std::string(info.param.protocol == kPlainIp ? "Feqt17"
                                                                                : "Feqt15") +
                                    info.param.field.name;
                         });

// --- the gateway ---

struct GatewayCase {
    const char* name;
    const char* address; // typed after the box is ticked; null: left as preset
    const char* refusal;
    const char* shown; // the address edit after the apply
};

void PrintTo(const GatewayCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "address", c.address, "refusal", c.refusal, "shown",
                        c.shown);
}

class GatewayAddress : public GatewayForm, public ::testing::WithParamInterface<GatewayCase> {};

// A new equipment behind a gateway, at the address of E0: the gateway address
// is bounded, the IP address is not tested.
TEST_P(GatewayAddress, IsBoundedAndExemptsFromTheIpCheck) {
    const GatewayCase& c = GetParam();
    Network(kGateway258);
    AddIp("E0", 10, 0, 0, 1);
    OpenIp(0, [&](User& u) {
        EXPECT_TRUE(u.type("idnomuser", "E1"));
        EXPECT_TRUE(u.pick("idnomeqt", "Capteur"));
        EXPECT_TRUE(u.type("adresse", "10"));
        EXPECT_TRUE(u.type("tcpip_4", "1"));
        EXPECT_TRUE(u.tick("bridge"));
        if (c.address != nullptr) {
            EXPECT_TRUE(u.type("adrbridge", c.address));
        }
        EXPECT_TRUE(u.press(kIpApply));
        EXPECT_EQ(c.shown, u.text("adrbridge"));
        if (c.refusal[0] != '\0') {
            EXPECT_TRUE(u.focused("adrbridge"));
            // The close asks before the refused edit is lost.
            qxuiu::testing::QueueAnswers({true});
        }
        EXPECT_TRUE(u.press(kIpClose));
    });
    EXPECT_EQ(c.refusal[0] == '\0' ? Lines{} : Lines{c.refusal}, Errors());
    EXPECT_EQ(c.refusal[0] == '\0', Eqt("ENV.N1.E1") != nullptr);
}

INSTANTIATE_TEST_SUITE_P(Equipment, GatewayAddress,
                         ::testing::Values(GatewayCase{"Preset1", nullptr, "", "1"},
                                           GatewayCase{"At64", "64", "", "64"},
                                           GatewayCase{"At0", "0", "M10134", "1"},
                                           GatewayCase{"At65", "65", "M10134", "1"},
                                           GatewayCase{"AboveAWord", "70000", "M10134", "1"}),
                         [](const ::testing::TestParamInfo<GatewayCase>& info) {
                             return info.param.name;
                         });

struct PresetCase {
    const char* name;
    int32_t activeqt;
    uint16_t stored; // the element's gateway address, with its gateway off
};

void PrintTo(const PresetCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "activeqt", c.activeqt, "stored", c.stored);
}

class GatewayFields : public GatewayForm, public ::testing::WithParamInterface<PresetCase> {};

// Ticking the box enables both edits and presets the address to 1, whatever
// the active flag; clearing it disables them and shows 0 in both.
TEST_P(GatewayFields, FollowTheBoxAndPresetTheAddressWhenItIs0) {
    const PresetCase& c = GetParam();
    Network(kGateway258);
    Eeqt* e1 = AddIp("E1", 10, 0, 0, 1);
    e1->activeqt = static_cast<uint16_t>(c.activeqt);
    e1->routage = c.stored;
    OpenIp(1, [&](User& u) {
        EXPECT_FALSE(u.enabled("adrbridge"));
        EXPECT_FALSE(u.enabled("netbridge"));
        EXPECT_EQ("0", u.text("adrbridge"));
        EXPECT_TRUE(u.tick("bridge"));
        EXPECT_TRUE(u.enabled("adrbridge"));
        EXPECT_TRUE(u.enabled("netbridge"));
        EXPECT_EQ("1", u.text("adrbridge"));
        EXPECT_TRUE(u.type("adrbridge", "9"));
        EXPECT_TRUE(u.type("netbridge", "4"));
        EXPECT_TRUE(u.untick("bridge"));
        EXPECT_FALSE(u.enabled("adrbridge"));
        EXPECT_EQ("0", u.text("adrbridge"));
        EXPECT_EQ("0", u.text("netbridge"));
        EXPECT_TRUE(u.tick("bridge"));
        EXPECT_EQ("1", u.text("adrbridge"));
        EXPECT_TRUE(u.type("adrbridge", "9"));
        EXPECT_TRUE(u.press(kIpApply));
        EXPECT_TRUE(u.press(kIpClose));
    });
    // A modification: confirmed, with no line to the manager.
    EXPECT_EQ(0u, ManagerLines().size());
    EXPECT_EQ((Lines{"ok \"M7066\" \"Equipement E1 modifie\""}), Boxes());
    EXPECT_EQ(1, e1->paraspe);
    EXPECT_EQ(9, e1->routage);
    EXPECT_EQ(0, e1->niv1_1);
}

INSTANTIATE_TEST_SUITE_P(Equipment, GatewayFields,
                         ::testing::Values(PresetCase{"Active", 1, 0}, PresetCase{"Inactive", 0, 0},
                                           // Loaded, then put to 0 by the cleared box.
                                           PresetCase{"InactiveStored7", 0, 7}),
                         [](const ::testing::TestParamInfo<PresetCase>& info) {
                             return info.param.name;
                         });

TEST_F(GatewayForm, Feqt15HidesTheGatewayNetworkForTypeCode1OnOpenAndAfterATypeChange) {
    Network(kGateway258);
    Eeqt* e1 = AddIp("E1", 10, 0, 0, 1);
    ReadDefinitionRecord(kAutomate, e1->eqtDefRecord);
    e1->eqtTypeName.Set("Automate");
    OpenIp(1, [&](User& u) {
        EXPECT_FALSE(u.visible("netbridge"));
        EXPECT_FALSE(u.visible("ft10"));
        EXPECT_TRUE(u.visible("adrbridge"));
        EXPECT_TRUE(u.pick("idnomeqt", "Capteur"));
        EXPECT_TRUE(u.visible("netbridge"));
        EXPECT_TRUE(u.visible("ft10"));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        EXPECT_FALSE(u.visible("netbridge"));
        EXPECT_FALSE(u.visible("ft10"));
        EXPECT_TRUE(u.press(kIpClose));
    });
}

// FEQT17 keeps no gateway: its controls are hidden with their labels, and
// an apply leaves the words a gateway form would use as they were.
TEST_F(GatewayForm, Feqt17HidesTheGatewayControlsAndStoresNone) {
    Network(kPlainIp);
    Eeqt* e1 = AddIp("E1", 10, 0, 0, 1);
    e1->paraspe = 1;
    e1->routage = 9;
    OpenIp(1, [&](User& u) {
        for (const char* hidden : {"bridge", "adrbridge", "netbridge", "ft10"})
            EXPECT_FALSE(u.visible(hidden)) << hidden;
        EXPECT_TRUE(u.type("tcpip_4", "2"));
        EXPECT_TRUE(u.press(kIpApply));
        EXPECT_TRUE(u.press(kIpClose));
    });
    // A modification: confirmed, with no line to the manager.
    EXPECT_EQ(0u, ManagerLines().size());
    EXPECT_EQ((Lines{"ok \"M7066\" \"Equipement E1 modifie\""}), Boxes());
    EXPECT_EQ(1, e1->paraspe);
    EXPECT_EQ(9, e1->routage);
}

// --- the IP address unique unless behind a gateway ---

struct UniqueCase {
    const char* name;
    int mode;        // 0 new, 1 modifying E1
    uint16_t e0Last; // E0 is 10.0.0.<e0Last>, first in the list
    uint16_t e2Last; // E2 is 10.0.0.<e2Last>, after E1
    uint16_t e0Virtual;
    uint16_t typedLast; // the record's address is 10.0.0.<typedLast>
    int32_t bridge;
    bool refused;
};

void PrintTo(const UniqueCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "mode", c.mode, "e0Last", c.e0Last, "e2Last", c.e2Last,
                        "e0Virtual", c.e0Virtual, "typedLast", c.typedLast, "bridge", c.bridge,
                        "refused", c.refused);
}

class IpUnique : public GatewayForm, public ::testing::WithParamInterface<UniqueCase> {};

// E1 is 10.0.0.1; after New the editor still holds E1.
TEST_P(IpUnique, RefusesAnotherRealEquipmentsAddressUnlessBridged) {
    const UniqueCase& c = GetParam();
    Network(kGateway258);
    Eeqt* e0 = AddIp("E0", 10, 0, 0, c.e0Last);
    e0->eqt_virtuel = c.e0Virtual;
    Eeqt* e1 = AddIp("E1", 10, 0, 0, 1);
    Eeqt* e2 = AddIp("E2", 10, 0, 0, c.e2Last);
    e2->niv2_5 = 503;
    context->cfgcom->curEqt = e1;
    FBASE_EQT& form = Loaded(c.mode);
    form.record.adresse = 10;
    form.record.tcpip_4 = c.typedLast;
    form.record.noport = 502;
    form.record.bridge = c.bridge;
    form.record.adrbridge = c.bridge;
    EXPECT_EQ(c.refused ? 0 : 1, form.CheckProtocolFields());
    EXPECT_EQ(c.refused ? Lines{"M10136"} : Lines{}, Errors());
    // Nothing is put back.
    EXPECT_EQ(c.typedLast, form.record.tcpip_4);
}

INSTANTIATE_TEST_SUITE_P(
    Equipment, IpUnique,
    ::testing::Values(UniqueCase{"NewOnAFree", 0, 5, 6, 0, 7, 0, false},
                      UniqueCase{"NewOnTheFirstOnesAnotherPort", 0, 5, 6, 0, 5, 0, true},
                      UniqueCase{"NewOnTheOneShownBeforeNew", 0, 5, 6, 0, 1, 0, true},
                      UniqueCase{"NewOnAVirtuals", 0, 5, 6, 1, 5, 0, false},
                      UniqueCase{"NewBridgedOnTheFirstOnes", 0, 5, 6, 0, 5, 1, false},
                      UniqueCase{"ModifyKeepingItsOwn", 1, 5, 6, 0, 1, 0, false},
                      UniqueCase{"ModifyOntoOneAfterIt", 1, 5, 6, 0, 6, 0, true},
                      UniqueCase{"ModifyOntoOneBeforeIt", 1, 5, 6, 0, 5, 0, true}),
    [](const ::testing::TestParamInfo<UniqueCase>& info) { return info.param.name; });

// --- the caption ---

struct CaptionCase {
    const char* name;
    uint16_t protocol;
    int message;
    const char* text;  // the host's
    const char* shown; // cut to the bound field
};

void PrintTo(const CaptionCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "message", c.message, "text",
                        c.text, "shown", c.shown);
}

class IpCaption : public GatewayForm, public ::testing::WithParamInterface<CaptionCase> {};

// Shown on open, kept through a refresh from the record (a virtual equipment
// refreshes the dialog), and no change: a modify without an edit is silent.
TEST_P(IpCaption, StaysThroughARefreshAndIsNoChange) {
    const CaptionCase& c = GetParam();
    qxuiu::testing::SetMessage(c.message, c.text);
    Network(c.protocol);
    Eeqt* e1 = AddIp("E1", 10, 0, 0, 1);
    // A virtual equipment: the dialog is refreshed from the record as it opens.
    e1->eqt_virtuel = 1;
    e1->activeqt = 0;
    OpenIp(1, [&](User& u) {
        EXPECT_EQ(c.shown, u.text(kCaption));
        EXPECT_TRUE(u.press(kIpApply));
        EXPECT_TRUE(u.untick("eqt_virtuel"));
        EXPECT_TRUE(u.tick("eqt_virtuel"));
        EXPECT_EQ(c.shown, u.text(kCaption));
        EXPECT_TRUE(u.press(kIpClose));
    });
    EXPECT_EQ(0u, ManagerLines().size());
    // The close asked nothing either: no box at all.
    EXPECT_EQ(Lines{}, Boxes());
    EXPECT_EQ(0, context->modified);
    EXPECT_EQ(1, e1->eqt_virtuel);
}

INSTANTIATE_TEST_SUITE_P(
    Equipment, IpCaption,
    ::testing::Values(CaptionCase{"Feqt15", kGateway258, 7164, "Passerelle", "Passerelle"},
                      CaptionCase{"Feqt17", kPlainIp, 7158, "Adresse IP", "Adresse IP"},
                      CaptionCase{"Feqt15Long", kGateway265, 7164, "Adresse %s %n IP longue",
                                  "Adresse %s %"}),
    [](const ::testing::TestParamInfo<CaptionCase>& info) { return info.param.name; });

} // namespace
} // namespace equipmentforms
