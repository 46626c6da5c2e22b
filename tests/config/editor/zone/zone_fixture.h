#pragma once
// A project for the address-zone forms: the network forms' definition file
// with an equipment type whose zone triples designate the zone types below,
// one network of a chosen protocol with one equipment of that type, and the
// frame and zone forms of the context.
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>
#include <string>

#include "config/editor/zone/fadr.h"
#include "config/editor/frame/fbase_trame.h"
#include "config/editor/registry.h"
#include "config/library/allforms.h"
#include "config/model/tree/names.h"
#include "tests/config/editor/network/fixture.h"

namespace zoneforms {

using namespace networkforms;

// Records 21 on: the equipment type and its zone types.
inline const char* kZoneDefinitions = R"(
[eqttype 21]
defName = AUTOMATE
defCode = 5
# bits: 22-23; words: 24-27; bytes: 28; double words: one past the file.
zoneTriples = 0 22 2, 2 24 4, 1 28 1, 3 29 4
[zonetype 22]
prefix = B
prefixLen = 1
itemsPerAddress = 1
radix = 1
firstAddress = 0
lastAddress = 999
direction = 3
granularity = 1
maxAddresses = 100
zoneCode = 1
offsetStep = 1
codings = 1
[zonetype 23]
prefix = BW
prefixLen = 2
itemsPerAddress = 16
radix = 1
firstAddress = 0
lastAddress = 99
direction = 1
granularity = 4
maxAddresses = 50
zoneCode = 2
offsetStep = 1
codings = 3
[zonetype 24]
prefix = W
prefixLen = 1
itemsPerAddress = 1
radix = 1
firstAddress = 100
lastAddress = 1099
baseOffset = 5000
direction = 3
granularity = 1
maxAddresses = 120
zoneCode = 7
offsetStep = 2
codings = 7
[zonetype 25]
prefix = R
prefixLen = 1
itemsPerAddress = 1
radix = 2
firstAddress = 0x10
lastAddress = 0xFFF
direction = 1
granularity = 1
maxAddresses = 64
zoneCode = 8
offsetStep = 1
codings = 2
[zonetype 26]
prefix = O
prefixLen = 1
itemsPerAddress = 1
radix = 1
firstAddress = 0
lastAddress = 99
direction = 2
granularity = 1
maxAddresses = 10
zoneCode = 9
offsetStep = 1
codings = 1
# Of no density: never offered.
[zonetype 27]
prefix = Z
itemsPerAddress = 0
radix = 1
lastAddress = 99
direction = 3
granularity = 1
maxAddresses = 10
zoneCode = 10
codings = 1
[zonetype 28]
prefix = Y
prefixLen = 1
itemsPerAddress = 2
radix = 1
lastAddress = 499
direction = 3
maxAddresses = 40
zoneCode = 11
codings = 1
)";

constexpr int kZoneEqtTypeRecord = 21;

// An address form for the frame forms' tests: a confirmed run stores a fixed
// word zone (W100 to W103, `items` items, zone code `zoneCode`) and then runs
// `onRun`; a cancelled one scribbles over the record first. Its silent
// check and its validate-only entry answer `check`.
class ScriptedZoneForm final : public FBASE_ADR {
public:
    const char* ClassName() const override { return "ScriptedZoneForm"; }
    int RunZone(CWnd*, FBASE_TRAME* frame, int) override {
        ++runs;
        if (!confirm) {
            std::memset(&frame->record, 0x5A, sizeof frame->record);
            return 0;
        }
        frame->zoneType = zoneCode;
        frame->zoneStart = 100;
        frame->zoneWords = 4;
        frame->record.nbinfo = items;
        SetField(frame->record.libadrdeb, "W100");
        SetField(frame->record.libadrfin, "W103");
        if (onRun)
            onRun(*frame);
        return 1;
    }
    int SilentCheck(FBASE_TRAME&, int) override {
        ++checks;
        return check;
    }
    int ValidateOnly(FBASE_TRAME&, int) override {
        ++validations;
        return check;
    }
    bool confirm = true;
    int check = 1;
    int32_t items = 4;
    uint16_t zoneCode = 7;
    std::function<void(FBASE_TRAME&)> onRun;
    int runs = 0;
    int checks = 0;
    int validations = 0;
};

