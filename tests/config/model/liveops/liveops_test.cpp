// Live operations on a hand-built tree: what each sends, traces and returns.
#include <cmath>
#include <deque>
#include <functional>
#include <limits>

#include "config/model/liveops/liveops.h"
#include "host/qxkrnl2/testing.h"
#include "tests/case_names.h"
#include "tests/config/model/liveops/fixture.h"
#include "tests/config/model/recording_window.h"

namespace {

using Lines = std::vector<std::string>;

// A writable copy of a text, alive to the end of the test program (the exports
// take char*).
char* W(const std::string& text) {
    // A deque leaves its elements in place when push_back adds one, so pointers handed out earlier
    // stay valid; a vector would move its strings as it grows. A null text cannot come through
    // here, as no std::string can be made from it: the NullTexts cases pass nullptr directly.
    static std::deque<std::string> pool;
    pool.push_back(text);
    return pool.back().data();
}

// One call, the value it must return and the records it must leave. The call is a lambda so that
// it runs in the test body, after SetUp has built the tree, and not while the parameter table is
// being built.
struct LiveCase {
    const char* label;
    std::function<long()> call;
    long result;
    // The whole of Sent(), in order. Control characters are escaped in a record, so "\\r\\n" here
    // stands for a CR LF in the line sent. An empty list asserts that the call leaves no record.
    Lines journal;
};

// The label is what identifies a failing case, since the generated test names hold only an index.
void PrintTo(const LiveCase& c, std::ostream* os) {
    *os << c.label;
}

class LiveOpsTest : public LiveTreeFixture, public ::testing::WithParamInterface<LiveCase> {
protected:
    void SetUp() override {
        LiveTreeFixture::SetUp();
        Add<Eres>(&env->GetChildren(), "NET2"); // in the tree, unknown to the manager
        {
            CMoxlineConfigurationAccess access(2);
            // F%n goes into the shared configuration and not into the tree, yet the scan that
            // names it returns 1: ObjFrameScanMdf finds its frame through the shared
            // configuration. The %n shows that a name is written as data, not used as a printf
            // format.
            access.SetFrame("FRAME,0,1,1,2,F%n\r\n");
        }
        // The third argument is what kind 7 reads as a whole; the list is what kind 8 picks from
        // by index, so index 1 of NET1 is "b=2".
        mx32::testing::RegisterObject(1, "1.NET1", "a=1;b=2", {"a=1", "b=2"});
        mx32::testing::RegisterObject(2, "1.NET1.EQ1", "x;y", {"x", "y"});
        // With one list entry, index 5 fails; the whole text, 19 characters long, does not fit the
        // 4-byte buffer of the case that asks for it.
        mx32::testing::RegisterObject(3, "1.NET1.EQ1.FA", "long attribute text", {"f0"});
        journal::testing::Clear();
    }
};

// The call must come first, since Sent() reads the journal it fills. The whole list is compared,
// so a refused case also proves that no manager record was written, and an extra or reordered
// trace fails.
TEST_P(LiveOpsTest, SendsTracesAndAnswers) {
    const LiveCase& c = GetParam();
    EXPECT_EQ(c.result, c.call());
    EXPECT_EQ(c.journal, Sent());
}

// A 79-character name without dots passes the name check and is refused as unknown, not as
// malformed ("incorrecte"). ObjComModifPrm then traces it as given, while the short NETX is traced
// as 1.NETX.
const std::string kLong79(79, 'N');

// The text read is dropped; the trace in the journal shows what it was. The buffer has at least
// one byte, so a size of 0 or less still gives a valid pointer, while the export is told the size
// as passed. The 'z' fill leaves no terminator in it beforehand.
long GetConfig(const char* name, int kind, int index, int size = 64) {
    std::vector<char> out(static_cast<size_t>(std::max(size, 1)), 'z');
    return ObjComGetConfiguration(name, kind, index, out.data(), size);
}

// In a MODIFY or SENDMSG line the field after the verb is the level: 1 network, 2 equipment, 3
// frame, and 4 with an empty name for everything. The last argument of ObjComModifPrm and
// ObjComSendMessage shows in brackets on the manager record, unless it is 0. Start and stop choose
// their line by level too: NET1 gives STARTNETWORK, NET1.ALL gives STOPEQT, and a frame becomes a
// scan of -1 or 0, returning 1 rather than 0. An attribute index keeps its low 16 bits: 65536
// becomes 0 and reads "x".
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, LiveOpsTest,
    ::testing::Values(
        LiveCase{"modify network 7",
                 [] { return ObjComModifPrm(W("NET1"), 7, W("abc"), 3, 5); },
                 0,
                 {"trace 0x100000 ObjComModifPrm : NET1",
                  "trace 0x100000 MODIFY,1,1.NET1,7,abc,3\\r\\n",
                  "manager [5] MODIFY,1,1.NET1,7,abc,3\\r\\n"}},
        LiveCase{"modify network 2 refused",
                 [] { return ObjComModifPrm(W("NET1"), 2, W("abc"), 3, 5); },
                 -1,
                 {"trace 0x100000 ObjComModifPrm : NET1",
                  "trace 0x100000 modif reseau, parametre 2 inconnu"}},
        LiveCase{"modify equipment 2",
                 [] { return ObjComModifPrm(W("NET1.EQ1"), 2, W(""), 0, 0); },
                 0,
                 {"trace 0x100000 ObjComModifPrm : NET1.EQ1",
                  "trace 0x100000 MODIFY,2,1.NET1.EQ1,2,,0\\r\\n",
                  "manager MODIFY,2,1.NET1.EQ1,2,,0\\r\\n"}},
        LiveCase{"modify equipment 3 refused",
                 [] { return ObjComModifPrm(W("NET1.EQ1"), 3, W("v"), 0, 0); },
                 -1,
                 {"trace 0x100000 ObjComModifPrm : NET1.EQ1",
                  "trace 0x100000 modif eqt, parametre 3 inconnu"}},
        LiveCase{"modify frame 8",
                 [] { return ObjComModifPrm(W("NET1.EQ1.FA"), 8, W("v"), -1, 0); },
                 0,
                 {"trace 0x100000 ObjComModifPrm : NET1.EQ1.FA",
                  "trace 0x100000 MODIFY,3,1.NET1.EQ1.FA,8,v,-1\\r\\n",
                  "manager MODIFY,3,1.NET1.EQ1.FA,8,v,-1\\r\\n"}},
        LiveCase{"modify frame 1 refused",
                 [] { return ObjComModifPrm(W("NET1.EQ1.FA"), 1, W("v"), 0, 0); },
                 -1,
                 {"trace 0x100000 ObjComModifPrm : NET1.EQ1.FA",
                  "trace 0x100000 modif trame, parametre 1 inconnu"}},
        LiveCase{"modify unknown name",
                 [] { return ObjComModifPrm(W("NETX"), 7, W("v"), 0, 0); },
                 -1,
                 {"trace 0x100000 ObjComModifPrm : NETX", "trace 0x100000 ObjCom 1.NETX inconnu"}},
        LiveCase{
            "three dots are unknown before their level is looked at",
            [] { return ObjComModifPrm(W("N.E.F.X"), 7, W("v"), 0, 0); },
            -1,
            {"trace 0x100000 ObjComModifPrm : N.E.F.X", "trace 0x100000 ObjCom 1.N.E.F.X inconnu"}},
        LiveCase{"message to everything",
                 [] { return ObjComSendMessage("", "hello, all", 9); },
                 0,
                 {"trace 0x100000 SENDMSG,4,,hello, all\\r\\n",
                  "manager [9] SENDMSG,4,,hello, all\\r\\n"}},
        LiveCase{"message to equipment",
                 [] { return ObjComSendMessage("NET1.EQ1", "hi", 0); },
                 0,
                 {"trace 0x100000 ObjComSendMessage : NET1.EQ1",
                  "trace 0x100000 SENDMSG,2,1.NET1.EQ1,hi\\r\\n",
                  "manager SENDMSG,2,1.NET1.EQ1,hi\\r\\n"}},
        LiveCase{
            "message to an unknown object",
            [] { return ObjComSendMessage("NETX", "hi", 0); },
            -1,
            {"trace 0x100000 ObjComSendMessage : NETX", "trace 0x100000 ObjCom 1.NETX inconnu"}},
        LiveCase{"start network",
                 [] { return ObjComStart(W("NET1")); },
                 0,
                 {"trace 0x100000 ObjComStart: NET1 ", "manager STARTNETWORK,1.NET1\\r\\n"}},
        LiveCase{"stop NET1.ALL",
                 [] { return ObjComStop(W("NET1.ALL")); },
                 0,
                 {"trace 0x100000 ObjComStop: NET1.ALL ", "manager STOPEQT,1.NET1.ALL\\r\\n"}},
        LiveCase{"stop all networks, any case",
                 [] { return ObjComStop(W("all")); },
                 0,
                 {"trace 0x100000 ObjComStop: all ", "manager STOPNETWORK,1.all\\r\\n"}},
        LiveCase{"start of an absent ALL frame",
                 [] { return ObjComStart(W("NET1.EQ1.ALL")); },
                 0,
                 {"trace 0x100000 ObjComStart: NET1.EQ1.ALL "}},
        LiveCase{"start frame scans it",
                 [] { return ObjComStart(W("NET1.EQ1.FA")); },
                 1,
                 {"trace 0x100000 ObjComStart: NET1.EQ1.FA ",
                  "trace 0x100000 SCANMDF,1.NET1.EQ1.FA,-1\\r\\n",
                  "manager SCANMDF,1.NET1.EQ1.FA,-1\\r\\n"}},
        LiveCase{"stop frame stops its scan",
                 [] { return ObjComStop(W("NET1.EQ1.FA")); },
                 1,
                 {"trace 0x100000 ObjComStop: NET1.EQ1.FA ",
                  "trace 0x100000 SCANMDF,1.NET1.EQ1.FA,0\\r\\n",
                  "manager SCANMDF,1.NET1.EQ1.FA,0\\r\\n"}},
        LiveCase{"stop unknown",
                 [] { return ObjComStop(W("NETX")); },
                 -1,
                 {"trace 0x100000 ObjComStop: NETX ", "trace 0x100000 ObjCom NETX inconnu"}},
        LiveCase{"ALL at a fourth level",
                 [] { return ObjComStart(W("NET1.EQ1.FA.ALL")); },
                 -1,
                 {"trace 0x100000 ObjComStart: NET1.EQ1.FA.ALL ",
                  "trace 0x100000 nomenclature de l'ObjCom NET1.EQ1.FA.ALL incorrecte"}},
        LiveCase{"read after write",
                 [] { return ObjFrameReadAfterWrite("NET1.EQ1.FA", 4); },
                 0,
                 {"manager READAFTERWRITE,1.NET1.EQ1.FA,4\\r\\n"}},
        LiveCase{"get state unknown", [] { return ObjComGetState(W("NETX")); }, -1, {}},
        LiveCase{"get state of a stopped network", [] { return ObjComGetState(W("NET1")); }, 1, {}},
        LiveCase{
            "object type of a full name", [] { return vekGetObjComType("1.NET1.EQ1"); }, 2, {}},
        LiveCase{"object type without environment",
                 [] { return vekGetObjComType("NET1.EQ1"); },
                 -1,
                 {"trace 0x100000 ObjCom NET1.EQ1 inconnu"}},
        LiveCase{"object type of the environment", [] { return vekGetObjComType("1"); }, -1, {}},
        LiveCase{"attributes of a network",
                 [] { return GetConfig("NET1", 7, 0); },
                 0,
                 {"trace 0x100000 ObjComGetConfiguration : NET1",
                  "trace 0x100000 User Attributes Network(1.NET1): a=1;b=2"}},
        LiveCase{"one attribute of an equipment",
                 [] { return GetConfig("NET1.EQ1", 8, 1); },
                 0,
                 {"trace 0x100000 ObjComGetConfiguration : NET1.EQ1",
                  "trace 0x100000 User Attribute Equipment(1.NET1.EQ1,1): y"}},
        LiveCase{"index cut to 16 bits",
                 [] { return GetConfig("NET1.EQ1", 8, 65536); },
                 0,
                 {"trace 0x100000 ObjComGetConfiguration : NET1.EQ1",
                  "trace 0x100000 User Attribute Equipment(1.NET1.EQ1,0): x"}},
        LiveCase{"missing attribute of a frame",
                 [] { return GetConfig("NET1.EQ1.FA", 8, 5); },
                 -1,
                 {"trace 0x100000 ObjComGetConfiguration : NET1.EQ1.FA",
                  "trace 0x100000 MxGetFrameUserAttribute_FromHandle(1.NET1.EQ1.FA,5) FAILED"}},
        LiveCase{"frame attributes too long for the buffer",
                 [] { return GetConfig("NET1.EQ1.FA", 7, 0, 4); },
                 -1,
                 {"trace 0x100000 ObjComGetConfiguration : NET1.EQ1.FA",
                  "trace 0x100000 MxGetFrameUserAttribute_FromHandle(1.NET1.EQ1.FA) FAILED"}},
        LiveCase{"another kind",
                 [] { return GetConfig("NET1.EQ1", 3, 0); },
                 -1,
                 {"trace 0x100000 ObjComGetConfiguration : NET1.EQ1",
                  "trace 0x100000 Type de modif EQT non-implemente: 3"}},
        LiveCase{"object unknown to the manager",
                 [] { return GetConfig("NET2", 7, 0); },
                 -1,
                 {"trace 0x100000 ObjComGetConfiguration : NET2",
                  "trace 0x100000 Unknown network: 1.NET2"}},
        LiveCase{"object unknown to the tree",
                 [] { return GetConfig("NETX", 7, 0); },
                 -1,
                 {"trace 0x100000 ObjComGetConfiguration : NETX",
                  "trace 0x100000 ObjCom 1.NETX inconnu"}}),
    [](const ::testing::TestParamInfo<LiveCase>& info) {
        // Google Test takes only letters, digits and underscores in a parameter name and needs
        // each to be unique, so the labels, with their spaces and commas, cannot serve. A case
        // added in the middle renumbers those after it.
        return "case" + std::to_string(info.index);
    });

