// Record decoding, look-ups on built files, the protocol filter, the card and
// protocol lists, and the project's open and close.
#include <cstring>

#include "config/model/definitions/defrecords.h"
#include "platform/base/file.h"
#include "tests/case_names.h"
#include "tests/config/model/definitions/fixture.h"

namespace {

using LookupTest = DefinitionsFixture;

// Two cards and their protocols and network types:
//  1 card id 1: protocols 3..5, types 8..9
//  2 card id 2: protocols 6..7
const char* const kTwoCards = R"(
[card 1]
defName = first
defCode = 1
firstProtRecord = 3
protRecordCount = 3
firstTypeRecord = 8
typeRecordCount = 2
[card 2]
defCode = 2
firstProtRecord = 6
protRecordCount = 2
[protocol 3]
defName = Jbus
protKeyWord0 = 210
protFilterWord = 7
[protocol 4]
defName = B
protKeyWord0 = 211
protFilterWord = 5
[protocol 5]
defName = Modbus
protKeyWord0 = 210
[protocol 6]
defName = B
protKeyWord0 = 300
[protocol 7]
defName = A
protKeyWord0 = 301
[nettype 8]
defName = RS232
defCode = 1
[nettype 9]
defName = Rs485
defCode = 2
)";

// Writes the same range into both pairs of range words, so one card can be used for a protocol
// look-up and for a network type look-up. Card(3, 3) covers records 3, 4 and 5.
DefinitionRecord Card(uint16_t first, uint16_t count) {
    DefinitionRecord r;
    r.SetWord(26, first);
    r.SetWord(28, count);
    r.SetWord(30, first);
    r.SetWord(32, count);
    return r;
}

// The name starts at byte 2, right after the 16-bit word at offset 0; its first letter is enough
// to tell the test records apart.
char NameOf(const uint8_t* record) {
    return static_cast<char>(record[2]);
}

