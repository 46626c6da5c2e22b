#pragma once
// Every element of a project opened in modify mode, as the main window opens
// it, swept in five files: the example (modifysweep_example_test.cpp), the
// sweep projects of every form (modifysweep_projects_test.cpp), every shown
// control (modifysweep_controls_test.cpp), every stored text longer than its
// edit (modifysweep_longtexts_test.cpp) and the refused control characters
// (modifysweep_refusals_test.cpp). What they share: the fixture that starts a
// project and opens its elements, the sweep projects and the comparisons of
// two saves.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "config/editor/equipment/fbase_eqt.h"
#include "config/editor/frame/fbase_trame.h"
#include "config/editor/network/fbase_res.h"
#include "config/editor/registry.h"
#include "config/library/allforms.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/lifecycle/lifecycle.h"
#include "config/model/tree/elements.h"
#include "config/model/writer/commdat_writer.h"
#include "examples/defbuilder/defbuilder.h"
#include "host/journal/testing.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxkrnl/testing.h"
#include "host/qxuiu/testing.h"
#include "host/qxuiu/testing_gtest.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"

namespace modifysweep {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// The columns of a COMM.DAT line: commas outside double quotes separate them.
Lines Columns(const std::string& line);
// The '#' sub-fields of a column.
Lines SubFields(const std::string& column);
Lines SplitLines(const std::string& text);

// The short names of the declared dialogs of a level: "302..." networks,
// "303..." equipment, "304..." frames, "305..." zones.
Lines LevelDialogs(int level);

// One element of the tree with the selection that opens it.
struct Element {
    int level = 0;
    Eenv* env = nullptr;
    Eres* net = nullptr;
    Eeqt* eqt = nullptr;
    Etrame* frame = nullptr;
    std::string name;
};

const char* const kCommentEdit[] = {"", "Network_Comment", "Eqt_Comment", "Frame_Comment"};

class ModifySweep : public qxuiu::testing::ScriptedUserTest {
protected:
    void SetUp() override {
        ScriptedUserTest::SetUp();
        kernel::testing::Reset();
        kernel::testing::SetGblStr(43, "Etat");
        kernel::testing::SetGblStr(44, "EtatComp");
        kernel::testing::SetDir(kDirProject, project.Path());
        kernel::testing::SetDir(kDirSecondCopy, second.Path());
        kernel::testing::SetDir(kDirDefinitions, project.Path());
        const std::string example = QX_EXAMPLE_PROJECT;
        std::string error;
        ASSERT_TRUE(
            defbuilder::BuildFile(example + "/conflyn.txt", project.File("CONFLYN.DAT"), error))
            << error;
        ASSERT_TRUE(plat::CopyFile(example + "/CONFLYN.PRM", project.File("CONFLYN.PRM"), true));
        qxuiu::testing::ClearMessages();
        ASSERT_TRUE(qxuiu::testing::LoadMessages(example + "/messages.txt"));
    }
    void TearDown() override {
        if (started)
            vekStaticEnd();
        qxuiu::testing::ClearMessages();
        kernel::testing::Reset();
        ScriptedUserTest::TearDown();
    }

    // Replaces the example's definitions with those of `text`.
    void Define(const std::string& text) {
        const defbuilder::Result built = defbuilder::Build(text);
        ASSERT_TRUE(built.ok) << built.error;
        ASSERT_TRUE(plat::ReplaceWhole(
            project.File("CONFLYN.DAT"),
            std::string(reinterpret_cast<const char*>(built.bytes.data()), built.bytes.size())));
    }

    void Start(const std::string& commDat) {
        ASSERT_TRUE(plat::ReplaceWhole(project.File("COMM.DAT"), commDat));
        vekStaticInit();
        started = true;
        ASSERT_NE(nullptr, comContext);
        vekStartProject();
        loadJournal = journal::testing::Text();
        journal::testing::Clear();
    }

    std::string Saved() {
        std::string text;
        EXPECT_TRUE(plat::ReadWholeFile(project.File("COMM.DAT"), text));
        return text;
    }
    std::string SavedSecond() {
        std::string text;
        EXPECT_TRUE(plat::ReadWholeFile(second.File("COMM.DAT"), text));
        return text;
    }