// Callers' texts that would add a line or shift a field, and lines that do
// not fit: nothing is sent.
INSTANTIATE_TEST_SUITE_P(
    Injection, LiveOpsTest,
    ::testing::Values(
        LiveCase{"CR LF in a modified name",
                 [] { return ObjComModifPrm(W("NET1\r\nSTOPNETWORK,1.NET1"), 7, W("v"), 0, 0); },
                 -1,
                 {"trace 0x100000 ObjComModifPrm : NET1\\r\\nSTOPNETWORK,1.NET1",
                  "trace 0x100000 nomenclature de l'ObjCom NET1\\r\\nSTOPNETWORK,1.NET1 "
                  "incorrecte"}},
        LiveCase{"comma in a modified name",
                 [] { return ObjComModifPrm(W("NET1,9"), 7, W("v"), 0, 0); },
                 -1,
                 {"trace 0x100000 ObjComModifPrm : NET1,9",
                  "trace 0x100000 nomenclature de l'ObjCom NET1,9 incorrecte"}},
        LiveCase{"comma in a modified value",
                 [] { return ObjComModifPrm(W("NET1"), 7, W("a,b"), 0, 0); },
                 -1,
                 {"trace 0x100000 ObjComModifPrm : NET1",
                  "trace 0x100000 texte de l'ObjCom NET1 refuse : a,b"}},
        LiveCase{"LF in a modified value",
                 [] { return ObjComModifPrm(W("NET1"), 7, W("a\nb"), 0, 0); },
                 -1,
                 {"trace 0x100000 ObjComModifPrm : NET1",
                  "trace 0x100000 texte de l'ObjCom NET1 refuse : a\\nb"}},
        LiveCase{"CR in a message to everything",
                 [] { return ObjComSendMessage("", "x\rSTOPNETWORK,1.NET1", 0); },
                 -1,
                 {"trace 0x100000 texte de l'ObjCom  refuse : x\\rSTOPNETWORK,1.NET1"}},
        LiveCase{"LF in a message",
                 [] { return ObjComSendMessage("NET1", "a\nb", 0); },
                 -1,
                 {"trace 0x100000 ObjComSendMessage : NET1",
                  "trace 0x100000 texte de l'ObjCom NET1 refuse : a\\nb"}},
        LiveCase{"comma in a message's name",
                 [] { return ObjComSendMessage("NET1,x", "a", 0); },
                 -1,
                 {"trace 0x100000 ObjComSendMessage : NET1,x",
                  "trace 0x100000 nomenclature de l'ObjCom NET1,x incorrecte"}},
        LiveCase{"comma in a message's text is sent",
                 [] { return ObjComSendMessage("NET1", "a,b", 0); },
                 0,
                 {"trace 0x100000 ObjComSendMessage : NET1",
                  "trace 0x100000 SENDMSG,1,1.NET1,a,b\\r\\n",
                  "manager SENDMSG,1,1.NET1,a,b\\r\\n"}},
        LiveCase{"message too long for the line",
                 [] { return ObjComSendMessage("NET1", std::string(9000, 'x').c_str(), 0); },
                 -1,
                 {"trace 0x100000 ObjComSendMessage : NET1",
                  "trace 0x100000 ligne de l'ObjCom NET1 trop longue"}},
        LiveCase{"modified value too long for the line",
                 [] { return ObjComModifPrm(W("NET1"), 7, W(std::string(8180, 'v')), 0, 0); },
                 -1,
                 {"trace 0x100000 ObjComModifPrm : NET1",
                  "trace 0x100000 ligne de l'ObjCom NET1 trop longue"}},
        LiveCase{"LF in an attribute read's name",
                 [] { return GetConfig("NET1\n", 7, 0); },
                 -1,
                 {"trace 0x100000 ObjComGetConfiguration : NET1\\n",
                  "trace 0x100000 nomenclature de l'ObjCom NET1\\n incorrecte"}},
        LiveCase{"CR LF in a start, before the ALL rule",
                 [] { return ObjComStart(W("ALL\r\nMX,0")); },
                 -1,
                 {"trace 0x100000 ObjComStart: ALL\\r\\nMX,0 ",
                  "trace 0x100000 nomenclature de l'ObjCom ALL\\r\\nMX,0 incorrecte"}},
        LiveCase{"comma in a stop",
                 [] { return ObjComStop(W("ALL,X")); },
                 -1,
                 {"trace 0x100000 ObjComStop: ALL,X ",
                  "trace 0x100000 nomenclature de l'ObjCom ALL,X incorrecte"}},
        LiveCase{"LF in a read after write",
                 [] { return ObjFrameReadAfterWrite("NET1.EQ1.FA\nMX,0", 1); },
                 0,
                 {"trace 0x100000 nomenclature de l'ObjCom NET1.EQ1.FA\\nMX,0 incorrecte"}},
        LiveCase{"comma in a scan",
                 [] { return ObjFrameScanMdf(W("NET1.EQ1.FA,5"), 2.0); },
                 -1,
                 {"trace 0x100000 nomenclature de l'ObjCom NET1.EQ1.FA,5 incorrecte"}},
        LiveCase{"79-character name",
                 [] { return ObjComModifPrm(W(kLong79), 7, W("v"), 0, 0); },
                 -1,
                 {"trace 0x100000 ObjComModifPrm : " + kLong79,
                  "trace 0x100000 ObjCom " + kLong79 + " inconnu"}},
        LiveCase{"79-character name started",
                 [] { return ObjComStart(W(kLong79)); },
                 -1,
                 {"trace 0x100000 ObjComStart: " + kLong79 + " ",
                  "trace 0x100000 ObjCom " + kLong79 + " inconnu"}},
        LiveCase{"79-character name's state", [] { return ObjComGetState(W(kLong79)); }, -1, {}},
        LiveCase{"frame name holding a conversion is traced as it stands",
                 [] { return ObjFrameScanMdf(W("NET1.EQ1.F%n"), 2.0); },
                 1,
                 {"trace 0x100000 SCANMDF,1.NET1.EQ1.F%n,40\\r\\n",
                  "manager SCANMDF,1.NET1.EQ1.F%n,40\\r\\n"}}),
    [](const ::testing::TestParamInfo<LiveCase>& info) {
        return "case" + std::to_string(info.index);
    });

