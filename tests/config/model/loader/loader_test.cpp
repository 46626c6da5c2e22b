// Loading COMM.DAT through the exports: the example project, the error
// fixtures, sizes and link numbers, descriptors and the lines' code pages.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "config/model/loader/commdat_loader.h"
#include "config/model/declarations/declarations.h"
#include "tests/case_names.h"
#include "tests/config/model/loader/fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Loads whole COMM.DAT texts through Start and compares what comes out: the tree, the lists and
// descriptors of comContext, and the journal channels. The helpers build the text, OneEquipment
// wrapping frame lines in a board, a network and an equipment, and Frame writing one such line
// with its numbers filled in. The parameterised fixtures further down reuse these helpers and vary
// one thing each, such as data type, link number or count of refused lines. Start has to run
// before anything is looked up, and elements are looked up again after a second Start.
class LoaderTest : public ProjectFixture {
protected:
    // A project on the mixed card: one JBUS network with one equipment, and
    // the frames given.
    static std::string OneEquipment(const Lines& frames) {
        Lines lines = {kBoardLine,
                       "NETWORK,0,0,JBUS1,210,RS232,9600,8,EVEN,1,0,0,1,0,1,0,0,,,0#0#0#0#0,,,0,0,"
                       "\"\",1,0,3,,,1",
                       "EQT,0,0,0,AUTO1,1,Automate JBUS,1,0,0,0,0,1,0,1,0,,0,,0#0#0#0#0,0,,,0,0,"
                       "\"\",0"};
        lines.insert(lines.end(), frames.begin(), frames.end());
        return Dat(lines);
    }
    // A frame line of network 0, equipment `eqt`.
    static std::string Frame(int eqt, int number, const char* name, int dataType, int count,
                             int link = 0, const char* access = "R") {
        // Both tables are indexed by the data type, so a frame of type 3 gets prefix D and zone 4.
        // Their orders have to stay in step.
        const char* prefix[] = {"B", "OC", "W", "D", "F"};
        int zone[] = {1, 2, 3, 4, 5};
        // An unknown data type borrows the prefix and zone of type 2 only to keep the index in
        // range; the data type column itself still carries the value as given.
        int k = dataType >= 0 && dataType <= 4 ? dataType : 2;
        // The equipment is tied to the frame by number, not by name. Frame(0, 2, "NEXT", 2, 4)
        // gives FRAME,0,0,0,2,NEXT,2,0,4,R,0,W,3,0,0,0,0,0,0#0#0#0#0,0,0,1,,,0,0,"" where the 0
        // before the last 1 is the link number.
        return "FRAME,0,0," + std::to_string(eqt) + "," + std::to_string(number) + "," + name +
               "," + std::to_string(dataType) + ",0," + std::to_string(count) + "," + access +
               ",0," + prefix[k] + "," + std::to_string(zone[k]) + ",0,0,0,0,0,0#0#0#0#0,0," +
               std::to_string(link) + ",1,,,0,0,\"\"";
    }
    // Returns the names in list order, so comparing the result checks the order, the count and the
    // absence of extra elements at once.
    std::vector<std::string> Names(BaseLinkList& list) {
        std::vector<std::string> names;
        // The cast holds only for lists whose elements derive from Earbre, as the children lists
        // of the tree do; the line lists of comContext hold CHAINE elements and cannot be passed
        // here.
        for (EltList* e = list.GetFirst(); e; e = list.GetNext(e))
            names.push_back(static_cast<Earbre*>(e)->eaName.c_str());
        return names;
    }
};

