// Every element of a project opened in modify mode, as the main window opens
// it: an apply with nothing changed, then a close, leaves both copies of
// COMM.DAT byte for byte as they were once validated and saved (the example
// as it stands); an apply that changes only the comment changes only the
// comment's column of the element's line. A frame's zone dialog is opened and
// accepted unchanged on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "config/editor/network/fbase_res.h"
#include "config/editor/frame/fbase_trame.h"
#include "config/editor/registry.h"
#include "config/library/allforms.h"
#include "config/editor/equipment/fbase_eqt.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/commdat_codec/commdat_eqt.h"
#include "config/model/commdat_codec/commdat_frame.h"
#include "config/model/commdat_codec/commdat_network.h"
#include "config/model/lifecycle/lifecycle.h"
#include "config/model/tree/elements.h"
#include "config/model/writer/commdat_writer.h"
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

// The columns of a COMM.DAT line: commas outside double quotes separate them.
Lines Columns(const std::string& line) {
    Lines columns(1);
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        if (c == ',' && !quoted)
            columns.emplace_back();
        else
            columns.back().push_back(c);
    }
    return columns;
}

// The '#' sub-fields of a column.
Lines SubFields(const std::string& column) {
    Lines parts(1);
    for (char c : column) {
        if (c == '#')
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    return parts;
}

Lines SplitLines(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The short names of the declared dialogs of a level: "302..." networks,
// "303..." equipment, "304..." frames, "305..." zones.
Lines LevelDialogs(int level) {
    const std::string prefix = "30" + std::to_string(level + 1);
    Lines names;
    for (const views::DialogDecl* decl : views::AllDialogs())
        if (decl->shortName.rfind(prefix, 0) == 0)
            names.push_back(decl->shortName);
    return names;
}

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

// A comment field of 81 bytes set to `text`, cut to fit.
void SetFieldText(char* field, const char* text) {
    std::strncpy(field, text, 80);
    field[80] = '\0';
}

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

bool IsListed(std::span<const Listed> table, const Lines& columns, size_t index) {
    const size_t name = columns[0] == "NETWORK" ? 3 : columns[0] == "EQT" ? 4 : 5;
    for (const Listed& l : table)
        if (columns[0] == l.kind && name < columns.size() && columns[name] == l.name &&
            index == l.index)
            return true;
    return false;
}

// The columns a store rewrites in lines that no file value can hold as the
// store writes them.
const Listed kRewritten[] = {
    {"NETWORK", "N299", 25,
     "the reader makes a built-in line option 0 into 1 for protocol 299, which is not among "
     "its level-2 protocols, and the network form stores 0 for it"},
    {"NETWORK", "N210", 25,
     "on card 5 the reader makes option 0 into 1 (protocol 210 is not among its level-2 "
     "protocols), and the network form stores 0"},
};

// Compares two saves line by line: each line of `after` differs from its
// line of `before` in the comment column alone, or not at all when
// `commentChanged` is false. A board line and the second copy's version
// line never change.
void ExpectSameButComments(const std::string& before, const std::string& after,
                           bool commentChanged) {
    const Lines a = SplitLines(before), b = SplitLines(after);
    ASSERT_EQ(a.size(), b.size()) << after;
    for (size_t i = 0; i < a.size(); ++i) {
        const Lines ca = Columns(a[i]), cb = Columns(b[i]);
        ASSERT_EQ(ca.size(), cb.size()) << a[i] << "\n" << b[i];
        const bool board = ca[0] == "BOARD" || ca[0] == "VERSION";
        int changed = 0;
        for (size_t c = 0; c < ca.size(); ++c) {
            if (ca[c] == cb[c] || (commentChanged && IsListed(kRewritten, ca, c)))
                continue;
            ++changed;
            EXPECT_TRUE(commentChanged && !board && cb[c].rfind("\"Revu ", 0) == 0)
                << "column " << c << " of\n"
                << a[i] << "\n"
                << b[i];
        }
        EXPECT_EQ(commentChanged && !board ? 1 : 0, changed) << a[i] << "\n" << b[i];
    }
}

// Compares two saves line by line: only line `changed` differs, and only in
// its comment column.
void ExpectOnlyTheCommentOf(const std::string& before, const std::string& after,
                            size_t changed) {
    const Lines a = SplitLines(before), b = SplitLines(after);
    ASSERT_EQ(a.size(), b.size()) << after;
    for (size_t i = 0; i < a.size(); ++i) {
        if (i != changed) {
            EXPECT_EQ(a[i], b[i]);
            continue;
        }
        const Lines ca = Columns(a[i]), cb = Columns(b[i]);
        ASSERT_EQ(ca.size(), cb.size()) << a[i] << "\n" << b[i];
        for (size_t c = 0; c < ca.size(); ++c)
            if (ca[c] != cb[c]) {
                EXPECT_EQ(0u, cb[c].rfind("\"Revu ", 0)) << "column " << c << " of\n"
                                                         << a[i] << "\n"
                                                         << b[i];
            }
    }
}

// The two passes over every element of the started project, against what
// a save of it holds before them.
void ModifySweep::SweepAll() {
    Save();
    // The second copy opens with its version line.
    const std::string before = Saved();
    const std::string beforeSecond = SavedSecond();
    ASSERT_EQ("VERSION,1,0\r\n" + before, beforeSecond);
    const std::vector<Element> elements = Elements();
    ASSERT_FALSE(elements.empty());

    // Unchanged: every element opens, applies and closes without a box, and
    // both copies come back byte for byte.
    shownDefaults.clear();
    defaults = &shownDefaults;
    for (const Element& e : elements) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(Lines{}, Open(e, [](User&) {}));
    }
    defaults = nullptr;
    Save();
    EXPECT_EQ(before, Saved());
    EXPECT_EQ(beforeSecond, SavedSecond());

    // The comment alone changed: the form validates the element as loaded,
    // and only the comment column changes, in both copies.
    for (const Element& e : elements) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(Lines{}, Open(e, [&](User& u) {
                      EXPECT_TRUE(u.type(kCommentEdit[e.level], "Revu " + e.name));
                  }));
    }
    Save();
    ExpectSameButComments(before, Saved(), true);
    ExpectSameButComments(beforeSecond, SavedSecond(), true);
}

TEST_F(ModifySweep, TheExampleComesBackByteForByteThroughAnUnchangedApplyAndAChangedComment) {
    std::string example;
    ASSERT_TRUE(plat::ReadWholeFile(std::string(QX_EXAMPLE_PROJECT) + "/COMM.DAT", example));
    Start(example);
    // The example holds what a save of it writes.
    Save();
    EXPECT_EQ(example, Saved());
    SweepAll();
}

// The sections of the example's definitions of one kind ("nettype",
// "zonetype"), in file order, their headers cut.
std::vector<std::string> ExampleSections(const std::string& kind) {
    std::string example;
    EXPECT_TRUE(plat::ReadWholeFile(std::string(QX_EXAMPLE_PROJECT) + "/conflyn.txt", example));
    std::vector<std::string> sections;
    bool in = false;
    for (const std::string& line : SplitLines(example)) {
        if (!line.empty() && line[0] == '[') {
            in = line.rfind("[" + kind + " ", 0) == 0;
            if (in)
                sections.emplace_back();
        } else if (in && !line.empty() && line[0] != '#') {
            sections.back() += line + "\n";
        }
    }
    return sections;
}