// A null text is no empty one: refused with the call's failure value, and
// nothing sent.
INSTANTIATE_TEST_SUITE_P(
    NullTexts, LiveOpsTest,
    ::testing::Values(
        LiveCase{"null modified value",
                 [] { return ObjComModifPrm(W("NET1"), 7, nullptr, 0, 0); },
                 -1,
                 {"trace 0x100000 ObjComModifPrm : NET1",
                  "trace 0x100000 texte de l'ObjCom NET1 refuse : (null)"}},
        LiveCase{"null message",
                 [] { return ObjComSendMessage("NET1", nullptr, 0); },
                 -1,
                 {"trace 0x100000 texte de l'ObjCom NET1 refuse : (null)"}},
        LiveCase{"null message to everything",
                 [] { return ObjComSendMessage("", nullptr, 0); },
                 -1,
                 {"trace 0x100000 texte de l'ObjCom  refuse : (null)"}},
        LiveCase{"null frame read after write",
                 [] { return ObjFrameReadAfterWrite(nullptr, 1); },
                 0,
                 {"trace 0x100000 nomenclature de l'ObjCom (null) incorrecte"}}),
    [](const ::testing::TestParamInfo<LiveCase>& info) {
        return "case" + std::to_string(info.index);
    });

// A requested scan period and its outcome: 1 when a scan line is sent, -1 when the period is out
// of range, 0 when the frame is unknown.
struct ScanCase {
    double seconds;
    const char* frame;
    int result;
    Lines journal;
};