// The network forms' project with equipment to hold frames.
class FrameFormTest : public ResFormTest {
protected:
    // Equipment EQ1 of `net`, of the equipment type of record `typeRecord`
    // (0: none), made the current equipment of the current network `net`;
    // null when it could not be linked.
    Eeqt* AddSelectedEquipment(Eres& net, int typeRecord) {
        auto* eqt = new Eeqt;
        eqt->eaName = "EQ1";
        if (typeRecord != 0) {
            ReadDefinitionRecord(static_cast<uint16_t>(typeRecord), eqt->eqtDefRecord);
            eqt->eqtType = eqt->eqtDefRecord.Code();
        }
        if (context->arbre->arbre.LinkEltEnd(eqt, &net.GetChildren()) != 1) {
            delete eqt;
            return nullptr;
        }
        SelectNetwork(&net);
        ComWindow& sel = *context->cfgcom;
        sel.eqtList = &net.GetChildren();
        sel.curEqt = eqt;
        sel.lastEqt = eqt;
        sel.frameList = &eqt->GetChildren();
        return eqt;
    }
    // The error boxes' texts since the last look, unquoted.
    std::vector<std::string> Refused() {
        std::vector<std::string> texts;
        for (std::string e : Errors())
            texts.push_back(e.size() >= 2 && e.front() == '"' ? e.substr(1, e.size() - 2) : e);
        return texts;
    }
    // A scripted zone form in the context's slot of the address form
    // (`code`, `eqtType`, `flag`), in place of the form there; null when the
    // slot is empty.
    ScriptedZoneForm* PutZoneForm(uint16_t code, uint16_t eqtType, uint16_t flag) {
        FBASE_ADR* slotForm = GetAdrForm(code, eqtType, flag);
        for (FBASE_ADR*& form : context->adrForms)
            if (form == slotForm && form != nullptr) {
                delete form;
                auto* scripted = new ScriptedZoneForm;
                form = scripted;
                return scripted;
            }
        return nullptr;
    }
    // A stored frame `name` of `eqt` holding link number `linkNumber`, with
    // its descriptors in the context's lists.
    Etrame* AddStoredFrame(Eeqt& eqt, const char* name, uint16_t linkNumber) {
        auto* frame = new Etrame;
        frame->eaName = name;
        frame->lienPtr = new Elien;
        frame->memPtr = new Emem;
        frame->lienPtr->lienNumber = linkNumber;
        context->lienMemLists->lienList->LinkEnd(frame->lienPtr);
        context->lienMemLists->memList->LinkEnd(frame->memPtr);
        EXPECT_EQ(1, context->arbre->arbre.LinkEltEnd(frame, &eqt.GetChildren()));
        return frame;
    }
    // Makes `frame` the current frame, as the main window does to modify it.
    void SelectFrame(Etrame* frame) {
        context->cfgcom->curFrame = frame;
        context->cfgcom->lastFrame = frame;
    }
};

class ZoneFormTest : public FrameFormTest {
protected:
    void SetUp() override {
        FrameFormTest::SetUp();
        for (int n : {7106, 7108, 7130, 10102, 10104, 10106, 10108, 10110, 10172, 10174, 10182,
                      10186, 10250, 10274})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
        qxuiu::testing::SetMessage(7084, "a");
        qxuiu::testing::SetMessage(7086, "Lecture seule");
        qxuiu::testing::SetMessage(7088, "Ecriture seule");
        qxuiu::testing::SetMessage(7090, "LectEcriture");
        qxuiu::testing::SetMessage(7050, "mot");
        qxuiu::testing::SetMessage(7080, "decimal");
        qxuiu::testing::SetMessage(7082, "hexa");
        WriteZoneDefinitions(kZoneDefinitions);
        for (uint16_t& limit : context->prmOptions->frameSizeLimit)
            limit = 0x7FFF;
        MakeEnvironment(kSerialCard);
        net = AddNetwork("NET1", "JBUS", 9);
        eqt = AddSelectedEquipment(*net, kZoneEqtTypeRecord);
        ASSERT_NE(nullptr, eqt);
    }

    // The network forms' file with `extra` records after its own.
    void WriteZoneDefinitions(const std::string& extra,
                              const std::function<void(std::vector<uint8_t>&)>& patch = {}) {
        CloseProjectFiles();
        defbuilder::Result r = defbuilder::Build(std::string(kDefinitions) + extra);
        ASSERT_TRUE(r.ok) << r.error;
        if (patch)
            patch(r.bytes);
        WriteDefinitionBytes(r.bytes);
    }

    FBASE_TRAME& Frame() { return *context->trameForms[0]; }
    // The default zone form (the slot of the network's protocol).
    FBASE_ADR& Zone() { return *context->adrForms[0]; }
    Etrame* FrameNode(const char* name) {
        return dynamic_cast<Etrame*>(
            context->arbre->arbre.Get((std::string("1.NET1.EQ1.") + name).c_str()));
    }
    // The zone form made ready to work on the frame form's record, as a run
    // or the silent check makes it, silent.
    FBASE_ADR& ReadyZone(int mode = 0) {
        FBASE_ADR& z = Zone();
        z.record = &Frame().record;
        z.frameForm = &Frame();
        z.editMode = mode;
        Frame().zoneTypeRecord = &context->curZoneTypeRecord;
        context->interactive = 0;
        return z;
    }
    // The zone types of the context's list, by zone code.
    std::vector<int> LoadedCodes() {
        std::vector<int> codes;
        for (EltList* e = context->zoneTypeList->GetFirst(); e != nullptr;
             e = context->zoneTypeList->GetNext(e)) {
            ZoneTypeRecord r;
            std::memcpy(r.bytes, dynamic_cast<Eadr*>(e)->zoneRecord.bytes, sizeof r.bytes);
            codes.push_back(ZoneCode(r));
        }
        return codes;
    }

    Eres* net = nullptr;
    Eeqt* eqt = nullptr;
};

} // namespace zoneforms
