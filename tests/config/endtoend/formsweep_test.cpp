// Every form slot of the registry opened as a new element (mode 0) on the
// example project: each path the registry resolves to a slot is found by
// asking the registry itself, and each form's dialog is expected among the
// declared dialogs of its level. The form shows its level's dialog, Escape
// closes it without a box, and with setting 14 at 0 its parameter button is
// hidden; the main window hides its change-of-card and import buttons too.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/editor/network/fbase_res.h"
#include "config/editor/registry.h"
#include "config/library/allforms.h"
#include "config/editor/equipment/fbase_eqt.h"
#include "config/model/context/context.h"
#include "config/model/definitions/definitions.h"
#include "config/model/lifecycle/lifecycle.h"
#include "config/model/tree/elements.h"
#include "config/model/tree/records.h"
#include "config/views/dialogs.h"
#include "examples/defbuilder/defbuilder.h"
#include "host/journal/testing.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxkrnl/testing.h"
#include "host/qxuiu/testing.h"
#include "host/qxuiu/testing_gtest.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"

namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// Card codes the registry's rules name, and the widest code and equipment
// type it is asked about.
constexpr uint16_t kCards[] = {0, 3, 5, 6, 7, 10, 16, 40};
constexpr uint16_t kLastCode = 400;
constexpr uint16_t kLastEqtType = 16;

// One way to a form slot: the level, the slot and what the registry is asked.
struct SlotPath {
    int level = 0;
    int slot = 0;
    const FBASE_COM* form = nullptr;
    uint16_t card = 0;
    uint16_t code = 0;
    uint16_t eqtType = 0;
    uint16_t flag = 0;
};

std::string Describe(const SlotPath& p) {
    std::ostringstream s;
    s << "level " << p.level << " slot " << p.slot << " (" << p.form->ClassName() << ") card "
      << p.card << " code " << p.code << " type " << p.eqtType << " flag " << p.flag;
    return s.str();
}

// The short names of the declared dialogs of a level: "302" and its
// variants for networks, "303" for equipment, "304" frames, "305" zones.
std::vector<std::string> LevelDialogs(int level) {
    const std::string prefix = "30" + std::to_string(level + 1);
    std::vector<std::string> names;
    for (const views::DialogDecl* decl : views::AllDialogs())
        if (decl->shortName.rfind(prefix, 0) == 0)
            names.push_back(decl->shortName);
    return names;
}

// The first push button of a dump is the form's level-parameter button.
bool FirstButtonHidden(const std::string& dump) {
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line))
        if (line.find(" button ") != std::string::npos)
            return line.find(" hidden ") != std::string::npos;
    return false;
}

class FormSweep : public qxuiu::testing::ScriptedUserTest {
protected:
    void SetUp() override {
        ScriptedUserTest::SetUp();
        kernel::testing::Reset();
        kernel::testing::SetGblInt(14, 0);
        kernel::testing::SetGblStr(43, "Etat");
        kernel::testing::SetGblStr(44, "EtatComp");
        kernel::testing::SetDir(kDirProject, project.Path());
        kernel::testing::SetDir(kDirSecondCopy, second.Path());
        kernel::testing::SetDir(kDirDefinitions, project.Path());
        const std::string example = QX_EXAMPLE_PROJECT;
        std::string error;
        ASSERT_TRUE(defbuilder::BuildFile(example + "/conflyn.txt", project.File("CONFLYN.DAT"),
                                          error))
            << error;
        ASSERT_TRUE(plat::CopyFile(example + "/CONFLYN.PRM", project.File("CONFLYN.PRM"), true));
        ASSERT_TRUE(plat::CopyFile(example + "/COMM.DAT", project.File("COMM.DAT"), true));
        qxuiu::testing::ClearMessages();
        ASSERT_TRUE(qxuiu::testing::LoadMessages(example + "/messages.txt"));
        vekStaticInit();
        ASSERT_NE(nullptr, comContext);
        vekStartProject();
        journal::testing::Clear();
    }
    void TearDown() override {
        vekStaticEnd();
        qxuiu::testing::ClearMessages();
        kernel::testing::Reset();
        ScriptedUserTest::TearDown();
    }

    template <class T> static T* Element(const char* name) {
        return dynamic_cast<T*>(comContext->arbre->arbre.Get(name));
    }