void PrintTo(const ScanCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "seconds", c.seconds, "frame", c.frame, "result", c.result, "journal",
                        c.journal);
}

class ScanPeriodTest : public LiveTreeFixture, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ScanPeriodTest, SendsTicksOrLogs) {
    const ScanCase& c = GetParam();
    EXPECT_EQ(c.result, ObjFrameScanMdf(W(c.frame), c.seconds));
    EXPECT_EQ(c.journal, Sent());
}

// The two records of a scan that is sent, trace first. The line holds the full name, whether the
// case gives NET1.EQ1.FA or 1.NET1.EQ1.FA.
Lines Scan(const char* ticks) {
    std::string line = std::string("SCANMDF,1.NET1.EQ1.FA,") + ticks + "\\r\\n";
    return {"trace 0x100000 " + line, "manager " + line};
}
// The single record of a refused period: message 67010 with SCANMDF put in for its %s, then the
// value with two decimals. The fixture stores the accented e as E9 and the log holds 82, so the
// text changes code page on its way there.
Lines OutOfRange(const char* value) {
    return {std::string("errlog 9000 60 \"SCANMDF : p\\x82riode de scrutation hors limites\" \"") +
            value + "\""};
}

// Seconds become ticks by a factor of 20: 1.5 gives 30. -1 and -2 are sent as they stand, while
// -0.5 and NaN are refused. 0.5 would give 10 but is raised to 20. The top is 3276 s, or 65520
// ticks; 3276.5 is refused although its 65530 would still fit in 16 bits, so the limit lies on the
// seconds. The frame is looked up before the period is judged: 3276.5 for FB gives 0 and no
// record, not -1.
INSTANTIATE_TEST_SUITE_P(
    Periods, ScanPeriodTest,
    ::testing::Values(
        ScanCase{-2, "NET1.EQ1.FA", 1, Scan("-2")}, ScanCase{-1, "NET1.EQ1.FA", 1, Scan("-1")},
        ScanCase{0, "NET1.EQ1.FA", 1, Scan("0")},
        ScanCase{0.5, "NET1.EQ1.FA", 1,
                 [] {
                     // The warning does not stop the request: the trace and manager records of the
                     // raised period follow it, and the call still returns 1. It shows the 0.50 s
                     // asked for, not the period sent.
                     Lines l{"errlog 9000 60 \"P\\x82riode 0.50 s trop courte\" \"\""};
                     for (auto& s : Scan("20"))
                         l.push_back(s);
                     return l;
                 }()},
        ScanCase{1.5, "NET1.EQ1.FA", 1, Scan("30")}, ScanCase{2.5, "NET1.EQ1.FA", 1, Scan("50")},
        ScanCase{3276, "NET1.EQ1.FA", 1, Scan("65520")},
        ScanCase{3276.5, "NET1.EQ1.FA", -1, OutOfRange("3276.50")},
        ScanCase{3276.01, "NET1.EQ1.FA", -1, OutOfRange("3276.01")},
        ScanCase{-0.5, "NET1.EQ1.FA", -1, OutOfRange("-0.50")},
        ScanCase{std::numeric_limits<double>::quiet_NaN(), "NET1.EQ1.FA", -1, OutOfRange("nan")},
        ScanCase{2.5, "NET1.EQ1.FB", 0, {}}, ScanCase{3276.5, "NET1.EQ1.FB", 0, {}},
        ScanCase{2.5, "1.NET1.EQ1.FA", 1, Scan("50")}),
    [](const auto& info) {
        const auto& c = info.param;
        static qxtest::DistinctNames names;
        return names(info.index, qxtest::CaseName(c.seconds, c.frame, c.result));
    });

