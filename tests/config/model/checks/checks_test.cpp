// The frame-number and address-overlap checks on hand-built trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/model/checks/config_checks.h"
#include "config/model/context/context.h"
#include "host/journal/testing.h"
#include "host/qxkrnl/testing.h"
#include "host/qxuiu/testing.h"

namespace {

using Lines = std::vector<std::string>;

// Builds a small tree of networks, equipments and frames under one environment, runs the
// frame-number and address-overlap checks on it, and compares what they show or log with exact
// text. The helpers append nodes in call order, and the expected reports depend on that order.
// Messages are set to short formats, and the test journal records boxes and error-log lines, so a
// whole report can be compared as one string. The parameterized suites reuse this fixture: one
// places two frames on separate networks, the other builds a project from a table of rows.
class ChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        kernel::testing::Reset();
        qxuiu::testing::ClearMessages();
        // The expected strings are made from these formats: a frame 1.N.E.C numbered 1 gives the
        // title "title 1.N.E.C" and the text pieces "dup 1.N.E.C" and "num 1", which the check
        // joins with "//".
        qxuiu::testing::SetMessage(kMsgDuplicateTitle, "title %s");
        qxuiu::testing::SetMessage(kMsgDuplicateText, "dup %s");
        qxuiu::testing::SetMessage(kMsgDuplicateNumber, "num %d");
        qxuiu::testing::SetMessage(kMsgDuplicateFirst, "first %s");
        qxuiu::testing::SetMessage(kMsgOverlapTitle, "Overlap");
        qxuiu::testing::SetMessage(kMsgOverlapText, "%s overlaps %s");
        // The context has to exist before the next line, because Tree() reaches the tree through
        // it. The environment is named "1", which is why full names in the expected reports begin
        // with "1.".
        comContext = new ComContext;
        env = Add<Eenv>(&Tree().GetRoot(), "1");
        // Cleared last, so that a test body starts from an empty journal whatever the steps above
        // recorded.
        journal::testing::Clear();
    }
    void TearDown() override {
        delete comContext;
        comContext = nullptr;
        qxuiu::testing::ClearMessages();
        kernel::testing::Reset();
    }
    Arbre& Tree() { return comContext->arbre->arbre; }
    // Appends at the end of the list, so the order in which a test creates nodes is the tree order
    // that the reports follow.
    template <class T> T* Add(BaseLinkList* list, const std::string& name) {
        auto* e = new T;
        e->eaName = name.c_str();
        Tree().LinkEltEnd(e, list);
        return e;
    }
    Eres* Net(const char* name, uint16_t protocol) {
        auto* n = Add<Eres>(&env->GetChildren(), name);
        n->protocol = protocol;
        return n;
    }
    // The station is held in the equipment's niv2_1. The overlap cases compare frames on the same
    // station, even when their equipments or networks differ.
    Eeqt* Eqt(Eres* net, const char* name, uint16_t station = 0) {
        auto* e = Add<Eeqt>(&net->GetChildren(), name);
        e->niv2_1 = station;
        return e;
    }
    // The number sits in one descriptor and the data type and count in another, so a frame needs
    // both before the checks can use it. The defaults describe a single item of type 2 at address
    // 0 in zone type 3, which lets the numbering tests pass a name and number alone.
    Etrame* Frame(Eeqt* eqt, const std::string& name, uint16_t number, uint16_t dataType = 2,
                  uint16_t first = 0, uint16_t count = 1, uint16_t zoneType = 3) {
        auto* f = Add<Etrame>(&eqt->GetChildren(), name);
        f->lienPtr = new Elien;
        f->lienPtr->lienNumber = number;
        f->memPtr = new Emem;
        f->memPtr->dataType = dataType;
        f->memPtr->nbInfo = count;
        // Each descriptor is reached two ways, from the frame's pointer and from the context's
        // list. A frame made without this helper has neither.
        comContext->lienMemLists->lienList->LinkEnd(f->lienPtr);
        comContext->lienMemLists->memList->LinkEnd(f->memPtr);
        // On a frame, niv2_1 is the first address of its range, unlike the equipment's niv2_1,
        // which is the station.
        f->niv2_1 = first;
        f->zoneType = zoneType;
        return f;
    }
    // Boxes and error-log entries are read separately, so a test can require that a report went to
    // one and left the other empty.
    static Lines Boxes() { return journal::testing::Texts("box"); }
    static Lines ErrorLog() { return journal::testing::Texts("errlog"); }

    Eenv* env = nullptr;
};

