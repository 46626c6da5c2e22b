// Message texts from a table file, and the recorded message boxes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/journal/testing.h"
#include "host/qxuiu/messages.h"
#include "host/qxuiu/testing.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"

namespace {

// Messages, recorded boxes and the journal outlive a single test, so SetUp empties them and each
// test starts from nothing.
class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        qxuiu::testing::ClearMessages();
        qxuiu::testing::ResetBoxes();
        journal::testing::Clear();
    }
    void TearDown() override { qxuiu::testing::ResetBoxes(); }
    plat::testing::TempDir dir;
};

TEST_F(MessagesTest, TextsComeFromTheTableFile) {
    std::string path = dir.File("messages.txt");
    // Mixes a comment, a blank line and both kinds of line end. 7070 comes twice, and the later
    // <None> has to win. The doubled backslashes put the escapes into the file as text, for the
    // loader to decode.
    ASSERT_TRUE(plat::ReplaceWhole(path, "# comment\n"
                                         "\n"
                                         "7070 <Aucun>\r\n"
                                         "7146 Deux lignes\\nici \\x8A \\\\ fin\n"
                                         "7070 <None>\n"));
    ASSERT_TRUE(qxuiu::testing::LoadMessages(path));
    char buffer[kMesBoxSize];
    EXPECT_STREQ("<None>", MesBox(7070, buffer));
    EXPECT_STREQ("Deux lignes\nici \x8A \\ fin", MesBox(7146, buffer));
    // A number without a text gives "M" and the number, negative ones included.
    EXPECT_STREQ("M12345", MesBox(12345, buffer));
    EXPECT_STREQ("M-1", MesBox(-1, buffer));
}

TEST_F(MessagesTest, MalformedTableFilesAreRefused) {
    // Each line breaks one rule: a letter before the number, no text after it, an unknown escape,
    // a hex escape with one digit, a space before the number.
    for (const char* content :
         {"x7070 text\n", "7070\n", "7070 bad \\q escape\n", "7070 bad \\x8\n", " 7070 lead\n"}) {
        std::string path = dir.File("bad.txt");
        // Asserted, so that a refusal below comes from the content and not from a file that failed
        // to be written.
        ASSERT_TRUE(plat::ReplaceWhole(path, content));
        EXPECT_FALSE(qxuiu::testing::LoadMessages(path)) << content;
    }
    EXPECT_FALSE(qxuiu::testing::LoadMessages(dir.File("none.txt")));
}

TEST_F(MessagesTest, MalformedLineIsNamedByItsNumber) {
    std::string path = dir.File("bad.txt");
    ASSERT_TRUE(
        plat::ReplaceWhole(path, "# table\r\n\r\n7070 good\r\n7072 bad \\q\r\n7074 after\r\n"));
    int badLine = -1;
    EXPECT_FALSE(qxuiu::testing::LoadMessages(path, &badLine));
    EXPECT_EQ(4, badLine);
    char buffer[kMesBoxSize];
    EXPECT_STREQ("good", MesBox(7070, buffer)); // the lines before it stay
    ASSERT_TRUE(plat::ReplaceWhole(path, "7070 good\n"));
    EXPECT_TRUE(qxuiu::testing::LoadMessages(path, &badLine));
    EXPECT_EQ(0, badLine);
    EXPECT_FALSE(qxuiu::testing::LoadMessages(dir.File("none.txt"), &badLine));
    EXPECT_EQ(0, badLine);
}

TEST_F(MessagesTest, DefaultTableLoads) {
    ASSERT_TRUE(qxuiu::testing::LoadDefaultMessages());
    char buffer[kMesBoxSize];
    // "M7070" is what a missing entry would give, so a different text shows that the default table
    // has one.
    EXPECT_STRNE("M7070", MesBox(7070, buffer));
}

TEST_F(MessagesTest, TextIsBoundedTo135Characters) {
    qxuiu::testing::SetMessage(1, std::string(500, 'x'));
    char buffer[kMesBoxSize + 8];
    // The Z filling holds no zero byte, so strlen finds 135 only if MesBox writes the terminator.
    // The eight spare bytes show a write past kMesBoxSize.
    std::memset(buffer, 'Z', sizeof(buffer));
    MesBox(1, buffer);
    EXPECT_EQ(135u, std::strlen(buffer));
    EXPECT_EQ('Z', buffer[kMesBoxSize]);
}

TEST_F(MessagesTest, BoxesAreRecordedWithTheirWindow) {
    CWnd window;
    boitepb("ERREUR", "Fichier \"absent\"", &window);
    boiteok("Configuration", "OK", uiuGetMainWnd());
    auto events = journal::testing::Events();
    ASSERT_EQ(2u, events.size());
    // Quotes inside a text are escaped in the recorded line, which keeps its quoted parts
    // distinct.
    EXPECT_EQ("box pb \"ERREUR\" \"Fichier \\\"absent\\\"\"", events[0].Line());
    EXPECT_EQ(&window, events[0].object);
    EXPECT_EQ(uiuGetMainWnd(), events[1].object);
    EXPECT_EQ(uiuGetMainWnd(), uiuGetMainWnd());
}

TEST_F(MessagesTest, QuestionsTakeScriptedAnswersInOrder) {
    qxuiu::testing::QueueAnswers({true, false});
    EXPECT_EQ(1, boiteokno("T", "first", nullptr));
    EXPECT_EQ(0, boiteokno("T", "second", nullptr));
    EXPECT_EQ(0u, qxuiu::testing::UnansweredQuestions());
    // The queue is empty by now. Under this plain fixture the question gets 0, is counted and is
    // journaled as unanswered; HarnessTest expects a test failure from the same call.
    EXPECT_EQ(0, boiteokno("T", "third", nullptr));
    EXPECT_EQ(1u, qxuiu::testing::UnansweredQuestions());
    EXPECT_EQ((std::vector<std::string>{"okno \"T\" \"first\" yes", "okno \"T\" \"second\" no",
                                        "okno \"T\" \"third\" unanswered"}),
              journal::testing::Texts("box"));
}

} // namespace