// Lock errors are counted from the reset on, so those of the setup stay out. The reader count is
// read after the return and must be back at 0: the call may not keep its hold on the shared
// configuration.
TEST_F(LiveTreeFixture, ScanTakesTheReaderLockAndReleasesItBeforeSending) {
    qxshrdcfg::testing::ResetLockErrors();
    EXPECT_EQ(1, ObjFrameScanMdf(W("NET1.EQ1.FA"), 2.0));
    EXPECT_EQ(0, qxshrdcfg::testing::LockErrors());
    EXPECT_EQ(0, GetConfigStructure()->lock.GetReaderCount());
}

// ObjComGetCpterrech returns word 4 of the object's state. A missing object gives 0 as well, so
// the flag, not the result, tells a zero count from an unknown name.
TEST_F(LiveTreeFixture, ExchangeErrorCounter) {
    eqt->state[4] = 17;
    // 5 is neither outcome, so the 0 found afterwards was written by the call.
    int notFound = 5;
    EXPECT_EQ(17, ObjComGetCpterrech(W("NET1.EQ1"), notFound));
    EXPECT_EQ(0, notFound);
    EXPECT_EQ(0, ObjComGetCpterrech(W("NET1.EQX"), notFound));
    EXPECT_EQ(1, notFound);
    // The 1 left by the previous call would let the last check pass without a write.
    notFound = 0;
    EXPECT_EQ(0, ObjComGetCpterrech(W(kLong79), notFound));
    EXPECT_EQ(1, notFound);
    EXPECT_TRUE(Sent().empty());
}