// The result is 0 when a duplicate was reported and 1 when there was none. B, which stands between
// the two frames numbered 1, is not mentioned.
TEST_F(ChecksTest, ADuplicateNumberIsReportedWithTheLaterFrameFirst) {
    Eeqt* eqt = Eqt(Net("N", 210), "E");
    Frame(eqt, "A", 1);
    Frame(eqt, "B", 2);
    Frame(eqt, "C", 1);
    EXPECT_EQ(0, CheckFrameNumbers());
    EXPECT_EQ(Lines({"pb \"title 1.N.E.C\" \"dup 1.N.E.C//num 1//first 1.N.E.A\""}), Boxes());
}

// Three frames sharing number 5 form the pairs A-B, A-C and B-C, and each pair gets its own box. C
// therefore appears twice, once against each earlier frame, and X with number 6 takes no part.
TEST_F(ChecksTest, ThreeFramesOfOneNumberGiveThreeReportsInPairOrder) {
    Eeqt* eqt = Eqt(Net("N", 210), "E");
    Frame(eqt, "A", 5);
    Frame(eqt, "B", 5);
    Frame(eqt, "X", 6);
    Frame(eqt, "C", 5);
    EXPECT_EQ(0, CheckFrameNumbers());
    EXPECT_EQ(Lines({"pb \"title 1.N.E.B\" \"dup 1.N.E.B//num 5//first 1.N.E.A\"",
                     "pb \"title 1.N.E.C\" \"dup 1.N.E.C//num 5//first 1.N.E.A\"",
                     "pb \"title 1.N.E.C\" \"dup 1.N.E.C//num 5//first 1.N.E.B\""}),
              Boxes());
}

// Pairs are numbered 0 to 11 and the reports stop after ten, so the last box is for pair 9. Pair 0
// is among them: number 0 counts as a duplicate when the frames have their descriptors.
TEST_F(ChecksTest, TwelvePairsGiveTenReports) {
    Eeqt* eqt = Eqt(Net("N", 210), "E");
    for (int pair = 0; pair < 12; ++pair) {
        Frame(eqt, "A" + std::to_string(pair), static_cast<uint16_t>(pair));
        Frame(eqt, "B" + std::to_string(pair), static_cast<uint16_t>(pair));
    }
    EXPECT_EQ(0, CheckFrameNumbers());
    EXPECT_EQ(10u, Boxes().size());
    EXPECT_EQ("pb \"title 1.N.E.B9\" \"dup 1.N.E.B9//num 9//first 1.N.E.A9\"", Boxes().back());
}

// E1 and E2 both hold a frame numbered 1 without a report, since numbers need to differ only
// inside one equipment. An empty tree also returns 1.
TEST_F(ChecksTest, NumbersCompareWithinOneEquipmentOnlyAndFramesWithoutDescriptorsAreLeftOut) {
    EXPECT_EQ(1, CheckFrameNumbers()); // no network at all
    Eres* net = Net("N", 210);
    Frame(Eqt(net, "E1"), "A", 1);
    Frame(Eqt(net, "E2"), "B", 1);
    Eeqt* third = Eqt(net, "E3");
    Frame(third, "C", 2);
    Add<Etrame>(&third->GetChildren(), "BARE"); // no descriptors: number 0, not compared
    Add<Etrame>(&third->GetChildren(), "BARE2");
    EXPECT_EQ(1, CheckFrameNumbers());
    EXPECT_TRUE(Boxes().empty());
    // The overlap check must get through the same tree, including the two frames without
    // descriptors, and log nothing.
    CheckAddressOverlap(0, nullptr);
    EXPECT_TRUE(ErrorLog().empty());
}