TEST_F(LoaderTest, TheExampleBuildsTheTreeAndDeclaresItInOrder) {
    std::string example = ExampleCommDat();
    Start(example);
    Lines all = JournalLines();
    ASSERT_FALSE(all.empty());
    // The first and last journal lines frame the whole load: the shared configuration is reset
    // before anything is read, and VALIDCFGCOM closes the declarations.
    EXPECT_EQ("shrdcfg Reset", all.front());
    EXPECT_EQ("manager VALIDCFGCOM\\r\\n", all.back());
    EXPECT_TRUE(Channel("box").empty());
    EXPECT_TRUE(Channel("errlog").empty());
    EXPECT_EQ(0, qxshrdcfg::testing::LockErrors());
    EXPECT_EQ(0, GetConfigStructure()->GetWriterCount());

    // Reset, the read traces of every line, the Set call of each element,
    // then the declarations (which begin with the first network's RES line).
    size_t lineCount = 0;
    // Each step lands just past a line feed, so the count is the number of lines only for a text
    // that ends with one, which is also what brings p to example.size().
    for (size_t p = 0; p < example.size(); p = example.find('\n', p) + 1)
        ++lineCount;
    // Starts at 1 because entry 0 is the Reset checked above. With the 16 lines of the example,
    // the read traces fill entries 1 to 16, the Set calls 17 to 31, and the RES declaration stands
    // at 32.
    size_t k = 1;
    for (; k <= lineCount; ++k)
        ASSERT_EQ(0u, all[k].rfind("trace 0x40000000 Read COMM.DAT ", 0)) << all[k];
    size_t elements = lineCount - 1; // all but BOARD
    // Goes on from the k the trace loop left, so a trace written between two Set calls, or a Set
    // call made before the last line is read, breaks the match.
    for (size_t n = 0; n < elements; ++n, ++k)
        ASSERT_EQ(0u, all[k].rfind("shrdcfg Set", 0)) << all[k];
    EXPECT_EQ("manager RES,1.JBUS1,210\\r\\n", all[k]);

    EXPECT_EQ(Lines({"1"}), Names(Tree().GetRoot()));
    auto* env = Get<Eenv>("1");
    ASSERT_NE(nullptr, env);
    EXPECT_EQ(Lines({"JBUS1", "MODBUS1", "TCP1"}), Names(env->GetChildren()));
    EXPECT_EQ(Lines({"AUTO1", "AUTO2"}), Names(Find("1.JBUS1")->GetChildren()));
    EXPECT_EQ(Lines({"ETATS", "MESURES", "COMPTEURS"}),
              Names(Find("1.JBUS1.AUTO1")->GetChildren()));
    // One link and one memory descriptor for each of the eight frames of the example; the highest
    // link number in use is then 8 as well.
    EXPECT_EQ(8, comContext->lienMemLists->lienList->GetNb());
    EXPECT_EQ(8, comContext->lienMemLists->memList->GetNb());
    EXPECT_EQ(8, comContext->lastLienNumber);
    EXPECT_EQ(1, comContext->boardLoaded);

    // Sizes are in bytes, two to a word, and are rounded up to whole words: ten values of type 2
    // take 20 bytes.
    struct Expected {
        const char* name;
        int dataType;
        int size;
    };
    for (const Expected& e :
         {Expected{"1.JBUS1.AUTO1.ETATS", 0, 4}, Expected{"1.JBUS1.AUTO1.MESURES", 2, 20},
          Expected{"1.JBUS1.AUTO1.COMPTEURS", 3, 16}, Expected{"1.JBUS1.AUTO2.OCTETS", 1, 8},
          Expected{"1.MODBUS1.VARIAT1.CONSIGNES", 4, 16},
          Expected{"1.MODBUS1.VARIAT1.ETATVAR", 2, 8}, Expected{"1.TCP1.SUPERV.ALARMES", 0, 8},
          Expected{"1.TCP1.SUPERV.COMMANDES", 2, 4}}) {
        Earbre* frame = Find(e.name);
        ASSERT_NE(nullptr, frame) << e.name;
        EXPECT_EQ(e.dataType, vekGetFrameDataType(frame)) << e.name;
        EXPECT_EQ(e.size, vekGetFrameDataSize(frame)) << e.name;
    }

    // The selection is left on the last elements built.
    EXPECT_EQ(env, Selection().curEnv);
    EXPECT_EQ(Find("1.TCP1"), Selection().curNet);
    EXPECT_EQ(Find("1.TCP1.SUPERV"), Selection().curEqt);
    EXPECT_EQ(Find("1.TCP1.SUPERV.COMMANDES"), Selection().curFrame);
    EXPECT_EQ(&Find("1.TCP1.SUPERV")->GetChildren(), Selection().frameList);

    EXPECT_TRUE(plat::FileExists(dir.File("WORK.DAT")));
    // The selection and element pointers are checked before this call, because stopping the
    // project empties the tree and removes WORK.DAT.
    vekStopProject();
    EXPECT_FALSE(plat::FileExists(dir.File("WORK.DAT")));
    EXPECT_EQ(0, Tree().GetRoot().GetNb());
    // Comes last: it leaves both the configuration structure and comContext null, so nothing after
    // it may go through them.
    vekStaticEnd();
    EXPECT_EQ(nullptr, GetConfigStructure());
    EXPECT_EQ(nullptr, comContext);
}

TEST_F(LoaderTest, TheSharedConfigurationGetsTheLinesInTheFilesCodePage) {
    // 0x82 is e acute in the file's code page (850), 0xE9 in the tree's.
    std::string text = OneEquipment({"FRAME,0,0,0,0,CAFE,2,0,2,R,0,W,3,0,0,0,0,0,0#0#0#0#0,0,0,1,,,"
                                     "0,0,\"caf\x82\""});
    Start(text);
    auto* frame = Get<Etrame>("1.JBUS1.AUTO1.CAFE");
    ASSERT_NE(nullptr, frame);
    EXPECT_STREQ("caf\xE9", frame->comment);
    // The list keeps the converted line, with 0xE9 and its line end, so code that reads these
    // lines again works in the tree's code page.
    auto* chaine = static_cast<CHAINE*>(comContext->frameLines->GetFirst());
    EXPECT_NE(nullptr, std::strstr(chaine->text, "caf\xE9\"\r\n"));
    // The shared configuration gets the byte as the file has it, 0x82, which the journal shows as
    // an escape. The conversion must therefore not touch the text that is handed over. The frame
    // is the last line of the file, hence the last Set call.
    Lines set = Channel("shrdcfg");
    EXPECT_EQ("SetFrame FRAME,0,0,0,0,CAFE,2,0,2,R,0,W,3,0,0,0,0,0,0#0#0#0#0,0,0,1,,,0,0,"
              "\"caf\\x82\"\\r\\n",
              set.back());
}