// GetConfig throws its buffer away, so the text handed to the caller is checked here.
TEST_F(LiveTreeFixture, AttributeReadFillsTheCallersBuffer) {
    mx32::testing::RegisterObject(1, "1.NET1", "a=1;b=2", {"a=1", "b=2"});
    char out[16] = "junk";
    EXPECT_EQ(0, ObjComGetConfiguration("NET1", 8, 1, out, sizeof(out)));
    EXPECT_STREQ("b=2", out);
    // With old content back in place, the empty string below shows that a failed read clears the
    // text instead of leaving it to be taken for an answer.
    std::strcpy(out, "junk");
    EXPECT_EQ(-1, ObjComGetConfiguration("NETX", 7, 0, out, sizeof(out)));
    EXPECT_STREQ("", out);
}

// The answer is bit 0 of state word 0, whatever the two bits above it hold: 6 is binary 110 and
// gives 0, 7 is 111 and gives 1.
TEST_F(LiveTreeFixture, StateWordsDecideTheStartedBit) {
    net->state[0] = 6;
    eqt->state[0] = 7;
    EXPECT_EQ(0, ObjComGetState(W("NET1")));
    EXPECT_EQ(1, ObjComGetState(W("NET1.EQ1")));
}

// The words start at 0 and 3, so the 1s and the -1 read at the end must come from the mode change.
// Mode 0 leaves bit 0 set in network, equipment and frame alike, so a 1 from ObjComGetState can
// also mean that the state is unknown.
TEST_F(LiveTreeFixture, ModeZeroMakesEveryStateUnknownBeforeItIsSent) {
    net->state[0] = 0;
    eqt->state[0] = 0;
    frame->state[0] = 0;
    frame->state[4] = 3;
    RecordingWindow& window = InstallRecordingWindow();
    window.mainWindowOpen = true;
    vekSetMoxlineMode(0);
    EXPECT_EQ((Lines{"manager MX,0"}), Sent());
    EXPECT_EQ(std::vector<std::string>{"RefreshStates"}, window.calls);
    for (const char* name : {"NET1", "NET1.EQ1", "NET1.EQ1.FA"})
        EXPECT_EQ(1, ObjComGetState(W(name))) << name;
    int notFound = 0;
    EXPECT_EQ(-1, ObjComGetCpterrech(W("NET1.EQ1.FA"), notFound));
}

