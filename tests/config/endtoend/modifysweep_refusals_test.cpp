// A control character in a comment or in the specific attributes, as a paste
// brings it, is refused with its message, and nothing is stored.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/config/endtoend/modifysweep.h"

namespace modifysweep {
namespace {

// The first of `elements` at `level`, or null.
const Element* FirstOfLevel(const std::vector<Element>& elements, int level) {
    for (const Element& e : elements)
        if (e.level == level)
            return &e;
    return nullptr;
}

// A comment field of 81 bytes set to `text`, cut to fit.
void SetFieldText(char* field, const char* text) {
    std::strncpy(field, text, 80);
    field[80] = '\0';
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
    const std::vector<Element> elements = Elements();
    const Element* target = FirstOfLevel(elements, c.level);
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
    const std::vector<Element> elements = Elements();
    const Element* target = FirstOfLevel(elements, c.level);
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
} // namespace modifysweep
