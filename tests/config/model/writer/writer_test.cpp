// Writing the tree back to both copies of COMM.DAT and to the shared
// configuration.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config/model/declarations/declarations.h"
#include "config/model/loader/commdat_loader.h"
#include "config/model/writer/commdat_writer.h"
#include "host/journal/journal.h"
#include "tests/case_names.h"
#include "tests/config/model/loader/fixture.h"
#include "tests/config/model/writer/copy_steps.h"

namespace {

using Lines = std::vector<std::string>;

// Adds to the project fixture the means to compare copies and journal channels line by line. The
// parameterised suites below derive from it, so a change to these helpers reaches them as well.
class WriterTest : public ProjectFixture {
protected:
    static Lines Split(const std::string& text) {
        Lines lines;
        size_t start = 0;
        // A final CR LF gives no empty last line, because the start then equals the size. A last
        // line without CR LF is still kept: its end is the size, and the start moves past it and
        // ends the loop. Blank lines in the middle stay as empty entries.
        while (start < text.size()) {
            size_t end = text.find("\r\n", start);
            if (end == std::string::npos)
                end = text.size();
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }
    // Keeps the order of the lines. The search is limited to position 0, so a prefix found further
    // along a line does not count.
    static Lines WithPrefix(const Lines& lines, const std::string& prefix) {
        Lines out;
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) == 0)
                out.push_back(l);
        return out;
    }
    // Saves the example once so that both copies exist, then clears the journal.
    void StartExampleAndSave() {
        Start(ExampleCommDat());
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_TRUE(SaveCommDat());
        journal::testing::Clear();
    }
};

TEST_F(WriterTest, TheExampleSavesByteForByteAsItWasRead) {
    std::string example = ExampleCommDat();
    Start(example);
    // The load writes to the journal too; clearing it here leaves only the entries of the save to
    // compare.
    journal::testing::Clear();
    ASSERT_TRUE(SaveCommDat());
    EXPECT_EQ(example, ProjectCopy());
    // The second copy is the project copy with one VERSION line in front.
    EXPECT_EQ("VERSION,1,0\r\n" + example, SecondCopy());
    EXPECT_EQ(Lines{}, qxtest::CopyLeftovers(dir.Path()));
    EXPECT_EQ(Lines{}, qxtest::CopyLeftovers(second.Path()));

    // One writer access: the reset, then every element's line, in tree order.
    Lines shrdcfg = Channel("shrdcfg");
    ASSERT_FALSE(shrdcfg.empty());
    EXPECT_EQ("Reset", shrdcfg.front());
    Lines fileLines = Split(example);
    // The file's first line is not handed over, and the reset entry stands in its place. The two
    // lists therefore have the same length, and index k means the same element in both.
    ASSERT_EQ(fileLines.size(), shrdcfg.size());
    for (size_t k = 1; k < fileLines.size(); ++k) {
        std::string kind = fileLines[k].substr(0, fileLines[k].find(','));
        std::string call = kind == "NETWORK" ? "SetNetwork "
                           : kind == "EQT"   ? "SetEquipment "
                                             : "SetFrame ";
        // Split took the CR LF off, but the line is handed over with it and the journal shows it
        // escaped, so it is put back before the comparison.
        EXPECT_EQ(call + journal::Escape((fileLines[k] + "\r\n").c_str()), shrdcfg[k]);
    }
    // The configuration holds one line for each element below the first line of the file.
    EXPECT_EQ(fileLines.size() - 1, qxshrdcfg::testing::HeldLines().size());
    // The traces follow the second copy's lines after VERSION.
    Lines traces = Channel("trace");
    // The count equals that of the project copy, so the VERSION line leaves no trace entry.
    ASSERT_EQ(fileLines.size(), traces.size());
    EXPECT_EQ("0x40000000 Write COMM.DAT " + journal::Escape((fileLines[0] + "\r\n").c_str()),
              traces[0]);
    EXPECT_EQ(0, qxshrdcfg::testing::LockErrors());
    // After the save nothing may stay held: no writer is counted on the configuration and both
    // file pointers are null again.
    EXPECT_EQ(0, GetConfigStructure()->GetWriterCount());
    EXPECT_EQ(nullptr, comContext->commFile);
    EXPECT_EQ(nullptr, comContext->commCopyFile);
    EXPECT_TRUE(Channel("errlog").empty());
}