TEST_F(LoaderTest, ReadTracesMaskPasswordsByTheNetworksProtocol) {
    // Field-bus card 3 runs protocol 300, whose EQT line carries a password;
    // the EQT line stands before its network's line.
    Start(
        Dat({"BOARD,0,1,3,0,0,0,0,,,0,0,\"\"",
             "EQT,0,0,0,SRV1,8,Serveur,1,0,0,0,0,1,0,1,0,,0,,1#2#3#4#5#0#0#secret,0,,,0,0,\"\",0",
             "NETWORK,0,0,BUS1,300,BUS0,0,0,NO,0,0,0,1,0,1,0,0,,,0#0#0#0#0,,,0,0,\"\",1,0,3,,,1"}));
    Lines traces = Channel("trace");
    // One trace for each line, in file order, so entry 1 is the EQT line. Its network, and with it
    // the protocol that decides on the mask, is only given by the line after it; a mask chosen
    // from the lines read so far would let the password through.
    ASSERT_EQ(3u, traces.size());
    EXPECT_EQ(std::string::npos, traces[1].find("secret")) << traces[1];
    EXPECT_NE(std::string::npos, traces[1].find("********")) << traces[1];
    // The mask is for the trace alone. The shared configuration must still receive the password as
    // written, so masking the stored line in place would fail here.
    bool handedOver = false;
    for (const auto& line : Channel("shrdcfg"))
        handedOver |=
            line.rfind("SetEquipment ", 0) == 0 && line.find("secret") != std::string::npos;
    EXPECT_TRUE(handedOver);
    ASSERT_NE(nullptr, Find("1.BUS1.SRV1"));
}

TEST_F(LoaderTest, LongLinesAreReadWholeAndNeverSplit) {
    // A line longer than 1023 characters whose cut rest would begin with a
    // frame keyword: read whole, it builds no frame of its own.
    std::string eqt =
        "EQT,0,0,0,AUTO1,1,Automate JBUS,1,0,0,0,0,1,0,1,0,,0,,0#0#0#0#0,0,,,0,0,\"\",0,";
    // Pads the line to exactly 1023 characters, so that the FRAME text added next begins at offset
    // 1023, just where a reader limited to that length would start a new line.
    eqt += std::string(1023 - eqt.size(), 'x');
    eqt += "FRAME,0,0,0,9,GHOST,2,0,1,R,0,W,3,0,0,0,0,0,0#0#0#0#0,0,0,1,,,0,0,\"\"";
    Start(Dat(
        {kBoardLine,
         "NETWORK,0,0,JBUS1,210,RS232,9600,8,EVEN,1,0,0,1,0,1,0,0,,,0#0#0#0#0,,,0,0,\"\",1,0,3,,,1",
         eqt, Frame(0, 1, "REAL", 2, 4)}));
    // A split would add GHOST here, since its text is a complete frame line for this same
    // equipment.
    EXPECT_EQ(Lines({"REAL"}), Names(Find("1.JBUS1.AUTO1")->GetChildren()));
    EXPECT_EQ(1, comContext->frameLines->GetNb());
    // The stored line has to equal the one given to the last character, line end included, which
    // also shows that the padding was not cut.
    auto* chaine = static_cast<CHAINE*>(comContext->eqtLines->GetFirst());
    EXPECT_EQ(eqt + "\r\n", chaine->text);
}

TEST_F(LoaderTest, ALineBeyondAMegabyteIsDroppedWholeAndLogged) {
    // The comment alone is 1048576 characters long, so the columns before it carry the line past
    // the megabyte. They are valid, and only the length can be the cause of the refusal.
    std::string huge = "FRAME,0,0,0,1,HUGE,2,0,4,R,0,W,3,0,0,0,0,0,0#0#0#0#0,0,0,1,,,0,0,\"" +
                       std::string(1 << 20, 'x') + "\"";
    Start(OneEquipment({huge, Frame(0, 2, "NEXT", 2, 4)}));
    // NEXT stands on the line after the long one: it loads only if the reader skips up to the real
    // line end and resumes there.
    EXPECT_EQ(Lines({"NEXT"}), Names(Find("1.JBUS1.AUTO1")->GetChildren()));
    Lines errlog = Channel("errlog");
    ASSERT_EQ(1u, errlog.size());
    EXPECT_EQ(0u, errlog[0].rfind("9000 60 \"COMM.DAT : ligne 4 trop longue ignor\\x82"
                                  "e\"",
                                  0))
        << errlog[0];
    EXPECT_EQ(1, LastLoadRefusals().lines);
}