    // Every slot of every level with the first path the registry resolves to it.
    std::vector<SlotPath> Paths(Eenv& env) {
        std::vector<SlotPath> paths;
        std::set<const FBASE_COM*> found;
        auto add = [&](int level, const FBASE_COM* form, uint16_t card, uint16_t code,
                       uint16_t type, uint16_t flag) {
            if (form == nullptr || !found.insert(form).second)
                return;
            paths.push_back({level, 0, form, card, code, type, flag});
        };
        for (uint16_t card : kCards) {
            env.cardRecord.SetWord(kDefCodeOffset, card);
            for (uint16_t code = 0; code <= kLastCode; ++code) {
                add(1, GetResForm(code), card, code, 0, 0);
                add(2, GetEqtForm(code), card, code, 0, 0);
            }
        }
        for (uint16_t code = 0; code <= kLastCode; ++code)
            add(3, GetTrameForm(code), 0, code, 0, 0);
        for (uint16_t flag = 0; flag <= 1; ++flag)
            for (uint16_t type = 0; type <= kLastEqtType; ++type)
                for (uint16_t code = 0; code <= kLastCode; ++code)
                    add(4, GetAdrForm(code, type, flag), 0, code, type, flag);
        // Each slot by its index, so that a slot no path reaches is named.
        auto index = [&](const FBASE_COM* form, auto& slots) {
            for (size_t i = 0; i < std::size(slots); ++i)
                if (slots[i] == form)
                    return static_cast<int>(i);
            return -1;
        };
        for (SlotPath& p : paths)
            p.slot = p.level == 1   ? index(p.form, comContext->resForms)
                     : p.level == 2 ? index(p.form, comContext->eqtForms)
                     : p.level == 3 ? index(p.form, comContext->trameForms)
                                    : index(p.form, comContext->adrForms);
        return paths;
    }

    // The example's first elements, selected as the main window selects
    // them; the values a sweep changes are put back by Restore.
    void Take() {
        env = Element<Eenv>("1");
        net = Element<Eres>("1.JBUS1");
        eqt = Element<Eeqt>("1.JBUS1.AUTO1");
        frame = Element<Etrame>("1.JBUS1.AUTO1.ETATS");
        ASSERT_NE(nullptr, env);
        ASSERT_NE(nullptr, net);
        ASSERT_NE(nullptr, eqt);
        ASSERT_NE(nullptr, frame);
        card = env->cardRecord;
        protocol = net->protocol;
        protRecord = net->protRecord;
        eqtType = eqt->eqtType;
    }
    void Restore() {
        qxuiu::testing::ResetScript();
        Select();
        env->cardRecord = card;
        net->protocol = protocol;
        net->protRecord = protRecord;
        eqt->eqtType = eqtType;
    }
    // A form closed on a new element clears its level's selection, so each
    // run starts from the main window's again.
    void Select() {
        ComWindow& window = *comContext->cfgcom;
        window.curEnv = env;
        window.netList = &env->GetChildren();
        window.curNet = net;
        window.eqtList = &net->GetChildren();
        window.curEqt = eqt;
        window.frameList = &eqt->GetChildren();
        window.curFrame = frame;
        window.lastNet = nullptr;
        window.lastEqt = nullptr;
        window.lastFrame = nullptr;
    }
    // Sets the context a path names and clears the script and the journal:
    // true when the example's definitions hold the path's protocol, whose
    // record is then the one the form is opened for; else the network's
    // record with the code as its key.
    bool Prepare(const SlotPath& p) {
        Select();
        env->cardRecord.SetWord(kDefCodeOffset, p.card);
        net->protocol = p.code;
        eqt->eqtType = p.eqtType;
        const bool defined = FindProtocolRecordByCode(card, p.code) == 1;
        if (!defined) {
            std::memcpy(comContext->curProtRecord, protRecord.bytes, kDefinitionRecordSize);
            std::memset(comContext->curProtRecord + kProtKeyWordsOffset, 0, 6);
            comContext->curProtRecord[kProtKeyWordsOffset] = static_cast<uint8_t>(p.code & 0xFF);
            comContext->curProtRecord[kProtKeyWordsOffset + 1] = static_cast<uint8_t>(p.code >> 8);
        }
        std::memcpy(net->protRecord.bytes, comContext->curProtRecord, kDefinitionRecordSize);
        qxuiu::testing::ResetScript();
        journal::testing::Clear();
        return defined;
    }
    // Runs the path's form as a new element; a zone form is run for a new
    // frame of the network's frame form, its record filled as the frame
    // dialog fills it (a read frame).
    void RunNew(const SlotPath& p) {
        if (p.level != 4) {
            const_cast<FBASE_COM*>(p.form)->Run(&parent, 0);
            return;
        }
        FBASE_TRAME* frameForm = GetTrameForm(p.code);
        ASSERT_NE(nullptr, frameForm);
        frameForm->editMode = 0;
        frameForm->FillRecord();
        OpenAdrForm(&parent, frameForm, 0, p.code, p.eqtType, p.flag);
        frameForm->DestroyBox();
    }