// Builds one record of each kind from text and decodes it again. Neighbouring fields mostly get
// different values, so a field read at the wrong offset shows up as a wrong number.
TEST_F(LookupTest, DecodesEveryFieldAtItsOffset) {
    std::vector<uint8_t> bytes = Definitions(R"(
[card]
defClass = 9
defName = 123456789012345678901
defCode = 0xBEEF
firstProtRecord = 1
protRecordCount = 2
firstTypeRecord = 3
typeRecordCount = 65535
[protocol]
defName = 123456789012345
protKindWord = 2
protKeyWord0 = 210
protKeyWord1 = 0x100
protKeyWord2 = 0x1000
firstEqtTypeRecord = 4
eqtTypeRecordCount = 5
baudSetting = 255
defaultBaud = 9
paritySetting = 1
defaultParity = 2
dataBitsSetting = 7
defaultDataBits = 8
stopBitsSetting = 3
defaultStopBits = 2
protFilterWord = 7
[nettype]
minBaud = 1
maxBaud = 2
minDataBits = 3
maxDataBits = 4
minStopBits = 5
maxStopBits = 6
evenAllowed = 7
oddAllowed = 8
noParityAllowed = 9
[eqttype]
zoneTriples = 0 10 1, 2 11 2, 4 13 3
[eqttype]
zoneTriples = 1 2 3, 4 5 6, 7 8 9, 1 1 1, 2 2 2, 3 3 3, 4 4 4, 5 5 5
zoneTripleCount = 9
[zonetype]
variant = 3
itemsPerAddress = 0.25
zoneKind = 2
radix = 2
prefixLen = 2
prefix = ABCDEFGHIJKLMNO
firstAddress = 10
lastAddress = 20
baseOffset = 30
direction = 3
granularity = 16
maxAddresses = 125
zoneCode = 44
offsetStep = 2
codings = 5
anyOffset = 1
)");
    // Six sections make seven records of 80 bytes, because record 0 is a header whose first byte
    // holds the count of 6. The first section is therefore record 1.
    ASSERT_EQ(7u * 80, bytes.size());
    EXPECT_EQ(6, bytes[0]);
    // Copies record n out of the built bytes, starting at 80 * n, so record(1) begins at byte 80.
    auto record = [&](int n) {
        DefinitionRecord r;
        std::memcpy(r.bytes, bytes.data() + 80 * n, 80);
        return r;
    };
    DefinitionRecord card = record(1);
    // One byte more than the name size, for the terminator that Name adds.
    char name[kDefNameSize + 1];
    card.Name(name);
    EXPECT_STREQ("123456789012345678901", name);
    EXPECT_EQ(9, card.Word(0));
    EXPECT_EQ(0xBEEF, card.Code());
    CardPart c = DecodeCard(card);
    EXPECT_EQ(1, c.firstProtRecord);
    EXPECT_EQ(2, c.protRecordCount);
    EXPECT_EQ(3, c.firstTypeRecord);
    // The largest 16-bit value must come back as 65535, which a signed 16-bit field would turn
    // into -1.
    EXPECT_EQ(65535, c.typeRecordCount);

    ProtocolPart p = DecodeProtocol(record(2));
    EXPECT_EQ(2, p.protKindWord);
    EXPECT_EQ(210, p.protKeyWords[0]);
    EXPECT_EQ(0x100, p.protKeyWords[1]);
    EXPECT_EQ(0x1000, p.protKeyWords[2]);
    // In a protocol record the code and the third key word are the same word, so both read 0x1000.
    EXPECT_EQ(0x1000, record(2).Code());
    // The key is the three key words combined by OR: 210 | 0x100 | 0x1000.
    EXPECT_EQ(210 | 0x1100, record(2).ProtocolKey());
    EXPECT_EQ(4, p.firstEqtTypeRecord);
    EXPECT_EQ(5, p.eqtTypeRecordCount);
    EXPECT_EQ(255, p.baudSetting);
    EXPECT_EQ(9, p.defaultBaud);
    EXPECT_EQ(1, p.paritySetting);
    EXPECT_EQ(2, p.defaultParity);
    EXPECT_EQ(7, p.dataBitsSetting);
    EXPECT_EQ(8, p.defaultDataBits);
    EXPECT_EQ(3, p.stopBitsSetting);
    EXPECT_EQ(2, p.defaultStopBits);
    EXPECT_EQ(7, p.protFilterWord);

    NetworkTypePart t = DecodeNetworkType(record(3));
    EXPECT_EQ(1, t.minBaud);
    EXPECT_EQ(2, t.maxBaud);
    EXPECT_EQ(3, t.minDataBits);
    EXPECT_EQ(4, t.maxDataBits);
    EXPECT_EQ(5, t.minStopBits);
    EXPECT_EQ(6, t.maxStopBits);
    EXPECT_EQ(7, t.evenAllowed);
    EXPECT_EQ(8, t.oddAllowed);
    EXPECT_EQ(9, t.noParityAllowed);

    EqtTypePart e = DecodeEqtType(record(4));
    // The text gives no count, so it comes from the three triples listed. Each triple is frame
    // kind, first zone record and record count, which makes "2 11 2" kind 2 starting at record 11.
    EXPECT_EQ(3, e.zoneTripleCount);
    EXPECT_EQ(2, e.zoneTriples[1].frameKind);
    EXPECT_EQ(11, e.zoneTriples[1].firstZoneRecord);
    EXPECT_EQ(3, e.zoneTriples[2].zoneRecordCount);
    EqtTypePart nine = DecodeEqtType(record(5));
    EXPECT_EQ(9, record(5).Word(26));
    // The stored count of 9 is kept in the record, but decoding limits it to the 8 triples there
    // is room for, so index 7 is the last one that may be used.
    EXPECT_EQ(8, nine.zoneTripleCount);
    EXPECT_EQ(5, nine.zoneTriples[7].frameKind);

    ZoneTypeRecord zr;
    std::memcpy(zr.bytes, bytes.data() + 80 * 6, 80);
    ZoneTypeFields z = DecodeZoneType(zr);
    EXPECT_EQ(3, z.variant);
    EXPECT_EQ(3, ZoneVariant(zr));
    EXPECT_FLOAT_EQ(0.25f, z.itemsPerAddress);
    EXPECT_EQ(2, z.zoneKind);
    EXPECT_EQ(2, z.radix);
    EXPECT_EQ(2, z.prefixLen);
    // The prefix length of 2 does not shorten the decoded prefix: all 15 letters come back, and a
    // user of the field has to apply the length.
    EXPECT_STREQ("ABCDEFGHIJKLMNO", z.prefix);
    EXPECT_EQ(10, z.firstAddress);
    EXPECT_EQ(20, z.lastAddress);
    EXPECT_EQ(30, z.baseOffset);
    EXPECT_EQ(3, z.direction);
    EXPECT_EQ(16, z.granularity);
    EXPECT_EQ(125, z.maxAddresses);
    EXPECT_EQ(44, z.zoneCode);
    EXPECT_EQ(44, ZoneCode(zr));
    EXPECT_EQ(2, z.offsetStep);
    EXPECT_EQ(5, z.codings);
    EXPECT_EQ(1, z.anyOffset);
}

