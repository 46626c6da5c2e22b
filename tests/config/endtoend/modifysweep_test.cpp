// Every element of a project opened in modify mode, as the main window opens
// it: an apply with nothing changed, then a close, leaves COMM.DAT as it was
// once validated and saved; an apply that changes only the comment changes
// only the comment's column of the element's line. A frame's zone dialog is
// opened and accepted unchanged on the way.
#include <gtest/gtest.h>

#include <functional>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/editor/fbase_res.h"
#include "config/editor/fbase_trame.h"
#include "config/editor/registry.h"
#include "config/equipment/fbase_eqt.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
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
        ASSERT_TRUE(defbuilder::BuildFile(example + "/conflyn.txt", project.File("CONFLYN.DAT"),
                                          error))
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

    void Start(const std::string& commDat) {
        ASSERT_TRUE(plat::ReplaceWhole(project.File("COMM.DAT"), commDat));
        vekStaticInit();
        started = true;
        ASSERT_NE(nullptr, comContext);
        vekStartProject();
        journal::testing::Clear();
    }

    std::string Saved() {
        std::string text;
        EXPECT_TRUE(plat::ReadWholeFile(project.File("COMM.DAT"), text));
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
                    EXPECT_TRUE(u.activate("libadrdeb"));
                }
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

    // Validates and saves as the main window's OK does.
    void Save() {
        journal::testing::Clear();
        ASSERT_TRUE(SaveCommDat()) << journal::testing::Text();
    }

    plat::testing::TempDir project;
    plat::testing::TempDir second;
    CWnd parent;
    bool started = false;
};

// What a form recomputes whenever it stores its element, by line kind and
// column number (0 the kind), with the '#' sub-fields it may change (none
// listed: the whole column):
// - NETWORK 5, the network type's name: the forms of the protocols that
//   have no network type (TCP1's 263 here) store it empty;
// - NETWORK 25, the built-in serial line option: the forms of the protocols
//   that have no built-in line (MODBUS1's 211, TCP1's 263) store 0;
// - EQT 19, sub-field 7, the reconnection period of protocol 263: a stored 0
//   loads as 10 and is stored so (TCP1.SUPERV);
// - FRAME 18, sub-field 1, the address coding of protocol 211: the zone form
//   makes a coding outside 1 to 3 of a float or double-word frame 2
//   (MODBUS1.VARIAT1.CONSIGNES).
struct Recomputed {
    std::string kind;
    size_t column;
    std::set<size_t> subFields;
};
const Recomputed kRecomputed[] = {
    {"NETWORK", 5, {}}, {"NETWORK", 25, {}}, {"EQT", 19, {7}}, {"FRAME", 18, {1}}};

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

// Whether column `c` of a line of `kind` may go from `from` to `to`.
bool MayRecompute(const std::string& kind, size_t c, const std::string& from,
                  const std::string& to) {
    for (const Recomputed& r : kRecomputed) {
        if (r.kind != kind || r.column != c)
            continue;
        if (r.subFields.empty())
            return true;
        const Lines a = SubFields(from), b = SubFields(to);
        if (a.size() != b.size())
            return false;
        for (size_t k = 0; k < a.size(); ++k)
            if (a[k] != b[k] && r.subFields.count(k) == 0)
                return false;
        return true;
    }
    return false;
}

// Compares two saves line by line: equal but for what a form recomputes.
void ExpectSameLines(const std::string& before, const std::string& after) {
    const Lines a = SplitLines(before), b = SplitLines(after);
    ASSERT_EQ(a.size(), b.size()) << after;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        const Lines ca = Columns(a[i]), cb = Columns(b[i]);
        ASSERT_EQ(ca.size(), cb.size()) << a[i] << "\n" << b[i];
        for (size_t c = 0; c < ca.size(); ++c) {
            if (ca[c] == cb[c])
                continue;
            EXPECT_TRUE(MayRecompute(ca[0], c, ca[c], cb[c]))
                << "column " << c << " of\n" << a[i] << "\n" << b[i];
        }
    }
}

// The two passes over every element of the started project, against what
// a save of it holds before them.
void ModifySweep::SweepAll() {
    Save();
    const std::string before = Saved();
    const std::vector<Element> elements = Elements();
    ASSERT_FALSE(elements.empty());

    // Unchanged: every element opens, applies and closes without a box.
    for (const Element& e : elements) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(Lines{}, Open(e, [](User&) {}));
    }
    Save();
    ExpectSameLines(before, Saved());

    // The comment alone changed: the form validates the element as loaded,
    // and only the comment column changes.
    for (const Element& e : elements) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(Lines{}, Open(e, [&](User& u) {
                      EXPECT_TRUE(u.type(kCommentEdit[e.level], "Revu " + e.name));
                  }));
    }
    Save();
    const Lines a = SplitLines(before), b = SplitLines(Saved());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        const Lines ca = Columns(a[i]), cb = Columns(b[i]);
        ASSERT_EQ(ca.size(), cb.size()) << a[i] << "\n" << b[i];
        if (ca[0] == "BOARD")
            continue;
        int changed = 0;
        for (size_t c = 0; c < ca.size(); ++c)
            if (ca[c] != cb[c]) {
                if (MayRecompute(ca[0], c, ca[c], cb[c]))
                    continue;
                ++changed;
                EXPECT_EQ(0u, cb[c].find("\"Revu ")) << "column " << c << " of\n"
                                                       << a[i] << "\n"
                                                       << b[i];
            }
        EXPECT_EQ(1, changed) << a[i] << "\n" << b[i];
    }
}

TEST_F(ModifySweep, TheExampleKeepsEveryColumnThroughAnUnchangedApplyAndAChangedComment) {
    std::string example;
    ASSERT_TRUE(plat::ReadWholeFile(std::string(QX_EXAMPLE_PROJECT) + "/COMM.DAT", example));
    Start(example);
    SweepAll();
}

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
    ::testing::Values(CommentCase{"NetworkCarriageReturn", 1, "a\rb"},
                      CommentCase{"NetworkLineFeed", 1, "a\nb"},
                      CommentCase{"NetworkTab", 1, "a\tb"},
                      CommentCase{"EquipmentCarriageReturn", 2, "a\r"},
                      CommentCase{"EquipmentLineFeed", 2, "\na"},
                      CommentCase{"EquipmentTab", 2, "\t"},
                      CommentCase{"EquipmentDelete", 2, "a\x7F"},
                      CommentCase{"FrameCarriageReturnLineFeed", 3, "a\r\nFRAME,0"},
                      CommentCase{"FrameTab", 3, "a\tb"},
                      CommentCase{"FrameUnitSeparator", 3, "a\x1F"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