// Definitions of one board of code `cardCode` carrying every protocol of
// `codes`, each with the example's network types and two equipment types
// (codes 1 and 2) of the example's zone types (bit, byte, word, double word,
// float).
std::string SweepDefinitions(uint16_t cardCode, const std::vector<uint16_t>& codes) {
    const std::vector<std::string> netTypes = ExampleSections("nettype");
    const std::vector<std::string> zoneTypes = ExampleSections("zonetype");
    EXPECT_EQ(5u, zoneTypes.size());
    const size_t n = codes.size();
    const size_t firstNetType = n + 2;
    const size_t eqtType = firstNetType + netTypes.size();
    const size_t zone = eqtType + 2;
    std::ostringstream s;
    s << "[card 1]\ndefName = Carte de revue\ndefCode = " << cardCode
      << "\nfirstProtRecord = 2\nprotRecordCount = " << n << "\nfirstTypeRecord = " << firstNetType
      << "\ntypeRecordCount = " << netTypes.size() << "\n";
    for (size_t k = 0; k < n; ++k)
        s << "[protocol " << k + 2 << "]\ndefName = P" << codes[k]
          << "\nprotKeyWord0 = " << codes[k] << "\nfirstEqtTypeRecord = " << eqtType
          << "\neqtTypeRecordCount = 2\nbaudSetting = 255\ndefaultBaud = 9\n"
             "paritySetting = 255\ndefaultParity = 1\ndataBitsSetting = 0\ndefaultDataBits = 8\n"
             "stopBitsSetting = 255\ndefaultStopBits = 1\nfixedTimeout = 0\ndefaultTimeout = 20\n"
             "eqtAddressMin = 1\neqtAddressMax = 247\nstationAddress = 65535\n";
    for (size_t k = 0; k < netTypes.size(); ++k)
        s << "[nettype " << firstNetType + k << "]\n" << netTypes[k];
    // The example's zone types in its order: bit, word, float, byte, double
    // word; the bit zones serve the fixed kind 5 of protocol 221 too.
    std::ostringstream triples;
    triples << "zoneTriples = 0 " << zone << " 1, 1 " << zone + 3 << " 1, 2 " << zone + 1
            << " 1, 3 " << zone + 4 << " 1, 4 " << zone + 2 << " 1, 5 " << zone << " 1\n";
    s << "[eqttype " << eqtType << "]\ndefName = Automate\ndefCode = 1\n" << triples.str();
    s << "[eqttype " << eqtType + 1 << "]\ndefName = Automate MODBUS\ndefCode = 2\n"
      << triples.str();
    for (size_t k = 0; k < zoneTypes.size(); ++k)
        s << "[zonetype " << zone + k << "]\n" << zoneTypes[k];
    return s.str();
}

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

void PrintTo(const SweepProject* p, std::ostream* os) {
    *os << p->name;
}

