#pragma once
// A project for the network forms: a definition file made from text (two
// cards, serial and network protocols, four network types), a context with one
// environment on a chosen card, the host's messages the forms show, and the
// scripted user.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "config/editor/network/fres.h"
#include "config/editor/registry.h"
#include "config/library/allforms.h"
#include "config/model/context/context.h"
#include "config/model/definitions/definitions.h"
#include "config/model/tree/elements.h"
#include "examples/defbuilder/defbuilder.h"
#include "host/journal/testing.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxkrnl/testing.h"
#include "host/qxuiu/testing.h"
#include "host/qxuiu/testing_gtest.h"
#include "platform/base/testing.h"

namespace networkforms {

// Record numbers of the file below.
constexpr int kSerialCard = 1;
constexpr int kNetworkCard = 2;
constexpr int kBoardCard = 13;

inline const char* kDefinitions = R"(
[card 1]
defName = Carte serie
defCode = 1
firstProtRecord = 3
protRecordCount = 4
firstTypeRecord = 9
typeRecordCount = 3
[card 2]
defName = Carte reseau
defCode = 2
firstProtRecord = 7
protRecordCount = 2
firstTypeRecord = 12
typeRecordCount = 1
# User-chosen serial settings.
[protocol 3]
defName = JBUS
protKeyWord0 = 210
baudSetting = 255
defaultBaud = 9
paritySetting = 255
defaultParity = 1
dataBitsSetting = 0
defaultDataBits = 8
stopBitsSetting = 255
defaultStopBits = 1
# Fixed serial settings.
[protocol 4]
defName = FIXE
protKeyWord0 = 226
baudSetting = 9
defaultBaud = 9
paritySetting = 2
defaultParity = 2
dataBitsSetting = 7
defaultDataBits = 7
stopBitsSetting = 3
defaultStopBits = 3
[protocol 5]
defName = CRC
protKeyWord0 = 275
baudSetting = 255
defaultBaud = 9
paritySetting = 255
defaultParity = 0
dataBitsSetting = 0
defaultDataBits = 8
stopBitsSetting = 255
defaultStopBits = 1
# No default baud rate.
[protocol 6]
defName = ZERO
protKeyWord0 = 244
baudSetting = 255
defaultBaud = 0
paritySetting = 255
dataBitsSetting = 0
stopBitsSetting = 255
# Network protocols without a serial line.
[protocol 7]
defName = ETHER
protKeyWord0 = 263
[protocol 8]
defName = TCP
protKeyWord0 = 26
[nettype 9]
defName = RS232
defCode = 1
minBaud = 1
maxBaud = 11
minDataBits = 7
maxDataBits = 8
minStopBits = 1
maxStopBits = 3
evenAllowed = 1
oddAllowed = 1
noParityAllowed = 1
[nettype 10]
defName = RS485
defCode = 2
minBaud = 5
maxBaud = 10
minDataBits = 8
maxDataBits = 8
minStopBits = 1
maxStopBits = 1
evenAllowed = 0
oddAllowed = 1
noParityAllowed = 1
[nettype 11]
defName = PAIRE
defCode = 3
minBaud = 1
maxBaud = 11
minDataBits = 5
maxDataBits = 8
minStopBits = 1
maxStopBits = 3
evenAllowed = 1
[nettype 12]
defName = ETH0
defCode = 4
# A board card with the board and single-parameter protocols.
[card 13]
defName = Carte bus
defCode = 3
firstProtRecord = 14
protRecordCount = 7
firstTypeRecord = 12
typeRecordCount = 1
[protocol 14]
defName = PCADR
protKeyWord0 = 25
[protocol 15]
defName = CARTES
protKeyWord0 = 100
[protocol 16]
defName = IOADR
protKeyWord0 = 221
[protocol 17]
defName = FENMEM
protKeyWord0 = 218
[protocol 18]
defName = DEUXCARTES
protKeyWord0 = 215
[protocol 19]
defName = SURVEILLE
protKeyWord0 = 259
[protocol 20]
defName = APPLI
protKeyWord0 = 211
)";

// The two time-out words of a protocol record (fixed, default), in ticks.
struct Timeouts {
    int record;
    uint16_t fixed;
    uint16_t proposed;
};

class ResFormTest : public qxuiu::testing::ScriptedUserTest {
protected:
    void SetUp() override {
        ScriptedUserTest::SetUp();
        journal::testing::Clear();
        kernel::testing::Reset();
        kernel::testing::SetGblInt(14, 1);
        qxuiu::testing::ClearMessages();
        for (int n : {7060,  7066,  7110,  7112,  7120,  7122,  7124,  7126,  7128,  7142,
                      7144,  7146,  10080, 10082, 10084, 10112, 10116, 10118, 10122, 10124,
                      10126, 10128, 10130, 10154, 10156, 10158, 10160, 10162, 10164, 10166,
                      10168, 10170, 10214, 10216, 10218, 10220, 90000, 90100, 92700})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
        qxuiu::testing::SetMessage(7110, "Reseau %s cree");
        qxuiu::testing::SetMessage(7112, "Reseau %s modifie");
        qxuiu::testing::SetMessage(10080, "NO");
        qxuiu::testing::SetMessage(10082, "EVEN");
        qxuiu::testing::SetMessage(10084, "ODD");
        kernel::testing::SetDir(kDirProject, dir.Path());
        kernel::testing::SetDir(kDirDefinitions, dir.Path());
        context = new ComContext;
        comContext = context;
        SetDataFilePaths();
        WriteDefinitions(
            {{3, 0, 1200}, {4, 600, 0}, {5, 0, 1200}, {6, 0, 1200}, {7, 0, 1200}, {8, 0, 600}});
    }
    void TearDown() override {
        CloseProjectFiles();
        comContext = nullptr;
        delete context;
        qxuiu::testing::ClearMessages();
        kernel::testing::Reset();
        ScriptedUserTest::TearDown();
    }

