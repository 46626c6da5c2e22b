// Damaged lines of a project file: each is refused with an error-log entry
// naming it, the rest of the file loads, and nothing nameless, ambiguous or
// wrapped reaches the tree, the manager or the shared configuration.
#include <string>
#include <vector>

#include "config/model/loader/commdat_loader.h"
#include "config/model/writer/commdat_writer.h"
#include "tests/case_names.h"
#include "tests/config/model/loader/fixture.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Lines = std::vector<std::string>;

struct BadLineCase {
    std::string name;
    int line;            // the line of the example (from 1) that is replaced
    std::string text;    // its replacement; inserted before that line when `insert`
    bool insert;
    const char* fault;   // what the error-log entry says of it
    Lines built;         // full names the tree still holds
    Lines notBuilt;      // full names it does not hold
};

void PrintTo(const BadLineCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "line", c.line, "text", c.text, "insert", c.insert,
                        "fault", c.fault, "built", c.built, "notBuilt", c.notBuilt);
}

class BadLineTest : public ProjectFixture, public ::testing::WithParamInterface<BadLineCase> {
protected:
    static std::string Edited(const BadLineCase& c) {
        Lines lines;
        std::string example = ExampleCommDat();
        for (size_t p = 0; p < example.size();) {
            size_t end = example.find("\r\n", p);
            lines.push_back(example.substr(p, end - p));
            p = end + 2;
        }
        size_t at = static_cast<size_t>(c.line - 1);
        if (c.insert)
            lines.insert(lines.begin() + static_cast<long>(at), c.text);
        else
            lines[at] = c.text;
        return Dat(lines);
    }
};

TEST_P(BadLineTest, LineIsRefusedAndTheRestLoads) {
    const BadLineCase& c = GetParam();
    Start(Edited(c));
    Lines errors = Channel("errlog");
    // A refused BOARD line refuses the whole project, with an entry of its own;
    // the lines a refused line takes with it (its children) are counted by one
    // entry of their own.
    const bool board = c.text.rfind("BOARD", 0) == 0;
    const int children = board ? 0 : LastLoadRefusals().lines - 1;
    ASSERT_EQ(board || children > 0 ? 2u : 1u, errors.size()) << ::testing::PrintToString(errors);
    if (board) {
        EXPECT_NE(std::string::npos, errors[1].find("projet non charg")) << errors[1];
    }
    if (children > 0) {
        EXPECT_NE(std::string::npos,
                  errors[1].find(std::to_string(children) + " ligne(s) mise(s) de c"))
            << errors[1];
    }
    const std::string where = "ligne " + std::to_string(c.line) + " refus";
    EXPECT_NE(std::string::npos, errors[0].find(where)) << errors[0];
    EXPECT_NE(std::string::npos, errors[0].find(c.fault)) << errors[0];
    EXPECT_NE(std::string::npos, errors[0].find(dir.File("COMM.DAT"))) << errors[0];
    for (const auto& name : c.built)
        EXPECT_NE(nullptr, Find(name.c_str())) << name;
    for (const auto& name : c.notBuilt)
        EXPECT_EQ(nullptr, Find(name.c_str())) << name;
    // No declaration names an element without a name.
    for (const auto& line : Channel("manager"))
        for (const char* nameless : {"1.,", "1.\\r", "..", ".,", ".\\r"})
            EXPECT_EQ(std::string::npos, line.find(nameless)) << line;
    // The shared configuration holds what the tree holds: not the refused line.
    for (const auto& held : qxshrdcfg::testing::HeldLines())
        EXPECT_NE(c.text, held);
}

// Whatever loads of a file with a refused line can be saved, and the saved
// file loads with no line refused: the loader takes no text that the writer
// would refuse.
TEST_P(BadLineTest, WhatLoadsIsSavedAndLoadsAgainWithNoRefusedLine) {
    Start(Edited(GetParam()));
    if (Tree().GetRoot().GetNb() == 0)
        return; // the project was refused: nothing loads
    ASSERT_TRUE(SaveCommDat()) << ::testing::PrintToString(Channel("errlog"));
    Start(ProjectCopy());
    EXPECT_EQ(Lines{}, Channel("errlog"));
    EXPECT_EQ(0, LastLoadRefusals().lines);
}