TEST_F(LookupTest, FindsByCodeOverTheWholeFile) {
    OpenDefinitions(kTwoCards);
    DefinitionRecord r;
    // The result is the record number, or -1 when no record has the code. Network types 8 and 9
    // also carry the codes 1 and 2, but the cards stand earlier in the file and are found first.
    EXPECT_EQ(2, FindDefinitionRecord(2, r));
    EXPECT_EQ(6, DecodeCard(r).firstProtRecord);
    EXPECT_EQ(1, FindDefinitionRecord(1, r));
    EXPECT_EQ(-1, FindDefinitionRecord(77, r));
}

TEST_F(LookupTest, FindsInTheCardsRangesIgnoringCase) {
    OpenDefinitions(kTwoCards);
    DefinitionRecord card = Card(3, 3);
    // Jbus (record 3) and Modbus (record 5) both have key word 210. These look-ups return 1 or 0,
    // not a record number, and leave the record they read in the context.
    EXPECT_EQ(1, FindProtocolRecordByCode(card, 210));
    EXPECT_EQ('J', NameOf(context->curProtRecord));    // the first match
    EXPECT_EQ(0, FindProtocolRecordByCode(card, 300)); // on the other card only
    EXPECT_EQ('M', NameOf(context->curProtRecord));    // the last record read stays
    EXPECT_EQ(1, FindProtocolRecord(card, "MODBUS"));
    // A exists as record 7, but the range ends at record 5, so the search does not find it. A null
    // name also gives 0.
    EXPECT_EQ(0, FindProtocolRecord(card, "A"));
    EXPECT_EQ(0, FindProtocolRecord(card, nullptr));
    DefinitionRecord types = Card(8, 2);
    EXPECT_EQ(1, FindNetworkTypeRecord(types, "rs485"));
    EXPECT_EQ(2, context->curTypeRecord.Code());
    EXPECT_EQ(0, FindNetworkTypeRecord(types, "ETH"));
    // Without a current environment nothing is searched.
    EXPECT_EQ(0, FindProtocolRecordByCode(210));
    EXPECT_EQ(0, FindNetworkTypeRecord("RS232"));
}

// A range searched record by record: it stops at the first match, keeps the
// last record read when none matches, ends with the file when its count runs
// past it, and leaves the buffer alone when it holds no record at all.
struct RangeCase {
    const char* label;
    uint16_t first;
    uint16_t count;
    char wanted; // the first letter of the name searched for
    // 1 when a record matched, 0 when records were read but none matched, -1 when the range gave
    // no record to read.
    int result;
    char inBuffer; // the first letter of the name left in the buffer; 0: untouched
};

void PrintTo(const RangeCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "first", c.first, "count", c.count, "wanted",
                        c.wanted, "result", c.result, "inBuffer", c.inBuffer);
}

class RangeSearchTest : public DefinitionsFixture,
                        public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RangeSearchTest, ReadsOnlyRecordsOfTheFile) {
    const RangeCase& c = GetParam();
    OpenDefinitions(kTwoCards);
    uint8_t buffer[kDefinitionRecordSize];
    // No name in the file starts with 0xAA, so finding it at byte 2 afterwards means that the
    // search wrote no record there.
    std::memset(buffer, 0xAA, sizeof buffer);
    int seen = 0;
    const int result =
        SearchDefinitionRange(c.first, c.count, buffer, [&](const DefinitionRecord& r) {
            // Counts how often the match function is called, which limits the work done for a
            // range with a huge count.
            ++seen;
            return static_cast<char>(r.bytes[2]) == c.wanted;
        });
    EXPECT_EQ(c.result, result);
    if (c.inBuffer == 0)
        EXPECT_EQ(0xAA, buffer[2]);
    else
        EXPECT_EQ(c.inBuffer, NameOf(buffer));
    // The file holds records 0 to 9: no search looks at more than it has.
    EXPECT_LE(seen, 10);
}