// The title is cut as a whole to 132 characters, the duplicate's piece of the text to 64, and the
// earlier frame's 83-character name is kept entire.
TEST_F(ChecksTest, ReportPiecesAreCutToTheirRoom) {
    std::string longFormat(130, 'x');
    qxuiu::testing::SetMessage(kMsgDuplicateTitle, longFormat + "%s");
    qxuiu::testing::SetMessage(kMsgDuplicateText, "%s");
    qxuiu::testing::SetMessage(kMsgDuplicateNumber, longFormat + "%d");
    qxuiu::testing::SetMessage(kMsgDuplicateFirst, "%s");
    std::string n20(20, 'n');
    // Renamed before the frames are added, so that all four parts of the full name have 20
    // characters.
    env->eaName = std::string(20, 'v').c_str();
    Eres* net = Net(n20.c_str(), 210);
    Eeqt* eqt = Eqt(net, n20.c_str());
    Frame(eqt, std::string(19, 'a') + "1", 1);
    Frame(eqt, std::string(19, 'a') + "2", 1);
    EXPECT_EQ(0, CheckFrameNumbers());
    Lines boxes = Boxes();
    ASSERT_EQ(1u, boxes.size());
    std::string full1 =
        std::string(20, 'v') + "." + n20 + "." + n20 + "." + std::string(19, 'a') + "1";
    std::string full2 = full1.substr(0, full1.size() - 1) + "2";
    // Four parts of 20 characters and three dots make 83, the length that the cuts below are
    // worked out from.
    ASSERT_EQ(83u, full1.size());
    // The 130 x's leave room for two characters of the name, so the title ends in "vv". The number
    // piece below is 130 + 1 = 131 characters and just fits its 132.
    std::string title = (longFormat + full2).substr(0, 132);
    std::string text =
        full2.substr(0, 64) + "//" + (longFormat + "1").substr(0, 132) + "//" + full1;
    EXPECT_EQ("pb \"" + title + "\" \"" + text + "\"", boxes[0]);
}

// The end is the last address covered, not the one after it. Types 0, 2 and 7 take one address per
// item: 100 + 10 - 1 = 109. Type 1 takes half an address, rounded up: 5 items need 3 addresses and
// end at 102, 4 need 2 and end at 101. Types 3 and 4 take two each, so 5 items end at 109.
TEST_F(ChecksTest, ZoneEndAndAddressSpace) {
    struct Case {
        int first;
        uint16_t dataType;
        int count;
        int end;
    };
    for (const Case& c :
         {Case{100, 0, 10, 109}, Case{100, 1, 5, 102}, Case{100, 1, 4, 101}, Case{100, 2, 10, 109},
          Case{100, 3, 5, 109}, Case{100, 4, 5, 109}, Case{100, 7, 3, 102}})
        EXPECT_EQ(c.end, ZoneEndAddress(c.first, c.dataType, 62, c.count))
            << c.dataType << " " << c.count;
    // Type 0 has a space of its own, while the other types tried share space 2. Ranges in
    // different spaces do not overlap, even at equal addresses.
    EXPECT_EQ(0, AddressSpaceOf(0));
    for (uint16_t t : {1, 2, 3, 4, 9})
        EXPECT_EQ(2, AddressSpaceOf(t));
}

// Two frames, each on its own equipment; where they stand and what they cover.
struct OverlapCase {
    const char* name;
    uint16_t protocolA, protocolB;
    uint16_t stationA, stationB;
    uint16_t typeA, firstA, countA, zoneA;
    uint16_t typeB, firstB, countB, zoneB;
    // Whether the pair must be reported. One report is then expected from each of the two frames.
    bool reported;
};

// GoogleTest finds this overload when it prints a parameter, so a failure shows the case name
// instead of the bytes of the struct.
void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds the parameter without a second ::testing::Test base, which ChecksTest
// already supplies.
class OverlapTest : public ChecksTest, public ::testing::WithParamInterface<OverlapCase> {
protected:
    // The frames go on two networks and two equipments, so a reported overlap must have been found
    // across both by station. They are numbered 1 and 2 to keep duplicate numbers out of the
    // picture.
    void Build() {
        const OverlapCase& c = GetParam();
        Frame(Eqt(Net("NA", c.protocolA), "EA", c.stationA), "FA", 1, c.typeA, c.firstA, c.countA,
              c.zoneA);
        Frame(Eqt(Net("NB", c.protocolB), "EB", c.stationB), "FB", 2, c.typeB, c.firstB, c.countB,
              c.zoneB);
    }
};