// One network of every protocol of a mixed board: every network, equipment,
// frame and zone form a mixed board reaches.
const SweepProject kMixedBoard = {
    "MixedBoard",
    41,
    {210, 26,  211, 25,  16,  259, 219, 218, 220, 100, 215, 231, 240, 251, 258, 263, 262,
     264, 293, 279, 227, 284, 283, 288, 290, 226, 292, 296, 298, 300, 302, 303, 299, 305,
     307, 308, 309, 221, 289, 287, 5,   208, 214, 222, 244, 275, 306, 301, 224, 265, 304, 13},
    {
        R"(BOARD,0,1,41,0,0,0,0,,,0,0,"Projet de revue")",
        R"(NETWORK,0,0,N210,210,RS232,19200,8,ODD,2,1,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 210",1,0,3,,,1)",
        R"(EQT,0,0,0,E210,1,Automate,7,1,2,500,1,3,250,1,0,,0,,0#0#0#0#0,0,Attribut A,Attribut B,0,0,"Equipement 210",120)",
        R"(FRAME,0,0,0,0,T210,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,1,1,Attribut A,Attribut B,0,0,"Trame 210")",
        R"(NETWORK,0,1,N26,26,,0,0,NO,0,0,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 26",0,0,3,,,1)",
        R"(EQT,0,1,1,E26,1,Automate,1,1,2,500,1,3,250,1,0,,0,1#2#3#4#5#6#7#8#9#10,0#1#1,0,Attribut A,Attribut B,0,0,"Equipement 26",120)",
        R"(FRAME,0,1,1,1,T26,2,20,10,RW,100,W,3,1,1,2,500,0,0#1#5#0#0,0,2,1,Attribut A,Attribut B,0,0,"Trame 26")",
        R"(NETWORK,0,2,N211,211,RS232,19200,7,ODD,2,0,1,2,350,1,0,0,,,1#32500#0#0#0,Attribut A,Attribut B,0,0,"Reseau 211",0,0,3,,,1)",
        R"(EQT,0,2,2,E211,1,Automate,0,1,2,500,1,3,250,1,0,,0,,3#0,0,Attribut A,Attribut B,0,0,"Equipement 211",120)",
        R"(FRAME,0,2,2,2,T211,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,3,1,Attribut A,Attribut B,0,0,"Trame 211")",
        R"(EQT,0,2,60,E211B,2,Automate MODBUS,5,1,2,500,1,3,250,1,0,,0,,5#2,0,Attribut A,Attribut B,0,0,"Variateur 211",0)",
        R"(FRAME,0,2,60,60,T211B,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,61,1,Attribut A,Attribut B,0,0,"Trame 211 B")",
        R"(NETWORK,0,3,N25,25,RS232,19200,7,ODD,2,0,1,2,350,1,0,0,5,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 25",0,0,3,,,1)",
        R"(EQT,0,3,3,E25,1,Automate,7,1,2,500,1,3,250,1,0,,0,,0#0#0#0#0,0,Attribut A,Attribut B,0,0,"Equipement 25",120)",
        R"(FRAME,0,3,3,3,T25,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,4,1,Attribut A,Attribut B,0,0,"Trame 25")",
        R"(NETWORK,0,4,N16,16,RS232,19200,7,ODD,2,0,1,2,350,1,0,6,5#1#1#1#1#1#1#20,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 16",0,0,3,,,1)",
        R"(EQT,0,4,4,E16,1,Automate,7,0,0,0,0,0,0,1,0,,0,,0#0#0#0#0,0,Attribut A,Attribut B,0,0,"Equipement 16",120)",
        R"(FRAME,0,4,4,4,T16,2,20,10,RW,100,W,2,1,1,2,500,0,0#0#0#0#0,0,5,1,Attribut A,Attribut B,0,0,"Trame 16")",
        R"(NETWORK,0,5,N259,259,RS232,19200,7,ODD,2,0,1,2,350,1,0,0,,,45#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 259",1,0,3,,,1)",
        R"(EQT,0,5,5,E259,1,Automate,7,1,2,500,1,3,250,1,0,,0,,1#1#0#0#0,0,Attribut A,Attribut B,0,0,"Equipement 259",120)",
        R"(FRAME,0,5,5,5,T259,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,6,1,Attribut A,Attribut B,0,0,"Trame 259")",
        R"(NETWORK,0,6,N219,219,,0,0,NO,0,0,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 219",0,0,3,,,1)",
        R"(EQT,0,6,6,E219,1,Automate,0,1,2,500,1,3,250,1,0,,0,,5#7,0,Attribut A,Attribut B,0,0,"Equipement 219",120)",
        R"(FRAME,0,6,6,6,T219,2,20,10,RW,100,W,3,1,0,0,0,0,1#5#0#0#0,0,7,1,Attribut A,Attribut B,0,0,"Trame 219")",
        R"(NETWORK,0,7,N218,218,RS232,19200,7,ODD,2,0,0,0,400,1,A400,5,12,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 218",0,0,3,,,1)",
        R"(EQT,0,7,7,E218,1,Automate,7,0,0,0,1,3,250,1,1,0#2#500,12,,0#0#0#0#0,0,Attribut A,Attribut B,0,0,"Equipement 218",120)",
        R"(FRAME,0,7,7,7,T218,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,8,1,Attribut A,Attribut B,0,0,"Trame 218")",
        R"(NETWORK,0,8,N220,220,,0,0,NO,0,0,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 220",0,0,3,,,1)",
        R"(EQT,0,8,8,E220,1,Automate,7,1,2,500,1,3,250,1,0,,0,26,0#0#0#0#0,0,Attribut A,Attribut B,0,0,"Equipement 220",120)",
        R"(FRAME,0,8,8,8,T220,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,9,1,Attribut A,Attribut B,0,0,"Trame 220")",
        R"(NETWORK,0,9,N100,100,RS232,19200,7,ODD,2,0,1,2,350,1,0,1,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 100",0,0,3,,,1)",
        R"(EQT,0,9,9,E100,1,Automate,7,1,2,500,1,3,250,1,0,,0,2#3#4#5#6,0#0#0#0#0,0,Attribut A,Attribut B,0,0,"Equipement 100",120)",
        R"(FRAME,0,9,9,9,T100,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,10,1,Attribut A,Attribut B,0,0,"Trame 100")",
        R"(NETWORK,0,10,N215,215,RS232,19200,7,ODD,2,0,1,2,350,1,0,2,16,3#d000#300,2#d800#310,Attribut A,Attribut B,0,0,"Reseau 215",0,0,3,,,1)",
        R"(EQT,0,10,10,E215,1,Automate,7,1,2,500,1,3,250,1,0,,1,1#1#5,0#0#0#0#0,0,Attribut A,Attribut B,0,0,"Equipement 215",120)",
        R"(FRAME,0,10,10,10,T215,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,11,1,Attribut A,Attribut B,0,0,"Trame 215")",
        R"(NETWORK,0,11,N231,231,,0,0,NO,0,0,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 231",0,0,3,,,1)",
        R"(EQT,0,11,11,E231,1,Automate,7,1,2,500,1,3,250,1,0,,0,3#0#0#0#0,0#0#0#0#0,0,Attribut A,Attribut B,0,0,"Equipement 231",120)",
        R"(FRAME,0,11,11,11,T231,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,12,1,Attribut A,Attribut B,0,0,"Trame 231")",
        R"(NETWORK,0,12,N240,240,RS232,19200,7,ODD,2,0,1,2,350,1,0,0,,,/tmp#REVUE_PROJET_DE_PLUS_DE_TRENTE_CARACTERES,Attribut A,Attribut B,0,0,"Reseau 240",0,0,3,,,1)",
        R"(EQT,0,12,12,E240,1,Automate,7,1,2,500,1,3,250,1,0,,0,,2,0,Attribut A,Attribut B,0,0,"Equipement 240",120)",
        R"(FRAME,0,12,12,12,T240,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,13,1,Attribut A,Attribut B,0,0,"Trame 240")",
        R"(NETWORK,0,13,N251,251,,0,0,NO,0,0,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 251",0,0,3,,,1)",
        R"(EQT,0,13,13,E251,1,Automate,7,1,2,500,1,3,250,1,0,,0,,2#200,0,Attribut A,Attribut B,0,0,"Equipement 251",120)",
        R"(FRAME,0,13,13,13,T251,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,14,1,Attribut A,Attribut B,0,0,"Trame 251")",
        R"(NETWORK,0,14,N258,258,,0,0,NO,0,0,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 258",0,0,3,,,1)",
        R"(EQT,0,14,14,E258,1,Automate,192,1,2,500,1,3,250,1,1,,5,,192#168#1#20#502#3,0,Attribut A,Attribut B,0,0,"Equipement 258",120)",
        R"(FRAME,0,14,14,14,T258,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,15,1,Attribut A,Attribut B,0,0,"Trame 258")",
        R"(NETWORK,0,15,N263,263,,0,0,NO,0,0,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 263",0,0,3,,,1)",
        R"(EQT,0,15,15,E263,1,Automate,7,1,2,500,1,3,250,1,0,,0,,192.168.1.20#0#0#0#502#100#26#10#0#0#0#0#0,0,Attribut A,Attribut B,0,0,"Equipement 263",120)",
        R"(FRAME,0,15,15,15,T263,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#100#0#0,0,16,1,Attribut A,Attribut B,0,0,"Trame 263")",
        R"(NETWORK,0,16,N262,262,,0,0,NO,0,0,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 262",0,0,3,,,1)",
        R"(EQT,0,16,16,E262,1,Automate,192,1,2,500,1,3,250,1,1,,5,3,192#168#1#20#502,0,Attribut A,Attribut B,0,0,"Equipement 262",120)",
        R"(FRAME,0,16,16,16,T262,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,17,1,Attribut A,Attribut B,0,0,"Trame 262")",
        R"(NETWORK,0,17,N264,264,,0,0,NO,0,0,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 264",0,0,3,,,1)",
        R"(EQT,0,17,17,E264,1,Automate,7,1,2,500,1,3,250,1,0,,0,,192#168#1#20#502#0#30,0,Attribut A,Attribut B,0,0,"Equipement 264",120)",
        R"(FRAME,0,17,17,17,T264,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,18,1,Attribut A,Attribut B,0,0,"Trame 264")",
        R"(NETWORK,0,18,N293,293,,0,0,NO,0,0,1,2,350,1,0,0,,,503#45#0#0#0,Attribut A,Attribut B,0,0,"Reseau 293",0,0,3,,,1)",
        R"(EQT,0,18,18,E293,1,Automate,7,1,2,500,1,3,250,1,0,,0,,192.168.1.20#502#1#1#60#10#10#1#600#10#2,0,Attribut A,Attribut B,0,0,"Equipement 293",120)",
        R"(FRAME,0,18,18,18,T293,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,19,1,Attribut A,Attribut B,0,0,"Trame 293")",
        R"(NETWORK,0,19,N279,279,,0,0,NO,0,0,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 279",0,0,3,,,1)",
        R"(EQT,0,19,19,E279,1,Automate,192,1,2,500,1,3,250,1,0,,0,,192#168#1#20#502#100#5#0#30#0#0,0,Attribut A,Attribut B,0,0,"Equipement 279",120)",
        R"(FRAME,0,19,19,19,T279,2,32,16,RW,96,W,3,1,1,2,500,0,0#0#5#0#0,0,20,1,Attribut A,Attribut B,0,0,"Trame 279")",
        R"(NETWORK,0,20,N227,227,RS232,19200,8,ODD,2,1,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 227",1,0,3,,,1)",
        R"(EQT,0,20,20,E227,1,Automate,7,1,2,500,1,3,250,1,0,,0,,0#0#1#0#0,0,Attribut A,Attribut B,0,0,"Equipement 227",120)",
        R"(FRAME,0,20,20,20,T227,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,21,1,Attribut A,Attribut B,0,0,"Trame 227")",
        R"(NETWORK,0,21,N284,284,,0,0,NO,0,0,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 284",0,0,3,,,1)",
        R"(EQT,0,21,21,E284,1,Automate,192,1,2,500,1,3,250,1,0,,0,,192#168#1#20#50000#1#,0,Attribut A,Attribut B,0,0,"Equipement 284",120)",
        R"(FRAME,0,21,21,21,T284,2,20,10,RW,100,W,3,1,1,2,500,0,#0#0#0#0#0,0,22,1,Attribut A,Attribut B,0,0,"Trame 284")",
        R"(NETWORK,0,22,N283,283,RS232,19200,8,ODD,2,1,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 283",1,0,3,,,1)",
        R"(EQT,0,22,22,E283,1,Automate,7,1,2,500,1,3,250,1,0,,0,,5#0#0#0#0,0,Attribut A,Attribut B,0,0,"Equipement 283",120)",
        R"(FRAME,0,22,22,22,T283,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,23,1,Attribut A,Attribut B,0,0,"Trame 283")",
        R"(NETWORK,0,23,N288,288,RS232,19200,8,ODD,2,1,1,2,350,1,0,0,,,3#4#0#0#0,Attribut A,Attribut B,0,0,"Reseau 288",0,0,3,,,1)",
        R"(EQT,0,23,23,E288,1,Automate,7,1,2,500,1,3,250,1,0,,0,,1#2#3#4#5,0,Attribut A,Attribut B,0,0,"Equipement 288",120)",
        R"(FRAME,0,23,23,23,T288,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,24,1,Attribut A,Attribut B,0,0,"Trame 288")",
        R"(NETWORK,0,24,N290,290,,0,0,NO,0,0,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 290",0,0,3,,,1)",
        R"(EQT,0,24,24,E290,1,Automate,7,1,2,500,1,3,250,1,0,,0,,192#168#1#20#10#3#100#8,0,Attribut A,Attribut B,0,0,"Equipement 290",120)",
        R"(FRAME,0,24,24,24,T290,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,25,1,Attribut A,Attribut B,0,0,"Trame 290")",
        R"(NETWORK,0,25,N226,226,RS232,19200,8,ODD,2,1,1,2,350,1,0,0,,,1#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 226",0,0,3,,,1)",
        R"(EQT,0,25,25,E226,1,Automate,7,1,2,500,1,3,250,1,0,,0,,3#0#100#8,0,Attribut A,Attribut B,0,0,"Equipement 226",120)",
        R"(FRAME,0,25,25,25,T226,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,26,1,Attribut A,Attribut B,0,0,"Trame 226")",
        R"(NETWORK,0,26,N292,292,,0,0,NO,0,0,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 292",0,0,3,,,1)",
        R"(EQT,0,26,26,E292,1,Automate,192,1,2,500,1,3,250,1,0,,0,,192#168#1#20#2#100#5#8#30#0#0,0,Attribut A,Attribut B,0,0,"Equipement 292",120)",
        R"(FRAME,0,26,26,26,T292,2,32,16,RW,96,W,3,1,1,2,500,0,0#0#5#0#0,0,27,1,Attribut A,Attribut B,0,0,"Trame 292")",
        R"(NETWORK,0,27,N296,296,,0,0,NO,0,0,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 296",0,0,3,,,1)",
        R"(EQT,0,27,27,E296,1,Automate,7,1,2,500,1,3,250,1,1,,0,,10.1.2.7#5801#12#1#2#3#4#5#6,0,Attribut A,Attribut B,0,0,"Equipement 296",120)",
        R"(FRAME,0,27,27,27,T296,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,28,1,Attribut A,Attribut B,0,0,"Trame 296")",
        R"(NETWORK,0,28,N298,298,RS232,19200,7,ODD,2,0,1,2,350,1,0,0,,,29743#28781#0#0#0,Attribut A,Attribut B,0,0,"Reseau 298",0,0,3,,,1)",
        R"(EQT,0,28,28,E298,1,Automate,7,1,2,500,1,3,250,1,0,,0,,10#1#2#10#1#3#5,0,Attribut A,Attribut B,0,0,"Equipement 298",120)",
        R"(FRAME,0,28,28,28,T298,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,29,1,Attribut A,Attribut B,0,0,"Trame 298")",
        R"(NETWORK,0,29,N300,300,,0,0,NO,0,0,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 300",0,0,3,,,1)",
        R"(EQT,0,29,29,E300,1,Automate,20,1,2,500,1,3,250,1,0,,0,,192#168#1#20#30#100#8#Revue1,0,Attribut A,Attribut B,0,0,"Equipement 300",120)",
        R"(FRAME,0,29,29,29,T300,2,20,10,RW,100,W,3,1,1,2,500,0,1#0#0#0#0,0,30,1,Attribut A,Attribut B,0,0,"Trame 300")",
        R"(NETWORK,0,30,N302,302,,0,0,NO,0,0,1,2,350,1,0,0,,,192#168#1#21#30#1#1#Revue1234567,Attribut A,Attribut B,0,0,"Reseau 302",0,0,3,,,1)",
        R"(EQT,0,30,30,E302,1,Automate,7,1,2,500,1,3,250,1,0,,0,,Ville#Paris#1#Zone#Nord#2,0,Attribut A,Attribut B,0,0,"Equipement 302",120)",
        R"(FRAME,0,30,30,30,T302,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,31,1,Attribut A,Attribut B,0,0,"Trame 302")",
        R"(NETWORK,0,31,N303,303,,0,0,NO,0,0,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 303",0,0,3,,,1)",
        R"(EQT,0,31,31,E303,1,Automate,10,1,2,500,1,3,250,1,0,,0,,192#168#1#20#10#4#801#0#0,0,Attribut A,Attribut B,0,0,"Equipement 303",120)",
        R"(FRAME,0,31,31,31,T303,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,32,1,Attribut A,Attribut B,0,0,"Trame 303")",
        R"(NETWORK,0,32,N299,299,,0,0,NO,0,0,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 299",1,0,3,,,1)",
        R"(EQT,0,32,32,E299,1,Automate,7,1,2,500,1,3,250,1,0,,0,,192#168#1#20#10#11#2#3#0,0,Attribut A,Attribut B,0,0,"Equipement 299",120)",
        R"(FRAME,0,32,32,32,T299,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,33,1,Attribut A,Attribut B,0,0,"Trame 299")",
        R"(NETWORK,0,33,N305,305,,0,0,NO,0,0,1,2,350,1,0,0,,,9901#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 305",0,0,3,,,1)",
        R"(EQT,0,33,33,E305,1,Automate,7,1,2,500,1,3,250,1,0,,0,,192#168#1#22#0,0,Attribut A,Attribut B,0,0,"Equipement 305",120)",
        R"(FRAME,0,33,33,33,T305,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,34,1,Attribut A,Attribut B,0,0,"Trame 305")",
        R"(NETWORK,0,34,N307,307,,0,0,NO,0,0,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 307",0,0,3,,,1)",
        R"(EQT,0,34,34,E307,1,Automate,7,1,2,500,1,3,250,1,0,,0,,192#168#1#20#10#7#1#11,0,Attribut A,Attribut B,0,0,"Equipement 307",120)",
        R"(FRAME,0,34,34,34,T307,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,35,1,Attribut A,Attribut B,0,0,"Trame 307")",
        R"(NETWORK,0,35,N308,308,RS232,19200,8,ODD,2,1,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 308",0,0,3,,,1)",
        R"(EQT,0,35,35,E308,1,Automate,7,1,2,500,1,3,250,1,0,,0,,7#1#2#3,0,Attribut A,Attribut B,0,0,"Equipement 308",120)",
        R"(FRAME,0,35,35,35,T308,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,36,1,Attribut A,Attribut B,0,0,"Trame 308")",
        R"(NETWORK,0,36,N309,309,,0,0,NO,0,0,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 309",0,0,3,,,1)",
        R"(EQT,0,36,36,E309,1,Automate,7,1,2,500,1,3,250,1,0,,0,,192#168#1#20#10#11#1#2#3#7,0,Attribut A,Attribut B,0,0,"Equipement 309",120)",
        R"(FRAME,0,36,36,36,T309,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,37,1,Attribut A,Attribut B,0,0,"Trame 309")",
        R"(NETWORK,0,37,N221,221,RS232,19200,7,ODD,2,0,1,2,350,1,0,3,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 221",0,0,3,,,1)",
        R"(EQT,0,37,37,E221,1,Automate,7,1,2,500,1,3,250,1,0,,0,,0#0#0#0#0,0,Attribut A,Attribut B,0,0,"Equipement 221",120)",
        R"(FRAME,0,37,37,37,T221,0,2,10,RW,100,B,1,1,1,2,500,0,0#0#0#0#0,0,38,1,Attribut A,Attribut B,0,0,"Trame 221")",
        R"(NETWORK,0,38,N289,289,,0,0,NO,0,0,1,2,350,1,0,0,,,10#1#2#3#20,Attribut A,Attribut B,0,0,"Reseau 289",0,0,3,,,1)",
        R"(EQT,0,38,38,E289,1,Automate,7,1,2,500,1,3,250,1,0,,0,,0#0#0#0#0,0,Attribut A,Attribut B,0,0,"Equipement 289",120)",
        R"(FRAME,0,38,38,38,T289,2,32,16,RW,96,W,3,1,1,2,500,0,0#0#0#0#0,0,39,1,Attribut A,Attribut B,0,0,"Trame 289")",
        R"(NETWORK,0,39,N287,287,RS232,19200,8,ODD,2,1,1,2,350,1,0,0,,,1#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 287",1,0,3,,,1)",
        R"(EQT,0,39,39,E287,1,Automate,7,1,2,500,1,3,250,1,0,,0,,0#0#0#0#0,0,Attribut A,Attribut B,0,0,"Equipement 287",120)",
        R"(FRAME,0,39,39,39,T287,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,40,1,Attribut A,Attribut B,0,0,"Trame 287")",
        R"(NETWORK,0,40,N5,5,RS232,19200,8,ODD,2,1,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 5",1,0,3,,,1)",
        R"(EQT,0,40,40,E5,1,Automate,7,1,2,500,1,3,250,1,0,,0,,0#0#0#0#0,0,Attribut A,Attribut B,0,0,"Equipement 5",120)",
        R"(FRAME,0,40,40,40,T5,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,41,1,Attribut A,Attribut B,0,0,"Trame 5")",
        R"(NETWORK,0,41,N208,208,RS232,19200,8,ODD,2,1,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 208",1,0,3,,,1)",
        R"(EQT,0,41,41,E208,1,Automate,7,1,2,500,1,3,250,1,0,,0,,0#0#0#0#0,0,Attribut A,Attribut B,0,0,"Equipement 208",120)",
        R"(FRAME,0,41,41,41,T208,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,42,1,Attribut A,Attribut B,0,0,"Trame 208")",
        R"(NETWORK,0,42,N214,214,RS232,19200,8,ODD,2,1,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 214",1,0,3,,,1)",
        R"(EQT,0,42,42,E214,1,Automate,7,0,0,0,1,3,250,1,1,0#2#500,12,,0#0#0#0#0,0,Attribut A,Attribut B,0,0,"Equipement 214",120)",
        R"(FRAME,0,42,42,42,T214,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,43,1,Attribut A,Attribut B,0,0,"Trame 214")",
        R"(NETWORK,0,43,N222,222,RS232,19200,7,ODD,2,0,1,2,350,1,0,1,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 222",0,0,3,,,1)",
        R"(EQT,0,43,43,E222,1,Automate,7,1,2,500,1,3,250,1,0,,0,2#3#4#5#6,0#0#0#0#0,0,Attribut A,Attribut B,0,0,"Equipement 222",120)",
        R"(FRAME,0,43,43,43,T222,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,44,1,Attribut A,Attribut B,0,0,"Trame 222")",
        R"(NETWORK,0,44,N244,244,RS232,19200,8,ODD,2,1,1,2,350,1,0,1,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 244",1,0,3,,,1)",
        R"(EQT,0,44,44,E244,1,Automate,7,1,2,500,1,3,250,1,0,,0,,0#0#0#0#0,0,Attribut A,Attribut B,0,0,"Equipement 244",120)",
        R"(FRAME,0,44,44,44,T244,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,45,1,Attribut A,Attribut B,0,0,"Trame 244")",
        R"(NETWORK,0,45,N275,275,RS232,19200,8,ODD,2,1,1,2,350,1,0,0,,,1#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 275",1,0,3,,,1)",
        R"(EQT,0,45,45,E275,1,Automate,7,1,2,500,1,3,250,1,0,,0,,0#0#0#0#0,0,Attribut A,Attribut B,0,0,"Equipement 275",120)",
        R"(FRAME,0,45,45,45,T275,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,46,1,Attribut A,Attribut B,0,0,"Trame 275")",
        R"(NETWORK,0,46,N306,306,,0,0,NO,0,0,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 306",0,0,3,,,1)",
        R"(EQT,0,46,46,E306,1,Automate,7,1,2,500,1,3,250,1,1,,0,,10.1.2.8#5801#12#1#2#3#4#5#6,0,Attribut A,Attribut B,0,0,"Equipement 306",120)",
        R"(FRAME,0,46,46,46,T306,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,47,1,Attribut A,Attribut B,0,0,"Trame 306")",
        R"(NETWORK,0,47,N301,301,,0,0,NO,0,0,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 301",0,0,3,,,1)",
        R"(EQT,0,47,47,E301,1,Automate,7,1,2,500,1,3,250,1,0,,0,,192.168.1.20#0#0#0#502#100#26#10#0#0#0#0#0,0,Attribut A,Attribut B,0,0,"Equipement 301",120)",
        R"(FRAME,0,47,47,47,T301,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#100#0#0,0,48,1,Attribut A,Attribut B,0,0,"Trame 301")",
        R"(NETWORK,0,48,N224,224,RS232,19200,7,ODD,2,0,1,2,350,1,0,2,16,3#d000#300,2#d800#310,Attribut A,Attribut B,0,0,"Reseau 224",0,0,3,,,1)",
        R"(EQT,0,48,48,E224,1,Automate,7,1,2,500,1,3,250,1,0,,1,1#1#5,0#0#0#0#0,0,Attribut A,Attribut B,0,0,"Equipement 224",120)",
        R"(FRAME,0,48,48,48,T224,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,49,1,Attribut A,Attribut B,0,0,"Trame 224")",
        R"(NETWORK,0,49,N265,265,,0,0,NO,0,0,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 265",0,0,3,,,1)",
        R"(EQT,0,49,49,E265,1,Automate,192,1,2,500,1,3,250,1,1,,5,3,192#168#1#20#502,0,Attribut A,Attribut B,0,0,"Equipement 265",120)",
        R"(FRAME,0,49,49,49,T265,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,50,1,Attribut A,Attribut B,0,0,"Trame 265")",
        R"(NETWORK,0,50,N304,304,,0,0,NO,0,0,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 304",0,0,3,,,1)",
        R"(EQT,0,50,50,E304,1,Automate,7,1,2,500,1,3,250,1,0,,0,,192#168#1#20#10#3#100#8,0,Attribut A,Attribut B,0,0,"Equipement 304",120)",
        R"(FRAME,0,50,50,50,T304,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,51,1,Attribut A,Attribut B,0,0,"Trame 304")",
        R"(NETWORK,0,51,N15000,15000,RS232,19200,8,ODD,2,1,1,2,350,1,0,1,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau 15000",1,0,3,,,1)",
    }};