TEST_F(WriterTest, AFlaggedElementIsLeftOutOfTheSecondCopyOnlyAndStillHandedOver) {
    Start(ExampleCommDat());
    // A flag other than zero keeps this equipment out of the second copy.
    Get<Eeqt>("1.JBUS1.AUTO2")->levelFlag = 1;
    journal::testing::Clear();
    ASSERT_TRUE(SaveCommDat());
    Lines project = WithPrefix(Split(ProjectCopy()), "EQT,0,0,1,AUTO2,");
    ASSERT_EQ(1u, project.size());
    EXPECT_TRUE(WithPrefix(Split(SecondCopy()), "EQT,0,0,1,AUTO2,").empty());
    // Its frame follows its own flag.
    EXPECT_EQ(1u, WithPrefix(Split(SecondCopy()), "FRAME,0,0,1,3,OCTETS,").size());
    // The journal entry also carries the escaped line end, so the project line is matched as a
    // prefix and not as the whole entry.
    EXPECT_EQ(1u, WithPrefix(Channel("shrdcfg"), "SetEquipment " + project[0]).size());
    // The traces follow the second copy, so the equipment left out there must not show up here
    // either.
    for (const auto& trace : Channel("trace"))
        EXPECT_EQ(std::string::npos, trace.find("AUTO2,")) << trace;
    EXPECT_EQ(Split(ProjectCopy()).size(), Channel("shrdcfg").size()); // Reset + every element
}

TEST_F(WriterTest, RenumberingCountsEquipmentAndFramesOverTheEnvironment) {
    // Two networks with two equipment each and three frames per equipment,
    // numbered anyhow in the file.
    Lines lines = {kBoardLine};
    // Runs on through all the loops, so the names T0 to T11 are unique and follow the order of the
    // file.
    int frame = 0;
    for (int n = 0; n < 2; ++n) {
        // The networks are numbered 40 and 41, the equipment 70 down to 67 and the frames 500 down
        // to 489. No number matches its position, and the falling order would show a renumbering
        // that sorted by the old numbers.
        std::string net = std::to_string(40 + n);
        lines.push_back("NETWORK,0," + net + ",N" + std::to_string(n) +
                        ",210,RS232,9600,8,EVEN,1,0,0,1,0,1,0,0,,,0#0#0#0#0,,,0,0,\"\",1,0,3,,,1");
        for (int e = 0; e < 2; ++e) {
            std::string eqt = std::to_string(70 - 2 * n - e);
            lines.push_back("EQT,0," + net + "," + eqt + ",E" + std::to_string(n) +
                            std::to_string(e) +
                            ",1,Automate JBUS,1,0,0,0,0,1,0,1,0,,0,,0#0#0#0#0,0,,,0,0,\"\",0");
            for (int f = 0; f < 3; ++f, ++frame)
                lines.push_back("FRAME,0," + net + "," + eqt + "," + std::to_string(500 - frame) +
                                ",T" + std::to_string(frame) +
                                ",2,0,1,R,0,W,3,0,0,0,0,0,0#0#0#0#0,0,0,1,,,0,0,\"\"");
        }
    }
    Start(Dat(lines));
    ASSERT_TRUE(SaveCommDat());
    // Collected by walking the tree after the save, in list order, so each vector can be compared
    // with the counting expected below.
    std::vector<int> eqtIndex, eqtNumber, frameIndex, frameNumber;
    BaseLinkList& nets = Get<Eenv>("1")->GetChildren();
    for (EltList* n = nets.GetFirst(); n; n = nets.GetNext(n)) {
        auto* net = static_cast<Eres*>(n);
        for (EltList* e = net->GetChildren().GetFirst(); e; e = net->GetChildren().GetNext(e)) {
            auto* eqt = static_cast<Eeqt*>(e);
            eqtIndex.push_back(eqt->index);
            eqtNumber.push_back(eqt->number);
            for (EltList* f = eqt->GetChildren().GetFirst(); f; f = eqt->GetChildren().GetNext(f)) {
                frameIndex.push_back(static_cast<Etrame*>(f)->index);
                frameNumber.push_back(static_cast<Etrame*>(f)->number);
            }
        }
    }
    // The index starts again at 0 in each network, while the number runs on over the whole
    // environment: the second network's equipment has indexes 0 and 1 but numbers 2 and 3.
    EXPECT_EQ((std::vector<int>{0, 1, 0, 1}), eqtIndex);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), eqtNumber);
    // The frame index counts over all the equipment of a network, not per equipment: two with
    // three frames each give 0 to 5.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5}), frameIndex);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), frameNumber);
    // Each link's number must be its place in the link list, counted from 0.
    int position = 0;
    LinkList& links = *comContext->lienMemLists->lienList;
    for (EltList* l = links.GetFirst(); l; l = links.GetNext(l))
        EXPECT_EQ(position++, static_cast<Elien*>(l)->number);
    Lines frames = WithPrefix(Split(ProjectCopy()), "FRAME,");
    ASSERT_EQ(12u, frames.size());
    EXPECT_EQ(0u, frames[0].rfind("FRAME,0,0,0,0,T0,", 0)) << frames[0];
    // The last frame is written with network 1, equipment 3 and frame 11. The equipment column
    // holds the number that runs over the environment, not the index 1.
    EXPECT_EQ(0u, frames[11].rfind("FRAME,0,1,3,11,T11,", 0)) << frames[11];
    // The next load finds the same numbers in the file.
    std::string saved = ProjectCopy();
    // Loading the renumbered file and saving it again must change nothing, or the numbers would
    // drift from one save to the next.
    Start(saved);
    ASSERT_TRUE(SaveCommDat());
    EXPECT_EQ(saved, ProjectCopy());
}