    // Every network, equipment and frame of the tree, in file order.
    std::vector<Element> Elements() {
        std::vector<Element> all;
        Eenv* env = FirstEnvironment();
        if (env == nullptr)
            return all;
        EachChild<Eres>(*env, [&](Eres& net) {
            all.push_back({1, env, &net, nullptr, nullptr, net.eaName.c_str()});
            EachChild<Eeqt>(net, [&](Eeqt& eqt) {
                all.push_back({2, env, &net, &eqt, nullptr,
                               std::string(net.eaName.c_str()) + "." + eqt.eaName.c_str()});
                EachChild<Etrame>(eqt, [&](Etrame& frame) {
                    all.push_back({3, env, &net, &eqt, &frame,
                                   std::string(net.eaName.c_str()) + "." + eqt.eaName.c_str() +
                                       "." + frame.eaName.c_str()});
                });
            });
        });
        return all;
    }

    // The selection the main window leaves when it opens `e`.
    static void Select(const Element& e) {
        ComWindow& w = *comContext->cfgcom;
        w.curEnv = e.env;
        w.netList = &e.env->GetChildren();
        w.curNet = e.net;
        w.eqtList = &e.net->GetChildren();
        w.curEqt = e.eqt;
        w.frameList = e.eqt != nullptr ? &e.eqt->GetChildren() : nullptr;
        w.curFrame = e.frame;
        w.lastNet = e.net;
        w.lastEqt = e.eqt;
        w.lastFrame = e.frame;
    }

    // Opens `e` in modify mode; `edit` runs in its dialog before the apply.
    // A frame's zone dialog is opened first and accepted as it stands.
    // Returns the boxes shown.
    Lines Open(const Element& e, const std::function<void(User&)>& edit) {
        qxuiu::testing::ResetScript();
        journal::testing::Clear();
        Select(e);
        std::string shown;
        for (const std::string& name : LevelDialogs(e.level))
            qxuiu::testing::expect(name, [&, name](User& u) {
                shown = name;
                if (e.level == 3) {
                    for (const std::string& zone : LevelDialogs(4))
                        qxuiu::testing::expect(zone, [](User& z) { EXPECT_TRUE(z.enter()); });
                    // A frame form that shows its zone in its own dialog
                    // hides the button.
                    if (u.visible("libadrdeb")) {
                        EXPECT_TRUE(u.activate("libadrdeb"));
                    }
                    // A remote frame's local zone has its own form.
                    if (u.dump().find("edit \"libadrdeb_loc\"") != std::string::npos &&
                        u.visible("libadrdeb_loc")) {
                        EXPECT_TRUE(u.activate("libadrdeb_loc"));
                    }
                }
                if (defaults != nullptr)
                    for (const std::string& field : DefaultFields(u))
                        (*defaults)[{name, field}].insert(e.name);
                edit(u);
                EXPECT_TRUE(u.enter());
                EXPECT_TRUE(u.close());
            });
        OpenLevelForm(e.level, &parent, 1, LevelFormKey(e.level));
        EXPECT_FALSE(shown.empty()) << "no dialog";
        qxuiu::testing::ResetScript();
        // The confirmation of a store ("ok") is no refusal.
        Lines refusals;
        for (const std::string& box : qxuiu::testing::TakeShownBoxes())
            if (box.rfind("ok ", 0) != 0)
                refusals.push_back(box);
        return refusals;
    }

    void SweepAll();

    // The shown fields of the dialog that hold what the form shows for
    // nothing: an empty or zero edit, an unticked box, a combo or a radio
    // group on its first entry. Disabled and hidden controls do not count.
    static Lines DefaultFields(User& u) {
        Lines fields;
        for (const qxuiu::testing::ControlView& c : qxuiu::testing::Controls(u.Box())) {
            if (!c.visible || !c.enabled || !c.active || c.name.empty())
                continue;
            bool unset = false;
            if (c.kind == "edit")
                unset = c.text.empty() || c.text.find_first_not_of("0.") == std::string::npos;
            else if (c.kind == "checkbox")
                unset = !c.checked;
            else if (c.kind == "combo")
                unset = c.entries.size() > 1 && c.current <= 0;
            else if (c.kind == "radio")
                unset = c.hasValue && c.buttons.size() > 1 && c.value == c.buttons[0].second;
            if (unset)
                fields.push_back(c.name);
        }
        return fields;
    }
    // When set, the untouched pass gathers the default fields of each
    // dialog it shows, by the dialog's and the control's names, with the
    // elements that showed them.
    using ShownDefaults = std::map<std::pair<std::string, std::string>, std::set<std::string>>;
    ShownDefaults* defaults = nullptr;
    // What the last sweep's untouched pass gathered.
    ShownDefaults shownDefaults;