// 1 and 2 are sent; 3 and -1 leave no record. These lines carry no CR LF, unlike the MODIFY and
// SCANMDF lines.
TEST_F(LiveTreeFixture, ModesSent) {
    for (int mode : {1, 2, 3, -1})
        vekSetMoxlineMode(mode);
    EXPECT_EQ((Lines{"manager MX,1", "manager MX,2"}), Sent());
}

// Global because RecordMode, a free function, has no other way to reach the test. -1 is not a mode
// the test requests, so a 1 proves that the handler ran.
int handledMode = -1;
int RecordMode(int mode) {
    handledMode = mode;
    return 7;
}

// With a handler set, a request goes to it in place of the manager, hence the empty journal.
TEST_F(LiveTreeFixture, RegisteredHandlerTakesModeRequests) {
    vekSetMoxlineModeNotifyCallback(RecordMode);
    NotifyToChangeMoxlineMode(1);
    EXPECT_EQ(1, handledMode);
    EXPECT_TRUE(Sent().empty());
    // Null takes the handler out, so the next request goes to the manager, and no handler is left
    // for later tests.
    vekSetMoxlineModeNotifyCallback(nullptr);
    NotifyToChangeMoxlineMode(2);
    EXPECT_EQ((Lines{"manager MX,2"}), Sent());
}