// An empty tree removes a project copy that holds no text; one that holds
// text is never removed (it may be all that is left of a project the load
// refused), and an entry says so. The second copy stays either way.
struct EmptyTreeCase {
    const char* name;
    const char* copy; // the project copy when the tree is saved, or null for none
    // True also when there was no copy to begin with: it means that no project copy is left and no
    // error entry is written.
    bool removed;
};

void PrintTo(const EmptyTreeCase& c, std::ostream* os) {
    *os << c.name;
}

class EmptyTreeTest : public WriterTest, public ::testing::WithParamInterface<EmptyTreeCase> {};

TEST_P(EmptyTreeTest, RemovesOnlyACopyWithoutText) {
    const EmptyTreeCase& c = GetParam();
    StartExampleAndSave();
    std::string secondBefore = SecondCopy();
    // The tree is emptied before the project copy is put in place, and no load follows, so the
    // save sees an empty tree whatever the copy holds.
    DeleteTree();
    if (c.copy != nullptr)
        WriteProject(c.copy);
    else
        plat::RemoveFile(dir.File("COMM.DAT"));
    journal::testing::Clear();
    // Keeping a copy that holds text is not a failure: the save answers true in each case.
    EXPECT_TRUE(SaveCommDat());
    // The file is there afterwards only if the case put one there and it was to be kept.
    EXPECT_EQ(!c.removed && c.copy != nullptr, plat::FileExists(dir.File("COMM.DAT")));
    if (!c.removed) {
        EXPECT_EQ(c.copy, ProjectCopy());
        Lines errors = Channel("errlog");
        ASSERT_EQ(1u, errors.size());
        EXPECT_NE(std::string::npos, errors[0].find("copie conserv")) << errors[0];
    } else {
        EXPECT_TRUE(Channel("errlog").empty());
    }
    EXPECT_EQ(secondBefore, SecondCopy());
    // An empty tree does not reset the shared configuration, so not even a "Reset" entry appears.
    EXPECT_TRUE(Channel("shrdcfg").empty());
}