    // The forms of every family that open the elements of the started
    // project, by family (0 networks, 1 equipment, 2 frames, 3 zones) and slot.
    std::set<std::pair<int, int>> FormsReached() {
        std::set<std::pair<int, int>> reached;
        auto slot = [](const auto* form, const auto& slots) {
            for (size_t i = 0; i < std::size(slots); ++i)
                if (form != nullptr && slots[i] == form)
                    return static_cast<int>(i);
            return -1;
        };
        for (const Element& e : Elements()) {
            Select(e);
            const uint16_t key = LevelFormKey(e.level);
            if (e.level == 1)
                reached.insert({0, slot(GetResForm(key), comContext->resForms)});
            else if (e.level == 2)
                reached.insert({1, slot(GetEqtForm(key), comContext->eqtForms)});
            else {
                reached.insert({2, slot(GetTrameForm(key), comContext->trameForms)});
                reached.insert({3, slot(GetAdrForm(e.net->protocol, e.frame->eqtTypeCode, 0),
                                        comContext->adrForms)});
                // The local zone of a remote frame of protocol 211.
                if (e.net->protocol == 211 && e.eqt->eqtType != 1)
                    reached.insert({3, slot(GetAdrForm(e.net->protocol, e.frame->eqtTypeCode, 1),
                                            comContext->adrForms)});
            }
        }
        return reached;
    }

    // Validates and saves as the main window's OK does.
    void Save() {
        journal::testing::Clear();
        ASSERT_TRUE(SaveCommDat()) << journal::testing::Text();
    }

    plat::testing::TempDir project;
    plat::testing::TempDir second;
    CWnd parent;
    bool started = false;
    // What the project's load journaled.
    std::string loadJournal;
};

// A place of a line named in a table of the sweep, by the line's kind and
// name column, a column or a sub-field, with the reason.
struct Listed {
    const char* kind;
    const char* name;
    size_t index;
    const char* reason;
};

// Whether `index` (a column or a sub-field) of the line of `columns` is in
// `table`.
bool IsListed(std::span<const Listed> table, const Lines& columns, size_t index);

// Compares two saves line by line: only line `changed` differs, and only in
// its comment column.
void ExpectOnlyTheCommentOf(const std::string& before, const std::string& after, size_t changed);

// A sweep project: its board's code, the protocols its definitions carry
// and its COMM.DAT, one line an element, each with its comment. A field a
// form derives from others holds what the form derives: the equipment
// address of the forms that show none is 0, of protocol 26 its first route,
// of protocol 303 the fifth number of its last column, of protocol 300 the
// host's last byte, of protocol 308 the first sub-field of its last column;
// the event frame of protocol 219 is not cyclic; the zone type of protocol 16 is the data type; the
// mnemonic of protocol 284 is empty on a zone that has none; a reconnection
// period or a time-out a form gives a stored 0 is stored non-zero; the
// second delay of protocols 214 and 218 is their column 16, their columns 8
// to 10 hold 0; a frame's time-stamp word holds the word its form stores
// from its equipment's (the error address, or 1 on protocol 300).
struct SweepProject {
    const char* name;
    uint16_t card;
    std::vector<uint16_t> protocols;
    std::vector<const char*> lines;
};

void PrintTo(const SweepProject* p, std::ostream* os);

// One network of every protocol of a mixed board: every network, equipment,
// frame and zone form a mixed board reaches.
extern const SweepProject kMixedBoard;
// The forms only other boards reach: the network form of boards 5 and 7, the
// equipment form of protocol 11 on board 6.
extern const SweepProject kBoard5;
extern const SweepProject kBoard6;
extern const SweepProject* const kSweepProjects[3];

// The fixture that starts a sweep project.
class ProjectStart : public ModifySweep {
protected:
    // Defines the project's board and protocols and starts its COMM.DAT.
    void StartProject(const SweepProject& p);
};

// The sweep of every shown control (modifysweep_controls_test.cpp); the
// sweep of the stored texts longer than their edits runs on the same boards.
class ControlSweep : public ProjectStart,
                     public ::testing::WithParamInterface<const SweepProject*> {
protected:
    // Each shown control of `e`'s dialog, then of the zone dialogs its
    // frame opens, given another value it takes and applied: the element's
    // line changes, or the control is hidden or disabled by then. Each is
    // put back and applied again before the next. The controls whose value
    // was taken and left the line as it was are added to `dropped`
    // ("<element> <dialog> <control>").
    void SweepControls(const Element& e, Lines& dropped);

    // What runs the zone dialogs of one frame's session.
    struct ZoneRuns;
    // The same over the zone dialog that `button` of a frame's dialog opens:
    // each value is given there and accepted with OK, then the frame applied.
    void SweepZone(User& u, const Element& e, const char* button,
                   const std::shared_ptr<ZoneRuns>& runs, Lines& dropped);
};

} // namespace modifysweep