// Past the hundredth refused line, one entry counts the others, so that a
// damaged file does not flood the error log; every one counts as refused.
class RefusalCountTest : public LoaderTest, public ::testing::WithParamInterface<int> {};

TEST_P(RefusalCountTest, EntriesStopAtTheHundredthAndOneCountsTheRest) {
    const int refused = GetParam();
    // A bare "FRAME," has no name column, so each copy is refused on its own account, and none of
    // them depends on another line.
    Lines frames(static_cast<size_t>(refused), "FRAME,");
    // Stands after all the refused lines, so finding it shows that reading goes on once the
    // entries have stopped.
    frames.push_back(Frame(0, 0, "LAST", 2, 4));
    Start(OneEquipment(frames));
    EXPECT_EQ(Lines({"LAST"}), Names(Find("1.JBUS1.AUTO1")->GetChildren()));
    Lines errlog = Channel("errlog");
    const int own = std::min(refused, 100);
    ASSERT_EQ(static_cast<size_t>(own + (refused > 100 ? 1 : 0)), errlog.size());
    EXPECT_NE(std::string::npos, errlog[static_cast<size_t>(own - 1)].find(
                                     "ligne " + std::to_string(own + 3) + " refus"));
    if (refused > 100) {
        EXPECT_NE(std::string::npos,
                  errlog.back().find(std::to_string(refused - 100) + " autres lignes refus"))
            << errlog.back();
    }
    // The total takes in the lines that got no entry of their own, while the project as a whole
    // stays accepted.
    EXPECT_EQ(refused, LastLoadRefusals().lines);
    EXPECT_FALSE(LastLoadRefusals().project);
}

// 100 and 101 stand on either side of the limit, where an off-by-one would show; 1 and 150 are the
// plain cases below and above it.
INSTANTIATE_TEST_SUITE_P(Counts, RefusalCountTest, ::testing::Values(1, 100, 101, 150));

// The lines of a kind past the most that its list holds are refused, with one
// entry that counts them, and are set aside.
TEST_F(LoaderTest, LinesPastAListsMaximumAreRefusedWithOneEntry) {
    std::string text = OneEquipment({});
    // Equipment of a network that is not there: read into their list, never
    // built.
    const std::string line =
        "EQT,0,7,0,AUTO9,1,Automate JBUS,1,0,0,0,0,1,0,1,0,,0,,0,0,,,0,0,\"\",0\r\n";
    text.reserve(text.size() + (kMaxListCount + 10) * line.size());
    // OneEquipment already gives one equipment line, so the file holds 1 + kMaxListCount + 9 of
    // them, ten more than the list takes. That first line is AUTO1, which is why it is among those
    // kept and gets built.
    for (size_t k = 0; k < kMaxListCount + 9; ++k)
        text += line;
    Start(text);
    EXPECT_EQ(static_cast<int>(kMaxListCount), comContext->eqtLines->GetNb());
    EXPECT_NE(nullptr, Find("1.JBUS1.AUTO1"));
    Lines errlog = Channel("errlog");
    ASSERT_EQ(2u, errlog.size()) << ::testing::PrintToString(errlog);
    EXPECT_NE(std::string::npos, errlog[0].find("10 lignes refus")) << errlog[0];
    // Of the kMaxListCount lines held, only AUTO1 finds its network; the other kMaxListCount - 1
    // name network 7 and are counted in a second entry, apart from the ten refused.
    EXPECT_NE(std::string::npos,
              errlog[1].find(std::to_string(kMaxListCount - 1) + " ligne(s) mise(s) de c"))
        << errlog[1];
    // Every line of the missing network's equipment is set aside: those past
    // the maximum as refused, the others as built under no network.
    EXPECT_EQ(static_cast<int>(kMaxListCount) + 9, LastLoadRefusals().lines);
}

// Expected storage of a frame: its values are packed into 16-bit words, and padBits is what stays
// unused in the last word. 100 values of one bit need 7 words, 112 bits, which leaves 12; 3 values
// of eight bits need 2 words and leave 8.
struct SizeCase {
    int dataType;
    int count;
    int words;
    int padBits;
};

// GoogleTest calls this to show the parameter of a failed case; without it the struct would be
// printed as raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "dataType", c.dataType, "count", c.count, "words", c.words, "padBits",
                        c.padBits);
}