// Line ends alone do not count as text, so that copy is removed; a single character without any
// line end does count.
INSTANTIATE_TEST_SUITE_P(Copies, EmptyTreeTest,
                         ::testing::Values(EmptyTreeCase{"Missing", nullptr, true},
                                           EmptyTreeCase{"Empty", "", true},
                                           EmptyTreeCase{"LineEndsOnly", "\r\n\r\n", true},
                                           EmptyTreeCase{"WithText", "BOARD,0,1,40\r\n", false},
                                           EmptyTreeCase{"OneByte", "x", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A load that refused the whole file leaves an empty tree: its save keeps the
// text as it was.
TEST_F(WriterTest, AnEmptyTreeAfterARefusedLoadKeepsTheText) {
    std::string crOnly = ExampleCommDat();
    // Removes the LF after each CR, so the file keeps its text but has no CR LF left to end a
    // line.
    for (size_t p = crOnly.find("\r\n"); p != std::string::npos; p = crOnly.find("\r\n", p + 1))
        crOnly.erase(p + 1, 1);
    Start(crOnly);
    // Confirms that the load refused the file, so that the save below really starts from an empty
    // tree.
    ASSERT_TRUE(LastLoadRefusals().project);
    EXPECT_TRUE(SaveCommDat());
    EXPECT_EQ(crOnly, ProjectCopy());
}

TEST_F(WriterTest, LinesAreWrittenInTheFilesCodePage) {
    Start(ExampleCommDat());
    // The literal is split because the f and a of "faut" are hexadecimal digits and would be read
    // as part of the escape. The tree holds the accented letter as byte E9; both copies must hold
    // it as byte 82.
    std::strcpy(Get<Etrame>("1.TCP1.SUPERV.ALARMES")->comment, "D\xE9"
                                                               "faut");
    journal::testing::Clear();
    ASSERT_TRUE(SaveCommDat());
    EXPECT_NE(std::string::npos, ProjectCopy().find(",\"D\x82"
                                                    "faut\"\r\n"));
    EXPECT_NE(std::string::npos, SecondCopy().find(",\"D\x82"
                                                   "faut\"\r\n"));
    EXPECT_EQ(1u, WithPrefix(Channel("shrdcfg"), "SetFrame FRAME,0,2,3,6,ALARMES,").size());
    // The shared configuration gets the line after conversion, the same bytes as the files; the
    // journal shows byte 82 as an escape.
    EXPECT_NE(std::string::npos,
              WithPrefix(Channel("shrdcfg"), "SetFrame FRAME,0,2,3,6,ALARMES,")[0].find("D\\x82"));
}

// A copy whose temporary cannot be created (a full disk, a folder that
// refuses it): the save fails with an error entry naming the file, and both
// copies stay byte for byte as they were.
struct CreateFailure {
    const char* name;
    CopyStep step;
    // An errno value, which the hook returns in place of running into a real full disk or a folder
    // in the way.
    int error;
    bool second; // the second copy's temporary fails, else the project copy's
};

void PrintTo(const CreateFailure& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "step", static_cast<int>(c.step), "error", c.error,
                        "second", c.second);
}

class WriterFailureTest : public WriterTest, public ::testing::WithParamInterface<CreateFailure> {};

TEST_P(WriterFailureTest, LeavesBothCopiesAsTheyWere) {
    StartExampleAndSave();
    // The tree must differ from the files, or a copy replaced by mistake would look the same as
    // one left alone.
    Get<Etrame>("1.JBUS1.AUTO1.ETATS")->comment[0] = 'X';
    std::string projectBefore = ProjectCopy();
    std::string secondBefore = SecondCopy();
    // The entry must name the copy whose temporary failed, not just the project file.
    const std::string failed = GetParam().second ? second.File("COMM.DAT") : dir.File("COMM.DAT");
    journal::testing::Clear();
    {
        // The failure is active only inside this block, since its destructor takes the hook away
        // again; a later save would otherwise fail too.
        qxtest::FailCopyStep failure(GetParam().step, GetParam().error);
        EXPECT_FALSE(SaveCommDat());
    }
    EXPECT_EQ(projectBefore, ProjectCopy());
    EXPECT_EQ(secondBefore, SecondCopy());
    // A temporary already made for the other copy has to be gone as well, so both folders are
    // checked.
    EXPECT_EQ(Lines{}, qxtest::CopyLeftovers(dir.Path()));
    EXPECT_EQ(Lines{}, qxtest::CopyLeftovers(second.Path()));
    Lines errlog = Channel("errlog");
    ASSERT_EQ(1u, errlog.size());
    EXPECT_EQ(0u, errlog[0].rfind("9000 60 ", 0)) << errlog[0];
    EXPECT_NE(std::string::npos, errlog[0].find("\"" + failed + "\"")) << errlog[0];
    // No write begins, so the shared configuration is not reset.
    EXPECT_TRUE(Channel("shrdcfg").empty());
    EXPECT_EQ(nullptr, comContext->commFile);
    EXPECT_EQ(nullptr, comContext->commCopyFile);
}

// Each copy is tried with both errors, a refused name (EISDIR) and a full disk (ENOSPC), since
// either temporary can be the one that fails.
INSTANTIATE_TEST_SUITE_P(
    Obstacles, WriterFailureTest,
    ::testing::Values(
        CreateFailure{"ProjectTempRefused", CopyStep::kCreateProjectTemp, EISDIR, false},
        CreateFailure{"SecondTempRefused", CopyStep::kCreateSecondTemp, EISDIR, true},
        CreateFailure{"SecondDiskFull", CopyStep::kCreateSecondTemp, ENOSPC, true},
        CreateFailure{"ProjectDiskFull", CopyStep::kCreateProjectTemp, ENOSPC, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WriterTest, AProtocol16FrameWritesItsParaspeBitsAsFourSubFields) {
    // The network has protocol 16, for which the frame's paraspe column is written as sub-fields
    // joined by '#'; the file starts with all four at 0.
    Start(Dat({"BOARD,0,1,1,0,0,0,0,,,0,0,\"\"",
               "NETWORK,0,0,S16,16,RS232,9600,7,ODD,2,0,0,1,0,1,0,0,1#0#0#0#0#0#0#1,,0#0#0#0#0,,,0,"
               "0,\"\",1,0,3,,,1",
               "EQT,0,0,0,ST1,3,Station serie,1,0,0,0,0,1,0,1,0,,0,,0#0#0#0#0#0,0,,,0,0,\"\",0",
               "FRAME,0,0,0,0,F,2,0,4,R,0,W,3,0,0,0,0,0#0#0#0,0#0#0,0,0,1,,,0,0,\"\""}));
    auto* frame = Get<Etrame>("1.S16.ST1.F");
    ASSERT_NE(nullptr, frame);
    // 9 is 8 + 1, so the first and last sub-fields become 1 and the two between them stay 0.
    frame->paraspe = 0x9; // bits 0 and 3
    ASSERT_TRUE(SaveCommDat());
    Lines frames = WithPrefix(Split(ProjectCopy()), "FRAME,");
    ASSERT_EQ(1u, frames.size());
    // The commas on both sides make sure that the column holds exactly four sub-fields.
    EXPECT_NE(std::string::npos, frames[0].find(",1#0#0#1,")) << frames[0];
}

// A text that the next load would not read back as written (a ',' in an
// unquoted column shifts the columns after it, a '"' in the quoted comment
// swallows them, a CR or LF ends the line) fails the save before either copy
// is replaced, with an entry naming the element.
struct UnreadableCase {
    const char* name;
    const char* element;
    // Changes the loaded element in memory just before the save. It takes the base class that
    // holds the texts, so one signature serves boards, networks, equipment and frames.
    std::function<void(LevelAttributes&)> edit;
    // A part of the error entry that tells this fault from the others.
    const char* fault;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) {
    *os << c.name;
}

class WriterGuardTest : public WriterTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(WriterGuardTest, TheSaveFailsAndBothCopiesStay) {
    StartExampleAndSave();
    const std::string projectBefore = ProjectCopy();
    const std::string secondBefore = SecondCopy();
    // The cast gives null both for a path that is not in the tree and for an element without these
    // texts, so the assertion below covers both.
    auto* element = dynamic_cast<LevelAttributes*>(Find(GetParam().element));
    ASSERT_NE(nullptr, element);
    GetParam().edit(*element);
    EXPECT_FALSE(SaveCommDat());
    EXPECT_EQ(projectBefore, ProjectCopy());
    EXPECT_EQ(secondBefore, SecondCopy());
    EXPECT_EQ(Lines{}, qxtest::CopyLeftovers(dir.Path()));
    // One entry must hold both the general message and the case's own fault. Other entries may
    // stand beside it, so the count is not checked.
    bool named = false;
    for (const auto& entry : Channel("errlog"))
        named = named || (entry.find("non relisible") != std::string::npos &&
                          entry.find(GetParam().fault) != std::string::npos);
    EXPECT_TRUE(named) << ::testing::PrintToString(Channel("errlog"));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WriterGuardTest,
    ::testing::Values(
        UnreadableCase{"CommaInTheBoardText", "1",
                       [](LevelAttributes& e) { SetField(e.attrText1, "a,b"); }, "14 colonnes"},
        UnreadableCase{"QuoteInANetworkComment", "1.JBUS1",
                       [](LevelAttributes& e) { SetField(e.comment, "dit \"oui\""); }, "guillemet"},
        UnreadableCase{"CommaInAnEquipmentText", "1.JBUS1.AUTO1",
                       [](LevelAttributes& e) { SetField(e.attrText2, "x,y"); }, "28 colonnes"},
        UnreadableCase{"LineFeedInAFrameComment", "1.TCP1.SUPERV.ALARMES",
                       [](LevelAttributes& e) { SetField(e.comment, "deux\nlignes"); }, "CR ou LF"},
        UnreadableCase{"CarriageReturnInAFrameText", "1.MODBUS1.VARIAT1.ETATVAR",
                       [](LevelAttributes& e) { SetField(e.attrText1, "a\rb"); }, "CR ou LF"},
        // Characters the file's code page lacks would be written as '?'.
        UnreadableCase{"EuroSignInANetworkComment", "1.JBUS1",
                       [](LevelAttributes& e) { SetField(e.comment, "PRIX\x80"); },
                       "re 0x80 absent"},
        UnreadableCase{"LigatureInAnEquipmentText", "1.JBUS1.AUTO1",
                       [](LevelAttributes& e) { SetField(e.attrText2, "c\x9Cur"); },
                       "re 0x9C absent"},
        UnreadableCase{"DashInAFrameComment", "1.TCP1.SUPERV.ALARMES",
                       [](LevelAttributes& e) { SetField(e.comment, "a \x96 b"); },
                       "re 0x96 absent"}),
    [](const auto& info) { return std::string(info.param.name); });

// The password is the last sub-field of the equipment's column of values joined by '#'.
TEST_F(WriterTest, WriteTracesMaskPasswords) {
    std::string text =
        Dat({"BOARD,0,1,3,0,0,0,0,,,0,0,\"\"",
             "NETWORK,0,0,BUS1,300,BUS0,0,0,NO,0,0,0,1,0,1,0,0,,,0#0#0#0#0,,,0,0,\"\",1,0,3,,,1",
             "EQT,0,0,0,SRV1,8,Serveur,1,0,0,0,0,1,0,1,0,,0,,1#2#3#4#5#0#0#secret,0,,,0,0,\"\",0"});
    Start(text);
    journal::testing::Clear();
    ASSERT_TRUE(SaveCommDat());
    // The file itself must keep the password as it is, or the next load would read back the mask;
    // only the traces hide it.
    EXPECT_NE(std::string::npos, ProjectCopy().find("#secret,"));
    for (const auto& trace : Channel("trace"))
        EXPECT_EQ(std::string::npos, trace.find("secret")) << trace;
}

} // namespace