// Starting at 6 with a count of 65535, the search reads records 6 to 9 and leaves Rs485, hence
// 'R'. LastRecordNumber adds 65535 to 65535, which is 131070 and beyond 16 bits, and must still
// read nothing. An empty range also gives -1, although its first record, Jbus, would match.
INSTANTIATE_TEST_SUITE_P(Ranges, RangeSearchTest,
                         ::testing::Values(RangeCase{"MatchInside", 3, 3, 'M', 1, 'M'},
                                           RangeCase{"NoMatchKeepsTheLastRead", 3, 3, 'A', 0, 'M'},
                                           RangeCase{"CountRunsPastTheEnd", 6, 65535, 'Z', 0, 'R'},
                                           RangeCase{"MatchInALongRange", 7, 65535, 'R', 1, 'R'},
                                           RangeCase{"FirstPastTheEnd", 60000, 10, 'A', -1, 0},
                                           RangeCase{"LastRecordNumber", 65535, 65535, 'A', -1, 0},
                                           RangeCase{"EmptyRange", 3, 0, 'J', -1, 0}),
                         [](const auto& info) { return qxtest::CaseName(info.param.label); });

TEST_F(LookupTest, AShortFileEndsItsRecords) {
    std::vector<uint8_t> bytes = Definitions(kTwoCards);
    bytes.resize(80 * 6 + 40); // count says 9; records 1..5 and half of 6 remain
    WriteDefinitions(bytes);
    context->defFile = aifopen(context->paths[kPathDefinitions], "rb");
    DefinitionRecord r;
    EXPECT_EQ(2, FindDefinitionRecord(2, r));
    EXPECT_EQ(-1, FindDefinitionRecord(1234, r));
    // Records 8 and 9 are counted in the header but are no longer in the file, so the range yields
    // no match.
    EXPECT_EQ(0, FindNetworkTypeRecord(Card(8, 2), "RS232"));
    // Of records 5, 6 and 7 only 5 can still be read, and its key word is 210. Record 6 did hold
    // 300, but half a record must not match.
    EXPECT_EQ(0, FindProtocolRecordByCode(Card(5, 3), 300));
    uint8_t buffer[80];
    // The fill makes the zero check meaningful: the read has to overwrite all 80 bytes, and the 40
    // bytes still present of record 6 must not show through.
    std::memset(buffer, 0xAA, sizeof(buffer));
    ReadDefinitionRecord(6, buffer);
    for (uint8_t b : buffer)
        EXPECT_EQ(0, b);
    std::memset(buffer, 0xAA, sizeof(buffer));
    ReadDefinitionRecord(5000, buffer);
    EXPECT_EQ(0, buffer[2]);
    // Record 5 is the last whole one, and reading it after two failed reads shows that they did
    // not spoil the file for later use.
    ReadDefinitionRecord(5, buffer);
    EXPECT_EQ('M', NameOf(buffer));
    // Card 2's protocols (6 and 7) lie past the end: the card is not offered
    // and no nameless protocol is listed.
    context->prmOptions->cardListCount = 2;
    context->prmOptions->cardIdList[0] = 2;
    context->prmOptions->cardIdList[1] = 1;
    BuildCardList();
    BuildProtocolList();
    EXPECT_EQ(1, context->cardList->GetNb());
    EXPECT_EQ(3, context->protList->GetNb()); // card 1: Jbus, B, Modbus
}

// The first two numbers are the filter from the options, the next two are words of the protocol
// record; result is 0 to keep the protocol and -1 to leave it out.
struct FilterCase {
    uint16_t number;
    uint8_t kind;
    uint16_t filterWord;
    uint16_t kindWord;
    int result;
};

void PrintTo(const FilterCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "number", c.number, "kind", c.kind, "filterWord", c.filterWord,
                        "kindWord", c.kindWord, "result", c.result);
}

class FilterTest : public DefinitionsFixture, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterTest, LeavesOutWhatTheFilterSays) {
    const FilterCase& c = GetParam();
    // The only section becomes record 1, after the header, which is the number handed to the
    // filter check below.
    OpenDefinitions("[protocol]\nprotFilterWord = " + std::to_string(c.filterWord) +
                    "\nprotKindWord = " + std::to_string(c.kindWord) + "\n");
    context->prmOptions->protFilterNumber = c.number;
    context->prmOptions->protFilterKind = c.kind;
    EXPECT_EQ(c.result, CheckProtocolFilter(1));
    // The checked record stays the current protocol record even when the filter rejects it.
    EXPECT_EQ(c.filterWord, context->CurProtRecord().Word(58));
}