// Each report takes two entries in the error log, the second carrying the names. Both frames
// report the other, hence four entries, and no box may appear.
TEST_P(OverlapTest, LoggedWhenNotInteractive) {
    Build();
    CheckAddressOverlap(0, nullptr);
    if (GetParam().reported)
        EXPECT_EQ(Lines({"5280 2128", "9000 2128 \"1.NA.EA.FA\" \"1.NB.EB.FB\"", "5280 2128",
                         "9000 2128 \"1.NB.EB.FB\" \"1.NA.EA.FA\""}),
                  ErrorLog());
    else
        EXPECT_TRUE(ErrorLog().empty());
    EXPECT_TRUE(Boxes().empty());
}

// With 1 as first argument the same two reports become boxes, one each, and the error log must
// stay empty.
TEST_P(OverlapTest, ShownOverTheWindowWhenInteractive) {
    Build();
    CWnd window;
    CheckAddressOverlap(1, &window);
    if (GetParam().reported)
        EXPECT_EQ(Lines({"pb \"Overlap\" \"1.NA.EA.FA overlaps 1.NB.EB.FB\"",
                         "pb \"Overlap\" \"1.NB.EB.FB overlaps 1.NA.EA.FA\""}),
                  Boxes());
    else
        EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(ErrorLog().empty());
}