class FrameSizeTest : public LoaderTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(FrameSizeTest, WordsAndPadBitsFollowTheDataType) {
    const SizeCase& c = GetParam();
    Start(OneEquipment({Frame(0, 0, "F", c.dataType, c.count)}));
    auto* frame = Get<Etrame>("1.JBUS1.AUTO1.F");
    ASSERT_NE(nullptr, frame);
    // Stops the test here if the frame got no memory descriptor, since the checks below read
    // through it.
    ASSERT_NE(nullptr, frame->memPtr);
    EXPECT_EQ(c.words, frame->memPtr->nbWords);
    EXPECT_EQ(c.padBits, frame->memPtr->padBits);
    // The exported size counts whole words in bytes, pad bits included: the frame of 100 bits
    // reports 14 bytes, not 13.
    EXPECT_EQ(2 * c.words, vekGetFrameDataSize(frame));
    EXPECT_EQ(c.dataType, vekGetFrameDataType(frame));
}

// Type 0 takes one bit a value, type 1 eight, type 2 a word, types 3 and 4 two words. The cases of
// 16 bits and of 4 bytes fill their words exactly and guard against rounding up once too often.
INSTANTIATE_TEST_SUITE_P(DataTypes, FrameSizeTest,
                         ::testing::Values(SizeCase{0, 100, 7, 12}, SizeCase{0, 16, 1, 0},
                                           SizeCase{0, 1, 1, 15}, SizeCase{1, 3, 2, 8},
                                           SizeCase{1, 4, 2, 0}, SizeCase{2, 10, 10, 0},
                                           SizeCase{3, 10, 20, 0}, SizeCase{4, 5, 10, 0}),
                         [](const auto& info) {
                             // Test names must be unique within a suite; all four numbers go into
                             // the name, and no two cases share them all.
                             const auto& c = info.param;
                             return qxtest::CaseName(c.dataType, c.count, c.words, c.padBits);
                         });

struct LinkCase {
    std::vector<int> columns; // link number column of each frame, in order
    std::vector<int> links;   // the link numbers the frames end with
    int last;                 // lastLienNumber after the load
};

void PrintTo(const LinkCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "columns", c.columns, "links", c.links, "last", c.last);
}

class LinkNumberTest : public LoaderTest, public ::testing::WithParamInterface<LinkCase> {};

// A 0 in the link column asks for a number: the frame takes the last link number plus one. Any
// other value is kept as it is and raises the last number only when it is higher. For the columns
// 9, 4, 0 the last number goes 9, stays 9 at the 4, and the third frame gets 10.
TEST_P(LinkNumberTest, LastLinkNumberIsTheHighestInUse) {
    const LinkCase& c = GetParam();
    Lines frames;
    for (size_t k = 0; k < c.columns.size(); ++k)
        frames.push_back(
            Frame(0, static_cast<int>(k), ("F" + std::to_string(k)).c_str(), 2, 1, c.columns[k]));
    Start(OneEquipment(frames));
    std::vector<int> links;
    BaseLinkList& list = Find("1.JBUS1.AUTO1")->GetChildren();
    // The children stand in the order of their lines, so the links collected here line up with the
    // columns of the case.
    for (EltList* e = list.GetFirst(); e; e = list.GetNext(e)) {
        auto* frame = static_cast<Etrame*>(e);
        links.push_back(frame->lienPtr->lienNumber);
        // Both descriptors of a frame must carry the same number, whether it was given in the file
        // or assigned.
        EXPECT_EQ(frame->lienPtr->lienNumber, frame->memPtr->memLienNumber);
    }
    EXPECT_EQ(c.links, links);
    EXPECT_EQ(c.last, comContext->lastLienNumber);
}

// The third case keeps a 2 that is already assigned to the second frame: a given number is not
// changed to avoid a double, and the last number stays 3.
INSTANTIATE_TEST_SUITE_P(Rule, LinkNumberTest,
                         ::testing::Values(LinkCase{{0, 0, 0}, {1, 2, 3}, 3},
                                           LinkCase{{0, 0, 0, 7}, {1, 2, 3, 7}, 7},
                                           LinkCase{{0, 0, 0, 2}, {1, 2, 3, 2}, 3},
                                           LinkCase{{5, 0}, {5, 6}, 6},
                                           LinkCase{{9, 4, 0}, {9, 4, 10}, 10}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             // Two cases end with 3, so the last number alone would give the same
                             // test name twice. The object is static to keep its state from one
                             // case to the next.
                             static qxtest::DistinctNames names;
                             return names(info.index, qxtest::CaseName(c.last));
                         });