// A filter number of 0 lets filter word 5 through, and a filter word of 0 passes number 7. Two
// values other than 0 must agree: 7 against 7 passes, 7 against 5 gives -1. The kind is tested as
// well, so the last case fails on kind 1 against 3 although its numbers agree.
INSTANTIATE_TEST_SUITE_P(Filter, FilterTest,
                         ::testing::Values(FilterCase{0, 0, 5, 0, 0}, FilterCase{7, 0, 0, 0, 0},
                                           FilterCase{7, 0, 7, 0, 0}, FilterCase{7, 0, 5, 0, -1},
                                           FilterCase{0, 2, 0, 2, 0}, FilterCase{0, 2, 0, 1, -1},
                                           FilterCase{7, 1, 7, 3, -1}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             return qxtest::CaseName(c.number, c.kind, c.filterWord, c.kindWord,
                                                     c.result);
                         });

TEST_F(LookupTest, BuildsTheCardAndProtocolLists) {
    // Card 3 shares card 2's display name; card 4 is not in the file.
    OpenDefinitions(std::string(kTwoCards) + "[card 10]\ndefCode = 3\nfirstProtRecord = 6\n"
                                             "protRecordCount = 1\n");
    PrmOptions& o = *context->prmOptions;
    // Cards 1 to 4 leave a single entry: 1 is dropped for its first protocol, 3 for a display name
    // already listed, and 4 because no record has its code.
    o.cardListCount = 4;
    uint16_t ids[4] = {1, 2, 3, 4};
    std::memcpy(o.cardIdList, ids, sizeof(ids));
    o.protFilterNumber = 5; // leaves out Jbus (filter word 7)
    BuildCardList();
    BuildProtocolList();
    // Card 1's first protocol record is filtered out: not offered, though B passes.
    ASSERT_EQ(1, context->cardList->GetNb());
    auto* card = static_cast<Ecarte*>(context->cardList->GetFirst());
    EXPECT_STREQ("Card two", card->cardName);
    EXPECT_EQ(2, card->cardId);
    // recIndex is the number of the card's record in the file. It equals the card id here only
    // because card 2 is also record 2.
    EXPECT_EQ(2, card->recIndex);
    std::vector<std::string> names;
    for (EltList* e = context->protList->GetFirst(); e; e = context->protList->GetNext(e))
        names.push_back(static_cast<Eprot*>(e)->protoName);
    // The list is sorted by name and not in record order, which would start with B. Protocols of
    // cards 1 and 3 count too, although those cards are not offered.
    EXPECT_EQ((std::vector<std::string>{"A", "B", "Modbus"}), names);
    auto* b = static_cast<Eprot*>(context->protList->GetNext(context->protList->GetFirst()));
    // One entry stands for B on the three cards: record 4 on card 1, and record 6 shared by cards
    // 2 and 3. Card 4 was not found, so its slot stays 0.
    EXPECT_EQ(1u, b->cardIds[0]);
    EXPECT_EQ(2u, b->cardIds[1]);
    EXPECT_EQ(3u, b->cardIds[2]);
    EXPECT_EQ(0u, b->cardIds[3]);
    auto* a = static_cast<Eprot*>(context->protList->GetFirst());
    // A is only on card 2, so slot 0 is 0 while slot 1 is filled. The slots are not packed, and a
    // reader must not stop at the first 0.
    EXPECT_EQ(0u, a->cardIds[0]);
    EXPECT_EQ(2u, a->cardIds[1]);
}

TEST_F(LookupTest, FilterZeroOffersEveryCard) {
    OpenDefinitions(kTwoCards);
    PrmOptions& o = *context->prmOptions;
    o.cardListCount = 2;
    o.cardIdList[0] = 1;
    o.cardIdList[1] = 2;
    BuildCardList();
    BuildProtocolList();
    EXPECT_EQ(2, context->cardList->GetNb());
    // Five protocol records give four entries, because B on card 1 and B on card 2 become one.
    EXPECT_EQ(4, context->protList->GetNb()); // A, B, Jbus, Modbus
}

// The COMM.DAT loader sees the open file.
int loaderCalls = 0;
void CountingLoader(plat::File* file) {
    if (file != nullptr && file->IsOpen())
        ++loaderCalls;
}