// Fields are split at commas and counted from 0: in MX,2,ok field 0 is MX, and field 1, the 2, is
// returned. The answer must be in place before the call, which sends its query and reads the
// answer before returning.
TEST_F(LiveTreeFixture, ManagerModeIsFieldOneOfTheAnswer) {
    ASSERT_TRUE(qxkrnl2::testing::SetGceDumpAnswer("MX,2,ok"));
    EXPECT_EQ(2, ObjComGetStateMoxline());
    EXPECT_EQ((Lines{"manager query MX,\\r\\n", "manager answer MX,2,ok"}), Sent());
}

struct TranslateCase {
    bool frame;
    const char* name;
    const char* translated;
};

void PrintTo(const TranslateCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "frame", c.frame, "name", c.name, "translated", c.translated);
}

class TranslateTest : public ::testing::TestWithParam<TranslateCase> {};

TEST_P(TranslateTest, Translates) {
    // Old content shows that the result is written even when the name comes out unchanged or
    // empty.
    CString out = "old";
    if (GetParam().frame)
        ObjFrameTranslateName(out, GetParam().name);
    else
        ObjComTranslateName(out, GetParam().name);
    EXPECT_STREQ(GetParam().translated, out.c_str());
}

// ObjFrameTranslateName puts the environment before a name with two dots, so N.E.F becomes
// 1.N.E.F, and hands back 1.N.E.F, N.E and the empty name as they are. ObjComTranslateName does
// not look for an environment already there: 1.N becomes 1.1.N. A full name must therefore not be
// passed to it.
INSTANTIATE_TEST_SUITE_P(Names, TranslateTest,
                         ::testing::Values(TranslateCase{true, "N.E.F", "1.N.E.F"},
                                           TranslateCase{true, "1.N.E.F", "1.N.E.F"},
                                           TranslateCase{true, "N.E", "N.E"},
                                           TranslateCase{true, "", ""},
                                           TranslateCase{false, "1.N", "1.1.N"},
                                           TranslateCase{false, "", "1."}),
                         [](const auto& info) {
                             // The names repeat, as the empty one occurs once for each function,
                             // and Google Test refuses duplicates. The object is static so that
                             // one instance serves the whole table.
                             static qxtest::DistinctNames names;
                             return names(info.index, qxtest::CaseName(info.param.name));
                         });

} // namespace
