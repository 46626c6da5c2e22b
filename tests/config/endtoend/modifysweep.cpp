/*
 * Runs a project's text through load, the modify forms and save, and checks that nothing changes
 * except what was typed. ProjectStart::StartProject builds matching definitions for a
 * SweepProject, starts its lines and checks that each became an element. ModifySweep::SweepAll
 * then takes a first save as its baseline, applies the elements unchanged, and applies them again
 * with a new comment, comparing both saved copies after each pass. The comparisons rest on
 * SplitLines and Columns, which cut a save into lines and comma columns, and on IsListed, which
 * excuses the few columns in kRewritten. The project data comes last, one mixed board and two
 * small ones.
 */
#include "tests/config/endtoend/modifysweep.h"

#include <sstream>

#include "config/views/dialogs.h"

namespace modifysweep {
namespace {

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
    // Both saves are cut before comparing, so a difference between CRLF and LF endings does not
    // show here. SweepAll's unchanged pass compares the raw strings and does catch it.
    const Lines a = SplitLines(before), b = SplitLines(after);
    // Line i of one save is paired with line i of the other, so the counts must agree before the
    // loop indexes `b`. The ASSERT leaves this helper only; the calling test goes on.
    ASSERT_EQ(a.size(), b.size()) << after;
    for (size_t i = 0; i < a.size(); ++i) {
        // Columns returns at least one column even for an empty line, so reading `ca[0]` below
        // needs no check.
        const Lines ca = Columns(a[i]), cb = Columns(b[i]);
        ASSERT_EQ(ca.size(), cb.size()) << a[i] << "\n" << b[i];
        const bool board = ca[0] == "BOARD" || ca[0] == "VERSION";
        int changed = 0;
        for (size_t c = 0; c < ca.size(); ++c) {
            // The lookup uses the columns of `before`, so an entry is matched by the name the line
            // had in the baseline. The table excuses columns only where a comment was changed.
            if (ca[c] == cb[c] || (commentChanged && IsListed(kRewritten, ca, c)))
                continue;
            ++changed;
            // Columns keeps the quotes, so a changed comment starts with a quote followed by Revu.
            // The prefix must stay in step with the text SweepAll types. Being an EXPECT, it lets
            // the loop go on to report the other columns of the line.
            EXPECT_TRUE(commentChanged && !board && cb[c].rfind("\"Revu ", 0) == 0)
                << "column " << c << " of\n"
                << a[i] << "\n"
                << b[i];
        }
        // The count also catches a comment that did not reach the save. For network N299, column
        // 24 turns from "Reseau 299" into the Revu text and counts as one, while column 25 going
        // from 1 to 0 is skipped through kRewritten, so `changed` is 1 as required. A board line
        // must reach 0.
        EXPECT_EQ(commentChanged && !board ? 1 : 0, changed) << a[i] << "\n" << b[i];
    }
}

// The sections of the example's definitions of one kind ("nettype",
// "zonetype"), in file order, their headers cut.
std::vector<std::string> ExampleSections(const std::string& kind) {
    // The bodies are returned without headers because SweepDefinitions gives each one a record
    // number of its own.
    std::string example;
    // An EXPECT is used because gtest's ASSERT macros need a function returning void. After a
    // failed read the function still goes on with whatever `example` holds.
    EXPECT_TRUE(plat::ReadWholeFile(std::string(QX_EXAMPLE_PROJECT) + "/conflyn.txt", example));
    std::vector<std::string> sections;
    bool in = false;
    for (const std::string& line : SplitLines(example)) {
        // Any header line ends the section before it, and only one of the wanted kind opens a new
        // one. The space after `kind` in the prefix keeps a longer kind name that merely starts
        // the same from matching.
        if (!line.empty() && line[0] == '[') {
            in = line.rfind("[" + kind + " ", 0) == 0;
            if (in)
                sections.emplace_back();
        } else if (in && !line.empty() && line[0] != '#') {
            // `in` is true only after a header has added an entry, so `back()` has something to
            // refer to. Blank lines and those starting with # are dropped, and each kept line ends
            // in a newline so that another header can follow directly.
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
    // These bodies are the same for each protocol and card; only the record numbers around them
    // depend on `codes`.
    const std::vector<std::string> netTypes = ExampleSections("nettype");
    const std::vector<std::string> zoneTypes = ExampleSections("zonetype");
    // The zone triples below address records `zone` to `zone + 4`, so they hold only if the
    // example supplies exactly five zone types.
    EXPECT_EQ(5u, zoneTypes.size());
    const size_t n = codes.size();
    // Records are numbered in one run: card 1, protocols from 2, then network types, two equipment
    // types and zone types. With one protocol and T network types, the protocol is 2, the network
    // types 3 to T + 2, the equipment types T + 3 and T + 4, and the zones start at T + 5. A block
    // added in between shifts every later start.
    const size_t firstNetType = n + 2;
    const size_t eqtType = firstNetType + netTypes.size();
    const size_t zone = eqtType + 2;
    std::ostringstream s;
    // The card refers to its protocols and network types as a first record and a count, so each
    // group must stay contiguous. For the 52 protocols of kMixedBoard these are records 2 to 53,
    // and `firstNetType` is 54.
    s << "[card 1]\ndefName = Carte de revue\ndefCode = " << cardCode
      << "\nfirstProtRecord = 2\nprotRecordCount = " << n << "\nfirstTypeRecord = " << firstNetType
      << "\ntypeRecordCount = " << netTypes.size() << "\n";
    // Each protocol points at the same pair of equipment types, so these are written once however
    // many codes there are. The code serves both as the key word and, after a P, as the name.
    for (size_t k = 0; k < n; ++k)
        s << "[protocol " << k + 2 << "]\ndefName = P" << codes[k]
          << "\nprotKeyWord0 = " << codes[k] << "\nfirstEqtTypeRecord = " << eqtType
          << "\neqtTypeRecordCount = 2\nbaudSetting = 255\ndefaultBaud = 9\n"
             "paritySetting = 255\ndefaultParity = 1\ndataBitsSetting = 0\ndefaultDataBits = 8\n"
             "stopBitsSetting = 255\ndefaultStopBits = 1\nfixedTimeout = 0\ndefaultTimeout = 20\n"
             "eqtAddressMin = 1\neqtAddressMax = 247\nstationAddress = 65535\n";
    // Each body already ends with a newline, so the next header starts on a line of its own.
    for (size_t k = 0; k < netTypes.size(); ++k)
        s << "[nettype " << firstNetType + k << "]\n" << netTypes[k];
    // The example's zone types in its order: bit, word, float, byte, double
    // word; the bit zones serve the fixed kind 5 of protocol 221 too.
    std::ostringstream triples;
    // Each triple starts with a kind and then gives a zone record. The kinds run bit, byte, word,
    // double word, float, while the records follow the example's order, which is why the offsets
    // are 0, 3, 1, 4, 2. Reordering the zone types in the example would pass the count check above
    // and still pair kinds with the wrong records.
    triples << "zoneTriples = 0 " << zone << " 1, 1 " << zone + 3 << " 1, 2 " << zone + 1
            << " 1, 3 " << zone + 4 << " 1, 4 " << zone + 2 << " 1, 5 " << zone << " 1\n";
    // The codes and names match what the project lines carry: 1 with Automate, and 2 with Automate
    // MODBUS for the equipment E211B. Both types share the same triples, so they offer the same
    // zones.
    s << "[eqttype " << eqtType << "]\ndefName = Automate\ndefCode = 1\n" << triples.str();
    s << "[eqttype " << eqtType + 1 << "]\ndefName = Automate MODBUS\ndefCode = 2\n"
      << triples.str();
    // The zone bodies are written in the order they were read, which the offsets in the triples
    // depend on.
    for (size_t k = 0; k < zoneTypes.size(); ++k)
        s << "[zonetype " << zone + k << "]\n" << zoneTypes[k];
    return s.str();
}

// Ends every line with CRLF, the last one included, as the version line that SweepAll expects also
// does. An empty list gives an empty text.
std::string Joined(const std::vector<const char*>& lines) {
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

} // namespace

// The columns of a COMM.DAT line: commas outside double quotes separate them.
Lines Columns(const std::string& line) {
    // Starting with one empty column means the result is never empty: an empty line gives one
    // empty string, and a trailing comma gives an empty last column. Column indexes in the tables
    // count from 0, with the line's kind at 0.
    Lines columns(1);
    bool quoted = false;
    for (char c : line) {
        // The quote toggles the state and is still stored with its column. In BOARD,0,"a,b" the
        // second comma is followed by a quoted one that does not split, giving three columns, the
        // last with both quotes. A doubled quote toggles twice and leaves the state as it was.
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
    // Quotes mean nothing here; every # splits. Empty parts are kept so that positions stay fixed:
    // 192#168#1#20#50000#1# gives seven parts, the last one empty.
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
    // With getline, a final newline does not produce an extra empty line, while empty lines in the
    // middle are kept. An empty text gives no lines at all.
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Only one carriage return is taken off, and only at the end of the line, so the same code
        // reads CRLF saves and LF definition files.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

Lines LevelDialogs(int level) {
    // Level 0 looks for short names starting with 301, level 1 for 302, and so on.
    const std::string prefix = "30" + std::to_string(level + 1);
    Lines names;
    // `rfind` with position 0 tests the start of the name only. The result keeps the order of
    // AllDialogs, and is empty when no dialog has the prefix.
    for (const views::DialogDecl* decl : views::AllDialogs())
        if (decl->shortName.rfind(prefix, 0) == 0)
            names.push_back(decl->shortName);
    return names;
}

bool IsListed(std::span<const Listed> table, const Lines& columns, size_t index) {
    // The element's name sits one column further right for each level down: 3 in a NETWORK line, 4
    // in an EQT line, 5 in a FRAME line. Other kinds also fall to 5, which matters only if a table
    // lists them. `columns` must not be empty, which Columns ensures.
    const size_t name = columns[0] == "NETWORK" ? 3 : columns[0] == "EQT" ? 4 : 5;
    // Kind, name and column must all match. The size test comes before the read of
    // `columns[name]`, since a line may be shorter than its kind suggests. The card plays no part,
    // so the N210 entry applies to that network in any project.
    for (const Listed& l : table)
        if (columns[0] == l.kind && name < columns.size() && columns[name] == l.name &&
            index == l.index)
            return true;
    return false;
}

void ExpectOnlyTheCommentOf(const std::string& before, const std::string& after,
                            size_t changed) {
    // `changed` is a line index in the saves given, counted from 0. The same element is one line
    // further down in the second copy, because of the version line at its top.
    const Lines a = SplitLines(before), b = SplitLines(after);
    ASSERT_EQ(a.size(), b.size()) << after;
    for (size_t i = 0; i < a.size(); ++i) {
        // Every other line must match in full, with no columns excused by a table. An index past
        // the last line therefore demands that all lines be equal.
        if (i != changed) {
            EXPECT_EQ(a[i], b[i]);
            continue;
        }
        // The column counts are checked first because the loop below reads both lists by the same
        // index.
        const Lines ca = Columns(a[i]), cb = Columns(b[i]);
        ASSERT_EQ(ca.size(), cb.size()) << a[i] << "\n" << b[i];
        for (size_t c = 0; c < ca.size(); ++c)
            if (ca[c] != cb[c]) {
                // Each differing column must start with the Revu text. The differences are not
                // counted, so a line that did not change passes here, unlike in
                // ExpectSameButComments.
                EXPECT_EQ(0u, cb[c].rfind("\"Revu ", 0)) << "column " << c << " of\n"
                                                         << a[i] << "\n"
                                                         << b[i];
            }
    }
}

// The two passes over every element of the started project, against what
// a save of it holds before them.
void ModifySweep::SweepAll() {
    // The baseline is the store's own output and not the text the project was started from, so a
    // difference in how the store writes a loaded line does not count against the forms.
    Save();
    // The second copy opens with its version line.
    const std::string before = Saved();
    const std::string beforeSecond = SavedSecond();
    // Establishing here that the second copy is the first one behind a version line lets both be
    // checked the same way later. If it fails, the passes do not run.
    ASSERT_EQ("VERSION,1,0\r\n" + before, beforeSecond);
    // The list is taken once and serves both passes. The check after it matters because an empty
    // list would let both loops pass without opening anything.
    const std::vector<Element> elements = Elements();
    ASSERT_FALSE(elements.empty());

    // Unchanged: every element opens, applies and closes without a box, and
    // both copies come back byte for byte.
    shownDefaults.clear();
    // `defaults` points at `shownDefaults` for the unchanged pass alone, and the list is emptied
    // first so that nothing from an earlier run remains in it.
    defaults = &shownDefaults;
    // The trace adds the element's name to any failure inside the loop, which would otherwise look
    // the same for each of the many elements.
    for (const Element& e : elements) {
        SCOPED_TRACE(e.name);
        // The callback does nothing to the form, so whatever changes in the save afterwards comes
        // from opening and applying alone.
        EXPECT_EQ(Lines{}, Open(e, [](User&) {}));
    }
    // Reset before the second pass, which types into the forms and must not run with the list
    // attached.
    defaults = nullptr;
    // One save follows the whole pass. These are exact string comparisons, so the columns in
    // kRewritten are not excused here and line endings count too. Passing also shows that `before`
    // is still the right baseline for the comment pass.
    Save();
    EXPECT_EQ(before, Saved());
    EXPECT_EQ(beforeSecond, SavedSecond());

    // The comment alone changed: the form validates the element as loaded,
    // and only the comment column changes, in both copies.
    for (const Element& e : elements) {
        // The edit control is chosen by the element's level. The typed text must begin with Revu
        // and a space, since the comparison accepts a changed column by that prefix.
        SCOPED_TRACE(e.name);
        EXPECT_EQ(Lines{}, Open(e, [&](User& u) {
                      EXPECT_TRUE(u.type(kCommentEdit[e.level], "Revu " + e.name));
                  }));
    }
    // ExpectSameButComments wants exactly one changed comment in each line other than the board
    // and version lines. That fits because StartProject has checked that each line but the board's
    // is an element, so the loop above has reached them all.
    Save();
    ExpectSameButComments(before, Saved(), true);
    ExpectSameButComments(beforeSecond, SavedSecond(), true);
}

// gtest finds this overload through the namespace of the pointed-to type and prints the project's
// name for a test parameter, where a plain pointer would show as an address.
void PrintTo(const SweepProject* p, std::ostream* os) {
    *os << p->name;
}

// Network k uses the k-th protocol of the list, except the last, whose line has 15000 where the
// list has 13. Networks 0 to 50 each have an equipment and a frame with the network's number;
// network 2 has a second pair numbered 60, and network 51 has none. The fourth column of the BOARD
// line repeats the card code and must stay equal to it. Raw strings let the quoted comments stand
// without escapes.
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

// Protocol 210 again, this time on card 5, the case the second kRewritten entry describes. Column
// 25 of the network line, just after the comment, holds the 1 that the form stores as 0.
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
// Column 25 of this network line is also 1, but N11 has no entry in kRewritten, so that value has
// to survive the comment pass unchanged.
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

// A further project needs its address added here and the bound raised. The array holds only
// addresses, which are fixed before any dynamic initialization, whereas the contents of the
// projects may not be ready that early.
const SweepProject* const kSweepProjects[3] = {&kMixedBoard, &kBoard5, &kBoard6};

// Prepares a test for SweepAll. A failed ASSERT here returns from this method only, so a caller
// that must not go on has to check for a fatal failure itself.
void ProjectStart::StartProject(const SweepProject& p) {
    // The definitions are made from the project's own card and protocol list and handed over
    // before the lines that refer to them.
    Define(SweepDefinitions(p.card, p.protocols));
    // The count checked next leaves out the single board line: kMixedBoard has 157 lines and must
    // give 156 elements, kBoard5 has 4 and must give 3. A dropped line would otherwise go
    // unnoticed, as SweepAll visits only the elements it is given. The load journal is printed on
    // failure.
    Start(Joined(p.lines));
    // Every line but the board's loaded as an element.
    ASSERT_EQ(p.lines.size() - 1, Elements().size()) << loadJournal;
}

} // namespace modifysweep
