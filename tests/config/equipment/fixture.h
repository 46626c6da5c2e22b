#pragma once
// A project for the equipment forms: a definition file made from text (one
// card whose protocols carry three equipment types, one of them the station
// type of code 0), a context with one environment, networks and equipment
// built from those records, the host's messages the forms show, and the
// scripted user.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "config/editor/registry.h"
#include "config/library/allforms.h"
#include "config/editor/equipment/fbase_eqt.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/definitions/definitions.h"
#include "config/model/tree/elements.h"
#include "config/model/tree/initialisers.h"
#include "examples/defbuilder/defbuilder.h"
#include "host/journal/testing.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxkrnl/testing.h"
#include "host/qxuiu/testing.h"
#include "host/qxuiu/testing_gtest.h"
#include "platform/base/testing.h"

namespace equipmentforms {

// The definition text: the card, one protocol record per entry (numbered
// from 2), the network type and the three equipment types. Protocol 10 is
// named "Blank" (its equipment show the specific text), 24 "BLANKS" (they do
// not). Every protocol offers the records 11 (code 0, the station), 12 (code
// 1) and 13 (code 2), in that order; addresses 1 to 254, no station address,
// 1 s proposed.
inline std::string Definitions() {
    struct Protocol {
        const char* name;
        int key;
    };
    const Protocol protocols[] = {{"Blank", 10},   {"SURVEILLE", 259}, {"UNITE", 214},
                                  {"FENMEM", 218}, {"OCTAL", 231},     {"bLaNkNg", 13},
                                  {"UNIQUE", 225}, {"BLANKS", 24}};
    std::string text = "[card 1]\ndefName = Carte\ndefCode = 1\nfirstProtRecord = 2\n"
                       "protRecordCount = 8\nfirstTypeRecord = 10\ntypeRecordCount = 1\n";
    for (const Protocol& p : protocols)
        text += std::string("[protocol]\ndefName = ") + p.name +
                "\nprotKeyWord0 = " + std::to_string(p.key) +
                "\nfirstEqtTypeRecord = 11\neqtTypeRecordCount = 3\ndefaultTimeout = 20\n"
                "eqtAddressMin = 1\neqtAddressMax = 254\nstationAddress = 65535\n";
    return text + R"(
[nettype 10]
defName = RS232
defCode = 1
[eqttype 11]
defName = Station
defCode = 0
[eqttype 12]
defName = Automate
defCode = 1
[eqttype 13]
defName = Capteur
defCode = 2
)";
}

// B303's buttons.
constexpr int kParams = 144, kPrevious = 145, kNext = 146, kDelete = 147, kApply = 148,
              kClose = 149, kNew = 150;
// Record numbers of the equipment types.
constexpr int kStation = 11, kAutomate = 12, kCapteur = 13;