    // The definition text the file is built from; a test may add records.
    virtual std::string Definitions() const { return kDefinitions; }
    void WriteDefinitions(const std::vector<Timeouts>& timeouts) {
        CloseProjectFiles();
        defbuilder::Result r = defbuilder::Build(Definitions());
        ASSERT_TRUE(r.ok) << r.error;
        for (const Timeouts& t : timeouts) {
            size_t at = static_cast<size_t>(t.record) * 80;
            ASSERT_LE(at + 50, r.bytes.size());
            r.bytes[at + 46] = static_cast<uint8_t>(t.fixed & 0xFF);
            r.bytes[at + 47] = static_cast<uint8_t>(t.fixed >> 8);
            r.bytes[at + 48] = static_cast<uint8_t>(t.proposed & 0xFF);
            r.bytes[at + 49] = static_cast<uint8_t>(t.proposed >> 8);
        }
        WriteDefinitionBytes(r.bytes);
    }
    // Writes `bytes` as the definition file and opens it.
    void WriteDefinitionBytes(const std::vector<uint8_t>& bytes) {
        std::ofstream out(dir.File("CONFLYN.DAT"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.close();
        context->defFile = aifopen(context->paths[kPathDefinitions], "rb");
        ASSERT_NE(nullptr, context->defFile);
    }

    // One environment on the card of record `cardRecord`, current, with no network.
    void MakeEnvironment(int cardRecord) {
        env = new Eenv;
        env->eaName = "1";
        env->envName.Set("1");
        ReadDefinitionRecord(static_cast<uint16_t>(cardRecord), env->cardRecord);
        env->cardCode = env->cardRecord.Code();
        ASSERT_EQ(1, context->arbre->arbre.LinkEltEnd(env, &context->arbre->arbre.GetRoot()));
        context->cfgcom->envList = &context->arbre->arbre.GetRoot();
        context->cfgcom->curEnv = env;
        context->cfgcom->netList = &env->GetChildren();
    }
    // The protocol chosen for a new network, as the new-network dialog leaves it.
    void ChooseProtocol(const char* name) {
        ASSERT_EQ(1, FindProtocolRecord(env->cardRecord, name)) << name;
    }
    uint16_t ProtocolKey() const { return context->CurProtRecord().ProtocolKey(); }

    // A network already in the tree, with its protocol and type records.
    Eres* AddNetwork(const char* name, const char* protocol, int typeRecord) {
        Eres* net = new Eres;
        net->eaName = name;
        net->netName.Set(name);
        EXPECT_EQ(1, FindProtocolRecord(env->cardRecord, protocol)) << protocol;
        std::memcpy(net->protRecord.bytes, context->curProtRecord, 80);
        char label[23];
        net->protRecord.Name(label);
        net->protLabel.Set(label);
        net->protocol = net->protRecord.ProtocolKey();
        ReadDefinitionRecord(static_cast<uint16_t>(typeRecord), net->protDefRecord);
        char typeLabel[23];
        net->protDefRecord.Name(typeLabel);
        net->protName.Set(typeLabel);
        net->protClass = net->protDefRecord.Code();
        net->idvitesse = 9;
        net->idbitdon = 8;
        net->idbitstop = 1;
        net->idparite = 1;
        net->timeoutTicks = 40;
        net->activeres = 1;
        EXPECT_EQ(1, context->arbre->arbre.LinkEltEnd(net, &env->GetChildren()));
        return net;
    }
    // Opens net as the main window does for a modification.
    void SelectNetwork(Eres* net) {
        context->cfgcom->curNet = net;
        context->cfgcom->lastNet = net;
        std::memcpy(context->curProtRecord, net->protRecord.bytes, 80);
    }
    // Opens the network form of `net` for a modification, with B302's script.
    void OpenExisting(Eres* net, qxuiu::testing::Handler handler) {
        SelectNetwork(net);
        qxuiu::testing::expect("302", std::move(handler));
        OpenLevelForm(1, &parent, 1, ProtocolKey());
    }
    // The network `name` of environment 1, or null.
    Eres* Network(const char* name) {
        return dynamic_cast<Eres*>(context->arbre->arbre.Get((std::string("1.") + name).c_str()));
    }
    FRES& Fres() { return *dynamic_cast<FRES*>(context->resForms[0]); }
    FRES2& Fres2() { return *dynamic_cast<FRES2*>(context->resForms[2]); }

    std::vector<std::string> Boxes() { return qxuiu::testing::TakeShownBoxes(); }

    // The error boxes shown since the last look, by their texts.
    std::vector<std::string> Errors() {
        std::vector<std::string> errors;
        for (const std::string& b : Boxes())
            if (b.rfind("pb ", 0) == 0)
                errors.push_back(b.substr(b.rfind(' ') + 1));
        return errors;
    }

    plat::testing::TempDir dir;
    ComContext* context = nullptr;
    Eenv* env = nullptr;
    CWnd parent;
};

} // namespace networkforms
