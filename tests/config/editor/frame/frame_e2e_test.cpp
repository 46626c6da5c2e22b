// A frame from its dialog to the managers: the default frame form run through
// the registry over B304, driven by the scripted user, with a test zone form in
// the address-form slot the frame's protocol takes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/editor/kit/projectmessages.h"
#include "config/library/allforms.h"
#include "config/model/commdat_codec/commdat_frame.h"
#include "config/model/context/sharedops.h"
#include "config/views/frame/tramedialogs.h"
#include "tests/case_names.h"
#include "tests/config/editor/zone/zone_fixture.h"
#include "tests/config/lost_in_oem.h"

namespace frameforms {

using namespace zoneforms;

namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// B304's buttons and the cyclic radio's second button (cyclic write).
constexpr int kParams = 122, kPrevious = 141, kNext = 142, kDelete = 143, kApply = 144,
              kClose = 145, kNew = 146;
// The level-parameter dialog's hexadecimal radix button.
constexpr int kHex = 124;

// The tests run the default form on the protocol AddNetwork gives, with ScriptedZoneForm answering
// for the zone dialog. Its switches `confirm` and `check` decide whether the zone is confirmed and
// whether the silent check passes, while `runs` and `checks` count the calls.
class FrameEndToEnd : public FrameFormTest {
protected:
    void SetUp() override {
        // The base set-up runs first, as the lines below rely on what it prepares.
        FrameFormTest::SetUp();
        // Each number gets the text M plus the number, so a refusal can be checked by its message.
        // 7106 and 7130 are then given patterns with the frame's name, which must come after this
        // loop.
        for (int n : {7106, 7108, 7128, 7130, 10172, 10174, 10178, 10180, 10182, 10186, 10188,
                      10270, 10274, 10332, 10334, 90300, 92700})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
        qxuiu::testing::SetMessage(7106, "Trame %s creee");
        qxuiu::testing::SetMessage(7130, "Supprimer %s ?");
        MakeEnvironment(kSerialCard);
        net = AddNetwork("NET1", "JBUS", 9);
        eqt = AddSelectedEquipment(*net, 0);
        // In SetUp a failed ASSERT also keeps the test body from running, so the tests may use
        // `eqt` and `zone` unchecked.
        ASSERT_NE(nullptr, eqt);
        // The test zone form takes the slot of the frame's address form.
        zone = PutZoneForm(net->protocol, eqt->eqtType, 2);
        ASSERT_NE(nullptr, zone);
        // The number of items the form reports; it comes back as nbInfo 8 in the first test.
        zone->items = 8;
    }
    Lines Channel(const char* channel) { return journal::testing::Texts(channel); }
    // Null when no frame of that name hangs under EQ1, which is how the tests see that nothing was
    // created.
    Etrame* Frame(const char* name) {
        return dynamic_cast<Etrame*>(
            context->arbre->arbre.Get((std::string("1.NET1.EQ1.") + name).c_str()));
    }
    // A new frame named `name` through the dialog, `more` setting the rest before
    // the zone and the apply.
    int NewFrame(const char* name, qxuiu::testing::Handler more = {}) {
        // `more` runs before the zone is activated on purpose: a change of access after the zone
        // is confirmed makes the apply fail with M10186 and M10274.
        qxuiu::testing::expect("304", [&](User& u) {
            EXPECT_TRUE(u.type("idnomuser", name));
            EXPECT_TRUE(u.pick("idtype", 1));
            if (more)
                more(u);
            // Activating the address field runs the zone form, which supplies the addresses and
            // the number of items.
            EXPECT_TRUE(u.activate("libadrdeb"));
            EXPECT_TRUE(u.press(kApply));
            EXPECT_TRUE(u.press(kClose));
        });
        // Drops what was logged before, so the tests read the lines of this dialog alone.
        journal::testing::Clear();
        return OpenLevelForm(3, &parent, 0, net->protocol);
    }
    // Slot 0 holds the default form, the one that runs over dialog 304.
    FBASE_TRAME& Form() { return *context->trameForms[0]; }

