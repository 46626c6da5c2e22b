// The online import: lines to the shared configuration under one writer
// access, both copies saved, the tree rebuilt and declared, the answer.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iterator>
#include <vector>

#include "config/model/import/onlineimport.h"
#include "host/journal/journal.h"
#include "tests/case_names.h"
#include "tests/config/lost_in_oem.h"
#include "tests/config/model/import/fixture.h"
#include "tests/config/model/writer/copy_steps.h"

namespace {

// Sends online import messages to DoVEKCommand and checks all that each one leaves behind: return
// value, answer, journal, the two copies on disk and the rebuilt tree. A successful import goes
// through fixed stages: lines applied to the shared configuration, second copy and then project
// copy saved, old tree deleted, new one declared, answer given. Failing imports are stopped at one
// of these stages, and the tests look for the answer ERROR and for no trace of the later ones.
// Tests start from a lone BOARD line, or call StartExample when they need equipment to remove or
// keep.
class OnlineImportTest : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        // A project copy with its BOARD line and nothing under it.
        ASSERT_TRUE(plat::ReplaceWhole(ProjectCopy(), kBoard));
        // Some tests compare the whole journal with an empty list, so entries made while the
        // fixture was set up must not remain.
        journal::testing::Clear();
    }
    // The shared configuration's records up to the second save.
    static Lines Applied() {
        Lines lines;
        // Each entry is taken by value, as a save's name is shortened below. The reload after the
        // saves fills the shared configuration again and may add entries of its own, which is why
        // the loop ends at the second save.
        for (auto line : Journal("shrdcfg")) {
            // A save's temporary ends in six characters that make it unique.
            const bool save = line.rfind("shrdcfg Save ", 0) == 0;
            // An entry ending in COMM.DAT.newAb12Cd is tested on its last ten characters,
            // .newAb12Cd: the first four are .new, so the six after them are cut and COMM.DAT.new
            // is left. Entries that are not saves are left whole, whatever they end in.
            if (save && line.size() > 10 && line.compare(line.size() - 10, 4, ".new") == 0)
                line.resize(line.size() - 6);
            lines.push_back(line);
            // The entry is added before the loop ends, so the list holds both saves. If Save 1
            // never comes, all the entries are returned and the comparison shows what is missing.
            if (save && line.rfind("shrdcfg Save 1", 0) == 0)
                break;
        }
        return lines;
    }
    // Both saves go to temporaries beside the copies (shown without their
    // unique characters).
    Lines Saves() const {
        // Number 0 is the second copy, saved with a VERSION line ahead of the BOARD line, and
        // number 1 the project copy, saved without it. The order counts: expected lists are
        // compared entry by entry with Applied.
        return {"shrdcfg Save 0 " + SecondCopy() + ".new",
                "shrdcfg Save 1 " + ProjectCopy() + ".new"};
    }
    // An import answers ERROR when the project copy has no BOARD line, so a test that expects
    // success needs at least this one.
    static constexpr const char* kBoard = "BOARD,0,1,40,0,0,0,0,,,0,0,\"\"\r\n";
};

struct LineEndCase {
    const char* name;
    const char* end;
};

// GoogleTest finds this function through the argument's namespace and uses it to show the
// parameter of a failing case, in place of the raw bytes of the struct.
void PrintTo(const LineEndCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "end", c.end);
}

class OnlineImportLineEndTest : public OnlineImportTest,
                                public ::testing::WithParamInterface<LineEndCase> {};