    Eenv* env = nullptr;
    Eres* net = nullptr;
    Eeqt* eqt = nullptr;
    Etrame* frame = nullptr;
    DefinitionRecord card;
    uint16_t protocol = 0;
    DefinitionRecord protRecord;
    uint16_t eqtType = 0;

    plat::testing::TempDir project;
    plat::testing::TempDir second;
    CWnd parent;
};

TEST_F(FormSweep, EverySlotOpensItsLevelsDialogAndEscapeClosesItWithoutABox) {
    Take();
    std::vector<SlotPath> paths = Paths(*env);
    // Every slot of every level is reached by some path.
    std::set<std::pair<int, int>> reached;
    for (const SlotPath& p : paths)
        reached.insert({p.level, p.slot});
    const int counts[] = {kResFormCount, kEqtFormCount, kTrameFormCount, kAdrFormCount};
    const void* const* slots[] = {reinterpret_cast<const void* const*>(comContext->resForms),
                                  reinterpret_cast<const void* const*>(comContext->eqtForms),
                                  reinterpret_cast<const void* const*>(comContext->trameForms),
                                  reinterpret_cast<const void* const*>(comContext->adrForms)};
    for (int level = 1; level <= 4; ++level)
        for (int slot = 0; slot < counts[level - 1]; ++slot)
            if (slots[level - 1][slot] != nullptr) {
                EXPECT_EQ(1u, reached.count({level, slot}))
                    << "no path reaches level " << level << " slot " << slot;
            }

    int opened[5] = {};
    for (const SlotPath& p : paths) {
        SCOPED_TRACE(Describe(p));
        const bool defined = Prepare(p);
        // Any dialog of the level may answer; the one that does is checked.
        std::string shown;
        bool paramHidden = false;
        std::string dump;
        for (const std::string& name : LevelDialogs(p.level))
            qxuiu::testing::expect(name, [&, name](User& u) {
                shown = name;
                dump = u.dump();
                paramHidden = FirstButtonHidden(dump);
                EXPECT_TRUE(u.close());
            });
        RunNew(p);
        // A zone form offers the zone types the definitions give the
        // equipment's type; with none it says so (10102) and opens nothing.
        if (p.level == 4 && !defined && qxuiu::testing::ModalRuns().empty()) {
            RecordProperty("noZoneType4_" + std::to_string(p.slot), p.form->ClassName());
            continue;
        }
        ++opened[p.level];
        if (qxuiu::testing::ModalRuns().size() != 1u) {
            ADD_FAILURE() << "modal runs: " << qxuiu::testing::ModalRuns().size()
                          << ::testing::PrintToString(journal::testing::Texts("box"));
            continue;
        }
        EXPECT_EQ(shown, qxuiu::testing::ModalRuns()[0].name);
        EXPECT_FALSE(shown.empty());
        EXPECT_TRUE(qxuiu::testing::TakeShownBoxes().empty());
        // The parameter button is hidden once the form has shown its
        // element, which takes the protocol's definitions.
        if (p.level <= 3 && defined) {
            EXPECT_TRUE(paramHidden) << dump;
        }
    }
    Restore();
    // What ran is recorded with the test's result.
    for (int level = 1; level <= 4; ++level)
        RecordProperty("opened" + std::to_string(level), opened[level]);
    RecordProperty("paths", static_cast<int>(paths.size()));
    EXPECT_LT(0, opened[1] + opened[2] + opened[3] + opened[4]);
}

// The names of a dump's secret edits: they show the mask whatever they hold.
std::vector<std::string> SecretEdits(const std::string& dump) {
    std::vector<std::string> names;
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t kind = line.find(" edit \"");
        if (kind == std::string::npos || line.find("\"******\"") == std::string::npos)
            continue;
        const size_t from = kind + 7;
        names.push_back(line.substr(from, line.find('"', from) - from));
    }
    return names;
}