    Eres* net = nullptr;
    Eeqt* eqt = nullptr;
    ScriptedZoneForm* zone = nullptr;
};

TEST_F(FrameEndToEnd, ANewFrameIsDeclaredAnnouncedGivenItsVariablesAndConfirmed) {
    // With the cyclic mark off the declaration ends in 1, plain read; left on, it would end in 2.
    EXPECT_EQ(1, NewFrame("TR1", [](User& u) { EXPECT_TRUE(u.untick("cyclique")); }));
    Etrame* frame = Frame("TR1");
    ASSERT_NE(nullptr, frame);
    ASSERT_NE(nullptr, frame->lienPtr);
    // Given at creation, so the expected lines are built from the node's own number.
    const unsigned link = frame->lienPtr->lienNumber;
    EXPECT_EQ(Lines{"OBJ,1.NET1.EQ1.TR1," + std::to_string(link) + ",1\\r\\n"},
              Channel("varmgr"));
    EXPECT_EQ(Lines{"FRAME,1.NET1.EQ1.TR1," + std::to_string(link) + "\\r\\n"},
              Channel("manager"));
    EXPECT_EQ(Lines{"announce 3 0 1.NET1.EQ1.TR1"}, Channel("eqtintf"));
    // The test asks that something was sent for the variables, not what it was.
    EXPECT_FALSE(Channel("sysvar").empty());
    Lines shown;
    for (const std::string& b : Channel("box"))
        if (b.rfind("ok ", 0) == 0)
            shown.push_back(b);
    EXPECT_EQ(Lines{"ok \"M7066\" \"Trame TR1 creee\""}, shown);
    EXPECT_EQ(1, frame->readAccess);
    // Offset and zone type come from the scripted zone form, nbInfo from the 8 items set in SetUp,
    // and dataType from the kind picked in the dialog.
    EXPECT_EQ(100, frame->zoneOffset);
    EXPECT_EQ(7, frame->zoneType);
    EXPECT_EQ(8, frame->memPtr->nbInfo);
    EXPECT_EQ(1, frame->memPtr->dataType);
    // The silent check ran exactly once for the one apply.
    EXPECT_EQ(1, zone->checks);
}

TEST_F(FrameEndToEnd, TheDefaultFormHidesWhatItsProtocolsDoNotUse) {
    qxuiu::testing::expect("304", [](User& u) {
        for (const char* hidden : {"deporte", "evenement", "seuil_evt", "Spec_Att"})
            EXPECT_FALSE(u.visible(hidden)) << hidden;
        // The address texts are not typed by hand: the other tests fill them by activating
        // libadrdeb.
        EXPECT_FALSE(u.enabled("libadrdeb"));
        EXPECT_FALSE(u.enabled("libadrfin"));
        EXPECT_TRUE(u.visible("pmin"));
        // Taking the cyclic mark off both hides the period fields and sets the seconds to 0;
        // putting it back shows them again.
        EXPECT_TRUE(u.untick("cyclique"));
        EXPECT_FALSE(u.visible("pmin"));
        EXPECT_EQ("0", u.text("psec"));
        EXPECT_TRUE(u.tick("cyclique"));
        EXPECT_TRUE(u.visible("pms"));
        // Ends the dialog directly, without the close button and the question it may ask.
        u.Box().EndDlg(0);
    });
    OpenLevelForm(3, &parent, 0, net->protocol);
}

struct ModeCase {
    const char* name;
    bool cyclic;
    // Chooses the second button of the cyclic radio group; it matters when `cyclic` is set.
    bool cyclicWrite;
    bool read;
    bool write;
    // Last number of the OBJ line: 2 for cyclic read, 1 for read, 0 for write, cyclic or not.
    int mode;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "cyclic", c.cyclic, "cyclicWrite", c.cyclicWrite,
                        "read", c.read, "write", c.write, "mode", c.mode);
}

class FrameModes : public FrameEndToEnd, public ::testing::WithParamInterface<ModeCase> {};