// Error fixtures: each file, the boxes it shows and what is built.
struct ErrorCase {
    const char* name;
    Lines lines;
    // Whole entries in order, compared for equality: an empty list demands that no box at all is
    // shown.
    Lines boxes;
    Lines present;
    // Full names that must find nothing, such as the children of an element that was not built.
    Lines absent;
    // Complete as well: an entry more or less than listed fails the case.
    Lines errlog;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

// These three lines belong together by number: the equipment names network 0, and the frame names
// network 0 and equipment 0. A case that changes or drops one of them cuts off the lines below it.
const char* kNet0 =
    "NETWORK,0,0,JBUS1,210,RS232,9600,8,EVEN,1,0,0,1,0,1,0,0,,,0#0#0#0#0,,,0,0,\"\",1,0,3,,,1";
const char* kEqt0 =
    "EQT,0,0,0,AUTO1,1,Automate JBUS,1,0,0,0,0,1,0,1,0,,0,,0#0#0#0#0,0,,,0,0,\"\",0";
const char* kFrame0 = "FRAME,0,0,0,0,MOTS,2,0,4,R,0,W,3,0,0,0,0,0,0#0#0#0#0,0,0,1,,,0,0,\"\"";

class LoaderErrorTest : public LoaderTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(LoaderErrorTest, ReportsAndGoesOn) {
    const ErrorCase& c = GetParam();
    Start(Dat(c.lines));
    EXPECT_EQ(c.boxes, Channel("box"));
    for (const auto& name : c.present)
        EXPECT_NE(nullptr, Find(name.c_str())) << name;
    for (const auto& name : c.absent)
        EXPECT_EQ(nullptr, Find(name.c_str())) << name;
    // Lines set aside without a refusal of their own are told by one entry
    // that counts them ($COMMDAT stands for the project file's path).
    Lines errlog = c.errlog;
    // The directory is known only at run time, after the cases are built, so the path is put in
    // here. 8 is the length of "$COMMDAT", and one replacement is made in each entry.
    for (std::string& line : errlog)
        if (size_t at = line.find("$COMMDAT"); at != std::string::npos)
            line.replace(at, 8, dir.File("COMM.DAT"));
    EXPECT_EQ(errlog, Channel("errlog"));
    EXPECT_EQ(0, qxshrdcfg::testing::LockErrors());
    // The declarations are closed even when the load built nothing, as with the card code 0.
    EXPECT_EQ("manager VALIDCFGCOM\\r\\n", JournalLines().back());
}

// The count in an entry takes in the lines that hang from the one at fault. A card that cannot be
// used sets aside all 4 lines; the unknown protocol sets aside 3, its network with the equipment
// and frame of that network, while network 1 still loads. With two networks of one number no line
// is set aside, since the first network uses them all, and only the box tells of the missing
// descriptors.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, LoaderErrorTest,
    ::testing::Values(
        ErrorCase{"CardCodeZero",
                  {"BOARD,0,1,0,0,0,0,0,,,0,0,\"\"", kNet0, kEqt0, kFrame0},
                  {},
                  {},
                  {"1"},
                  {"9000 60 \"COMM.DAT : 4 ligne(s) mise(s) de c\\x93t\\x82 sans refus\" \"$COMMDAT\""}},
        ErrorCase{"UnknownCard",
                  {"BOARD,0,1,99,0,0,0,0,,,0,0,\"\"", kNet0, kEqt0, kFrame0},
                  {"pb \"Fichiers de d\\xE9"
                   "finition\" \"Carte 99 absente de CONFLYN.DAT\""},
                  {},
                  {"1"},
                  {"9000 60 \"COMM.DAT : 4 ligne(s) mise(s) de c\\x93t\\x82 sans refus\" \"$COMMDAT\""}},
        ErrorCase{
            "UnknownProtocolIsShownAs13",
            {kBoardLine,
             "NETWORK,0,0,LIGNE,15000,RS232,9600,8,EVEN,1,0,0,1,0,1,0,0,,,,,,0,0,\"\",1,0,3,,,1",
             "NETWORK,0,1,JBUS2,210,RS232,9600,8,EVEN,1,0,0,1,0,1,0,0,,,0#0#0#0#0,,,0,0,\"\",1,0,3,"
             ",,1",
             kEqt0, kFrame0,
             "EQT,0,1,1,AUTO2,1,Automate JBUS,1,0,0,0,0,1,0,1,0,,0,,0#0#0#0#0,0,,,0,0,\"\",0",
             "FRAME,0,1,1,1,MOTS2,2,0,4,R,0,W,3,0,0,0,0,0,0#0#0#0#0,0,0,1,,,0,0,\"\""},
            {"pb \"Fichiers de d\\xE9"
             "finition\" \"Protocole 13 absent de la carte\""},
            {"1.JBUS2.AUTO2.MOTS2"},
            {"1.LIGNE", "1.JBUS2.AUTO1"},
            {"9000 60 \"COMM.DAT : 3 ligne(s) mise(s) de c\\x93t\\x82 sans refus\" \"$COMMDAT\""}},
        ErrorCase{"EquipmentOfAnUnknownNetwork",
                  {kBoardLine, kNet0,
                   "EQT,0,5,0,AUTO5,1,Automate JBUS,1,0,0,0,0,1,0,1,0,,0,,0#0#0#0#0,0,,,0,0,\"\",0",
                   "FRAME,0,5,0,0,MOTS5,2,0,4,R,0,W,3,0,0,0,0,0,0#0#0#0#0,0,0,1,,,0,0,\"\""},
                  {},
                  {"1.JBUS1"},
                  {"1.JBUS1.AUTO5", "1.JBUS1.AUTO5.MOTS5"},
                  {"9000 60 \"COMM.DAT : 2 ligne(s) mise(s) de c\\x93t\\x82 sans refus\" \"$COMMDAT\""}},
        ErrorCase{"FrameWithoutDescriptors",
                  // Two networks of one number share the equipment and frame
                  // lines; the second finds the descriptors taken.
                  {kBoardLine, kNet0,
                   "NETWORK,0,0,JBUS2,210,RS232,9600,8,EVEN,1,0,0,1,0,1,0,0,,,0#0#0#0#0,,,0,0,\"\","
                   "1,0,3,,,1",
                   kEqt0, kFrame0},
                  {"pb \"Fichiers de d\\xE9"
                   "finition\" \"Le deslien no 0 associe au despag n'existe pas\""},
                  {"1.JBUS1.AUTO1.MOTS", "1.JBUS2.AUTO1"},
                  {"1.JBUS2.AUTO1.MOTS"},
                  {}},
        ErrorCase{"FrameOfAnUnknownEquipment",
                  {kBoardLine, kNet0, kEqt0, kFrame0,
                   "FRAME,0,0,7,1,ORPHAN,2,0,4,R,0,W,3,0,0,0,0,0,0#0#0#0#0,0,0,1,,,0,0,\"\""},
                  {},
                  {"1.JBUS1.AUTO1.MOTS"},
                  {"1.JBUS1.AUTO1.ORPHAN"},
                  {"9000 60 \"COMM.DAT : 1 ligne(s) mise(s) de c\\x93t\\x82 sans refus\" \"$COMMDAT\""}},
        ErrorCase{"EnvironmentNamedOtherwiseLoadsAndIsLogged",
                  {"BOARD,0,LIGNES,40,0,0,0,0,,,0,0,\"\"", kNet0, kEqt0, kFrame0},
                  {},
                  {"LIGNES.JBUS1.AUTO1.MOTS"},
                  {"1.JBUS1"},
                  {"9000 60 \"COMM.DAT : environnement autre que 1, les op\\x82rations de "
                   "l'h\\x93te ne trouvent pas ses objets\" \"LIGNES\""}},
        ErrorCase{"SecondBoardLineIsIgnored",
                  {kBoardLine, "BOARD,0,2,99,0,0,0,0,,,0,0,\"\"", kNet0, kEqt0, kFrame0},
                  {},
                  {"1.JBUS1.AUTO1.MOTS"},
                  {"2"},
                  {"9000 60 \"COMM.DAT : 1 ligne(s) mise(s) de c\\x93t\\x82 sans refus\" \"$COMMDAT\""}},
        ErrorCase{
            "FrameWithoutAccessMode",
            {kBoardLine, kNet0, kEqt0,
             "FRAME,0,0,0,0,MUETTE,2,0,4,,0,W,3,0,0,0,0,0,0#0#0#0#0,0,0,1,,,0,0,\"\""},
            {},
            {"1.JBUS1.AUTO1.MUETTE"},
            {},
            {"9000 60 \"Mode d'acc\\x8As incorrect sur la trame \" \"1.JBUS1.AUTO1.MUETTE\""}}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// A plain test on the parameterised fixture: it has no parameter, so GetParam must not be called
// in it.
TEST_F(LoaderErrorTest, NoBoardOrNoNetworkBuildsNothingAndKeepsTheLines) {
    Start(Dat({kBoardLine, kEqt0, kFrame0}));
    EXPECT_EQ(0, Tree().GetRoot().GetNb());
    // The lines stay in their lists although nothing is built from them, but the frame line held
    // gets no link descriptor.
    EXPECT_EQ(1, comContext->boardLines->GetNb());
    EXPECT_EQ(1, comContext->frameLines->GetNb());
    EXPECT_EQ(0, comContext->lienMemLists->lienList->GetNb());
    EXPECT_TRUE(Channel("box").empty());
    Start("");
    EXPECT_EQ(0, Tree().GetRoot().GetNb());
}

TEST_F(LoaderTest, AFrameWithoutAccessModeIsDeclaredByAnErrorEntryOnly) {
    Start(OneEquipment({Frame(0, 0, "MUETTE", 2, 4, 0, ""), Frame(0, 1, "LUE", 2, 4)}));
    Lines varmgr = Channel("varmgr");
    // The whole channel is compared: the frame with an empty access column gives no object line,
    // and the frame after it is still declared.
    EXPECT_EQ(Lines({"OBJ,1.JBUS1.AUTO1.LUE,2,1\\r\\n"}), varmgr);
}

TEST_F(LoaderTest, TwoFramesOfOneNumberEachTakeTheirOwnDescriptors) {
    // Both frames carry number 4 and link number 9, so neither number can tell their descriptors
    // apart. A lookup that returned the first match each time would give SECONDE those of
    // PREMIERE.
    Start(OneEquipment({Frame(0, 4, "PREMIERE", 2, 4, 9), Frame(0, 4, "SECONDE", 2, 6, 9)}));
    auto* first = Get<Etrame>("1.JBUS1.AUTO1.PREMIERE");
    auto* second = Get<Etrame>("1.JBUS1.AUTO1.SECONDE");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first->lienPtr, second->lienPtr);
    EXPECT_NE(first->memPtr, second->memPtr);
    // Name and count show that the second frame's descriptors were made from its own line and not
    // merely copied from the first.
    EXPECT_STREQ("SECONDE", second->lienPtr->lienName.text);
    EXPECT_EQ(6, second->memPtr->nbInfo);
    // The check reports the pair (both carry link number 9).
    Lines boxes = Channel("box");
    // One box for the pair, naming both frames, rather than one box for each.
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].find("1.JBUS1.AUTO1.SECONDE")) << boxes[0];
    EXPECT_NE(std::string::npos, boxes[0].find("1.JBUS1.AUTO1.PREMIERE")) << boxes[0];

    // Deleting one leaves the other's descriptors in place.
    Selection().curEnv = Get<Eenv>("1");
    // The selection is set to the path of the frame to be deleted, with frameList as the list that
    // holds it, before the delete is made.
    Selection().curNet = Get<Eres>("1.JBUS1");
    Selection().curEqt = Get<Eeqt>("1.JBUS1.AUTO1");
    Selection().frameList = &Selection().curEqt->GetChildren();
    DeleteFrameNode(first);
    // Read again after the delete: removing descriptors by number 4 or link 9 could take these
    // instead. One link descriptor remains of the two, and 6 words still give 12 bytes.
    EXPECT_EQ(6, second->memPtr->nbInfo);
    EXPECT_STREQ("SECONDE", second->lienPtr->lienName.text);
    EXPECT_EQ(1, comContext->lienMemLists->lienList->GetNb());
    EXPECT_EQ(12, vekGetFrameDataSize(second));
}