class EqtFormTest : public qxuiu::testing::ScriptedUserTest {
protected:
    void SetUp() override {
        ScriptedUserTest::SetUp();
        journal::testing::Clear();
        kernel::testing::Reset();
        kernel::testing::SetGblInt(14, 1);
        qxuiu::testing::ClearMessages();
        for (int n : {7066,  7114,  7120,  7122,  7124,  7126,  7128,  7138,  7140,  7146,
                      10114, 10128, 10130, 10132, 10134, 10136, 10138, 10140, 10142, 10146,
                      10148, 10150, 10152, 10194, 10214, 10216, 10218, 10270, 10338, 10340,
                      10360, 10362, 10380, 10458, 10460, 10570, 10572, 90000, 90100, 92700})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
        qxuiu::testing::SetMessage(7116, "Equipement %s cree");
        qxuiu::testing::SetMessage(7118, "Equipement %s modifie");
        kernel::testing::SetDir(kDirProject, dir.Path());
        kernel::testing::SetDir(kDirDefinitions, dir.Path());
        context = new ComContext;
        comContext = context;
        SetDataFilePaths();
        defbuilder::Result r = defbuilder::Build(ProjectDefinitions());
        ASSERT_TRUE(r.ok) << r.error;
        std::ofstream out(dir.File("CONFLYN.DAT"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(r.bytes.data()),
                  static_cast<std::streamsize>(r.bytes.size()));
        out.close();
        context->defFile = aifopen(context->paths[kPathDefinitions], "rb");
        ASSERT_NE(nullptr, context->defFile);
        env = new Eenv;
        env->eaName = "ENV";
        env->envName.Set("ENV");
        ReadDefinitionRecord(1, env->cardRecord);
        env->cardCode = env->cardRecord.Code();
        ASSERT_EQ(1, Tree().LinkEltEnd(env, &Tree().GetRoot()));
        ComWindow* sel = context->cfgcom;
        sel->envList = &Tree().GetRoot();
        sel->curEnv = env;
        sel->netList = &env->GetChildren();
    }
    void TearDown() override {
        CloseProjectFiles();
        comContext = nullptr;
        delete context;
        qxuiu::testing::ClearMessages();
        kernel::testing::Reset();
        ScriptedUserTest::TearDown();
    }

    Arbre& Tree() { return context->arbre->arbre; }

    // The definition text the project is built from; a fixture may add records.
    virtual std::string ProjectDefinitions() { return Definitions(); }

    // A network of the protocol named `protocol`, made current with no equipment.
    Eres* AddNetwork(const char* name, const char* protocol) {
        Eres* net = new Eres;
        net->eaName = name;
        net->netName.Set(name);
        EXPECT_EQ(1, FindProtocolRecord(env->cardRecord, protocol)) << protocol;
        std::memcpy(net->protRecord.bytes, context->curProtRecord, 80);
        char label[23];
        net->protRecord.Name(label);
        net->protLabel.Set(label);
        net->protocol = net->protRecord.ProtocolKey();
        std::strcpy(net->attrText1, "Reseau");
        EXPECT_EQ(1, Tree().LinkEltEnd(net, &env->GetChildren()));
        SelectNetwork(net);
        return net;
    }
    void SelectNetwork(Eres* net) {
        ComWindow* sel = context->cfgcom;
        sel->curNet = net;
        sel->lastNet = net;
        sel->eqtList = net->GetChildren().GetNb() > 0 ? &net->GetChildren() : nullptr;
        sel->curEqt = nullptr;
    }
    // An equipment of the current network, of the type of record `typeRecord`,
    // as the loader leaves it; made current.
    Eeqt* AddEqt(const char* name, uint16_t address, int typeRecord = kAutomate) {
        Eres* net = context->cfgcom->curNet;
        Eeqt* eqt = new Eeqt;
        eqt->eaName = name;
        eqt->eqtName.Set(name);
        SetNodeDefaults(*eqt);
        ReadDefinitionRecord(static_cast<uint16_t>(typeRecord), eqt->eqtDefRecord);
        char type[23];
        eqt->eqtDefRecord.Name(type);
        eqt->eqtTypeName.Set(type);
        eqt->eqtType = eqt->eqtDefRecord.Code();
        eqt->genericType = eqt->eqtType == 0 ? 1 : 0;
        eqt->adresse = address;
        eqt->timeoutTicks = 20;
        eqt->activeqt = 1;
        EXPECT_EQ(1, Tree().LinkEltEnd(eqt, &net->GetChildren()));
        context->cfgcom->eqtList = &net->GetChildren();
        context->cfgcom->curEqt = eqt;
        context->cfgcom->lastEqt = eqt;
        return eqt;
    }
    // Opens the current network's equipment form in `mode` with B303's script;
    // gives Run's result.
    int Open(int mode, qxuiu::testing::Handler handler) {
        qxuiu::testing::expect("303", std::move(handler));
        return OpenLevelForm(2, &parent, mode, LevelFormKey(2));
    }
    FBASE_EQT* Form() { return GetEqtForm(context->cfgcom->curNet->protocol); }

    // The boxes shown since the last look (the modal runs left out).
    std::vector<std::string> Boxes() { return qxuiu::testing::TakeShownBoxes(); }
    // The error boxes shown since the last look, by their texts.
    std::vector<std::string> Errors() {
        std::vector<std::string> errors;
        for (const std::string& b : Boxes())
            if (b.rfind("pb ", 0) == 0)
                errors.push_back(b.substr(b.rfind(" \"") + 2, b.size() - b.rfind(" \"") - 3));
        return errors;
    }
    std::vector<std::string> ManagerLines() { return journal::testing::Texts("manager"); }

    plat::testing::TempDir dir;
    ComContext* context = nullptr;
    Eenv* env = nullptr;
    CWnd parent;
};

} // namespace equipmentforms