TEST_P(OnlineImportLineEndTest, RoutesEveryKeyword) {
    const std::string e = GetParam().end;
    // Whole lines, so that the reload builds every element saved.
    const std::string n = ",211,,0,0,NO,0,0,0,2,0,1,0,0,,,0#0#0#0#0,,,0,0,\"\",1,0,3,,,1";
    const std::string q = ",2,Automate MODBUS,5,0,0,0,0,1,500,1,0,,0,,5#0,0,,,0,0,\"\",0";
    const std::string f = ",2,8,4,R,20,W,3,0,0,2,0,0,20#0,0,6,1,,,0,0,\"\"";
    Message message;
    // The BOARD and VERSION lines are accepted but have no entry among the expected ones. DNETWORK
    // names a network that no line made: it is still passed on, and the answer stays OK.
    message.text = ("MX_ONLINE_IMPORT" + e + "BOARD,1,SERIE" + e + "VERSION,1,0" + e +
                    "NETWORK2,0,1,NET1" + n + e + "EQT2,0,1,1,EQ1" + q + e + "EQT,0,1,2,EQ2" + q +
                    e + "FRAME,0,1,1,1,FA" + f + e + "FRAME2,0,1,1,2,FB" + f + e +
                    "DFRAME,1.NET1.EQ1.FB" + e + "DEQT,1.NET1.EQ2" + e + "DNETWORK,1.NET2" + e +
                    "NETWORK,0,3,NET3" + n + e)
                       .c_str();
    // The return value says only that the message was an online import; whether it succeeded is
    // told by the answer. Failing imports return 1 as well, and messages of another kind 0.
    EXPECT_EQ(1, DoVEKCommand(&message));
    // The second forms go on as lines of their base keyword; no line, the
    // last one included, keeps its line end.
    Lines expected{"shrdcfg SetNetwork NETWORK,0,1,NET1" + journal::Escape(n),
                   "shrdcfg SetEquipment EQT,0,1,1,EQ1" + journal::Escape(q),
                   "shrdcfg SetEquipment EQT,0,1,2,EQ2" + journal::Escape(q),
                   "shrdcfg SetFrame FRAME,0,1,1,1,FA" + journal::Escape(f),
                   "shrdcfg SetFrame FRAME,0,1,1,2,FB" + journal::Escape(f),
                   "shrdcfg RemoveFrameFromAd DFRAME,1.NET1.EQ1.FB",
                   "shrdcfg RemoveEquipmentFromAd DEQT,1.NET1.EQ2",
                   "shrdcfg RemoveNetworkFromAd DNETWORK,1.NET2",
                   "shrdcfg SetNetwork NETWORK,0,3,NET3" + journal::Escape(n)};
    for (const auto& save : Saves())
        expected.push_back(save);
    EXPECT_EQ(expected, Applied());
    // What is left after the removals: FB went with DFRAME and EQ2 with DEQT, so NET1, EQ1, FA and
    // NET3 remain. The saved lines end in CR LF even when the message used LF alone.
    const std::string lines = "NETWORK,0,1,NET1" + n + "\r\nEQT,0,1,1,EQ1" + q +
                              "\r\nFRAME,0,1,1,1,FA" + f + "\r\nNETWORK,0,3,NET3" + n + "\r\n";
    EXPECT_EQ(kBoard + lines, Read(ProjectCopy()));
    // The parentheses are needed: without them two character pointers would be added, which does
    // not compile. With them kBoard joins a std::string first.
    EXPECT_EQ("VERSION,1,0\r\n" + (kBoard + lines), Read(SecondCopy()));
    // A finished save has moved its temporaries into place, so neither folder may still hold one.
    EXPECT_EQ(Lines{}, qxtest::CopyLeftovers(ProjectDir()));
    EXPECT_EQ(Lines{}, qxtest::CopyLeftovers(SecondDir()));
    EXPECT_EQ(0, qxshrdcfg::testing::LockErrors());
    // The writer access must be given back by the end of the command, or later users of the shared
    // configuration would find it still held.
    EXPECT_EQ(0, GetConfigStructure()->GetWriterCount());
    // The validation is the last thing sent to the manager and the answer follows it, so OK is
    // given only after the new configuration has been declared.
    EXPECT_EQ((Lines{"manager VALIDCFGCOM_DYN\\r\\n", "host AdResp OK"}),
              JournalFrom("manager VALIDCFGCOM_DYN"));
    EXPECT_TRUE(message.answered);
    EXPECT_STREQ("OK", message.answer.c_str());
}