TEST_F(LoaderTest, ADeletedLastFrameDoesNotStayInTheSelection) {
    // ORPHELINE names equipment 3, which does not exist, and is the last line read. The selection
    // has to fall on the last frame that stays in the tree, or curFrame would point to an element
    // that is gone.
    Start(OneEquipment({Frame(0, 0, "GARDEE", 2, 4), Frame(3, 1, "ORPHELINE", 2, 4)}));
    EXPECT_EQ(Find("1.JBUS1.AUTO1.GARDEE"), Selection().curFrame);
}

TEST_F(LoaderTest, EventFramesOfProtocol16AreNumberedFromOneEachLoad) {
    // Protocol 16 on the serial card: frames of an equipment of type 3 whose
    // column 18 asks for an event frame get running event numbers.
    std::string text =
        Dat({"BOARD,0,1,1,0,0,0,0,,,0,0,\"\"",
             "NETWORK,0,0,S16,16,RS232,9600,7,ODD,2,0,0,1,0,1,0,0,1#0#0#0#0#0#0#1,,0#0#0#0#0,,,0,0,"
             "\"\",1,0,3,,,1",
             "EQT,0,0,0,ST1,3,Station serie,1,0,0,0,0,1,0,1,0,,0,,0#0#0#0#0#0,0,,,0,0,\"\",0",
             "FRAME,0,0,0,0,EV1,2,0,4,R,0,W,3,0,0,0,0,0#0#0#0,1#0#1,0,0,1,,,0,0,\"\"",
             "FRAME,0,0,0,1,EV2,2,0,4,R,0,W,3,0,0,0,0,0#0#0#0,1#0#1,0,0,1,,,0,0,\"\""});
    Start(text);
    ASSERT_NE(nullptr, Get<Etrame>("1.S16.ST1.EV2"));
    EXPECT_EQ(1, Get<Etrame>("1.S16.ST1.EV1")->lienPtr->eventNumber);
    EXPECT_EQ(2, Get<Etrame>("1.S16.ST1.EV2")->lienPtr->eventNumber);
    // The same text is loaded a second time without a new fixture. A counter carried over from the
    // first load would number EV1 with 3. The frame is looked up afresh, as the first load's
    // elements are replaced.
    Start(text);
    EXPECT_EQ(1, Get<Etrame>("1.S16.ST1.EV1")->lienPtr->eventNumber);
}

} // namespace