// The forms only other boards reach: the network form of boards 5 and 7, the
// equipment form of protocol 11 on board 6.
const SweepProject kBoard5 = {
    "Board5",
    5,
    {210},
    {
        R"(BOARD,0,1,5,0,0,0,0,,,0,0,"Carte 5")",
        R"(NETWORK,0,0,N210,210,RS232,0,0,NO,0,1,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau carte 5",1,0,3,,,1)",
        R"(EQT,0,0,0,E210,1,Automate,7,1,2,500,1,3,250,1,0,,0,,0#0#0#0#0,0,Attribut A,Attribut B,0,0,"Equipement carte 5",120)",
        R"(FRAME,0,0,0,0,T210,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,1,1,Attribut A,Attribut B,0,0,"Trame carte 5")",
    }};
const SweepProject kBoard6 = {
    "Board6",
    6,
    {11},
    {
        R"(BOARD,0,1,6,0,0,0,0,,,0,0,"Carte 6")",
        R"(NETWORK,0,0,N11,11,RS232,19200,7,ODD,2,0,1,2,350,1,0,0,,,0#0#0#0#0,Attribut A,Attribut B,0,0,"Reseau carte 6",1,0,3,,,1)",
        R"(EQT,0,0,0,E11,1,Automate,7,1,2,500,1,3,250,1,0,,0,,0#0#0#0#0,0,Attribut A,Attribut B,0,0,"Equipement carte 6",120)",
        R"(FRAME,0,0,0,0,T11,2,20,10,RW,100,W,3,1,1,2,500,0,0#0#0#0#0,0,1,1,Attribut A,Attribut B,0,0,"Trame carte 6")",
    }};

