// The frame forms of the data-number, point, channel, mnemonic and time-stamp
// protocols, run through the registry over their dialogs by the scripted user:
// what a node built by code loads into the record (the address texts above
// all), what the time-stamp mark shows and stores as the zone changes, and a
// new frame of each protocol from its dialog to the managers.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "config/editor/frame/ftrame_data.h"
#include "config/library/allforms.h"
#include "config/model/commdat_codec/commdat_frame.h"
#include "config/model/context/sharedops.h"
#include "config/model/definitions/defrecords.h"
#include "tests/case_names.h"
#include "tests/config/editor/zone/zone_fixture.h"

namespace frameforms {

using namespace zoneforms;

namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// The button row of the dialogs without (B304D, B304G) and with (B304E,
// B304F, B304H) the time-stamp mark.
constexpr int kPlainApply = 138, kPlainClose = 139;
// Button 139 closes a plain dialog but applies in a stamped one, so the `stamped` flag given to
// the helpers below must match the dialog, or the press lands on the wrong button.
constexpr int kStampedApply = 139, kStampedClose = 140;

// A zone type: items one per address, granularity and offset step 1.
struct ZoneShape {
    // The expected address texts start with this prefix, cut from its right end when the rest of
    // the text needs the room.
    const char* prefix;
    uint16_t radix;  // 1 decimal, 2 hexadecimal
    uint16_t firstAddress;
    // With 999 or 0xFFF here, the plain address texts expected below have three digits, as in D010
    // and H030.
    uint16_t lastAddress;
    // Protocol 262 chooses its address text by this code: in the rows below 1, 5 and 11 give the
    // data-number text, 7 the plain one.
    uint16_t zoneCode;
};

// Builds the zone type as the byte image the forms read: the numbers go to their defoffsets
// positions low byte first, whatever the byte order of the host.
ZoneTypeRecord ZoneTypeOf(const ZoneShape& z) {
    using namespace defoffsets;
    // Zeroing comes first because the bytes not written below must read as 0, among them the rest
    // of the prefix field after a short prefix.
    ZoneTypeRecord r{};
    // Splits a 16-bit value over two bytes, low one first: 0x0FFF is stored as FF 0F.
    auto word = [&](size_t at, uint16_t v) {
        r.bytes[at] = static_cast<uint8_t>(v & 0xFF);
        r.bytes[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    // The float's 32 bits are taken unchanged: 1.0f is 0x3F800000, which the loop stores as 00 00
    // 80 3F. An ordinary conversion to an integer would store 1 instead, a different value once
    // read as a float.
    const uint32_t one = std::bit_cast<uint32_t>(1.0f);
    for (int i = 0; i < 4; ++i)
        r.bytes[kItemsPerAddress + i] = static_cast<uint8_t>(one >> (8 * i));
    const size_t length = std::strlen(z.prefix);
    word(kRadix, z.radix);
    word(kPrefixLen, static_cast<uint16_t>(length));
    // The copy stops at kPrefixSize so that a long prefix cannot run into the next field. A prefix
    // that fills the field gets no terminator; its end is then known from the length word.
    std::memcpy(r.bytes + kPrefix, z.prefix, length < kPrefixSize ? length : kPrefixSize);
    word(kFirstAddress, z.firstAddress);
    word(kLastAddress, z.lastAddress);
    // With granularity and offset step 1 the address is simply first address plus offset: for
    // kHex, 0x10 + 0x20 gives 0x30.
    word(kGranularity, 1);
    word(kZoneCode, z.zoneCode);
    word(kOffsetStep, 1);
    return r;
}

// The own fields of a frame node and of the record alike.
struct OwnFields {
    // On the protocols whose time-stamp mark lives in niv2_1 this stays 0, as that word is then
    // taken by the mark.
    uint16_t dataNumber = 0;  // niv2_1
    uint8_t pointType = 0, pointOffset = 0, direction = 0;
    uint16_t channel = 0, channels = 0, depth = 0;
};

// A zone form that confirms the next zone of its queue (the last one again
// when the queue runs out) with the own fields the zone dialog would set.
class QueuedZoneForm final : public FBASE_ADR {
public:
    // One answer of the form: the zone type number handed to the frame form and the shape its zone
    // type record is built from.
    struct Zone {
        uint16_t zoneType;
        ZoneShape shape;
    };
    const char* ClassName() const override { return "QueuedZoneForm"; }
    // Plays a confirmed zone dialog: takes the next queued zone, writes its type record, start and
    // length through `frame`, then fills the record fields. One activation of an address field
    // uses up one queue entry.
    int RunZone(CWnd*, FBASE_TRAME* frame, int) override {
        // The zone is copied before the pop, since a reference to the front element would dangle
        // afterwards.
        const Zone zone = zones.empty() ? last : zones.front();
        if (!zones.empty())
            zones.pop_front();
        // Remembered for later runs: once the queue is empty the same zone is confirmed again, so
        // a test may activate the field more often than it queued zones.
        last = zone;
        *frame->zoneTypeRecord = ZoneTypeOf(zone.shape);
        frame->zoneType = zone.zoneType;
        // Start 10 and 3 words agree with the texts set below: 10 + 3 - 1 = 12, hence Z10 and Z12.
        frame->zoneStart = 10;
        frame->zoneWords = 3;
        TrameRecord& r = frame->record;
        r.nbinfo = 3;
        r.datanumber = own.dataNumber;
        r.ucPointType = own.pointType;
        r.ucPointOffset = own.pointOffset;
        r.ucDirection = own.direction;
        r.usChannelNumber = own.channel;
        r.usNumberOfChannel = own.channels;
        r.usDepth = own.depth;
        // Without a mnemonic the record keeps the one it has, so the other protocols' tests do not
        // touch that field.
        if (mnemonic != nullptr)
            SetField(r.mnemonic, mnemonic);
        // These texts are fixed and ignore the prefix of the queued shape. The tests of address
        // texts therefore load a node built by code instead of going through this form.
        SetField(r.libadrdeb, "Z10");
        SetField(r.libadrfin, "Z12");
        // A result of 1 means confirmed; the frame form then keeps what was written above.
        return 1;
    }
    // Accepts whatever the frame holds, so that an apply in these tests is never refused because
    // of the zone check.
    int SilentCheck(FBASE_TRAME&, int) override { return 1; }

    std::deque<Zone> zones;
    // Used when a test queues nothing, as in the NewFrames and mnemonic tests: zone type 1, prefix
    // Z, decimal, addresses 0 to 999.
    Zone last{1, {"Z", 1, 0, 999, 1}};
    OwnFields own;
    // Not owned: the pointed text must live until the dialog has run. The tests give it a string
    // literal.
    const char* mnemonic = nullptr;
};

// A test calls Open first, which sets `net`, `eqt` and `zone`. It then either builds a node with
// AddFrameNode and opens the dialog itself, or creates a frame through the dialog with NewFrame.
class DataFrames : public FrameFormTest {
protected:
    // A network of `protocol` with equipment EQ1 and the queued zone form in
    // the slot of the frame's address form.
    void Open(uint16_t protocol, uint16_t connOptions = 0, uint16_t eqtFlags = 0) {
        // The numbers get recognisable texts, 7066 becoming M7066, so that the boxes can be
        // compared by message. 7106 is in this list too and gets its real pattern just after, so
        // the order of the two matters.
        for (int n : {7066, 7106, 7108, 10178, 10180, 10182, 10186, 10188, 10274, 10332, 10334})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
        qxuiu::testing::SetMessage(7106, "Trame %s creee");
        MakeEnvironment(kSerialCard);
        net = AddNetwork("NET1", "JBUS", 9);
        // The protocol must be set before GetAdrForm is asked below, since the slot to replace
        // depends on it.
        net->protocol = protocol;
        eqt = AddSelectedEquipment(*net, 0);
        ASSERT_NE(nullptr, eqt);
        // Of these two equipment words, protocols 263 and 301 take time-stamping from
        // hasConnOptions and the other stamped ones from eqtFlags.
        eqt->hasConnOptions = connOptions;
        eqt->eqtFlags = eqtFlags;
        FBASE_ADR* slotForm = GetAdrForm(protocol, eqt->eqtType, 2);
        ASSERT_NE(nullptr, slotForm);
        // The loop variable is a reference to the slot pointer, so the assignment changes the
        // context's own table. The form that held the slot is deleted here, as nothing in the
        // table points to it any more.
        for (FBASE_ADR*& form : context->adrForms)
            if (form == slotForm) {
                delete form;
                form = zone = new QueuedZoneForm;
            }
    }
    // A frame TR1 built by code, made the current frame.
    Etrame* AddFrameNode(uint16_t zoneType, const ZoneShape& shape, uint16_t offset, uint16_t count) {
        // The node gets its own link and memory block, and all three are entered where the
        // application looks for them: the two in the context's lists, the frame under the
        // equipment.
        auto* frame = new Etrame;
        frame->eaName = "TR1";
        frame->lienPtr = new Elien;
        frame->lienPtr->lienNumber = 5;
        frame->memPtr = new Emem;
        frame->memPtr->dataType = 2;
        // Items and words are the same number because ZoneTypeOf gives one item per address.
        frame->memPtr->nbInfo = count;
        frame->memPtr->nbWords = count;
        context->lienMemLists->lienList->LinkEnd(frame->lienPtr);
        context->lienMemLists->memList->LinkEnd(frame->memPtr);
        frame->trameDefRecord = ZoneTypeOf(shape);
        frame->zoneType = zoneType;
        frame->zoneOffset = offset;
        frame->readAccess = 1;
        // Copied from the network, so Open must have run with the protocol under test.
        frame->netProtocol = net->protocol;
        // EXPECT and not ASSERT, because ASSERT may stand only in a function that returns void.
        EXPECT_EQ(1, context->arbre->arbre.LinkEltEnd(frame, &eqt->GetChildren()));
        SelectFrame(frame);
        return frame;
    }
    // Looks the frame up by its path in the tree. The result is null when there is no such node or
    // it is not a frame, which the tests use to tell whether an apply created anything.
    Etrame* Frame(const char* name = "TR1") {
        return dynamic_cast<Etrame*>(
            context->arbre->arbre.Get((std::string("1.NET1.EQ1.") + name).c_str()));
    }
    // The form the registry gives for the current protocol; the tests read and change its record
    // while the dialog runs.
    FBASE_TRAME& Form() { return *GetTrameForm(net->protocol); }
    // Runs the dialog `dialog` of a new frame TR1: `steps` after the name,
    // then the apply when `apply` and the close.
    int NewFrame(const char* dialog, bool stamped, const qxuiu::testing::Handler& steps,
                 bool apply = true) {
        // The script is registered first and runs later, inside OpenLevelForm at the end of this
        // method. Its captured references stay valid because this call has not yet returned by
        // then.
        qxuiu::testing::expect(dialog, [&, stamped](User& u) {
            EXPECT_TRUE(u.type("idnomuser", "TR1"));
            EXPECT_TRUE(u.pick("idtype", 2));
            steps(u);
            if (apply) {
                EXPECT_TRUE(u.press(stamped ? kStampedApply : kPlainApply));
            }
            // When nothing was created the close may ask before dropping the input, so a yes is
            // queued ahead of the press. With the frame in place no answer is queued, as it could
            // be taken by a later question.
            if (Frame() == nullptr)
                qxuiu::testing::QueueAnswers({true});
            EXPECT_TRUE(u.press(stamped ? kStampedClose : kPlainClose));
        });
        // Clears what the set-up logged, so that the journal afterwards holds the traces of this
        // dialog alone.
        journal::testing::Clear();
        // Mode 0 opens the form for a new frame, while 1, used in the load tests, opens it on the
        // current one.
        return OpenLevelForm(3, &parent, 0, net->protocol);
    }

    Eres* net = nullptr;
    Eeqt* eqt = nullptr;
    // The slot in the context's table holds the same pointer; this copy is for queueing zones and
    // setting own fields.
    QueuedZoneForm* zone = nullptr;
};

// A text of 21 characters: `text` padded with blanks.
std::string Padded(const char* text) {
    // The resize fills short texts up: D7-10 gets 16 blanks. ABCDEFGHIJK54321-fff0 already has 21
    // characters and stays as it is.
    std::string s = text;
    s.resize(21, ' ');
    return s;
}

// The words of a node that its form loads and stores.
std::vector<int> Words(const Etrame& f) {
    // A copy taken by value, so a later apply cannot change it. The elements are int, which also
    // makes the byte-sized fields print as numbers in a failure.
    return {f.niv2_1,          f.niv2_2,        f.niv2_3,           f.niv2_4,
            f.niv2_5,          f.ucPointType,   f.ucPointOffset,    f.ucDirection,
            f.usChannelNumber, f.usNumberOfChannel, f.usDepth,      f.zoneOffset,
            f.zoneType,        f.memPtr->nbInfo};
}

// A node built by code: its own fields load into the record, the address
// texts are rebuilt from the zone type's prefix alone, an unchanged apply
// sends nothing, and an apply of a changed comment writes the same words back.
struct LoadCase {
    const char* name;
    uint16_t protocol;
    const char* dialog;
    // With the protocol this decides which address text applies and, in the stamped dialogs,
    // whether the mark is shown.
    uint16_t zoneType;
    ZoneShape zone;
    // Offset from the zone's first address, and number of items: offset 10 and count 5 from
    // address 0 cover 10 to 14.
    uint16_t offset, count;
    OwnFields own;
    uint16_t stampWord;   // the node word of the mark (niv2_3, or niv2_1 for 17 to 19)
    // Equipment words; a value other than 0 turns time-stamping on for the protocols that read
    // that word.
    uint16_t connOptions, eqtFlags;
    const char* first;    // null: the base's texts, not checked here
    const char* last;
    int stampShown;       // -1: the dialog has no mark
};

// googletest finds this overload by argument lookup and prints the named fields of a failing case
// instead of its raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "dialog", c.dialog,
                        "zoneType", c.zoneType, "prefix", c.zone.prefix, "radix", c.zone.radix,
                        "zoneCode", c.zone.zoneCode, "offset", c.offset, "count", c.count,
                        "stampWord", c.stampWord, "first", c.first, "last", c.last,
                        "stampShown", c.stampShown);
}

class NodeLoads : public DataFrames, public ::testing::WithParamInterface<LoadCase> {};

// Fills a node by hand, opens it, and applies twice: once with nothing changed, once with a new
// comment. The node's words are compared with a snapshot taken before the dialog, so a field that
// loads wrongly or is written back altered shows up.
TEST_P(NodeLoads, IntoTheRecordAndBackUnchanged) {
    const LoadCase& c = GetParam();
    Open(c.protocol, c.connOptions, c.eqtFlags);
    Etrame* frame = AddFrameNode(c.zoneType, c.zone, c.offset, c.count);
    // These four protocols keep the mark in niv2_1, the word that holds the data number elsewhere,
    // so one of the two values has to be chosen for it.
    const bool stampsNiv2_1 = c.protocol == 290 || c.protocol == 304 || c.protocol == 226 ||
                              c.protocol == 300;
    frame->niv2_1 = stampsNiv2_1 ? c.stampWord : c.own.dataNumber;
    if (!stampsNiv2_1)
        frame->niv2_3 = c.stampWord;
    frame->ucPointType = c.own.pointType;
    frame->ucPointOffset = c.own.pointOffset;
    frame->ucDirection = c.own.direction;
    frame->usChannelNumber = c.own.channel;
    frame->usNumberOfChannel = c.own.channels;
    frame->usDepth = c.own.depth;
    // Taken after the last assignment to the node and before the dialog opens, else the comparison
    // at the end would not cover the values under test.
    const std::vector<int> before = Words(*frame);
    const bool stamped = c.stampShown >= 0;
    qxuiu::testing::expect(c.dialog, [&](User& u) {
        const TrameRecord& r = Form().record;
        if (c.first != nullptr) {
            EXPECT_EQ(Padded(c.first), r.libadrdeb);
            EXPECT_EQ(Padded(c.last), r.libadrfin);
        }
        // For the rows with the mark in niv2_1 the expected number is 0 although the word holds 1:
        // the mark must not be loaded as a data number.
        EXPECT_EQ(c.own.dataNumber, r.datanumber);
        if (stamped) {
            EXPECT_EQ(c.stampShown == 1, u.visible("BoolenHorodate"));
            EXPECT_EQ(c.stampShown == 1, u.checked("BoolenHorodate"));
        }
        // Opening the dialog may have logged something; from here the journal shows what the
        // applies send.
        journal::testing::Clear();
        EXPECT_TRUE(u.press(stamped ? kStampedApply : kPlainApply));
        EXPECT_TRUE(journal::testing::Texts("varmgr").empty());
        EXPECT_TRUE(journal::testing::Texts("manager").empty());
        // The comment is the one thing changed, so the second apply really stores the node, yet
        // the managers still have nothing to be told.
        EXPECT_TRUE(u.type("Frame_Comment", "autre"));
        EXPECT_TRUE(u.press(stamped ? kStampedApply : kPlainApply));
        EXPECT_TRUE(journal::testing::Texts("varmgr").empty());
        EXPECT_TRUE(journal::testing::Texts("manager").empty());
        EXPECT_TRUE(u.press(stamped ? kStampedClose : kPlainClose));
    });
    // Mode 1 works on the current frame, which AddFrameNode selected.
    OpenLevelForm(3, &parent, 1, net->protocol);
    EXPECT_STREQ("autre", frame->comment);
    EXPECT_EQ(before, Words(*frame));
}

const ZoneShape kDecimal{"D", 1, 0, 999, 1};
// The first address is not 0, so a text that forgot to add it would show: offset 0x20 must read
// 30, not 20.
const ZoneShape kHex{"H", 2, 0x10, 0xFFF, 5};
// Differs from kDecimal in the zone code alone. Protocol 262 then falls back to D010, while 279
// with zone type 1 still gives D3-4, as it does not look at the code.
const ZoneShape kOtherCode{"D", 1, 0, 999, 7};
// A prefix of 15 characters: a special text pushes into it from the right.
const ZoneShape kLongPrefix{"ABCDEFGHIJKLMNO", 2, 0, 0xFFFF, 11};

OwnFields DataNumber(uint16_t n) {
    OwnFields f;
    f.dataNumber = n;
    return f;
}
// Point(4, 9, 1) reads D4-9 0 at address 0. In a hexadecimal zone the type and offset stay decimal
// and the address alone changes: 0x10 + 0xA0 gives H255-255 b0.
OwnFields Point(uint8_t type, uint8_t offset, uint8_t direction) {
    OwnFields f;
    f.pointType = type;
    f.pointOffset = offset;
    f.direction = direction;
    return f;
}
// With `channels` 0 the text names the channel alone, D2-3; with 3 it takes the longer form,
// H2/5-2f.
OwnFields Channel(uint16_t channel, uint16_t channels, uint16_t depth) {
    OwnFields f;
    f.channel = channel;
    f.channels = channels;
    f.depth = depth;
    return f;
}

// The last address is first address + offset + count - 1: 0xFFF0 with 16 items ends at ffff. For
// the long prefix 21 - 5 - 1 - 4 leaves 11 of its 15 letters beside 54321 and a four-digit
// address. Rows marked in niv2_3 carry the equipment's own word there, because a second apply
// writes that word back.
INSTANTIATE_TEST_SUITE_P(
    Forms, NodeLoads,
    ::testing::Values(
        // 262: the zone code decides.
        LoadCase{"P262DataNumber", 262, "304D", 3, kDecimal, 10, 5, DataNumber(7), 0, 0, 0,
                 "D7-10", "D7-14", -1},
        LoadCase{"P262HexDataNumber", 262, "304D", 3, kHex, 0x20, 2, DataNumber(12), 0, 0, 0,
                 "H12-30", "H12-31", -1},
        LoadCase{"P262OtherCode", 262, "304D", 3, kOtherCode, 10, 5, DataNumber(7), 0, 0, 0,
                 "D010", "D014", -1},
        LoadCase{"P262LongPrefixFiveDigits", 262, "304D", 3, kLongPrefix, 0xFFF0, 16,
                 DataNumber(54321), 0, 0, 0, "ABCDEFGHIJK54321-fff0", "ABCDEFGHIJK54321-ffff",
                 -1},
        // 279 and 292: the zone type decides; zone types 1 to 4 are time-stamped.
        LoadCase{"P279ZoneType1Stamped", 279, "304F", 1, kOtherCode, 4, 2, DataNumber(3), 9, 0,
                 9, "D3-4", "D3-5", 1},
        LoadCase{"P279ZoneType32", 279, "304F", 32, kOtherCode, 4, 2, DataNumber(3), 0, 0, 9,
                 "D3-4", "D3-5", 0},
        LoadCase{"P279ZoneType2", 279, "304F", 2, kHex, 0x20, 2, DataNumber(3), 9, 0, 9, "H030",
                 "H031", 1},
        LoadCase{"P292ZoneType1", 292, "304H", 1, kDecimal, 4, 2, DataNumber(8), 1, 0, 1, "D8-4",
                 "D8-5", 1},
        LoadCase{"P292ZoneType5", 292, "304H", 5, kDecimal, 4, 2, DataNumber(8), 0, 0, 1,
                 "D004", "D005", 0},
        // 283, 285, 286: points of zone types 2 to 6.
        LoadCase{"P283Point", 283, "304G", 2, kDecimal, 0, 2, Point(4, 9, 1), 0, 0, 0, "D4-9 0",
                 "D4-9 1", -1},
        LoadCase{"P285HexPoint", 285, "304G", 6, kHex, 0xA0, 1, Point(255, 255, 2), 0, 0, 0,
                 "H255-255 b0", "H255-255 b0", -1},
        LoadCase{"P286ZoneType7", 286, "304G", 7, kDecimal, 0, 2, Point(4, 9, 1), 0, 0, 0,
                 "D000", "D001", -1},
        // 287: channels of zone types up to 128.
        LoadCase{"P287OneChannel", 287, "304G", 128, kDecimal, 3, 2, Channel(2, 0, 5), 0, 0, 0,
                 "D2-3", "D2-4", -1},
        LoadCase{"P287Channels", 287, "304G", 0, kHex, 0x1F, 1, Channel(2, 3, 5), 0, 0, 0,
                 "H2/5-2f", "H2/5-2f", -1},
        LoadCase{"P287LongPrefix", 287, "304G", 4, kLongPrefix, 0xFFF0, 16, Channel(2, 3, 5), 0,
                 0, 0, "ABCDEFGHIJKLM2/5-fff0", "ABCDEFGHIJKLM2/5-ffff", -1},
        LoadCase{"P287ZoneType129", 287, "304G", 129, kDecimal, 3, 2, Channel(2, 3, 5), 0, 0, 0,
                 "D003", "D004", -1},
        // The time-stamp forms without own address texts.
        LoadCase{"P263Stamped", 263, "304E", 8, kDecimal, 0, 1, {}, 44, 44, 0, nullptr, nullptr,
                 1},
        LoadCase{"P301NotStamped", 301, "304E", 6, kDecimal, 0, 1, {}, 0, 44, 0, nullptr,
                 nullptr, 0},
        LoadCase{"P290Stamped", 290, "304E", 67, kDecimal, 0, 1, {}, 1, 0, 2, nullptr, nullptr,
                 1},
        LoadCase{"P304Stamped", 304, "304E", 84, kDecimal, 0, 1, {}, 1, 0, 2, nullptr, nullptr,
                 1},
        LoadCase{"P226Stamped", 226, "304E", 79, kDecimal, 0, 1, {}, 1, 0, 2, nullptr, nullptr,
                 1},
        LoadCase{"P300Stamped", 300, "304E", 7, kDecimal, 0, 1, {}, 1, 0, 2, nullptr, nullptr,
                 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The time-stamp mark follows the zone: shown when the equipment time-stamps
// and the zone type suits, else hidden and cleared; what is stored.
struct StampCase {
    const char* name;
    uint16_t protocol;
    const char* dialog;
    bool byConnOptions;  // the equipment word is hasConnOptions, else eqtFlags
    // Two zone types of the same protocol, one that shows the mark and one that hides it.
    uint16_t suits, unsuited;
    bool niv2_1;         // the node word, else niv2_3
    // The forms that use niv2_3 store the equipment's word itself, 44; those that use niv2_1 store
    // a plain 1.
    uint16_t stored;     // with the equipment word 44
};

void PrintTo(const StampCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "dialog", c.dialog,
                        "byConnOptions", c.byConnOptions, "suits", c.suits, "unsuited",
                        c.unsuited, "niv2_1", c.niv2_1, "stored", c.stored);
}

class TimeStamps : public DataFrames, public ::testing::WithParamInterface<StampCase> {
protected:
    // Gives the word to the field this protocol reads and 0 to the other, so a form that looked at
    // the wrong one would never show its mark.
    void OpenWith(uint16_t eqtWord) {
        const StampCase& c = GetParam();
        Open(c.protocol, c.byConnOptions ? eqtWord : 0, c.byConnOptions ? 0 : eqtWord);
    }
    uint16_t Stored() {
        Etrame* frame = Frame();
        EXPECT_NE(nullptr, frame);
        // 0xFFFF is none of the values expected here (0, 1 and 44), so a missing frame also fails
        // the caller's comparison instead of crashing it.
        if (frame == nullptr)
            return 0xFFFF;
        return GetParam().niv2_1 ? frame->niv2_1 : frame->niv2_3;
    }
    // The queued zones share one shape, so the zone type is the one thing that can make the mark
    // appear or vanish.
    void Queue(std::initializer_list<uint16_t> zoneTypes) {
        for (uint16_t t : zoneTypes)
            zone->zones.push_back({t, kOtherCode});
    }
};

TEST_P(TimeStamps, FollowTheZoneAndStoreTheirWord) {
    const StampCase& c = GetParam();
    OpenWith(44);
    // Four zones for the four activations below, in the same order.
    Queue({c.unsuited, c.suits, c.unsuited, c.suits});
    EXPECT_EQ(1, NewFrame(c.dialog, true, [](User& u) {
                  EXPECT_TRUE(u.activate("libadrdeb"));
                  EXPECT_FALSE(u.visible("BoolenHorodate"));
                  EXPECT_TRUE(u.activate("libadrdeb"));
                  EXPECT_TRUE(u.visible("BoolenHorodate"));
                  EXPECT_TRUE(u.tick("BoolenHorodate"));
                  // The ticked mark meets a zone that does not suit: it must be cleared as well as
                  // hidden, or the next suitable zone would bring the old tick back.
                  EXPECT_TRUE(u.activate("libadrdeb"));
                  EXPECT_FALSE(u.visible("BoolenHorodate"));
                  EXPECT_FALSE(u.checked("BoolenHorodate"));
                  EXPECT_TRUE(u.activate("libadrdeb"));
                  EXPECT_TRUE(u.visible("BoolenHorodate"));
                  EXPECT_FALSE(u.checked("BoolenHorodate"));
                  // Ticked again so that the apply has a mark to store.
                  EXPECT_TRUE(u.tick("BoolenHorodate"));
              }));
    EXPECT_EQ(c.stored, Stored());
}

TEST_P(TimeStamps, AreStoredAsZeroOnAZoneThatDoesNotSuit) {
    const StampCase& c = GetParam();
    OpenWith(44);
    // The tick is made on a suitable zone and the frame is applied on the other, so the word must
    // come out as 0.
    Queue({c.suits, c.unsuited});
    EXPECT_EQ(1, NewFrame(c.dialog, true, [](User& u) {
                  EXPECT_TRUE(u.activate("libadrdeb"));
                  EXPECT_TRUE(u.tick("BoolenHorodate"));
                  EXPECT_TRUE(u.activate("libadrdeb"));
              }));
    EXPECT_EQ(0, Stored());
}

TEST_P(TimeStamps, StayHiddenAndAreStoredAsZeroWithoutTimeStamping) {
    const StampCase& c = GetParam();
    // Equipment word 0 with a zone type that would suit: the equipment alone keeps the mark hidden
    // here.
    OpenWith(0);
    Queue({c.suits});
    EXPECT_EQ(1, NewFrame(c.dialog, true, [this](User& u) {
                  EXPECT_TRUE(u.activate("libadrdeb"));
                  EXPECT_FALSE(u.visible("BoolenHorodate"));
                  // Whatever the record holds.
                  Form().record.BoolenHorodate = 1;
              }));
    EXPECT_EQ(0, Stored());
}

// Zone type 0 is an ordinary value here: it suits 301 and 300 and does not suit 292 and 226.
INSTANTIATE_TEST_SUITE_P(
    Forms, TimeStamps,
    ::testing::Values(StampCase{"P263", 263, "304E", true, 15, 6, false, 44},
                      StampCase{"P301", 301, "304E", true, 0, 7, false, 44},
                      StampCase{"P279", 279, "304F", false, 4, 5, false, 44},
                      StampCase{"P292", 292, "304H", false, 1, 0, false, 44},
                      StampCase{"P290", 290, "304E", false, 70, 68, true, 1},
                      StampCase{"P304", 304, "304E", false, 82, 83, true, 1},
                      StampCase{"P226", 226, "304E", false, 73, 0, true, 1},
                      StampCase{"P300", 300, "304E", false, 0, 8, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A new frame of every protocol: its form over its dialog, the own fields of
// the zone stored into the node, and the declarations and announcement.
struct NewFrameCase {
    const char* name;
    uint16_t protocol;
    const char* form;
    const char* dialog;
    bool stamped;
};

void PrintTo(const NewFrameCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "form", c.form, "dialog",
                        c.dialog, "stamped", c.stamped);
}

class NewFrames : public DataFrames, public ::testing::WithParamInterface<NewFrameCase> {};

// Checks the whole path of a new frame: the form class, the lines to both managers, the
// announcement, the message shown, and the own fields in the node.
TEST_P(NewFrames, AreDeclaredAnnouncedAndStoreTheirOwnFields) {
    const NewFrameCase& c = GetParam();
    Open(c.protocol);
    // Checked first, because the dialog and the fields expected below belong to this form class.
    ASSERT_STREQ(c.form, Form().ClassName());
    // Within each group the values differ, so two fields stored in each other's place are noticed.
    zone->own.dataNumber = 77;
    zone->own.pointType = 3;
    zone->own.pointOffset = 4;
    zone->own.direction = 1;
    zone->own.channel = 6;
    zone->own.channels = 2;
    zone->own.depth = 9;
    EXPECT_EQ(1, NewFrame(c.dialog, c.stamped, [](User& u) {
                  // Cyclic read is the dialog's default; without it the OBJ line ends in 1, the
                  // plain read mode.
                  EXPECT_TRUE(u.untick("cyclique"));
                  EXPECT_TRUE(u.activate("libadrdeb"));
              }));
    Etrame* frame = Frame();
    ASSERT_NE(nullptr, frame);
    // The link number is given when the frame is created, so it is read from the node and not
    // written into the expected lines.
    const std::string link = std::to_string(frame->lienPtr->lienNumber);
    EXPECT_EQ(Lines{"OBJ,1.NET1.EQ1.TR1," + link + ",1\\r\\n"}, journal::testing::Texts("varmgr"));
    EXPECT_EQ(Lines{"FRAME,1.NET1.EQ1.TR1," + link + "\\r\\n"}, journal::testing::Texts("manager"));
    EXPECT_EQ(Lines{"announce 3 0 1.NET1.EQ1.TR1"}, journal::testing::Texts("eqtintf"));
    Lines shown;
    // Keeps the boxes that have just an OK button; other boxes in the journal are not part of this
    // check.
    for (const std::string& b : journal::testing::Texts("box"))
        if (b.rfind("ok ", 0) == 0)
            shown.push_back(b);
    EXPECT_EQ(Lines{"ok \"M7066\" \"Trame TR1 creee\""}, shown);
    // A form without a row has no address text of its own, so there are no own fields to compare
    // and the test ends here.
    const AddressTextRow* row = FindAddressTextRow(c.form);
    if (row == nullptr)
        return;
    // Each pattern stores its own group of fields; the values the zone form set for the other
    // groups are not looked at.
    switch (row->pattern) {
    case FrameAddressText::DataNumber:
        EXPECT_EQ(77, frame->niv2_1);
        break;
    case FrameAddressText::Point:
        EXPECT_EQ(3, frame->ucPointType);
        EXPECT_EQ(4, frame->ucPointOffset);
        EXPECT_EQ(1, frame->ucDirection);
        break;
    case FrameAddressText::Channel:
        EXPECT_EQ(6, frame->usChannelNumber);
        EXPECT_EQ(2, frame->usNumberOfChannel);
        EXPECT_EQ(9, frame->usDepth);
        break;
    }
}

// Several protocols share a form, such as 283, 285 and 286 on FTRAME13, and four forms share
// dialog 304E. Every pair of protocol and form has to be tried separately.
INSTANTIATE_TEST_SUITE_P(
    Forms, NewFrames,
    ::testing::Values(NewFrameCase{"P262", 262, "FTRAME9", "304D", false},
                      NewFrameCase{"P263", 263, "FTRAME10", "304E", true},
                      NewFrameCase{"P301", 301, "FTRAME10", "304E", true},
                      NewFrameCase{"P279", 279, "FTRAME11", "304F", true},
                      NewFrameCase{"P284", 284, "FTRAME12", "304G", false},
                      NewFrameCase{"P283", 283, "FTRAME13", "304G", false},
                      NewFrameCase{"P285", 285, "FTRAME13", "304G", false},
                      NewFrameCase{"P286", 286, "FTRAME13", "304G", false},
                      NewFrameCase{"P287", 287, "FTRAME14", "304G", false},
                      NewFrameCase{"P292", 292, "FTRAME16", "304H", true},
                      NewFrameCase{"P290", 290, "FTRAME17", "304E", true},
                      NewFrameCase{"P304", 304, "FTRAME17", "304E", true},
                      NewFrameCase{"P226", 226, "FTRAME18", "304E", true},
                      NewFrameCase{"P300", 300, "FTRAME19", "304E", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Protocol 284: the mnemonic typed in the zone dialog is stored trimmed and
// in upper case, survives its FRAME line and loads back.
TEST_F(DataFrames, AMnemonicIsStoredTrimmedInUpperCaseAndReadsBackFromItsLine) {
    Open(284);
    // Lower case and two trailing blanks, so both the trimming and the change of case have work to
    // do.
    zone->mnemonic = "ab12  ";
    EXPECT_EQ(1, NewFrame("304G", false, [](User& u) { EXPECT_TRUE(u.activate("libadrdeb")); }));
    Etrame* frame = Frame();
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ("AB12", frame->trameText);
    char line[8192];
    ASSERT_TRUE(FormatFrameLine(1, *net, *eqt, *frame, line, sizeof line));
    // A second frame, filled from the text line alone apart from the zone type record, so that
    // agreement proves the line carries the mnemonic. Its link and memory block are locals and
    // must be attached before the readers run.
    Etrame back;
    Elien lien;
    Emem mem;
    back.lienPtr = &lien;
    back.memPtr = &mem;
    back.trameDefRecord = frame->trameDefRecord;
    // The common columns are read first, then the part whose layout depends on the protocol.
    ReadFrameColumns(line, back, lien, mem);
    FrameLayoutContext layout{eqt->eqtType, nullptr};
    ParseFrameLine(line, *net, layout, back, lien, mem);
    EXPECT_EQ("AB12", back.trameText);
    // Makes the new frame current, since mode 1 below opens the current one.
    SelectFrame(frame);
    qxuiu::testing::expect("304G", [this](User& u) {
        EXPECT_STREQ("AB12", Form().record.mnemonic);
        EXPECT_TRUE(u.press(kPlainClose));
    });
    OpenLevelForm(3, &parent, 1, net->protocol);
}

// A node's frame text loads as the mnemonic, 32 characters at most; an apply
// of another comment writes the mnemonic back in upper case.
TEST_F(DataFrames, AStoredMnemonicLoadsAtMost32CharactersAndGoesBackInUpperCase) {
    Open(284);
    Etrame* frame = AddFrameNode(1, kDecimal, 0, 1);
    // Forty characters, the last a 9: the load must stop after 32, so neither the 9 nor the seven
    // letters before it may appear.
    frame->trameText = (std::string(39, 'm') + "9").c_str();
    qxuiu::testing::expect("304G", [this](User& u) {
        EXPECT_EQ(std::string(32, 'm'), Form().record.mnemonic);
        journal::testing::Clear();
        EXPECT_TRUE(u.type("Frame_Comment", "autre"));
        EXPECT_TRUE(u.press(kPlainApply));
        EXPECT_TRUE(journal::testing::Texts("varmgr").empty());
        EXPECT_TRUE(u.press(kPlainClose));
    });
    OpenLevelForm(3, &parent, 1, net->protocol);
    EXPECT_STREQ("autre", frame->comment);
    // The node now holds the 32 characters the record had, in upper case; the tail of the longer
    // text is gone after the apply.
    EXPECT_EQ(std::string(32, 'M'), frame->trameText.str());
}

}  // namespace
}  // namespace frameforms