// The case's name becomes part of the test's name. GoogleTest takes only letters, digits and
// underscores there and refuses duplicates, which holds for the names of every table below.
INSTANTIATE_TEST_SUITE_P(LineEnds, OnlineImportLineEndTest,
                         ::testing::Values(LineEndCase{"CRLF", "\r\n"}, LineEndCase{"LF", "\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnlineImportTest, CommandLineAloneSavesAndRebuilds) {
    for (const char* text : {"MX_ONLINE_IMPORT\r\n", "MX_ONLINE_IMPORT"}) {
        // Applied stops at the first Save 1 it meets, so without this the second pass would read
        // the entries of the first.
        journal::testing::Clear();
        Message message;
        message.text = text;
        EXPECT_EQ(1, DoVEKCommand(&message)) << text;
        EXPECT_EQ(Saves(), Applied()) << text;
        EXPECT_EQ((Lines{"manager VALIDCFGCOM_DYN\\r\\n", "host AdResp OK"}),
                  JournalFrom("manager VALIDCFGCOM_DYN"));
    }
    EXPECT_EQ(std::string("VERSION,1,0\r\n") + kBoard, Read(SecondCopy()));
}

// The command must be the whole first line: one more letter, an empty text, or an import line
// without the command before it makes it another message. Such a message gets 0 and no answer, so
// that it stays free for another handler.
TEST_F(OnlineImportTest, OtherMessagesAreLeftUnanswered) {
    for (const char* text :
         {"MX_OTHER\r\nNETWORK,0,1,NET1\r\n", "", "MX_ONLINE_IMPORTX\r\n", "NETWORK,0,1,NET1"}) {
        Message message;
        message.text = text;
        EXPECT_EQ(0, DoVEKCommand(&message)) << text;
        EXPECT_FALSE(message.answered);
    }
    EXPECT_EQ(0, DoVEKCommand(nullptr));
    EXPECT_EQ(Lines{}, Journal());
    EXPECT_EQ(0, GetConfigStructure()->GetWriterCount());
    // Read gives this text for a file that does not exist: SetUp makes the project copy only, so a
    // second copy could come only from a save.
    EXPECT_EQ("<missing>", Read(SecondCopy()));
}

TEST_F(OnlineImportTest, FailingSaveAnswersErrorAndSendsNothing) {
    // The second copy is saved first, so pointing it to a folder that does not exist stops the
    // import before the project copy is replaced.
    kernel::testing::SetDir(kDirSecondCopy, dir.File("absent"));
    Message message;
    message.text = "MX_ONLINE_IMPORT\r\nNETWORK,0,1,NET1\r\n";
    EXPECT_EQ(1, DoVEKCommand(&message));
    EXPECT_STREQ("ERROR", message.answer.c_str());
    EXPECT_EQ(kBoard, Read(ProjectCopy()));
    EXPECT_EQ(Lines{}, Journal("manager"));
    Lines errors = Journal("errlog");
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find(dir.File("absent") + "/COMM.DAT")) << errors[0];
    // The shared configuration is filled again from the unchanged project copy.
    EXPECT_EQ(Lines{}, qxshrdcfg::testing::HeldLines());
}

TEST_F(OnlineImportTest, WithoutSharedConfigurationNothingIsAppliedAndTheAnswerIsError) {
    // The shared configuration is removed before the command, so the import has nothing to apply
    // its lines to. It must end there, without writing a copy from a configuration that does not
    // exist.
    ASSERT_TRUE(DeleteSharedConfiguration(nullptr, true));
    Message message;
    message.text = "MX_ONLINE_IMPORT\r\nNETWORK,0,1,NET1\r\n";
    EXPECT_EQ(1, DoVEKCommand(&message));
    EXPECT_STREQ("ERROR", message.answer.c_str());
    EXPECT_EQ(0, qxshrdcfg::testing::LockErrors());
    EXPECT_EQ("<missing>", Read(SecondCopy()));
    EXPECT_EQ(Lines{}, Journal("manager"));
}

TEST_F(OnlineImportTest, LinesReachTheSharedConfigurationInTheFilesCodePage) {
    Message message;
    // A whole network line, so that the reload builds what was saved.
    const std::string tail = ",211,,0,0,NO,0,0,0,2,0,1,0,0,,,0#0#0#0#0,,,0,0,\"\",1,0,3,,,1";
    message.text = ("MX_ONLINE_IMPORT\r\nNETWORK,0,1,R\xC9SEAU" + tail + "\r\n").c_str(); // É in ANSI
    EXPECT_EQ(1, DoVEKCommand(&message));
    // The letter is 0xC9 in the ANSI code page 1252 and 0x90 in OEM code pages such as 850, so the
    // import converts the name before it is saved. Both escapes end at the S, which is not a
    // hexadecimal digit.
    EXPECT_EQ(std::string(kBoard) + "NETWORK,0,1,R\x90SEAU" + tail + "\r\n", Read(ProjectCopy()));
}

// A copy that cannot be written: its temporary cannot be created (a full
// disk, a read-only folder), or cannot take its place.
struct FolderCase {
    const char* name;
    // The step that is made to fail. It has to agree with `second`, because the test looks for the
    // path of that copy in the error log.
    CopyStep step;
    bool second; // the second copy fails, else the project copy
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "step", static_cast<int>(c.step), "second", c.second);
}