// Line numbers of the example: 1 BOARD, 2 JBUS1, 3 AUTO1, 4 ETATS, 5 MESURES,
// 6 COMPTEURS, 7 AUTO2, 8 OCTETS, 9 MODBUS1, 10 VARIAT1, 11 CONSIGNES,
// 12 ETATVAR, 13 TCP1, 14 SUPERV, 15 ALARMES, 16 COMMANDES.
const char* kJbusTail = ",RS232,9600,8,EVEN,1,0,0,1,0,1,0,0,,,0#0#0#0#0,,,0,0,\"\",1,0,3,,,1";

INSTANTIATE_TEST_SUITE_P(
    Lines, BadLineTest,
    ::testing::Values(
        BadLineCase{"TruncatedNetworkLine", 13, "NETWORK,0,2", false, "nom absent",
                    {"1.JBUS1.AUTO1.ETATS", "1.MODBUS1.VARIAT1"}, {"1.TCP1"}},
        BadLineCase{"EmptyEquipmentName", 7,
                    "EQT,0,0,1,,1,Automate JBUS,2,0,0,0,0,2,0,1,0,,0,,0#0#0#0#0,0,,,0,0,\"\",0",
                    false, "nom absent", {"1.JBUS1.AUTO1.COMPTEURS", "1.TCP1.SUPERV"},
                    {"1.JBUS1.AUTO2"}},
        BadLineCase{"FrameWithoutItsColumns", 16, "FRAME,", false, "nom absent",
                    {"1.TCP1.SUPERV.ALARMES"}, {"1.TCP1.SUPERV.COMMANDES"}},
        BadLineCase{"NameWithADot", 8,
                    "FRAME,0,0,1,3,OCT.ETS,1,8,7,R,0,OC,2,0,0,5,0,0,0#0#0#0#0,0,4,1,,,0,0,\"\"",
                    false, "point", {"1.JBUS1.AUTO2"}, {"1.JBUS1.AUTO2.OCTETS"}},
        BadLineCase{"NameLongerThanItsColumn", 9,
                    "NETWORK,0,1,MODBUS1XY,211,,0,0,NO,0,0,0,2,0,1,0,0,,,0#0#0#0#0,,,0,0,\"\","
                    "1,0,3,,,1",
                    false, "plus de 8", {"1.TCP1.SUPERV"}, {"1.MODBUS1", "1.MODBUS1X"}},
        BadLineCase{"NameEqualToAnEarlierOne", 9,
                    "NETWORK,0,1,JBUS1,211,,0,0,NO,0,0,0,2,0,1,0,0,,,0#0#0#0#0,,,0,0,\"\",1,0,3,"
                    ",,1",
                    false, "JBUS1 en double", {"1.JBUS1.AUTO2.OCTETS", "1.TCP1"}, {"1.MODBUS1"}},
        BadLineCase{"ProtocolBeyond16Bits", 2,
                    "NETWORK,0,0,JBUS1,65746,RS232,9600,8,EVEN,1,0,0,1,0,1,0,0,,,0#0#0#0#0,,,0,"
                    "0,\"\",1,0,3,,,1",
                    false, "colonne 4", {"1.MODBUS1", "1.TCP1.SUPERV.ALARMES"}, {"1.JBUS1"}},
        BadLineCase{"NegativeEquipmentType", 14,
                    "EQT,0,2,3,SUPERV,-1,Equipement TCP,0,0,0,0,0,5,0,1,0,,0,,0,0,,,0,0,\"\",0",
                    false, "colonne 5", {"1.TCP1"}, {"1.TCP1.SUPERV"}},
        BadLineCase{"DoubleWordFrameBeyond16BitWords", 6,
                    "FRAME,0,0,0,2,COMPTEURS,3,16,32768,W,200,D,4,0,0,0,0,0,0#0#0#0#0,0,3,1,,,"
                    "0,0,\"\"",
                    false, "colonne 8", {"1.JBUS1.AUTO1.MESURES"}, {"1.JBUS1.AUTO1.COMPTEURS"}},
        BadLineCase{"PeriodBeyond16BitTicks", 4,
                    "FRAME,0,0,0,0,ETATS,0,4,20,R,0,B,1,0,55,0,0,0,0#0#0#0#0,0,1,1,,,0,0,\"\"",
                    false, "colonne 14", {"1.JBUS1.AUTO1.MESURES"}, {"1.JBUS1.AUTO1.ETATS"}},
        BadLineCase{"LinkNumberBeyondTheRunningCount", 5,
                    "FRAME,0,0,0,1,MESURES,2,20,10,RW,100,W,3,0,0,0,0,0,0#0#0#0#0,0,40000,1,,,"
                    "0,0,\"\"",
                    false, "colonne 20", {"1.JBUS1.AUTO1.ETATS"}, {"1.JBUS1.AUTO1.MESURES"}},
        BadLineCase{"EquipmentNumberBeyond32Bits", 3,
                    "EQT,0,0,99999999999,AUTO1,1,Automate JBUS,1,0,0,0,0,1,0,1,0,,0,,0#0#0#0#0,"
                    "0,,,0,0,\"\",0",
                    false, "colonne 3", {"1.JBUS1.AUTO2.OCTETS"}, {"1.JBUS1.AUTO1"}},
        BadLineCase{"EquipmentNumberBeyond64Bits", 3,
                    "EQT,0,0,99999999999999999999999,AUTO1,1,Automate JBUS,1,0,0,0,0,1,0,1,0,,0,,"
                    "0#0#0#0#0,0,,,0,0,\"\",0",
                    false, "colonne 3 hors", {"1.JBUS1.AUTO2.OCTETS"}, {"1.JBUS1.AUTO1"}},
        BadLineCase{"EquipmentNumberBelow64Bits", 3,
                    "EQT,0,0,-99999999999999999999999,AUTO1,1,Automate JBUS,1,0,0,0,0,1,0,1,0,,0,,"
                    "0#0#0#0#0,0,,,0,0,\"\",0",
                    false, "colonne 3 hors", {"1.JBUS1.AUTO2.OCTETS"}, {"1.JBUS1.AUTO1"}},
        // Leading zeros past what the check reads of a column: never taken for
        // the small number they spell.
        BadLineCase{"EquipmentNumberLongerThanTheCheckReads", 3,
                    "EQT,0,0,0000000000000000000000000000000001,AUTO1,1,Automate JBUS,1,0,0,0,0,1,"
                    "0,1,0,,0,,0#0#0#0#0,0,,,0,0,\"\",0",
                    false, "colonne 3 hors", {"1.JBUS1.AUTO2.OCTETS"}, {"1.JBUS1.AUTO1"}},
        BadLineCase{"EquipmentNumberFollowedByABlankAndMore", 3,
                    "EQT,0,0,0 7,AUTO1,1,Automate JBUS,1,0,0,0,0,1,0,1,0,,0,,0#0#0#0#0,0,,,0,0,"
                    "\"\",0",
                    false, "colonne 3 : caract", {"1.JBUS1.AUTO2.OCTETS"}, {"1.JBUS1.AUTO1"}},
        BadLineCase{"CardCodeBeyond16Bits", 1, "BOARD,0,1,65576,0,0,0,0,,,0,0,\"\"", false,
                    "colonne 3", {}, {"1", "1.JBUS1"}},
        BadLineCase{"EmptyEnvironmentName", 1, "BOARD,0,,40,0,0,0,0,,,0,0,\"\"", false,
                    "nom absent", {}, {"1", "1.JBUS1", ".JBUS1"}},
        BadLineCase{"DottedEnvironmentName", 1, "BOARD,0,A.B,40,0,0,0,0,,,0,0,\"\"", false,
                    "point", {}, {"1.JBUS1", "A.B.JBUS1"}},
        BadLineCase{"EnvironmentNameLongerThanItsColumn", 1,
                    "BOARD,0,ABCDEFGHIJKLMNOPQRSTUV,40,0,0,0,0,,,0,0,\"\"", false, "plus de 21",
                    {}, {"ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRSTU.JBUS1"}},
        BadLineCase{"ProtocolFollowedByTheNextKeyword", 9,
                    "NETWORK,0,1,MODBUS1,211EQT,,0,0,NO,0,0,0,2,0,1,0,0,,,0#0#0#0#0,,,0,0,\"\","
                    "1,0,3,,,1",
                    false, "colonne 4 : caract", {"1.TCP1.SUPERV"}, {"1.MODBUS1"}},
        BadLineCase{"NulByteInsideALine", 9,
                    std::string("NETWORK,0,1,MODBUS1,211") + '\0' +
                        "EQT,,0,0,NO,0,0,0,2,0,1,0,0,,,0#0#0#0#0,,,0,0,\"\",1,0,3,,,1",
                    false, "octet nul", {"1.TCP1.SUPERV", "1.JBUS1.AUTO2.OCTETS"},
                    {"1.MODBUS1"}},
        BadLineCase{"CrInsideALine", 12,
                    "FRAME,0,1,2,5,ETATVAR,2,8,4,R,20,W,3,0,0,2,0,0,20#0,0,6,1,,,0,0,\"\"\r"
                    "FRAME,0,1,2,9,COLLEE,2,8,4,R,20,W,3,0,0,2,0,0,20#0,0,9,1,,,0,0,\"\"",
                    false, "CR sans LF", {"1.MODBUS1.VARIAT1.CONSIGNES", "1.TCP1"},
                    {"1.MODBUS1.VARIAT1.ETATVAR", "1.MODBUS1.VARIAT1.COLLEE"}},
        BadLineCase{"FrameDataTypeOutsideTheKnownFive", 15,
                    "FRAME,0,2,3,6,ALARMES,9,8,64,R,0,B,1,0,0,0,500,0,0#0#0#0#0,0,7,1,,,0,0,\"\"",
                    false, "colonne 6", {"1.TCP1.SUPERV.COMMANDES"}, {"1.TCP1.SUPERV.ALARMES"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Columns that would not be written back as they read: the writer would then
// refuse the element at every later save, or write another line.
const char* kModbusHead = "NETWORK,0,1,MODBUS1,211,,0,0,NO,0,0,0,2,0,1,";
const char* kModbusTail = ",0,,,0#31999#0#0#0,,,0,0,\"Ligne Modbus\",1,0,3,,,1";
const char* kVariatHead =
    "EQT,0,1,2,VARIAT1,2,Automate MODBUS,5,0,0,0,0,1,500,1,0,,0,,5#0,0,,,0,0,";

INSTANTIATE_TEST_SUITE_P(
    Columns, BadLineTest,
    ::testing::Values(
        BadLineCase{"EquipmentTypeWithAQuotedComma", 3,
                    "EQT,0,0,0,AUTO1,1,\"Automate, JBUS\",1,0,0,0,0,1,0,1,0,,0,,0#0#0#0#0,0,,,0,0,"
                    "\"Automate du poste 1\",0",
                    false, "virgule dans la colonne 6", {"1.JBUS1.AUTO2.OCTETS"},
                    {"1.JBUS1.AUTO1", "1.JBUS1.AUTO1.ETATS"}},
        BadLineCase{"AttributeTextWithAQuotedComma", 10,
                    "EQT,0,1,2,VARIAT1,2,Automate MODBUS,5,0,0,0,0,1,500,1,0,,0,,5#0,0,\"a,b\",,0,"
                    "0,\"Variateur\",0",
                    false, "virgule dans la colonne 21", {"1.MODBUS1", "1.TCP1.SUPERV"},
                    {"1.MODBUS1.VARIAT1"}},
        BadLineCase{"NetworkTextAfterTheCommentWithAQuotedComma", 9,
                    "NETWORK,0,1,MODBUS1,211,,0,0,NO,0,0,0,2,0,1,0,0,,,0#31999#0#0#0,,,0,0,"
                    "\"Ligne Modbus\",1,0,3,\"x,y\",,1",
                    false, "virgule dans la colonne 28", {"1.TCP1.SUPERV"}, {"1.MODBUS1"}},
        BadLineCase{"CommentWithAQuote", 9,
                    "NETWORK,0,1,MODBUS1,211,,0,0,NO,0,0,0,2,0,1,0,0,,,0#31999#0#0#0,,,0,0,"
                    "Ligne \"Modbus\",1,0,3,,,1",
                    false, "guillemet dans la colonne 24", {"1.TCP1.SUPERV"}, {"1.MODBUS1"}},
        BadLineCase{"TextAfterTheCommentsClosingQuote", 10,
                    std::string(kVariatHead) + "\"Varia\"teur\",0", false,
                    "guillemet dans la colonne 25", {"1.MODBUS1", "1.TCP1.SUPERV"},
                    {"1.MODBUS1.VARIAT1"}},
        BadLineCase{"TextAfterAQuotedNumbersClosingQuote", 10,
                    "EQT,0,1,2,VARIAT1,\"2\"0,Automate MODBUS,5,0,0,0,0,1,500,1,0,,0,,5#0,0,,,0,"
                    "0,\"Variateur\",0",
                    false, "guillemet dans la colonne 5", {"1.MODBUS1"}, {"1.MODBUS1.VARIAT1"}},
        BadLineCase{"RoutingWithALetterAfterIt", 9, std::string(kModbusHead) + "5x" + kModbusTail,
                    false, "colonne 15 : caract", {"1.TCP1.SUPERV"}, {"1.MODBUS1"}},
        BadLineCase{"RoutingBeyond16Bits", 9, std::string(kModbusHead) + "70000" + kModbusTail,
                    false, "colonne 15 hors", {"1.TCP1.SUPERV"}, {"1.MODBUS1"}},
        BadLineCase{"RoutingNegative", 9, std::string(kModbusHead) + "-1" + kModbusTail, false,
                    "colonne 15 hors", {"1.TCP1.SUPERV"}, {"1.MODBUS1"}},
        BadLineCase{"RoutingThatIsNoNumber", 9, std::string(kModbusHead) + "abc" + kModbusTail,
                    false, "colonne 15 : pas un nombre", {"1.TCP1.SUPERV"}, {"1.MODBUS1"}},
        BadLineCase{"Utf8MarkBeforeALaterLine", 9,
                    "\xEF\xBB\xBF" + std::string(kModbusHead) + "0" + kModbusTail, false,
                    "marque UTF-8 en t", {"1.TCP1.SUPERV", "1.JBUS1.AUTO2.OCTETS"},
                    {"1.MODBUS1", "1.MODBUS1.VARIAT1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A name holding a character the editor refuses, at each level: the line is
// refused (quoted, a ',' would otherwise be written back unquoted and shift
// the columns at the next load).
std::vector<BadLineCase> NameCharacterCases() {
    struct Level {
        const char* label;
        int line;
        const char* head;
        const char* tail;
        Lines built;    // elements of other lines, still built
        Lines notBuilt; // the element, by its name before the character
    };
    const Level levels[] = {
        {"Environment", 1, "BOARD,0,", ",40,0,0,0,0,,,0,0,\"\"", {}, {"1", "1.JBUS1"}},
        {"Network", 9, "NETWORK,0,1,",
         ",211,,0,0,NO,0,0,0,2,0,1,0,0,,,0#0#0#0#0,,,0,0,\"\",1,0,3,,,1",
         {"1.TCP1.SUPERV", "1.JBUS1.AUTO2.OCTETS"}, {"1.MODBUS1", "1.MO"}},
        {"Equipment", 14, "EQT,0,2,3,",
         ",5,Equipement TCP,0,0,0,0,0,5,0,1,0,,0,,0,0,,,0,0,\"\",0",
         {"1.TCP1", "1.MODBUS1.VARIAT1"}, {"1.TCP1.SUPERV", "1.TCP1.MO"}},
        {"Frame", 8, "FRAME,0,0,1,3,", ",1,8,7,R,0,OC,2,0,0,5,0,0,0#0#0#0#0,0,4,1,,,0,0,\"\"",
         {"1.JBUS1.AUTO2", "1.TCP1.SUPERV.ALARMES"}, {"1.JBUS1.AUTO2.OCTETS", "1.JBUS1.AUTO2.MO"}},
    };
    struct Character {
        const char* label;
        const char* name; // the name column as it stands in the line
        const char* fault;
    };
    const Character characters[] = {
        {"QuotedComma", "\"MO,DBUS\"", "nom contenant ','"},
        {"Quote", "MO\"DBUS", "nom contenant '\\\"'"},
        {"Hash", "MO#DBUS", "nom contenant '#'"},
        {"Tab", "MO\tDBUS", "le 0x09"},
        {"Delete", "MO\x7F" "DBUS", "le 0x7F"},
        {"QuotedControl", "\"MO\x01\"", "le 0x01"},
        // The reader would take "MO" and drop what follows its closing quote.
        {"TextAfterTheClosingQuote", "\"MO\"DBUS\"", "guillemet dans la colonne"},
    };
    std::vector<BadLineCase> cases;
    for (const Level& level : levels)
        for (const Character& ch : characters)
            cases.push_back({std::string(level.label) + ch.label, level.line,
                             std::string(level.head) + ch.name + level.tail, false, ch.fault,
                             level.built, level.notBuilt});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Names, BadLineTest, ::testing::ValuesIn(NameCharacterCases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(BadLineTest, LinesInsertedAtTheEndAreNamedByTheirNumber) {
    std::string text = ExampleCommDat() + "FRAME,\r\n" + "NETWORK,0,3,TCP1,210" + kJbusTail + "\r\n";
    Start(text);
    Lines errors = Channel("errlog");
    ASSERT_EQ(2u, errors.size()) << ::testing::PrintToString(errors);
    EXPECT_NE(std::string::npos, errors[0].find("ligne 17 refus")) << errors[0];
    EXPECT_NE(std::string::npos, errors[1].find("ligne 18 refus")) << errors[1];
    EXPECT_NE(std::string::npos, errors[1].find("TCP1 en double")) << errors[1];
    EXPECT_NE(nullptr, Find("1.TCP1.SUPERV.COMMANDES"));
    EXPECT_EQ(15u, qxshrdcfg::testing::HeldLines().size());
}

// The file is read in blocks of 64 KiB: a line whose end, or whose fault,
// falls on a block's edge reads as the same line read whole.
struct BlockEdgeCase {
    const char* name;
    int shift;           // where the line's CR stands, from the last byte of the first block
    std::string lineEnd; // what ends the padded line
    const char* fault;   // the refusal, or null when the line loads
};

void PrintTo(const BlockEdgeCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "shift", c.shift, "lineEnd", c.lineEnd);
}

class BlockEdgeTest : public ProjectFixture, public ::testing::WithParamInterface<BlockEdgeCase> {};

TEST_P(BlockEdgeTest, LineAcrossTheEdgeReadsAsAWholeLine) {
    const BlockEdgeCase& c = GetParam();
    const std::string example = ExampleCommDat();
    const std::string head = "FRAME,0,2,3,8,PADDED,2,4,2,W,400,W,3,0,0,0,0,0,0#0#0#0#0,0,9,1,,,0,0,\"";
    const size_t cr = 65535 + static_cast<size_t>(c.shift);
    const size_t pad = cr - example.size() - head.size() - 1; // the closing quote before the CR
    Start(example + head + std::string(pad, 'x') + "\"" + c.lineEnd);
    Lines errors = Channel("errlog");
    if (c.fault == nullptr) {
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        EXPECT_NE(nullptr, Find("1.TCP1.SUPERV.PADDED"));
    } else {
        ASSERT_EQ(1u, errors.size()) << ::testing::PrintToString(errors);
        EXPECT_NE(std::string::npos, errors[0].find("ligne 17 refus")) << errors[0];
        EXPECT_NE(std::string::npos, errors[0].find(c.fault)) << errors[0];
        EXPECT_EQ(nullptr, Find("1.TCP1.SUPERV.PADDED"));
    }
    EXPECT_NE(nullptr, Find("1.TCP1.SUPERV.COMMANDES"));
}

INSTANTIATE_TEST_SUITE_P(
    Edges, BlockEdgeTest,
    ::testing::Values(BlockEdgeCase{"CrLfBeforeTheEdge", -1, "\r\n", nullptr},
                      BlockEdgeCase{"CrLastLfFirst", 0, "\r\n", nullptr},
                      BlockEdgeCase{"CrLfAfterTheEdge", 1, "\r\n", nullptr},
                      BlockEdgeCase{"LfAloneFirst", 1, "\n", nullptr},
                      BlockEdgeCase{"StrayCrLast", 0, "\rx\r\n", "CR sans LF"},
                      BlockEdgeCase{"NulLast", 0, std::string("\0x\r\n", 4), "octet nul"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Whole files that load nothing, or load with a word: each says so in the
// error log (and the trace), or loads quietly when it is a new project's.
struct ProjectFileCase {
    const char* name;
    std::string text;
    Lines entries; // what each error-log entry says, in order
    const char* built; // an element that loads, or null
};

void PrintTo(const ProjectFileCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "text", c.text, "entries", c.entries);
}

class ProjectFileTest : public ProjectFixture,
                        public ::testing::WithParamInterface<ProjectFileCase> {};

std::string CrOnly(std::string text) {
    for (size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 1))
        text.erase(p + 1, 1);
    return text;
}

TEST_P(ProjectFileTest, SaysWhatItLoads) {
    const ProjectFileCase& c = GetParam();
    Start(c.text);
    Lines errors = Channel("errlog");
    ASSERT_EQ(c.entries.size(), errors.size()) << ::testing::PrintToString(errors);
    for (size_t k = 0; k < errors.size(); ++k)
        EXPECT_NE(std::string::npos, errors[k].find(c.entries[k])) << errors[k];
    if (c.built != nullptr) {
        EXPECT_NE(nullptr, Find(c.built)) << c.built;
    } else {
        EXPECT_EQ(0, Tree().GetRoot().GetNb());
        EXPECT_TRUE(qxshrdcfg::testing::HeldLines().empty());
    }
    bool traced = false;
    for (const auto& line : Channel("trace"))
        traced = traced || line.find("projet non charg") != std::string::npos;
    EXPECT_EQ(c.built == nullptr && !c.entries.empty(), traced);
}

// The same property over the whole files: what loads is saved, and the saved
// file loads with no line refused.
TEST_P(ProjectFileTest, WhatLoadsIsSavedAndLoadsAgainWithNoRefusedLine) {
    Start(GetParam().text);
    if (Tree().GetRoot().GetNb() == 0)
        return;
    ASSERT_TRUE(SaveCommDat()) << ::testing::PrintToString(Channel("errlog"));
    Start(ProjectCopy());
    EXPECT_EQ(Lines{}, Channel("errlog"));
    EXPECT_EQ(0, LastLoadRefusals().lines);
}

const std::string kExample = [] {
    std::string text;
    plat::ReadWholeFile(std::string(QX_EXAMPLE_PROJECT) + "/COMM.DAT", text);
    return text;
}();

INSTANTIATE_TEST_SUITE_P(
    Files, ProjectFileTest,
    ::testing::Values(
        ProjectFileCase{"Utf8MarkIsSkipped", "\xEF\xBB\xBF" + kExample, {"marque UTF-8"},
                        "1.TCP1.SUPERV.COMMANDES"},
        ProjectFileCase{"NoBoardLine", kExample.substr(kExample.find("\r\n") + 2),
                        {"aucune ligne BOARD"}, nullptr},
        ProjectFileCase{"CrOnlyLineEnds", CrOnly(kExample),
                        {"ligne 1 refus", "ligne BOARD refus"}, nullptr},
        ProjectFileCase{"CrOnlyLineEndsOfAnotherFirstLine", "X\r" + CrOnly(kExample),
                        {"aucune ligne BOARD"}, nullptr},
        ProjectFileCase{"TextThatIsNoProject", "bonjour\r\n", {"aucune ligne BOARD"}, nullptr},
        ProjectFileCase{"EmptyFileOfANewProject", "", {}, nullptr},
        ProjectFileCase{"BlankLinesOnly", "\r\n\r\n", {}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A project COMM.DAT that is no regular file is not read: a link (here to
// an endless device; no save could replace a link's target), a FIFO without
// a writer. The start comes back with an entry.
TEST_F(ProjectFixture, ACommDatThatIsNoRegularFileIsNotRead) {
    const std::string path = dir.File("COMM.DAT");
    for (const char* kind : {"zero", "fifo"}) {
        SCOPED_TRACE(kind);
        plat::RemoveFile(path);
        if (std::string(kind) == "zero")
            ASSERT_EQ(0, symlink("/dev/zero", path.c_str()));
        else
            ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
        journal::testing::Clear();
        vekStartProject();
        Lines errors = Channel("errlog");
        ASSERT_EQ(1u, errors.size()) << ::testing::PrintToString(errors);
        const char* why =
            std::string(kind) == "zero" ? "lien symbolique" : "pas un fichier ordinaire";
        EXPECT_NE(std::string::npos, errors[0].find(why)) << errors[0];
        EXPECT_EQ(0, Tree().GetRoot().GetNb());
    }
    plat::RemoveFile(path);
}

} // namespace