// Sets the access marks in the dialog and compares the mode number in the line sent to the
// variable manager.
TEST_P(FrameModes, FollowTheStoredAccess) {
    const ModeCase& c = GetParam();
    EXPECT_EQ(1, NewFrame("TR1", [&](User& u) {
                  if (!c.cyclic) {
                      EXPECT_TRUE(u.untick("cyclique"));
                  }
                  if (c.write) {
                      // Write is ticked before read is unticked, so the frame has at least one
                      // access at every moment.
                      EXPECT_TRUE(u.tick("ecr"));
                  }
                  if (!c.read) {
                      EXPECT_TRUE(u.untick("lec"));
                  }
                  if (c.cyclicWrite) {
                      // The radio group is the form's: it shows what the form keeps.
                      Form().record.lec_cyclique = 0;
                      // Copies the record into the controls. The apply reads the controls back, so
                      // without this the changed radio value would be lost.
                      u.Box().s_to_box(0);
                  }
              }));
    Etrame* frame = Frame("TR1");
    ASSERT_NE(nullptr, frame);
    const std::string link = std::to_string(frame->lienPtr->lienNumber);
    EXPECT_EQ(Lines{"OBJ,1.NET1.EQ1.TR1," + link + "," + std::to_string(c.mode) + "\\r\\n"},
              Channel("varmgr"));
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameModes,
                         ::testing::Values(ModeCase{"CyclicRead", true, false, true, false, 2},
                                           ModeCase{"CyclicWrite", true, true, false, true, 0},
                                           ModeCase{"Read", false, false, true, false, 1},
                                           ModeCase{"Write", false, false, false, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameEndToEnd, ACancelledZoneRestoresTheRecordByteForByte) {
    // The zone form now behaves as if the user had cancelled it.
    zone->confirm = false;
    TrameRecord before = {};
    TrameRecord after = {};
    qxuiu::testing::expect("304", [&](User& u) {
        EXPECT_TRUE(u.type("idnomuser", "TR1"));
        // Reads the controls into the record, so that the typed name is already in it when the
        // snapshot is taken and cannot count as a difference later.
        u.Box().box_to_s(0);
        before = Form().record;
        EXPECT_TRUE(u.activate("libadrdeb"));
        after = Form().record;
        // With no zone confirmed the apply must stop at M10182 and create no frame.
        EXPECT_TRUE(u.press(kApply));
        u.Box().EndDlg(0);
    });
    OpenLevelForm(3, &parent, 0, net->protocol);
    EXPECT_EQ(1, zone->runs);
    // memcmp looks at the whole record, including what stands in a text field after its
    // terminator, where a text comparison would see nothing.
    EXPECT_EQ(0, std::memcmp(&before, &after, sizeof before));
    EXPECT_EQ(Lines{"M10182"}, Refused());
    EXPECT_EQ(nullptr, Frame("TR1"));
}

struct Refusal {
    const char* name;
    // Runs after the name and the zone are in place, so the frame would be accepted without it.
    std::function<void(User&)> set;
    // The messages in the order they are shown; some faults give two.
    Lines errors;
};

void PrintTo(const Refusal& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "set", c.set, "errors", c.errors);
}

class FrameRefusals : public FrameEndToEnd, public ::testing::WithParamInterface<Refusal> {};

// Starts from a valid frame, spoils it with `set`, and expects the listed messages, no node and no
// declaration.
TEST_P(FrameRefusals, CreateNothing) {
    qxuiu::testing::expect("304", [&](User& u) {
        EXPECT_TRUE(u.type("idnomuser", "TR1"));
        // Confirmed with the default access; a row that changes the access must activate the field
        // again unless the stale zone is what it tests.
        EXPECT_TRUE(u.activate("libadrdeb"));
        GetParam().set(u);
        EXPECT_TRUE(u.press(kApply));
        // A refused apply leaves the dialog open, so the script has to end it.
        u.Box().EndDlg(0);
    });
    journal::testing::Clear();
    OpenLevelForm(3, &parent, 0, net->protocol);
    EXPECT_EQ(GetParam().errors, Refused());
    EXPECT_EQ(nullptr, Frame("TR1"));
    EXPECT_TRUE(Channel("varmgr").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameRefusals,
    ::testing::Values(
        Refusal{"NoName", [](User& u) { EXPECT_TRUE(u.type("idnomuser", "")); }, {"M10178"}},
        Refusal{"AccessChangedAfterTheZone", [](User& u) { EXPECT_TRUE(u.tick("ecr")); },
                {"M10186", "M10274"}},
        Refusal{"CyclicReadWithoutRead",
                [](User& u) {
                    // The radio stays on cyclic read while read is taken away and write added. The
                    // zone is run again after each change, so that the missing read access is the
                    // one fault left.
                    EXPECT_TRUE(u.untick("lec"));
                    EXPECT_TRUE(u.activate("libadrdeb"));
                    EXPECT_TRUE(u.tick("ecr"));
                    EXPECT_TRUE(u.activate("libadrdeb"));
                },
                {"M10332"}},
        Refusal{"PeriodZero",
                [](User& u) { EXPECT_TRUE(u.type("psec", "0")); }, {"M10334"}},
        Refusal{"Period65536Ticks",
                [](User& u) {
                    // 54 min 36 s 800 ms is 3276.8 s, or 65536 ticks of 50 ms, one more than 16
                    // bits can hold.
                    EXPECT_TRUE(u.type("pmin", "54"));
                    EXPECT_TRUE(u.type("psec", "36"));
                    EXPECT_TRUE(u.type("pms", "800"));
                },
                {"M10188"}},
        Refusal{"MillisecondsNotAMultipleOf50",
                // The field's warning, then the apply's refusal.
                [](User& u) { EXPECT_TRUE(u.type("pms", "975")); }, {"M10218", "M10218"}},
        Refusal{"NoAccessMode",
                [](User& u) {
                    // Neither read nor write is left. The zone is confirmed again afterwards, or
                    // the messages about the changed access would come instead.
                    EXPECT_TRUE(u.untick("cyclique"));
                    EXPECT_TRUE(u.untick("lec"));
                    EXPECT_TRUE(u.activate("libadrdeb"));
                },
                {"M90300"}},
        Refusal{"NameWithAComma", [](User& u) { EXPECT_TRUE(u.type("idnomuser", "TR,1")); },
                {"M10270"}},
        Refusal{"NameOfBlanks", [](User& u) { EXPECT_TRUE(u.type("idnomuser", "  ")); },
                {"M10270"}},
        Refusal{"NameWithATrailingBlank",
                [](User& u) { EXPECT_TRUE(u.type("idnomuser", "TR1 ")); }, {"M93400"}},
        Refusal{"NameWithALeadingBlank",
                [](User& u) { EXPECT_TRUE(u.type("idnomuser", " TR1")); }, {"M93400"}},
        Refusal{"SpecAttWithAComma",
                [](User& u) {
                    // Hidden on this protocol: set as the blank protocols' users type it.
                    SetField(comContext->trameForms[0]->record.Spec_Att, "0,1");
                    // Shows the new text in its control, from which the apply takes it.
                    u.Box().s_to_box(0);
                },
                {"M90100"}},
        Refusal{"NoKind",
                [](User& u) {
                    // -1 means no button of the group is chosen. A kind is preset in a new dialog:
                    // the other rows do not pick one and are not refused for it.
                    comContext->trameForms[0]->record.idtype = -1;
                    u.Box().s_to_box(0);
                },
                {"M10180"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameEndToEnd, ARefusedSilentCheckCreatesNothing) {
    // The zone form now rejects the frame at the check made during the apply.
    zone->check = 0;
    // Nothing is created, so the close at the end of NewFrame has unsaved input to ask about. The
    // answer must be waiting before the dialog runs.
    qxuiu::testing::QueueAnswers({true});
    NewFrame("TR1");
    EXPECT_EQ(nullptr, Frame("TR1"));
    EXPECT_EQ(1, zone->checks);
}

TEST_F(FrameEndToEnd, A65535TickPeriodIsAccepted) {
    NewFrame("TR1", [](User& u) {
        // 54 min 36 s 750 ms is 3276.75 s, or 65535 ticks of 50 ms: the largest period, one step
        // below the refused one.
        EXPECT_TRUE(u.type("pmin", "54"));
        EXPECT_TRUE(u.type("psec", "36"));
        EXPECT_TRUE(u.type("pms", "750"));
    });
    ASSERT_NE(nullptr, Frame("TR1"));
    EXPECT_EQ(65535, Frame("TR1")->periodTicks);
}

TEST_F(FrameEndToEnd, AnUnchangedModifySendsNothingAndDeleteAsksWithTheName) {
    NewFrame("TR1");
    Etrame* frame = Frame("TR1");
    ASSERT_NE(nullptr, frame);
    // Modify mode works on the current frame, so it is set by hand before the form is opened with
    // mode 1.
    context->cfgcom->curFrame = frame;
    context->cfgcom->lastFrame = frame;
    qxuiu::testing::expect("304", [](User& u) {
        EXPECT_EQ("TR1", u.text("idnomuser"));
        // Cleared inside the dialog, after loading, so that the two checks below concern the apply
        // alone.
        journal::testing::Clear();
        EXPECT_TRUE(u.press(kApply));
        EXPECT_TRUE(journal::testing::Texts("varmgr").empty());
        EXPECT_TRUE(journal::testing::Texts("manager").empty());
        EXPECT_TRUE(u.press(kDelete));
    });
    // Queued before the dialog opens because the delete asks its question while the script is
    // running.
    qxuiu::testing::QueueAnswers({true});
    OpenLevelForm(3, &parent, 1, net->protocol);
    // The frame is looked up again by name: after the delete the pointer `frame` must not be used.
    EXPECT_EQ(nullptr, Frame("TR1"));
    // The selection has to be emptied too, or it would still point to the deleted node.
    EXPECT_EQ(nullptr, context->cfgcom->curFrame);
}

// The five level-2 words hold at most 10 bytes of text, each word low byte
// first; a text of another character shows nothing.
struct LevelTextCase {
    const char* name;
    // Embedded zeros are part of the value, so it has to be read by position and not as a string
    // that ends at the first zero.
    const char* bytes; // 10 bytes
    const char* shown;
};

void PrintTo(const LevelTextCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "bytes", c.bytes, "shown", c.shown);
}

class FrameLevelText : public FrameEndToEnd, public ::testing::WithParamInterface<LevelTextCase> {};

// Writes the bytes straight into the node's words, opens and closes the form on it, and then looks
// at the text the load left in the form.
TEST_P(FrameLevelText, IsReadFromTheWordsOnly) {
    NewFrame("TR1");
    Etrame* frame = Frame("TR1");
    ASSERT_NE(nullptr, frame);
    uint16_t* words[] = {&frame->niv2_1, &frame->niv2_2, &frame->niv2_3, &frame->niv2_4,
                         &frame->niv2_5};
    const char* b = GetParam().bytes;
    // Bytes 2i and 2i + 1 make word i, the first in the low half: A and B (0x41, 0x42) give
    // 0x4241. The casts to uint8_t keep a char above 127 from being sign-extended into the other
    // half.
    for (int i = 0; i < 5; ++i)
        *words[i] = static_cast<uint16_t>(static_cast<uint8_t>(b[2 * i]) |
                                          static_cast<uint8_t>(b[2 * i + 1]) << 8);
    // The word after them is not part of the text.
    frame->netProtocol = 'Z';
    // netProtocol was set to Z just above: a read past the ten bytes would add that letter to the
    // full-length text.
    context->cfgcom->curFrame = frame;
    context->cfgcom->lastFrame = frame;
    qxuiu::testing::expect("304", [](User& u) { EXPECT_TRUE(u.press(kClose)); });
    OpenLevelForm(3, &parent, 1, net->protocol);
    // Read after the dialog has closed; the form object outlives its dialog and keeps what it
    // loaded.
    EXPECT_STREQ(GetParam().shown, Form().levelParams.niv2_txt);
}

// AB-2 must show an empty text, not the AB before the dash: one unfit character drops the whole
// text.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameLevelText,
    ::testing::Values(LevelTextCase{"TenCharacters", "ABCDEFGHIJ", "ABCDEFGHIJ"},
                      LevelTextCase{"Shorter", "AB12\0\0\0\0\0\0", "AB12"},
                      LevelTextCase{"WithADash", "AB-2\0\0\0\0\0\0", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts that would break the FRAME line: the specific attributes go into an
// unquoted column, the name into every declaration line.
struct LineBreaker {
    const char* name;
    // The test looks at the comment first, then at this text, and takes the name if both are null,
    // so a row sets one of the three.
    const char* specAtt; // null: the name is the faulty text
    const char* frameName;
    const char* message;
    const char* comment = nullptr; // set: the comment is the faulty text
};

void PrintTo(const LineBreaker& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "specAtt", c.specAtt, "frameName", c.frameName,
                        "message", c.message, "comment", c.comment);
}

class FrameLineBreakers : public FrameEndToEnd,
                          public ::testing::WithParamInterface<LineBreaker> {};

// Puts the faulty text into an otherwise valid frame and expects one refusal, no child under the
// equipment and nothing sent to either manager.
TEST_P(FrameLineBreakers, AreRefusedAndNothingIsStored) {
    const LineBreaker& c = GetParam();
    qxuiu::testing::expect("304", [&](User& u) {
        EXPECT_TRUE(u.type("idnomuser", "TR1"));
        EXPECT_TRUE(u.activate("libadrdeb"));
        // Set on the controls' side: the scripted user types no control character.
        if (c.comment != nullptr) {
            // The text is placed in the record and then shown in the controls, from which the
            // apply reads it back.
            SetField(Form().record.Frame_Comment, c.comment);
            u.Box().s_to_box(0);
        } else if (c.specAtt != nullptr) {
            SetField(Form().record.Spec_Att, c.specAtt);
            u.Box().s_to_box(0);
        } else {
            // The name is set in its combo box directly, with no detour through the record.
            Form().nameCombo->SetText(c.frameName);
        }
        EXPECT_TRUE(u.press(kApply));
        u.Box().EndDlg(0);
    });
    journal::testing::Clear();
    OpenLevelForm(3, &parent, 0, net->protocol);
    EXPECT_EQ(Lines{c.message}, Refused());
    // Counts the children instead of looking for TR1, since a frame stored under the broken name
    // would not be found by that path.
    EXPECT_EQ(0, eqt->GetChildren().GetNb());
    EXPECT_TRUE(Channel("varmgr").empty());
    EXPECT_TRUE(Channel("manager").empty());
}

// A quote is refused in the specific attributes but has no row for the comment, where quotes are
// replaced instead, as a later test shows.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameLineBreakers,
    ::testing::Values(LineBreaker{"SpecAttQuote", "0#\"1", nullptr, "M90100"},
                      LineBreaker{"SpecAttCarriageReturn", "0#1\r", nullptr, "M90100"},
                      LineBreaker{"SpecAttLineFeed", "0\n#1", nullptr, "M90100"},
                      LineBreaker{"SpecAttTab", "0#\t1", nullptr, "M90100"},
                      LineBreaker{"CommentCarriageReturn", nullptr, nullptr, "M92700", "a\rb"},
                      LineBreaker{"CommentLineFeed", nullptr, nullptr, "M92700", "a\n"},
                      LineBreaker{"CommentTab", nullptr, nullptr, "M92700", "\ta"},
                      LineBreaker{"NameCarriageReturn", nullptr, "TR\r1", "M10270"},
                      LineBreaker{"NameLineFeed", nullptr, "TR1\n", "M10270"}),
    [](const auto& info) { return std::string(info.param.name); });

// A character the project file's code page lacks, in the name, the comment
// or the specific attributes: refused with the field's label and the
// character, and no frame created.
TEST_F(FrameEndToEnd, ACharacterTheFileCannotHoldIsRefusedInEveryText) {
    // The label of the field and the character are parts of the message, so its texts must be set
    // before the first refusal.
    qxtest::SetLostCharacterMessages();
    enum class Field { kName, kComment, kSpecAtt };
    // Pairs each text with the number of the label the refusal must show.
    const std::pair<Field, int> fields[] = {{Field::kName, kMsgFieldName},
                                            {Field::kComment, kMsgFieldComment},
                                            {Field::kSpecAtt, kMsgFieldSpecificAttributes}};
    for (const auto& [field, label] : fields) {
        // One dialog run for each field and character, on the same network and equipment
        // throughout.
        for (const unsigned char c : qxtest::kLostInOem) {
            // Names the field and character in a failure; without it the rounds could not be told
            // apart.
            SCOPED_TRACE(std::to_string(label) + " " + qxtest::Escaped(c));
            const std::string text = std::string("TR") + static_cast<char>(c);
            // Empties the list of shown boxes, so that one left from an earlier round is not
            // counted in this one.
            qxuiu::testing::TakeShownBoxes();
            Lines boxes;
            qxuiu::testing::expect("304", [&](User& u) {
                EXPECT_TRUE(u.type("idnomuser", "TR1"));
                EXPECT_TRUE(u.activate("libadrdeb"));
                // Set on the controls' side, as a paste would bring it.
                if (field == Field::kName) {
                    Form().nameCombo->SetText(text.c_str());
                } else {
                    if (field == Field::kComment)
                        SetField(Form().record.Frame_Comment, text.c_str());
                    else
                        SetField(Form().record.Spec_Att, text.c_str());
                    u.Box().s_to_box(0);
                }
                EXPECT_TRUE(u.press(kApply));
                // Taken right after the apply and before the dialog ends, so that it holds what
                // the apply showed. The variable lives outside the script because it is checked
                // after the dialog.
                boxes = qxuiu::testing::TakeShownBoxes();
                u.Box().EndDlg(0);
            });
            journal::testing::Clear();
            OpenLevelForm(3, &parent, 0, net->protocol);
            // ASSERT, because the next line reads boxes[0], which must exist.
            ASSERT_EQ(1u, boxes.size()) << testing::PrintToString(boxes);
            EXPECT_NE(std::string::npos, boxes[0].find(qxtest::LostCharacterText(label, c)))
                << boxes[0];
            // Checked in each round: the equipment is shared, so a frame created by mistake would
            // stay for the rounds that follow.
            EXPECT_EQ(0, eqt->GetChildren().GetNb());
            EXPECT_TRUE(Channel("manager").empty());
        }
    }
}

TEST_F(FrameEndToEnd, AModifiedAccessMustHaveItsZoneConfirmedAgain) {
    // The frame starts with plain read access and a zone confirmed for it.
    NewFrame("TR1", [](User& u) { EXPECT_TRUE(u.untick("cyclique")); });
    Etrame* frame = Frame("TR1");
    ASSERT_NE(nullptr, frame);
    SelectFrame(frame);
    qxuiu::testing::expect("304", [](User& u) {
        // Adds write access and applies without running the zone again, which is the fault under
        // test.
        EXPECT_TRUE(u.tick("ecr"));
        EXPECT_TRUE(u.press(kApply));
        u.Box().EndDlg(0);
    });
    journal::testing::Clear();
    // The form returns 0 when nothing was applied, where the creating tests expect 1.
    EXPECT_EQ(0, OpenLevelForm(3, &parent, 1, net->protocol));
    EXPECT_EQ((Lines{"M10186", "M10274"}), Refused());
    // The refusal must come before the node is written: its access is still the old one.
    EXPECT_EQ(0, frame->writeAccess);
}

TEST_F(FrameEndToEnd, DeleteAsksWithTheFrameName) {
    NewFrame("TR1");
    Etrame* frame = Frame("TR1");
    ASSERT_NE(nullptr, frame);
    SelectFrame(frame);
    qxuiu::testing::expect("304", [](User& u) {
        EXPECT_TRUE(u.press(kDelete));
        // The delete was declined, so the dialog is still open and can be closed in the normal
        // way.
        EXPECT_TRUE(u.press(kClose));
    });
    qxuiu::testing::QueueAnswers({false});
    journal::testing::Clear();
    OpenLevelForm(3, &parent, 1, net->protocol);
    Lines asked;
    // Boxes with OK and Cancel-type answers are logged with this start; the filter leaves out the
    // plain messages.
    for (const std::string& b : Channel("box"))
        if (b.rfind("okno ", 0) == 0)
            asked.push_back(b);
    // The entry holds the title, the question with the frame's name put in for %s, and the answer
    // given.
    EXPECT_EQ(Lines{"okno \"M7128\" \"Supprimer TR1 ?\" no"}, asked);
    // Compares pointers: it must be the same node, not one built again under the same name.
    EXPECT_EQ(frame, Frame("TR1"));
}

TEST_F(FrameEndToEnd, PreviousNextAndNewMoveThroughTheEquipmentsFrames) {
    NewFrame("TR1");
    NewFrame("TR2");
    ASSERT_NE(nullptr, Frame("TR2"));
    // The walk starts from TR1, so next has TR2 to go to and previous leads back.
    SelectFrame(Frame("TR1"));
    qxuiu::testing::expect("304", [&](User& u) {
        EXPECT_EQ("TR1", u.text("idnomuser"));
        EXPECT_TRUE(u.press(kNext));
        EXPECT_EQ("TR2", u.text("idnomuser"));
        // The selection in the context follows the dialog; a delete or apply after a move works on
        // the frame shown.
        EXPECT_EQ(Frame("TR2"), context->cfgcom->curFrame);
        EXPECT_TRUE(u.press(kPrevious));
        EXPECT_EQ("TR1", u.text("idnomuser"));
        EXPECT_TRUE(u.press(kNew));
        // New switches the open dialog from modifying to creating: mode 0 and an empty name, so
        // TR1 is not overwritten by what follows.
        EXPECT_EQ(0, Form().editMode);
        EXPECT_EQ("", u.text("idnomuser"));
        EXPECT_TRUE(u.type("idnomuser", "TR3"));
        EXPECT_TRUE(u.activate("libadrdeb"));
        EXPECT_TRUE(u.press(kApply));
        EXPECT_TRUE(u.press(kClose));
    });
    journal::testing::Clear();
    OpenLevelForm(3, &parent, 1, net->protocol);
    ASSERT_NE(nullptr, Frame("TR3"));
    // One line in all, for TR3: moving between unchanged frames sends nothing.
    EXPECT_EQ(1u, Channel("manager").size());
    EXPECT_NE(Frame("TR1"), Frame("TR3"));
}

// The comment goes into a quoted column of the FRAME line: its quotes are
// replaced, so that the line reads back whole, commas included.
TEST_F(FrameEndToEnd, ACommentWithAQuoteAndACommaReadsBackFromItsLine) {
    NewFrame("TR1", [](User& u) { EXPECT_TRUE(u.type("Frame_Comment", "a\"b, c\"")); });
    Etrame* frame = Frame("TR1");
    ASSERT_NE(nullptr, frame);
    // The expected comment is made by the same replacement function the form is meant to use,
    // applied in place, so the test does not fix which character takes the quote's place.
    std::string due = "a\"b, c\"";
    ReplaceQuotes(due.data());
    EXPECT_EQ(due, frame->comment.c_str());
    char line[8192];
    ASSERT_TRUE(FormatFrameLine(1, *net, *eqt, *frame, line, sizeof line));
    // A separate frame filled from the line. Link and memory block are locals attached to it
    // before reading, because the readers write into them.
    Etrame back;
    Elien lien;
    Emem mem;
    back.lienPtr = &lien;
    back.memPtr = &mem;
    // The zone type record is handed over from the first frame, ahead of the parsing that needs a
    // complete frame.
    back.trameDefRecord = frame->trameDefRecord;
    int32_t eqtNumber = 0;
    // The line is read in stages: head, link name, common columns, and last the part that depends
    // on the protocol.
    ReadFrameHead(line, back, eqtNumber);
    char name[21];
    ReadFrameLinkName(line, name);
    // The reader returns the link's name as text; it has to be put into the link by hand, or the
    // line formatted again would lack it.
    lien.lienName.Set(name);
    ReadFrameColumns(line, back, lien, mem);
    FrameLayoutContext layout{eqt->eqtType, nullptr};
    ParseFrameLine(line, *net, layout, back, lien, mem);
    EXPECT_EQ(due, back.comment.c_str());
    char again[8192];
    // Formatting the frame that was read must give the same line to the last character, which
    // covers the other columns as well as the comment.
    ASSERT_TRUE(FormatFrameLine(1, *net, *eqt, back, again, sizeof again));
    EXPECT_STREQ(line, again);
}

// On protocol 11 a zone of code 21 keeps a 32-bit decimal start in its text;
// a radix switch of the level parameters does not change how it is read.
class LongZoneFrame : public FrameEndToEnd {
protected:
    void SetUp() override {
        // The base set-up builds the network and equipment; the protocol is changed to 11
        // afterwards, so the form for that protocol has to be looked up anew.
        FrameEndToEnd::SetUp();
        net->protocol = 11;
        context->cfgcom->curNet = net;
        // Replaces the address form of protocol 11. The fixture's own `zone` is left alone, since
        // deleting it would leave that pointer dangling; if it already held the slot, zone2 would
        // stay null and the ASSERT below would stop the test.
        for (FBASE_ADR*& form : context->adrForms)
            if (form == GetAdrForm(11, eqt->eqtType, 2) && form != zone) {
                delete form;
                form = zone2 = new LongZoneForm;
            }
        ASSERT_NE(nullptr, zone2);
    }
    class LongZoneForm final : public FBASE_ADR {
    public:
        const char* ClassName() const override { return "LongZoneForm"; }
        // Confirms a zone whose start is given as text, as 70000 does not fit in 16 bits.
        int RunZone(CWnd*, FBASE_TRAME* frame, int) override {
            ZoneTypeRecord& z = *frame->zoneTypeRecord;
            // Clears the record first, so that nothing of an earlier zone type remains around the
            // bytes set below.
            z = {};
            z.bytes[44] = 21;
            z.bytes[16] = 'D';
            frame->zoneType = 21;
            frame->zoneWords = 1;
            frame->record.nbinfo = 1;
            SetField(frame->record.adrdeb, "70000");
            return 1;
        }
        int SilentCheck(FBASE_TRAME&, int) override { return 1; }
    };
    // A new frame, the level parameters switched to `radix` before the apply.
    Etrame* NewLongFrame(const char* name, bool hex) {
        // Two scripts may be needed: this one for the frame dialog and, when `hex` is set, one for
        // the level parameters that it opens. Both are registered before OpenLevelForm starts.
        qxuiu::testing::expect("304", [&](User& u) {
            EXPECT_TRUE(u.type("idnomuser", name));
            // The zone is confirmed before the radix is switched, so the text 70000 was entered as
            // decimal and must still be read so at the apply.
            EXPECT_TRUE(u.activate("libadrdeb"));
            if (hex) {
                EXPECT_TRUE(u.press(kParams));
                // Shows that the switch reached the shared context, without which the test would
                // prove nothing.
                EXPECT_EQ(kRadixHexadecimal, comContext->radix);
            }
            EXPECT_TRUE(u.press(kApply));
            EXPECT_TRUE(u.press(kClose));
        });
        if (hex) {
            qxuiu::testing::expect("310", [](User& u) {
                EXPECT_TRUE(u.choose(kHex));
                EXPECT_TRUE(u.enter());
            });
        }
        OpenLevelForm(3, &parent, 0, net->protocol);
        return Frame(name);
    }
    LongZoneForm* zone2 = nullptr;
};

TEST_F(LongZoneFrame, KeepsItsDecimalStartAfterARadixSwitch) {
    // The decimal frame is made first: the radix is held in the shared context and is not set back
    // after the second one.
    Etrame* decimal = NewLongFrame("TR1", false);
    ASSERT_NE(nullptr, decimal);
    Etrame* hex = NewLongFrame("TR2", true);
    ASSERT_NE(nullptr, hex);
    // 70000 is 65536 + 4464, so the low word is 4464 and the high word 1. Read as hexadecimal, the
    // same digits would give 0 and 7.
    EXPECT_EQ(70000 & 0xFFFF, hex->zoneOffset);
    EXPECT_EQ(70000 >> 16, hex->specifiq);
    EXPECT_EQ(decimal->zoneOffset, hex->zoneOffset);
    EXPECT_EQ(decimal->specifiq, hex->specifiq);
}

} // namespace
} // namespace frameforms