// Ranges include both ends. 100 with 10 words covers 100..109, so a start at 109 overlaps and a
// start at 110 does not. Five bytes from 100 cover 100..102, so 102 is taken and 103 is free; five
// double words cover 100..109. The last cases have equal addresses and differ in data type, zone
// type, station or protocol, each of which must be enough to prevent a report.
INSTANTIATE_TEST_SUITE_P(
    Ranges, OverlapTest,
    ::testing::Values(
        OverlapCase{"WordsAcrossTwoNetworks", 211, 211, 4, 4, 2, 100, 10, 3, 2, 105, 10, 3, true},
        OverlapCase{"AdjacentRanges", 211, 211, 4, 4, 2, 100, 10, 3, 2, 110, 10, 3, false},
        OverlapCase{"SharedLastAddress", 211, 211, 4, 4, 2, 100, 10, 3, 2, 109, 10, 3, true},
        OverlapCase{"OneInsideTheOther", 211, 211, 4, 4, 2, 100, 20, 3, 2, 105, 2, 3, true},
        OverlapCase{"BytesTakeHalf", 211, 211, 4, 4, 1, 100, 5, 3, 2, 103, 5, 3, false},
        OverlapCase{"BytesRoundUp", 211, 211, 4, 4, 1, 100, 5, 3, 2, 102, 5, 3, true},
        OverlapCase{"DoubleWordsTakeTwice", 211, 211, 4, 4, 3, 100, 5, 3, 2, 109, 1, 3, true},
        OverlapCase{"BitsAndWordsApart", 211, 211, 4, 4, 0, 100, 10, 3, 2, 100, 10, 3, false},
        OverlapCase{"ZoneType62IsLeftOut", 211, 211, 4, 4, 2, 100, 10, 62, 2, 100, 10, 3, false},
        OverlapCase{"OtherStations", 211, 211, 4, 5, 2, 100, 10, 3, 2, 100, 10, 3, false},
        OverlapCase{"Protocol210IsNotChecked", 210, 210, 4, 4, 2, 100, 10, 3, 2, 100, 10, 3,
                    false}),
    [](const ::testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

// The ranges are 100..109, 105..114 and 108..117, so each frame overlaps both others. B and C name
// A, the first partner in tree order, and A names B because it skips itself.
TEST_F(ChecksTest, EachFrameReportsItsFirstPartnerOnly) {
    Eeqt* eqt = Eqt(Net("N", 211), "E");
    Frame(eqt, "A", 1, 2, 100, 10);
    Frame(eqt, "B", 2, 2, 105, 10);
    Frame(eqt, "C", 3, 2, 108, 10);
    CheckAddressOverlap(0, nullptr);
    EXPECT_EQ(Lines({"5280 2128", "9000 2128 \"1.N.E.A\" \"1.N.E.B\"", "5280 2128",
                     "9000 2128 \"1.N.E.B\" \"1.N.E.A\"", "5280 2128",
                     "9000 2128 \"1.N.E.C\" \"1.N.E.A\""}),
              ErrorLog());
}

// Projects of several frames: each frame that overlaps reports the first
// frame in tree order that it overlaps, and the reports come in tree order.
struct PlacedFrame {
    const char* net;
    // Used when the network is first created; a later row naming the same network does not change
    // it. The same holds for the station and its equipment.
    uint16_t protocol;
    const char* eqt;
    uint16_t station;
    const char* frame;
    // No zone type is given here, so these frames get the default of Frame(), 3.
    uint16_t type, first, count;
};

struct ProjectCase {
    const char* name;
    std::vector<PlacedFrame> frames;
    Lines reports; // "<frame> <first partner>"
};

void PrintTo(const ProjectCase& c, std::ostream* os) {
    *os << c.name;
}

class OverlapProjectTest : public ChecksTest, public ::testing::WithParamInterface<ProjectCase> {
protected:
    // Turns the rows into a tree, reusing a network or equipment that an earlier row has already
    // created, so that rows with equal names become siblings under one node.
    void Build() {
        std::vector<std::pair<std::string, Eres*>> nets;
        std::vector<std::pair<std::string, Eeqt*>> eqts;
        // Counts up for each row, so no two frames of a project share a number.
        uint16_t number = 0;
        for (const PlacedFrame& f : GetParam().frames) {
            auto net = std::find_if(nets.begin(), nets.end(),
                                    [&](const auto& n) { return n.first == f.net; });
            Eres* res = net != nets.end() ? net->second : Net(f.net, f.protocol);
            if (net == nets.end())
                nets.emplace_back(f.net, res);
            // Equipments are looked up by network and name together; E under N1 and E under N2
            // must stay two nodes.
            std::string eqtKey = std::string(f.net) + "." + f.eqt;
            auto eqt = std::find_if(eqts.begin(), eqts.end(),
                                    [&](const auto& e) { return e.first == eqtKey; });
            Eeqt* owner = eqt != eqts.end() ? eqt->second : Eqt(res, f.eqt, f.station);
            if (eqt == eqts.end())
                eqts.emplace_back(eqtKey, owner);
            Frame(owner, f.frame, ++number, f.type, f.first, f.count);
        }
    }
    static Lines Reports() {
        Lines out;
        for (const std::string& line : ErrorLog())
            if (line.rfind("9000 2128 ", 0) == 0) {
                // Drops the ten characters of the prefix matched above. With the quotes removed
                // too, an entry becomes "1.N.E.A 1.N.E.C", the form used in the case table.
                std::string pair = line.substr(10);
                pair.erase(std::remove(pair.begin(), pair.end(), '"'), pair.end());
                out.push_back(pair);
            }
        return out;
    }
};

TEST_P(OverlapProjectTest, ReportsEachFramesFirstPartnerInTreeOrder) {
    Build();
    CheckAddressOverlap(0, nullptr);
    EXPECT_EQ(GetParam().reports, Reports());
    // Two entries belong to each report, so this also catches entries that Reports() filters out.
    EXPECT_EQ(2 * GetParam().reports.size(), ErrorLog().size());
}

// In TheFirstInTreeOrderNotTheNearest, C covers 105..304 and meets both A (100..109) and B
// (300..309), but names A. In AWideRangeBeforeItsPartners, A covers 0..999: it reaches C at 999
// but not D at 1000, so D names C (999..1003). In EachAddressSpaceApart, three double words from
// 95 end at 100 and touch the words there, while the bits at 100 stay out.
INSTANTIATE_TEST_SUITE_P(
    Projects, OverlapProjectTest,
    ::testing::Values(
        ProjectCase{"NoOverlapAmongAdjacentRanges",
                    {{"N", 211, "E", 4, "A", 2, 100, 10},
                     {"N", 211, "E", 4, "B", 2, 110, 10},
                     {"N", 211, "F", 4, "C", 2, 120, 10}},
                    {}},
        ProjectCase{"TheFirstInTreeOrderNotTheNearest",
                    {{"N", 211, "E", 4, "A", 2, 100, 10},
                     {"N", 211, "E", 4, "B", 2, 300, 10},
                     {"N", 211, "E", 4, "C", 2, 105, 200}},
                    {"1.N.E.A 1.N.E.C", "1.N.E.B 1.N.E.C", "1.N.E.C 1.N.E.A"}},
        ProjectCase{"AStationAcrossNetworks",
                    {{"N1", 211, "E", 7, "X", 2, 0, 10},
                     {"N2", 211, "E", 8, "Z", 2, 0, 10},
                     {"N2", 211, "F", 7, "Y", 2, 5, 10},
                     {"N3", 210, "G", 7, "W", 2, 0, 10}},
                    {"1.N1.E.X 1.N2.F.Y", "1.N2.F.Y 1.N1.E.X"}},
        ProjectCase{"AWideRangeBeforeItsPartners",
                    {{"N", 211, "E", 1, "A", 2, 0, 1000},
                     {"N", 211, "F", 1, "B", 2, 500, 1},
                     {"N", 211, "F", 1, "C", 2, 999, 5},
                     {"N", 211, "F", 1, "D", 2, 1000, 5}},
                    {"1.N.E.A 1.N.F.B", "1.N.F.B 1.N.E.A", "1.N.F.C 1.N.E.A",
                     "1.N.F.D 1.N.F.C"}},
        ProjectCase{"EachAddressSpaceApart",
                    {{"N", 211, "E", 2, "Bits", 0, 100, 10},
                     {"N", 211, "E", 2, "Words", 2, 100, 10},
                     {"N", 211, "E", 2, "Doubles", 3, 95, 3}},
                    {"1.N.E.Words 1.N.E.Doubles", "1.N.E.Doubles 1.N.E.Words"}},
        // An empty range (count 0) meets a range that holds its first address
        // or the one before it, and never another empty range.
        ProjectCase{"EmptyRanges",
                    {{"N", 211, "E", 3, "Empty", 2, 100, 0},
                     {"N", 211, "E", 3, "Below", 2, 90, 10},
                     {"N", 211, "E", 3, "Twin", 2, 100, 0},
                     {"N", 211, "E", 3, "Above", 2, 101, 10},
                     {"N", 211, "E", 3, "Holder", 2, 100, 1}},
                    {"1.N.E.Empty 1.N.E.Below", "1.N.E.Below 1.N.E.Empty",
                     "1.N.E.Twin 1.N.E.Below", "1.N.E.Holder 1.N.E.Empty"}}),
    [](const ::testing::TestParamInfo<ProjectCase>& info) { return std::string(info.param.name); });

// The search takes the range as arguments instead of reading it from the frame, so new values can
// be tried before they are stored. The equipment supplies the station.
TEST_F(ChecksTest, FindOverlappingFrameChecksARangeNotYetStored) {
    Eres* net = Net("N", 211);
    Eeqt* eqt = Eqt(net, "E", 7);
    Etrame* a = Frame(eqt, "A", 1, 2, 100, 10);
    Etrame* b = Frame(Eqt(net, "F", 7), "B", 2, 2, 200, 10);
    // Room for a full name of 83 characters, four parts of 20 with three dots, and its terminator.
    char name[84] = "untouched";
    // The frame being edited is left out of its own search.
    EXPECT_EQ(0, FindOverlappingFrame(eqt, a, 2, 3, 100, 10, name));
    // When nothing overlaps, the result is 0 and the name buffer is not written.
    EXPECT_STREQ("untouched", name);
    // 205 lies in B's 200..209. B is on another equipment, but its station is also 7.
    EXPECT_EQ(1, FindOverlappingFrame(eqt, a, 2, 3, 205, 1, name));
    EXPECT_STREQ("1.N.F.B", name);
    // A null frame leaves nobody out, so A itself can be found. 22 bytes take 11 addresses, and
    // the last of them, 100, is A's first.
    EXPECT_EQ(1, FindOverlappingFrame(eqt, nullptr, 1, 3, 90, 22, name)); // 90..100
    EXPECT_STREQ("1.N.E.A", name);
    // The range equals A's and B is the frame left out, so A would match but for zone type 61,
    // which excludes the range.
    EXPECT_EQ(0, FindOverlappingFrame(eqt, b, 2, 61, 100, 10, name));
    EXPECT_EQ(0, FindOverlappingFrame(eqt, b, 0, 3, 100, 10, name)); // bits: another space
}

} // namespace