// The enabled, unticked check boxes of the group of control `name`.
std::vector<std::string> CheckBoxesBeside(const std::string& dump, const std::string& name) {
    auto group = [](const std::string& line) {
        const size_t at = line.find(" group \"");
        return at == std::string::npos ? std::string()
                                       : line.substr(at + 8, line.find('"', at + 8) - at - 8);
    };
    std::string wanted;
    std::vector<std::string> lines;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
        if (line.find(" \"" + name + "\" ") != std::string::npos)
            wanted = group(line);
    }
    std::vector<std::string> boxes;
    for (const std::string& line : lines) {
        const size_t kind = line.find(" checkbox \"");
        if (kind == std::string::npos || group(line) != wanted ||
            line.find(" enabled ") == std::string::npos ||
            line.find(" unchecked") == std::string::npos)
            continue;
        const size_t from = kind + 11;
        boxes.push_back(line.substr(from, line.find('"', from) - from));
    }
    return boxes;
}

// A password typed into any form's secret edit shows masked in its dumps,
// goes into no journal line or trace, and is wiped from the form's record and
// its backup once the dialog is closed.
TEST_F(FormSweep, SecretsAreMaskedAndWipedInEveryNetworkAndEquipmentForm) {
    Take();
    constexpr const char* kSecret = "Zq7secret";
    int withSecrets[3] = {};
    for (const SlotPath& p : Paths(*env)) {
        if (p.level > 2)
            continue;
        SCOPED_TRACE(Describe(p));
        Prepare(p);
        std::vector<std::string> secrets;
        int typed = 0;
        for (const std::string& name : LevelDialogs(p.level))
            qxuiu::testing::expect(name, [&](User& u) {
                const std::string before = u.dump();
                secrets = SecretEdits(before);
                for (const std::string& edit : secrets) {
                    // A password may wait for its option: the group's boxes
                    // are ticked until the edit takes input.
                    for (const std::string& box : CheckBoxesBeside(before, edit)) {
                        if (!u.enabled(edit)) {
                            EXPECT_TRUE(u.tick(box));
                        }
                    }
                    if (u.enabled(edit)) {
                        EXPECT_TRUE(u.type(edit, kSecret));
                        ++typed;
                    }
                }
                EXPECT_EQ(std::string::npos, u.dump().find(kSecret));
                // The changes are lost on close: the close asks.
                if (!secrets.empty())
                    qxuiu::testing::QueueAnswers({true});
                EXPECT_TRUE(u.close());
            });
        RunNew(p);
        if (secrets.empty())
            continue;
        ++withSecrets[p.level];
        RecordProperty("secretsTyped" + std::to_string(p.level) + "_" + std::to_string(p.slot),
                       typed);
        EXPECT_EQ(std::string::npos, journal::testing::Text().find(kSecret))
            << journal::testing::Text();
        if (p.level == 1) {
            const auto* form = dynamic_cast<const FBASE_RES*>(p.form);
            ASSERT_NE(nullptr, form);
            const ResRecord zero = {};
            EXPECT_EQ(0, std::memcmp(&zero, &form->record, sizeof zero));
            EXPECT_EQ(0, std::memcmp(&zero, &form->recordBackup, sizeof zero));
        } else {
            const auto* form = dynamic_cast<const FBASE_EQT*>(p.form);
            ASSERT_NE(nullptr, form);
            const EqtRecord zero = {};
            EXPECT_EQ(0, std::memcmp(&zero, &form->record, sizeof zero));
            EXPECT_EQ(0, std::memcmp(&zero, &form->backupRecord, sizeof zero));
        }
    }
    Restore();
    // The network and the equipment families each have a form with a password.
    EXPECT_LT(0, withSecrets[1]);
    EXPECT_LT(0, withSecrets[2]);
}

TEST_F(FormSweep, SettingFourteenAtZeroHidesTheMainWindowsCardAndImportButtons) {
    qxuiu::testing::expect("301", [](User& u) {
        EXPECT_FALSE(u.visible(133));
        EXPECT_FALSE(u.visible(138));
        EXPECT_TRUE(u.visible(134));
        EXPECT_TRUE(u.close());
    });
    vekConfigureEQT(&parent);
    EXPECT_TRUE(qxuiu::testing::TakeShownBoxes().empty());
}

} // namespace