class OnlineImportFolderTest : public OnlineImportTest,
                               public ::testing::WithParamInterface<FolderCase> {};

TEST_P(OnlineImportFolderTest, UnwritableFolderLeavesBothCopiesAsTheyWere) {
    StartExample();
    const std::string projectBefore = Read(ProjectCopy());
    const std::string secondBefore = Read(SecondCopy());
    const std::string copy = GetParam().second ? SecondCopy() : ProjectCopy();
    Message message;
    message.text = "MX_ONLINE_IMPORT\r\nDEQT,1.JBUS1.AUTO2\r\n";
    {
        // The failure lasts as long as this object, so the block keeps it to the command alone and
        // the checks below run with normal file access.
        qxtest::FailCopyStep failure(GetParam().step, EROFS);
        EXPECT_EQ(1, DoVEKCommand(&message));
    }
    EXPECT_STREQ("ERROR", message.answer.c_str());
    EXPECT_EQ(projectBefore, Read(ProjectCopy()));
    // The two copies change together or not at all: a failure on one must leave the other
    // unchanged too, or they would describe different configurations.
    EXPECT_EQ(secondBefore, Read(SecondCopy()));
    EXPECT_EQ(Lines{}, qxtest::CopyLeftovers(ProjectDir()));
    EXPECT_EQ(Lines{}, qxtest::CopyLeftovers(SecondDir()));
    // Nothing declared, deleted or validated; the tree and the shared
    // configuration still hold the equipment.
    EXPECT_EQ(Lines{}, Journal("manager"));
    EXPECT_EQ(Lines{}, Journal("varmgr"));
    EXPECT_NE(nullptr, comContext->arbre->arbre.Get("1.JBUS1.AUTO2"));
    // The example fills 15 lines. Had the removal of AUTO2 gone through, 13 would be left, as the
    // rebuild test below counts.
    EXPECT_EQ(15u, qxshrdcfg::testing::HeldLines().size());
    Lines errors = Journal("errlog");
    // More entries may follow the first, so only emptiness is excluded. ASSERT ends the test here,
    // before errors[0] is read from an empty list.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(std::string::npos, errors[0].find("\"" + copy + "\"")) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(
    Folders, OnlineImportFolderTest,
    ::testing::Values(FolderCase{"SecondTempRefused", CopyStep::kCreateSecondTemp, true},
                      FolderCase{"ProjectTempRefused", CopyStep::kCreateProjectTemp, false},
                      FolderCase{"SecondRenameRefused", CopyStep::kRenameSecond, true},
                      FolderCase{"ProjectRenameRefused", CopyStep::kRenameProject, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines refused before anything is applied: the answer is ERROR with an
// error-log entry naming the line, and nothing changes.
struct RefusedCase {
    const char* name;
    // A std::string and not a pointer, since some lines hold a NUL byte that would end a C string
    // early.
    std::string line;
    // A part of the expected error-log entry. The fragments hold no accented letter, as in "seau 5
    // inconnu", so they match whatever code page the entry is written in.
    const char* fault;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "line", c.line, "fault", c.fault);
}

class OnlineImportRefusalTest : public OnlineImportTest,
                                public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(OnlineImportRefusalTest, RefusedLineAppliesNothing) {
    Message message;
    // The message as it comes, NUL bytes included.
    message.text = CString(std::string("MX_ONLINE_IMPORT\r\nNETWORK,0,1,GOOD\r\n") +
                           GetParam().line + "\r\nNETWORK,0,2,AFTER\r\n");
    EXPECT_EQ(1, DoVEKCommand(&message));
    EXPECT_STREQ("ERROR", message.answer.c_str());
    EXPECT_EQ(Lines{}, Journal("shrdcfg"));
    EXPECT_EQ(Lines{}, Journal("manager"));
    EXPECT_EQ(kBoard, Read(ProjectCopy()));
    EXPECT_EQ("<missing>", Read(SecondCopy()));
    Lines errors = Journal("errlog");
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("ligne 3 refus")) << errors[0];
    EXPECT_NE(std::string::npos, errors[0].find(GetParam().fault)) << errors[0];
}

// Columns are counted from the one after the keyword: in NETWORK2,0,3,NET3,65746 the protocol is
// column 4. A number beyond 16 bits would look valid if it were cut: 65746 - 65536 is 210, the
// protocol of the example's JBUS1. EQUIPEMENT1234 has 14 characters for a limit of 12. Lines with
// a NUL give their length, since std::string would otherwise stop there: 16 characters, the NUL
// and ",211" make 21.
INSTANTIATE_TEST_SUITE_P(
    Lines, OnlineImportRefusalTest,
    ::testing::Values(RefusedCase{"FrameWithoutColumns", "FRAME,", "nom absent"},
                      RefusedCase{"SecondFormWithoutName", "EQT2,0,1,1,", "nom absent"},
                      RefusedCase{"NameWithADot", "NETWORK,0,3,NET.3", "point"},
                      RefusedCase{"NameCutByItsColumn", "EQT,0,1,1,EQUIPEMENT1234", "plus de 12"},
                      RefusedCase{"ProtocolBeyond16Bits", "NETWORK2,0,3,NET3,65746", "colonne 4"},
                      RefusedCase{"FrameCountBeyond16Bits", "FRAME,0,1,1,1,FA,2,0,70000",
                                  "colonne 8"},
                      RefusedCase{"EquipmentTypeWithAQuotedComma",
                                  "EQT,0,1,1,EQ1,2,\"Automate, MODBUS\",5",
                                  "virgule dans la colonne 6"},
                      RefusedCase{"CommentWithAQuote",
                                  "NETWORK,0,3,NET3,211,,0,0,NO,0,0,0,2,0,1,0,0,,,0,,,0,0,A\"B",
                                  "guillemet dans la colonne 24"},
                      RefusedCase{"RoutingBeyond16Bits",
                                  "NETWORK,0,3,NET3,211,,0,0,NO,0,0,0,2,0,1,70000",
                                  "colonne 15 hors"},
                      // The network GOOD comes with the message, equipment 1 does not.
                      RefusedCase{"EquipmentOfAnUnknownNetwork", "EQT,0,5,1,EQ1", "seau 5 inconnu"},
                      RefusedCase{"FrameOfAnUnknownNetwork", "FRAME,0,5,1,1,FA", "seau 5 inconnu"},
                      RefusedCase{"FrameOfAnUnknownEquipment", "FRAME,0,1,7,1,FA",
                                  "quipement 7 du r"},
                      // Never cut at the byte, nor skipped unseen.
                      RefusedCase{"NulByteInside", std::string("NETWORK,0,3,NET3\0,211", 21),
                                  "octet nul dans la ligne"},
                      RefusedCase{"NulByteBeforeTheKeyword", std::string("\0EQT,0,1,1,EQ1", 15),
                                  "octet nul dans la ligne"},
                      RefusedCase{"Utf8MarkBeforeTheKeyword", "\xEF\xBB\xBFNETWORK,0,3,NET3",
                                  "marque UTF-8"},
                      RefusedCase{"CrInside", "NETWORK,0,3,NET3\r,211", "CR sans LF"}),
    [](const auto& info) { return std::string(info.param.name); });

// A name holding a character the editor refuses, at each level that an
// online import names.
std::vector<RefusedCase> NameCharacterCases() {
    static const char* const heads[][2] = {
        {"Network", "NETWORK,0,3,"}, {"Equipment", "EQT,0,1,1,"}, {"Frame", "FRAME,0,1,1,1,"}};
    // Label, name as written in the line, and expected fault. Quoting does not make a character
    // acceptable: the comma and the control character are refused inside quotes too.
    static const char* const names[][3] = {{"QuotedComma", "\"NE,T\"", "nom contenant ','"},
                                           {"Quote", "NE\"T", "nom contenant '\\\"'"},
                                           {"Hash", "NE#T", "nom contenant '#'"},
                                           {"Tab", "NE\tT", "le 0x09"},
                                           {"QuotedControl", "\"N\x02\"", "le 0x02"},
                                           {"TextAfterTheClosingQuote", "\"NE\"T\"",
                                            "guillemet dans la colonne"}};
    static std::vector<std::string> texts; // the cases point into these
    std::vector<RefusedCase> cases;
    // Three heads, six names and two strings each make 36. The room is reserved at once because a
    // growing vector moves its strings, and a label pointer taken earlier could then point to
    // freed memory.
    texts.reserve(std::size(heads) * std::size(names) * 2);
    for (const auto& head : heads)
        for (const auto& name : names) {
            texts.push_back(std::string(head[0]) + name[0]);
            const char* label = texts.back().c_str();
            // The column after the name ends it with a comma. Network and Hash, for example, give
            // the label NetworkHash and the line NETWORK,0,3,NE#T,1.
            texts.push_back(std::string(head[1]) + name[1] + ",1");
            cases.push_back({label, texts.back().c_str(), name[2]});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Names, OnlineImportRefusalTest, ::testing::ValuesIn(NameCharacterCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A character that the file's code page lacks (it would be saved as '?'), in
// a name and in a comment: the 26 of them and the five unassigned bytes.
std::vector<RefusedCase> LostCharacterCases() {
    const auto& lost = qxtest::kLostInOem;
    static std::vector<std::string> texts; // the cases point into these
    std::vector<RefusedCase> cases;
    // Each character needs six strings: a label, a line and a fault for its name case, and the
    // same for its comment case. As above, the vector must not grow once pointers into it are
    // taken.
    texts.reserve(std::size(lost) * 6);
    for (const unsigned char c : lost) {
        char hex[8];
        // The loop variable is an unsigned char, so a byte such as 0x80 prints as 80; a signed one
        // would be widened to a negative number and print as FFFFFF80.
        std::snprintf(hex, sizeof hex, "%02X", c);
        const std::string character(1, static_cast<char>(c));
        // The byte 0x80 would give the labels Name80 and Comment80, both expecting "re 0x80
        // absent". In the second line the character stands in the quoted comment, so the check
        // covers free text as well as names.
        const std::string lines[2][2] = {
            {"Name", "NETWORK,0,3,PRIX" + character},
            {"Comment", "NETWORK,0,3,NET3,211,,0,0,NO,0,0,0,2,0,1,0,0,,,0,,,0,0,\"cl" +
                            character + "\""}};
        for (const auto& line : lines) {
            texts.push_back(line[0] + hex);
            const char* label = texts.back().c_str();
            texts.push_back(line[1]);
            const char* text = texts.back().c_str();
            texts.push_back(std::string("re 0x") + hex + " absent");
            cases.push_back({label, text, texts.back().c_str()});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(LostCharacters, OnlineImportRefusalTest,
                         ::testing::ValuesIn(LostCharacterCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A NETWORK line that gives a known network another number, or a known
// number another network, would lose that network's equipment and frames.
TEST_F(OnlineImportTest, NetworkOfAnotherIdentityAnswersError) {
    StartExample();
    const std::string projectBefore = Read(ProjectCopy());
    const std::string secondBefore = Read(SecondCopy());
    // Each line breaks one half of the pair: JBUS1 comes with number 7, then number 1 comes with
    // the name NOUVEAU. The second uses the NETWORK2 form, which is held to the same rule.
    for (auto [line, fault] :
         {std::pair{"NETWORK,0,7,JBUS1,210", "JBUS1 : autre num"},
          std::pair{"NETWORK2,0,1,NOUVEAU,211", "ro 1 : autre r"}}) {
        SCOPED_TRACE(line);
        // One entry exactly is expected for each line, so the entry of the previous pass must go
        // first.
        journal::testing::Clear();
        Message message;
        message.text = (std::string("MX_ONLINE_IMPORT\r\n") + line + "\r\n").c_str();
        EXPECT_EQ(1, DoVEKCommand(&message));
        EXPECT_STREQ("ERROR", message.answer.c_str());
        EXPECT_EQ(Lines{}, Journal("manager"));
        Lines errors = Journal("errlog");
        ASSERT_EQ(1u, errors.size());
        EXPECT_NE(std::string::npos, errors[0].find(fault)) << errors[0];
        EXPECT_EQ(projectBefore, Read(ProjectCopy()));
        EXPECT_EQ(secondBefore, Read(SecondCopy()));
    }
    // A frame two levels below the network is looked for, as the loss to guard against is that of
    // the equipment and frames under it.
    EXPECT_NE(nullptr, comContext->arbre->arbre.Get("1.JBUS1.AUTO2.OCTETS"));
}

// A network of a protocol that the definitions do not know is saved by the
// shared configuration but not built by the reload: the import fails and the
// copies are put back.
TEST_F(OnlineImportTest, ReloadBuildingLessThanTheSavedCopyPutsTheCopiesBack) {
    StartExample();
    const std::string projectBefore = Read(ProjectCopy());
    const std::string secondBefore = Read(SecondCopy());
    Message message;
    // 999 fits in 16 bits and the line is complete, so the checks made before applying let it
    // through. Only the reload finds that the network cannot be built, when both copies have
    // already been replaced.
    message.text = "MX_ONLINE_IMPORT\r\nNETWORK,0,3,INCONNU,999,,0,0,NO,0,0,0,2,0,1,0,0,,,0#0#0#0#0,,,"
                   "0,0,\"\",1,0,3,,,1\r\n";
    EXPECT_EQ(1, DoVEKCommand(&message));
    EXPECT_STREQ("ERROR", message.answer.c_str());
    EXPECT_EQ(projectBefore, Read(ProjectCopy()));
    EXPECT_EQ(secondBefore, Read(SecondCopy()));
    // The tree has to be usable after the undoing, so a frame of a network that the message did
    // not touch must still be found.
    EXPECT_NE(nullptr, comContext->arbre->arbre.Get("1.TCP1.SUPERV.COMMANDES"));
    // The reload tells the network it set aside, then the import its undoing.
    Lines errors = Journal("errlog");
    ASSERT_GE(errors.size(), 2u) << ::testing::PrintToString(errors);
    EXPECT_NE(std::string::npos, errors[0].find("1 ligne(s) mise(s) de c")) << errors[0];
    EXPECT_NE(std::string::npos, errors[1].find("remises en place")) << errors[1];
    // No validation is sent for a failed import; JournalFrom gives an empty list when its entry is
    // absent.
    EXPECT_EQ(Lines{}, JournalFrom("manager VALIDCFGCOM_DYN"));
}

TEST_F(OnlineImportTest, ProjectWithoutABoardLineAnswersError) {
    ASSERT_TRUE(plat::ReplaceWhole(ProjectCopy(), "VERSION,1,0\r\n"));
    Message message;
    message.text = "MX_ONLINE_IMPORT\r\nNETWORK,0,1,NET1\r\n";
    EXPECT_EQ(1, DoVEKCommand(&message));
    EXPECT_STREQ("ERROR", message.answer.c_str());
    // The BOARD line is looked for before anything is applied, so the shared configuration sees
    // neither a line nor a save.
    EXPECT_EQ(Lines{}, Journal("shrdcfg"));
    EXPECT_EQ(Lines{}, Journal("manager"));
    Lines errors = Journal("errlog");
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("BOARD")) << errors[0];
    EXPECT_NE(std::string::npos, errors[0].find(ProjectCopy())) << errors[0];
}

TEST_F(OnlineImportTest, RebuildsAndDeclaresTheTreeFromTheSavedCopy) {
    StartExample();
    Message message;
    message.text = "MX_ONLINE_IMPORT\r\nDEQT,1.JBUS1.AUTO2\r\n";
    EXPECT_EQ(1, DoVEKCommand(&message));
    EXPECT_STREQ("OK", message.answer.c_str());
    Arbre& tree = comContext->arbre->arbre;
    EXPECT_NE(nullptr, tree.Get("1.JBUS1.AUTO1.MESURES"));
    EXPECT_EQ(nullptr, tree.Get("1.JBUS1.AUTO2"));
    EXPECT_EQ(std::string::npos, Read(ProjectCopy()).find("AUTO2"));
    EXPECT_EQ(std::string::npos, Read(SecondCopy()).find("AUTO2"));
    // The shared configuration was reset and filled again from the saved file.
    for (const auto& line : qxshrdcfg::testing::HeldLines())
        EXPECT_EQ(std::string::npos, line.find("AUTO2")) << line;
    // Two lines are gone from the 15 of the example: the one of AUTO2 and the one of its frame
    // OCTETS.
    EXPECT_EQ(15u - 2u, qxshrdcfg::testing::HeldLines().size());

    Lines deleted, declared;
    Declarations(deleted, declared);
    EXPECT_EQ("manager DEQT,1.JBUS1.AUTO2\\r\\n",
              deleted[First(deleted, "manager DEQT,1.JBUS1.AUTO2")]);
    // The deletions cover the whole old tree and not only AUTO2: TCP1, which the message does not
    // name, is deleted too and has to be declared again.
    EXPECT_EQ("manager DRES,1.TCP1\\r\\n", deleted.back());
    EXPECT_EQ("manager RES,1.JBUS1,210\\r\\n", declared.front());
    // The last network declared must come before the first variable object, so the objects are
    // declared only once all the networks are known.
    EXPECT_LT(Last(declared, "manager RES,"), First(declared, "varmgr OBJ,"));
    // First gives the size of the list when nothing matches, so this equality means that AUTO2 is
    // not declared again.
    EXPECT_EQ(declared.size(), First(declared, "manager EQT,1.JBUS1.AUTO2"));
    EXPECT_EQ("manager VALIDCFGCOM_DYN\\r\\n", declared.back());
    EXPECT_EQ(0, qxshrdcfg::testing::LockErrors());
    EXPECT_EQ((Lines{"manager VALIDCFGCOM_DYN\\r\\n", "host AdResp OK"}),
              JournalFrom("manager VALIDCFGCOM_DYN"));
    // The saves came before any deletion.
    Lines all = Journal();
    // This order lets a save that fails leave the running declarations alone, as the folder tests
    // above expect.
    EXPECT_LT(First(all, "shrdcfg Save 1"), First(all, "manager DFRAME"));
}

} // namespace