TEST_F(LookupTest, OpensAndClosesTheProjectFiles) {
    WriteDefinitions(Definitions(kTwoCards));
    WriteFile("CONFLYN.PRM", "XE,1,0,0\n");
    SetCommDatLoader(CountingLoader);
    // The counter is a global shared by the whole file, so it is set back just before the open it
    // measures.
    loaderCalls = 0;
    OpenProject();
    // The loader is global as well; it is removed at once so that later tests do not call the
    // counting function.
    SetCommDatLoader(nullptr);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(1, loaderCalls);
    EXPECT_EQ(1, context->interactive);
    // Starts with a letter so that the empty string below can only come from reading an empty
    // file.
    std::string content = "x";
    EXPECT_TRUE(plat::ReadWholeFile(dir.File("WORK.DAT"), content));
    EXPECT_EQ("", content);
    EXPECT_TRUE(plat::ReadWholeFile(dir.File("COMM.DAT"), content));
    EXPECT_EQ("", content);
    // Only the definition file stays open after a successful open; the other three handles are
    // null again, though their files have been read or created.
    EXPECT_NE(nullptr, context->defFile);
    EXPECT_EQ(nullptr, context->prmFile);
    EXPECT_EQ(nullptr, context->commFile);
    EXPECT_EQ(nullptr, context->workFile);
    EXPECT_EQ(dir.File("CONFLYN.DAT"), std::string(context->paths[kPathDefinitions]));
    CloseProjectFiles();
    EXPECT_EQ(nullptr, context->defFile);
    // Closing the project deletes WORK.DAT but keeps COMM.DAT, which the next open reads.
    EXPECT_FALSE(plat::FileExists(dir.File("WORK.DAT")));
    EXPECT_TRUE(plat::FileExists(dir.File("COMM.DAT")));
}

TEST_F(LookupTest, AnExistingCommDatIsReadNotReplaced) {
    WriteDefinitions(Definitions(kTwoCards));
    // An empty parameter file is enough for the project to open; it only has to exist.
    WriteFile("CONFLYN.PRM", "");
    WriteFile("COMM.DAT", "VERSION,1,0\r\n");
    OpenProject();
    std::string content;
    EXPECT_TRUE(plat::ReadWholeFile(dir.File("COMM.DAT"), content));
    EXPECT_EQ("VERSION,1,0\r\n", content);
}

TEST_F(LookupTest, MissingFilesGiveOneBoxEachAndNoProject) {
    OpenProject();
    // Message 10018 is the one for the definition file and 10020 the one for the parameter file:
    // once CONFLYN.PRM exists, only 10018 is shown.
    EXPECT_EQ((std::vector<std::string>{"pb \"Definitions\" \"T10018\"",
                                        "pb \"Definitions\" \"T10020\""}),
              Boxes());
    EXPECT_FALSE(plat::FileExists(dir.File("WORK.DAT")));
    EXPECT_FALSE(plat::FileExists(dir.File("COMM.DAT")));

    WriteFile("CONFLYN.PRM", "XE,1,0,0\n");
    context->interactive = 0;
    OpenProject();
    EXPECT_EQ((std::vector<std::string>{"pb \"Definitions\" \"T10018\""}), Boxes());
    EXPECT_NE(nullptr, context->prmFile); // the file that opened stays open
    // CONFLYN.PRM has a card line, yet no card is counted: the parameters are not read when the
    // definition file is missing.
    EXPECT_EQ(0, context->prmOptions->cardListCount);
    CloseProjectFiles();
    EXPECT_EQ(nullptr, context->prmFile);
}

TEST_F(LookupTest, PathsTooLongAreLeftEmpty) {
    // 255 characters with the separator: COMM.DAT no longer fits 260.
    std::string deep = dir.Path() + "/" + std::string(254 - dir.Path().size() - 1, 'd');
    ASSERT_TRUE(kernel::testing::SetDir(kDirProject, deep));
    SetDataFilePaths();
    // The 255 characters and the 8 of COMM.DAT make 263, so the path is left empty instead of
    // being cut to some other name.
    EXPECT_EQ('\0', context->paths[kPathRqVar][0]);
    // CONFLYN.PRM would make 266 characters under the deep directory. That its path is filled
    // shows that it does not depend on the project directory, the only one changed here.
    EXPECT_NE('\0', context->paths[kPathPrm][0]);
}

TEST_F(LookupTest, MessageTextsShareOneBuffer) {
    qxuiu::testing::SetMessage(10004, "Lecture");
    qxuiu::testing::SetMessage(10082, "Paire");
    // The argument counts in steps of two: 2 gives message 10004, and 1 in the next call gives
    // 10082.
    const char* a = MesText10000(2);
    EXPECT_STREQ("Lecture", a);
    const char* b = MesText10080(1);
    // Both calls return the same address, so the second text replaces the first. A caller that
    // needs two texts at once must copy the first.
    EXPECT_EQ(a, b);
    EXPECT_STREQ("Paire", a);
}

} // namespace