const SweepProject* const kSweepProjects[] = {&kMixedBoard, &kBoard5, &kBoard6};

std::string Joined(const std::vector<const char*>& lines) {
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

class ProjectStart : public ModifySweep {
protected:
    void StartProject(const SweepProject& p) {
        Define(SweepDefinitions(p.card, p.protocols));
        Start(Joined(p.lines));
        // Every line but the board's loaded as an element.
        ASSERT_EQ(p.lines.size() - 1, Elements().size()) << loadJournal;
    }
};

class ProjectSweep : public ProjectStart,
                     public ::testing::WithParamInterface<const SweepProject*> {};

// The shown fields the sweep projects leave on what their form shows for
// nothing (an empty or zero edit, an unticked box, a first entry), by dialog
// ("" every dialog) and control, with the reason. Any other such field fails
// the sweep: the projects give it a value.
struct StillDefault {
    const char* dialog;
    std::vector<const char*> fields;
    const char* reason;
};
const StillDefault kStillDefault[] = {
    {"", {"eqt_virtuel"}, "ticked, the box hides the connection fields the sweep must reach"},
    {"",
     {"idnomeqt"},
     "the definitions hold two equipment types: every equipment but the remote one of "
     "protocol 211 is of the first"},
    {"",
     {"idport"},
     "RS232 is the one port type of the example's definitions whose ranges take the "
     "swept serial settings"},
    {"302", {"idnomres"}, "the board's first network is the first entry of its name list"},
    {"304",
     {"deporte"},
     "protocol 208 keeps no remote mark: the store writes it on protocol 220 alone, and the "
     "FRAME line of 208 carries only the fifth level-2 word"},
    {"303C",
     {"idnomuser"},
     "network N211 holds two equipment: its first is the first entry of its name list"},
    {"303",
     {"todrmin"},
     "protocols 214 and 218 hold their second delay in column 16 and 0 in columns 8 to 10"},
};

bool MayStayDefault(const std::string& dialog, const std::string& field) {
    for (const StillDefault& d : kStillDefault) {
        if (d.dialog[0] != '\0' && dialog != d.dialog)
            continue;
        for (const char* f : d.fields)
            if (field == f)
                return true;
    }
    return false;
}

TEST_P(ProjectSweep, KeepsEveryColumnThroughAnUnchangedApplyAndAChangedComment) {
    StartProject(*GetParam());
    SweepAll();
    // Every shown field held a value of its own, but those listed.
    for (const auto& [field, elements] : shownDefaults) {
        std::string names;
        for (const std::string& e : elements)
            names += " " + e;
        EXPECT_TRUE(MayStayDefault(field.first, field.second))
            << "dialog " << field.first << " shows " << field.second << " at its default on"
            << names;
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, ProjectSweep, ::testing::ValuesIn(kSweepProjects),
                         [](const auto& info) { return std::string(info.param->name); });

// Every form of every family the registry holds is opened by an element of
// one of the sweep projects: a form added to the registry fails here until a
// project holds an element of it.
TEST_F(ProjectStart, TheProjectsReachEveryFormOfTheRegistry) {
    std::set<std::string> reached, all;
    for (const SweepProject* p : kSweepProjects) {
        SCOPED_TRACE(p->name);
        StartProject(*p);
        for (const auto& [family, slot] : FormsReached()) {
            const FBASE_COM* const* slots[] = {
                reinterpret_cast<const FBASE_COM* const*>(comContext->resForms),
                reinterpret_cast<const FBASE_COM* const*>(comContext->eqtForms),
                reinterpret_cast<const FBASE_COM* const*>(comContext->trameForms),
                reinterpret_cast<const FBASE_COM* const*>(comContext->adrForms)};
            if (slot >= 0)
                reached.insert(slots[family][slot]->ClassName());
        }
        auto each = [&](const auto& slots) {
            for (const auto* form : slots)
                if (form != nullptr)
                    all.insert(form->ClassName());
        };
        each(comContext->resForms);
        each(comContext->eqtForms);
        each(comContext->trameForms);
        each(comContext->adrForms);
        vekStaticEnd();
        started = false;
    }
    std::set<std::string> missing;
    for (const std::string& form : all)
        if (reached.count(form) == 0)
            missing.insert(form);
    EXPECT_EQ(std::set<std::string>{}, missing);
}

// --- every shown control stores what it takes ---

// The line of `e` as a save writes it.
std::string ElementLine(const Element& e) {
    char line[8192];
    const bool ok =
        e.level == 1   ? FormatNetworkLine(*e.net, 0, line, sizeof line)
        : e.level == 2 ? FormatEqtLine(0, e.env->cardCode, *e.net, *e.eqt, line, sizeof line)
                       : FormatFrameLine(0, *e.net, *e.eqt, *e.frame, line, sizeof line);
    return ok ? line : "";
}

// Other texts a user could type over `text`, the likeliest to be taken first:
// a number one above and one below, a text with its last character moved on
// or dropped.
Lines OtherTexts(const std::string& text) {
    if (text.empty())
        return {"1", "A"};
    if (text.size() < 10 && text.find_first_not_of("0123456789") == std::string::npos) {
        const long v = std::stol(text);
        Lines other{std::to_string(v + 1)};
        if (v > 0)
            other.push_back(std::to_string(v - 1));
        return other;
    }
    std::string moved = text;
    char& c = moved.back();
    c = c == '9' || c == 'z' || c == 'Z' ? static_cast<char>(c - 1)
        : std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(c + 1)
                                                      : 'A';
    return {moved, text.substr(0, text.size() - 1)};
}

// A shown control as it stood before the sweep gave it another value.
struct Before {
    qxuiu::testing::ControlView view;
    bool names = false; // a name combo: it lists the level's names
};

class ControlSweep : public ProjectStart,
                     public ::testing::WithParamInterface<const SweepProject*> {
protected:
    // Gives control `b` of the open dialog its `k`th other value: a box
    // toggled, a radio group's other button, a combo's other entry, another
    // typed text (a new name in a name combo); false when there is no `k`th
    // or the user may not give it.
    static bool Give(User& u, const Before& b, size_t k) {
        const qxuiu::testing::ControlView& c = b.view;
        if (c.kind == "checkbox")
            return k == 0 && (c.checked ? u.untick(c.id) : u.tick(c.id));
        if (c.kind == "radio") {
            size_t n = 0;
            for (const auto& [id, value] : c.buttons)
                if (value != c.value && n++ == k)
                    return u.choose(id);
            return false;
        }
        if (c.kind == "combo" && !b.names) {
            const size_t count = c.entries.size();
            if (count < 2 || k + 1 >= count)
                return false;
            return u.pick(c.id, static_cast<int>((static_cast<size_t>(c.current) + 1 + k) % count));
        }
        const Lines texts = OtherTexts(c.text);
        return k < texts.size() && u.type(c.id, texts[k]);
    }
    // Puts control `b` back as it stood.
    static void Restore(User& u, const Before& b) {
        const qxuiu::testing::ControlView& c = b.view;
        if (c.kind == "checkbox") {
            if (c.checked)
                u.tick(c.id);
            else
                u.untick(c.id);
        } else if (c.kind == "radio") {
            for (const auto& [id, value] : c.buttons)
                if (value == c.value)
                    u.choose(id);
        } else if (c.kind == "combo" && !b.names) {
            if (c.current >= 0)
                u.pick(c.id, c.current);
        } else {
            u.type(c.id, c.text);
        }
    }
    // What control `id` shows: its text, its tick or its radio value.
    static std::string ShownValue(User& u, int id, const std::string& kind) {
        for (const auto& c : qxuiu::testing::Controls(u.Box()))
            if (c.id == id && c.kind == kind)
                return c.text + (c.checked ? "+" : "-") + std::to_string(c.value);
        return "";
    }
    // Applies the dialog: true when no refusal was shown.
    static bool Applied(User& u) {
        qxuiu::testing::TakeShownBoxes();
        EXPECT_TRUE(u.enter());
        for (const std::string& box : qxuiu::testing::TakeShownBoxes())
            if (box.rfind("ok ", 0) != 0)
                return false;
        return true;
    }

    // The named controls of a dialog the sweep gives values, by id.
    static std::vector<int> SweptIds(User& u) {
        std::vector<int> ids;
        for (const auto& c : qxuiu::testing::Controls(u.Box()))
            if (!c.name.empty() && (c.kind == "edit" || c.kind == "checkbox" ||
                                    c.kind == "combo" || c.kind == "radio"))
                ids.push_back(c.id);
        return ids;
    }
    // Control `id` as it stands; false when it is hidden, disabled or inactive.
    static bool StandsShown(User& u, int id, const std::string& own, Before& b) {
        for (const auto& c : qxuiu::testing::Controls(u.Box()))
            if (c.id == id && c.kind != "text")
                b.view = c;
        const qxuiu::testing::ControlView& c = b.view;
        b.names = c.kind == "combo" &&
                  std::find(c.entries.begin(), c.entries.end(), own) != c.entries.end();
        return c.visible && c.enabled && c.active;
    }

    // Each shown control of `e`'s dialog, then of the zone dialogs its
    // frame opens, given another value it takes and applied: the element's
    // line changes, or the control is hidden or disabled by then. Each is
    // put back and applied again before the next. The controls whose value
    // was taken and left the line as it was are added to `dropped`
    // ("<element> <dialog> <control>").
    void SweepControls(const Element& e, Lines& dropped) {
        const std::string own = e.name.substr(e.name.rfind('.') + 1);
        Open(e, [&](User& u) {
            u.SetRefusalSink([](const std::string&) {});
            for (int id : SweptIds(u)) {
                Before b;
                if (!StandsShown(u, id, own, b))
                    continue;
                for (size_t k = 0; k < 3; ++k) {
                    const std::string before = ElementLine(e);
                    const std::string shown = ShownValue(u, id, b.view.kind);
                    if (!Give(u, b, k))
                        continue;
                    // A value the form puts back at once was not taken.
                    if (ShownValue(u, id, b.view.kind) == shown)
                        continue;
                    const bool taken = Applied(u);
                    const bool changed = ElementLine(e) != before;
                    Restore(u, b);
                    Applied(u);
                    if (!taken)
                        continue;
                    if (!changed)
                        dropped.push_back(e.name + " " + u.Box().ShortName() + " " + b.view.name);
                    break;
                }
            }
            // One for the frame's session: the handlers queued for the zone
            // dialogs not shown run the current body, whichever button opens.
            const auto runs = std::make_shared<ZoneRuns>();
            if (e.level == 3)
                for (const char* button : {"libadrdeb", "libadrdeb_loc"})
                    if (u.dump().find(std::string("edit \"") + button + "\"") != std::string::npos &&
                        u.visible(button))
                        SweepZone(u, e, button, runs, dropped);
            qxuiu::testing::QueueAnswers({true, true, true});
        });
    }

    // What runs the zone dialogs of one frame's session. Every activation
    // queues a handler for each zone dialog's name, and those of the names
    // not shown stay queued: all of them run the body of the current
    // activation.
    struct ZoneRuns {
        std::function<void(User&)> body;
        std::string name;
        bool ended = false;
    };

    // The same over the zone dialog that `button` of a frame's dialog opens:
    // each value is given there and accepted with OK, then the frame applied.
    void SweepZone(User& u, const Element& e, const char* button,
                   const std::shared_ptr<ZoneRuns>& runs, Lines& dropped) {
        // Runs the zone dialog with `body`; a dialog `body` leaves open (a
        // refused OK) is closed, its change dropped. True when `body` ended it.
        auto run = [&](const std::function<void(User&)>& body) {
            runs->body = body;
            runs->ended = false;
            for (const std::string& name : LevelDialogs(4))
                qxuiu::testing::expect(name, [runs, name](User& z) {
                    runs->name = name;
                    z.SetRefusalSink([](const std::string&) {});
                    runs->body(z);
                    runs->ended = !z.Box().Running();
                    if (!runs->ended) {
                        qxuiu::testing::QueueAnswers({true});
                        EXPECT_TRUE(z.close());
                    }
                });
            qxuiu::testing::TakeShownBoxes();
            EXPECT_TRUE(u.activate(button));
            bool ended = runs->ended;
            for (const std::string& box : qxuiu::testing::TakeShownBoxes())
                if (box.rfind("ok ", 0) != 0)
                    ended = false;
            return ended;
        };
        std::vector<int> ids;
        run([&](User& z) {
            ids = SweptIds(z);
            EXPECT_TRUE(z.enter());
        });
        for (int id : ids) {
            for (size_t k = 0; k < 3; ++k) {
                const std::string before = ElementLine(e);
                Before b;
                bool given = false;
                const bool ended = run([&](User& z) {
                    if (StandsShown(z, id, "", b)) {
                        const std::string shown = ShownValue(z, id, b.view.kind);
                        given = Give(z, b, k) && ShownValue(z, id, b.view.kind) != shown;
                    }
                    z.enter();
                });
                if (!given)
                    continue;
                const bool taken = ended && Applied(u);
                const bool changed = ElementLine(e) != before;
                run([&](User& z) {
                    Restore(z, b);
                    z.enter();
                });
                Applied(u);
                if (!taken)
                    continue;
                if (!changed)
                    dropped.push_back(e.name + " " + runs->name + " " + b.view.name);
                break;
            }
        }
    }
};

TEST_P(ControlSweep, EveryShownControlChangesTheLineOfItsElement) {
    StartProject(*GetParam());
    Lines dropped;
    for (const Element& e : Elements()) {
        SCOPED_TRACE(e.name);
        SweepControls(e, dropped);
    }
    EXPECT_EQ(Lines{}, dropped);
}

INSTANTIATE_TEST_SUITE_P(Boards, ControlSweep, ::testing::ValuesIn(kSweepProjects),
                         [](const auto& info) { return std::string(info.param->name); });

// --- every stored text the columns hold longer than an edit ---

// The column where a line of `kind` keeps its protocol's texts.
size_t SpecificColumn(const std::string& kind) {
    return kind == "FRAME" ? 18 : kind == "NETWORK" || kind == "EQT" ? 19 : 0;
}

// `text` made `n` characters longer and still of its kind: a folder by "/."
// steps, which name the same folder; any other text by letters.
std::string Longer(const std::string& text, size_t n) {
    std::string longer = text;
    for (size_t k = 0; k < n; ++k)
        longer += text[0] == '/' ? (k % 2 == 0 ? '/' : '.') : 'x';
    return longer;
}

// The text sub-fields no longer text of their kind can stand for.
const Listed kNoLonger[] = {
    {"EQT", "E293", 0,
     "protocol 293 takes an IPv4 address in dotted numbers, at most 15 characters, which its "
     "edit holds whole"},
};

// Each text sub-field of the protocol columns of a sweep project, made as
// long as its column takes (the reader keeps 250 characters of it), survives
// an unchanged and a comment-only apply of its element: no form cuts a
// stored text to its edit.
TEST_P(ControlSweep, EveryStoredTextOfItsColumnsFullLengthSurvivesTheApplies) {
    const SweepProject& p = *GetParam();
    StartProject(p);
    Save();
    const Lines saved = SplitLines(Saved());
    constexpr size_t kColumnRead = 250;
    int swept = 0;
    for (size_t i = 1; i < saved.size(); ++i) {
        const Lines columns = Columns(saved[i]);
        const size_t column = SpecificColumn(columns[0]);
        if (column == 0 || column >= columns.size())
            continue;
        const Lines parts = SubFields(columns[column]);
        for (size_t j = 0; j < parts.size(); ++j) {
            if (parts[j].empty() ||
                parts[j].find_first_not_of("0123456789") == std::string::npos ||
                IsListed(kNoLonger, columns, j))
                continue;
            Lines longer = parts;
            longer[j] = Longer(parts[j], kColumnRead - columns[column].size());
            std::string joined;
            for (size_t k = 0; k < longer.size(); ++k)
                joined += (k == 0 ? "" : "#") + longer[k];
            Lines changedColumns = columns;
            changedColumns[column] = joined;
            std::string line;
            for (size_t k = 0; k < changedColumns.size(); ++k)
                line += (k == 0 ? "" : ",") + changedColumns[k];
            std::string project;
            for (size_t k = 0; k < saved.size(); ++k)
                project += (k == i ? line : saved[k]) + "\r\n";
            SCOPED_TRACE(line);
            vekStaticEnd();
            started = false;
            Start(project);
            Save();
            const std::string before = Saved();
            const std::string beforeSecond = SavedSecond();
            // The reader keeps the text longer than it stood: the column holds it.
            if (SplitLines(before)[i].size() <= saved[i].size())
                continue;
            ++swept;
            const Element e = Elements().at(i - 1);
            EXPECT_EQ(Lines{}, Open(e, [](User&) {}));
            Save();
            EXPECT_EQ(before, Saved());
            EXPECT_EQ(beforeSecond, SavedSecond());
            EXPECT_EQ(Lines{}, Open(e, [&](User& u) {
                          EXPECT_TRUE(u.type(kCommentEdit[e.level], "Revu " + e.name));
                      }));
            Save();
            ExpectOnlyTheCommentOf(before, Saved(), i);
            // The second copy opens with its version line.
            ExpectOnlyTheCommentOf(beforeSecond, SavedSecond(), i + 1);
        }
    }
    if (p.lines.size() > 10) {
        EXPECT_LT(0, swept);
    }
}

// The network forms that load only their head and their own columns show
// the stored comment too: an apply that changes another field keeps it.
class NetworkCommentKept : public ProjectStart,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(NetworkCommentKept, ThroughAnApplyOfAnotherField) {
    StartProject(kMixedBoard);
    const std::string name = GetParam();
    for (const Element& e : Elements()) {
        if (e.level != 1 || e.name != name)
            continue;
        const std::string before = e.net->comment.c_str();
        ASSERT_FALSE(before.empty());
        std::string shown;
        EXPECT_EQ(Lines{}, Open(e, [&](User& u) {
                      shown = u.text("Network_Comment");
                      EXPECT_TRUE(u.untick("activeres"));
                  }));
        EXPECT_EQ(before, shown);
        EXPECT_EQ(0, e.net->activeres);
        EXPECT_EQ(before, e.net->comment.c_str());
        return;
    }
    FAIL() << "no network " << name;
}

INSTANTIATE_TEST_SUITE_P(HeadOnlyForms, NetworkCommentKept,
                         ::testing::Values("N215", "N224", "N240", "N259"));

// A comment holding a line end, a tab or another control character (as a
// paste brings them) is refused at every level with its message, and the
// element keeps its comment.
struct CommentCase {
    const char* name;
    int level;
    const char* comment;
};

void PrintTo(const CommentCase& c, std::ostream* os) {
    *os << c.name;
}

class CommentRefusal : public ModifySweep, public ::testing::WithParamInterface<CommentCase> {};

// The comment field of the record of the form that edits `e`.
char* FormComment(const Element& e) {
    const uint16_t key = LevelFormKey(e.level);
    if (e.level == 1)
        return GetResForm(key)->record.Network_Comment;
    if (e.level == 2)
        return GetEqtForm(key)->record.Eqt_Comment;
    return GetTrameForm(key)->record.Frame_Comment;
}

const char* StoredComment(const Element& e) {
    return e.level == 1 ? e.net->comment : e.level == 2 ? e.eqt->comment : e.frame->comment;
}

TEST_P(CommentRefusal, IsShownAndNothingIsStored) {
    const CommentCase& c = GetParam();
    std::string example;
    ASSERT_TRUE(plat::ReadWholeFile(std::string(QX_EXAMPLE_PROJECT) + "/COMM.DAT", example));
    Start(example);
    std::vector<Element> elements = Elements();
    const Element* target = nullptr;
    for (const Element& e : elements)
        if (e.level == c.level && target == nullptr)
            target = &e;
    ASSERT_NE(nullptr, target);
    const std::string before = StoredComment(*target);
    const Lines boxes = Open(*target, [&](User& u) {
        // Set on the record's side: the scripted user types no control character.
        EXPECT_TRUE(u.type(kCommentEdit[c.level], "x"));
        SetFieldText(FormComment(*target), c.comment);
        u.Box().s_to_box(0);
        // The close after the refusal leaves the change: yes.
        qxuiu::testing::QueueAnswers({true});
    });
    // The refusal, then the close's question.
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(0u, boxes[0].find("pb ")) << boxes[0];
    EXPECT_NE(std::string::npos, boxes[0].find("Commentaire")) << boxes[0];
    EXPECT_EQ(before, StoredComment(*target));
}

INSTANTIATE_TEST_SUITE_P(
    EveryLevel, CommentRefusal,
    ::testing::Values(
        CommentCase{"NetworkCarriageReturn", 1, "a\rb"}, CommentCase{"NetworkLineFeed", 1, "a\nb"},
        CommentCase{"NetworkTab", 1, "a\tb"}, CommentCase{"EquipmentCarriageReturn", 2, "a\r"},
        CommentCase{"EquipmentLineFeed", 2, "\na"}, CommentCase{"EquipmentTab", 2, "\t"},
        CommentCase{"EquipmentDelete", 2, "a\x7F"},
        CommentCase{"FrameCarriageReturnLineFeed", 3, "a\r\nFRAME,0"},
        CommentCase{"FrameTab", 3, "a\tb"}, CommentCase{"FrameUnitSeparator", 3, "a\x1F"}),
    [](const auto& info) { return std::string(info.param.name); });

// The specific attributes of a network and of a frame are one unquoted
// COMM.DAT column: a line end, a tab or another control character there is
// refused as in a comment, and the saved project is as before.
class SpecificTextRefusal : public ModifySweep,
                            public ::testing::WithParamInterface<CommentCase> {};

char* FormSpecificText(const Element& e) {
    const uint16_t key = LevelFormKey(e.level);
    if (e.level == 1)
        return GetResForm(key)->record.Spec_Att;
    return GetTrameForm(key)->record.Spec_Att;
}

TEST_P(SpecificTextRefusal, IsShownAndNothingIsStored) {
    const CommentCase& c = GetParam();
    std::string example;
    ASSERT_TRUE(plat::ReadWholeFile(std::string(QX_EXAMPLE_PROJECT) + "/COMM.DAT", example));
    Start(example);
    Save();
    const std::string before = Saved();
    std::vector<Element> elements = Elements();
    const Element* target = nullptr;
    for (const Element& e : elements)
        if (e.level == c.level && target == nullptr)
            target = &e;
    ASSERT_NE(nullptr, target);
    const Lines boxes = Open(*target, [&](User& u) {
        EXPECT_TRUE(u.type(kCommentEdit[c.level], "x"));
        std::snprintf(FormSpecificText(*target), 256, "%s", c.comment);
        u.Box().s_to_box(0);
        qxuiu::testing::QueueAnswers({true});
    });
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(0u, boxes[0].find("pb ")) << boxes[0];
    EXPECT_NE(std::string::npos, boxes[0].find("Attributs sp")) << boxes[0];
    Save();
    EXPECT_EQ(before, Saved());
}

INSTANTIATE_TEST_SUITE_P(
    NetworksAndFrames, SpecificTextRefusal,
    ::testing::Values(CommentCase{"NetworkCarriageReturn", 1, "0#0\r#0"},
                      CommentCase{"NetworkLineFeed", 1, "0#0#0#0#0\nFRAME,0"},
                      CommentCase{"NetworkTab", 1, "0#\t0"},
                      CommentCase{"FrameCarriageReturnLineFeed", 3, "0#0#0#0#0\r\n"},
                      CommentCase{"FrameTab", 3, "\t0#0"},
                      CommentCase{"FrameDelete", 3, "0#0\x7F"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
