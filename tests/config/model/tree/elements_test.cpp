// Tree elements, names with a length word, the wrappers and the initialisers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/model/tree/elements.h"
#include "config/model/tree/initialisers.h"

namespace {

// These counters let a test see which objects were freed, and by whom. They are globals that
// outlive a single test, so the test that reads them sets them back to zero first.
int metersDeleted = 0;
class CountedMeter : public RateMeter {
public:
    // The override compiles only because the base destructor is virtual, so a delete through a
    // plain RateMeter pointer is counted too. The other counting classes rely on the same rule.
    ~CountedMeter() override { ++metersDeleted; }
};

int framesDeleted = 0;
class CountedFrame : public Etrame {
public:
    ~CountedFrame() override { ++framesDeleted; }
};

// Links and memory descriptors share one counter: two frames with one of each make 4.
int descriptorsDeleted = 0;
class CountedLien : public Elien {
public:
    ~CountedLien() override { ++descriptorsDeleted; }
};
class CountedMem : public Emem {
public:
    ~CountedMem() override { ++descriptorsDeleted; }
};

TEST(ElementsTest, NewElementsHaveUnknownStatesAndTheirDefaults) {
    Eenv env;
    Eres net;
    Eeqt eqt;
    Etrame frame;
    for (Ecom* e : {static_cast<Ecom*>(&env), static_cast<Ecom*>(&net), static_cast<Ecom*>(&eqt),
                    static_cast<Ecom*>(&frame)}) {
        // -1 marks a state that is not known yet; 0 would pass for a real state.
        for (int32_t word : e->state)
            EXPECT_EQ(-1, word);
        EXPECT_EQ(0, e->hasStateVar);
        EXPECT_EQ(0, e->hasWord1Var);
        EXPECT_EQ(nullptr, e->rateMeterA);
    }
    EXPECT_EQ(0u, net.netOptions[0]);
    EXPECT_EQ(3u, net.netOptions[2]);
    EXPECT_EQ(1, net.netFlag);
    EXPECT_TRUE(eqt.redPaths.empty());
    EXPECT_EQ(nullptr, frame.lienPtr);
    EXPECT_EQ(0, net.eaName.GetLength());
}

TEST(ElementsTest, LengthWordFollowsEverySet) {
    LengthName<9> name;
    // The order matters: an empty and a short text each follow a longer one, so a length left over
    // from the earlier text would show. The width of 9 includes the terminator, so "TOOLONGNAME"
    // reads back as "TOOLONGN" with length 8.
    for (const char* text : {"NET1", "", "12345678", "TOOLONGNAME", "AB"}) {
        name.Set(text);
        EXPECT_EQ(std::strlen(name.c_str()), name.length) << text;
        EXPECT_EQ(std::string(text).substr(0, 8), name.c_str());
    }
    // A null text counts as an empty one and must reset the length from 2 to 0.
    name.Set(nullptr);
    EXPECT_EQ(0, name.length);
}

// Frames share their zone-type names: each frame still reads the name it was
// last given, cut to its width, whatever the others are given.
TEST(ElementsTest, SharedNamesReadAsEachFrameWasGiven) {
    Etrame a;
    Etrame b;
    EXPECT_STREQ("", a.kindName.text);
    a.kindName.Set("WORD");
    b.kindName.Set("BIT");
    b.kindName2.Set("WORD");
    EXPECT_STREQ("WORD", a.kindName.text);
    EXPECT_STREQ("BIT", b.kindName.text);
    EXPECT_STREQ("WORD", b.kindName2.text);
    // Both frames now hold the same text, so the change to the first one on the next line must not
    // reach the second.
    b.kindName.Set("WORD");
    // 26 letters go in and 21 come back, A to U.
    a.kindName.Set("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_STREQ("ABCDEFGHIJKLMNOPQRSTU", a.kindName.text);
    EXPECT_STREQ("WORD", b.kindName.text);
    a.kindName.Set(nullptr);
    EXPECT_STREQ("", a.kindName.text);
    EXPECT_STREQ("WORD", b.kindName2.c_str());
}

// The texts held out of line read as empty until written, and as written
// after; copies are their own.
TEST(ElementsTest, SpareTextsReadAsWritten) {
    Etrame frame;
    Eeqt eqt;
    EXPECT_STREQ("", frame.trameText.c_str());
    EXPECT_TRUE(frame.trameText.IsEmpty());
    EXPECT_STREQ("", eqt.textParam.c_str());
    // Writing an empty text to a field never written before must still read as empty.
    frame.trameText = "";
    EXPECT_TRUE(frame.trameText == "");
    frame.trameText = CString("AB12#3");
    EXPECT_TRUE(frame.trameText == "AB12#3");
    EXPECT_EQ("AB", std::string(frame.trameText.Left(2).c_str()));
    // The copy is taken before the original is cleared, so its 6 characters show that it does not
    // follow the original.
    SpareCString copy = frame.trameText;
    frame.trameText = "";
    EXPECT_TRUE(frame.trameText.IsEmpty());
    EXPECT_EQ(6, copy.GetLength());
    SetField(eqt.textParam, "192.168.0.1");
    EXPECT_STREQ("192.168.0.1", eqt.textParam.c_str());
}

TEST(ElementsTest, DeletingTheTreeDeletesElementsAndMetersNotDescriptors) {
    metersDeleted = framesDeleted = descriptorsDeleted = 0;
    // The lists are made outside the block so that they outlive the tree: the frames only point at
    // their descriptors, and the lists own them.
    auto* lists = new LienMemLists;
    {
        ComTree tree;
        auto* env = new Eenv;
        env->eaName = "1";
        tree.arbre.LinkEltEnd(env, &tree.arbre.GetRoot());
        auto* net = new Eres;
        net->eaName = "NET1";
        // The network carries two meters and each frame one, which gives the 4 deletions expected
        // below.
        net->rateMeterA = new CountedMeter;
        net->rateMeterB = new CountedMeter;
        tree.arbre.LinkEltEnd(net, &env->GetChildren());
        auto* eqt = new Eeqt;
        eqt->eaName = "EQ1";
        eqt->redPaths.resize(3);
        eqt->nbRedPaths = 3;
        tree.arbre.LinkEltEnd(eqt, &net->GetChildren());
        for (const char* name : {"F1", "F2"}) {
            auto* frame = new CountedFrame;
            frame->eaName = name;
            frame->rateMeterA = new CountedMeter;
            frame->lienPtr = new CountedLien;
            frame->memPtr = new CountedMem;
            lists->lienList->LinkEnd(frame->lienPtr);
            lists->memList->LinkEnd(frame->memPtr);
            tree.arbre.LinkEltEnd(frame, &eqt->GetChildren());
        }
        // The path joins the element names with dots, from the environment down to the frame.
        EXPECT_NE(nullptr, tree.arbre.Get("1.NET1.EQ1.F2"));
    }
    EXPECT_EQ(2, framesDeleted);
    EXPECT_EQ(4, metersDeleted);
    EXPECT_EQ(0, descriptorsDeleted);
    // The purge frees the two links and two memory descriptors that the tree left alone, and the
    // lists stay usable afterwards.
    EXPECT_EQ(1, lists->Purge());
    EXPECT_EQ(4, descriptorsDeleted);
    EXPECT_EQ(0, lists->lienList->GetNb());
    // A link added after the purge is freed with the lists themselves, which takes the count from
    // 4 to 5.
    lists->lienList->LinkEnd(new CountedLien);
    delete lists;
    EXPECT_EQ(5, descriptorsDeleted);
}

TEST(ElementsTest, ReleasingPathsEmptiesThem) {
    Eeqt eqt;
    eqt.redPaths.resize(2);
    eqt.redPaths[1].pathText = "COM2";
    eqt.nbRedPaths = 2;
    eqt.ReleasePaths();
    EXPECT_TRUE(eqt.redPaths.empty());
    EXPECT_EQ(0, eqt.nbRedPaths);
    // A second release finds no paths and must do nothing.
    eqt.ReleasePaths();
    // The destructor frees paths left in place (checked by the leak detector).
    auto* other = new Eeqt;
    other->redPaths.resize(1);
    other->redPaths[0].pathText = "COM1";
    other->nbRedPaths = 1;
    delete other;
}

TEST(ElementsTest, RawLineIsAnExactCopy) {
    const char line[] = "NETWORK,1,1,NET1\r\n";
    CHAINE copy(line);
    EXPECT_STREQ(line, copy.text);
    // This compares addresses, not texts: the copy must have its own buffer.
    EXPECT_NE(line, copy.text);
    CHAINE empty(nullptr);
    EXPECT_STREQ("", empty.text);
}

TEST(InitialisersTest, NetworkTakesTheProtocolRecordDefaults) {
    DefinitionRecord record;
    record.SetName("JBUS MAITRE");
    // The three words combine into one protocol number: 0x0100, 0x0020 and 0x0003 give 0x0123.
    // Each fills a different digit, so a word that is skipped shows.
    record.SetWord(kProtKeyWordsOffset, 0x0100);
    record.SetWord(kProtKeyWordsOffset + 2, 0x0020);
    record.SetWord(kProtKeyWordsOffset + 4, 0x0003);
    Eres net;
    // The fields start away from zero, so the zero expected below can only come from the
    // initialiser.
    net.routage = net.paraspe = net.specifiq = net.par_niv2 = 7;
    InitNetworkElement(net, record);
    EXPECT_STREQ("JBUS MAITRE", net.protLabel.c_str());
    EXPECT_EQ(11, net.protLabel.length);
    EXPECT_EQ(0x0123, net.protocol);
    EXPECT_EQ(0, net.routage + net.paraspe + net.specifiq + net.par_niv2);
    EXPECT_EQ(1u, net.netOptions[0]);
    EXPECT_EQ(0u, net.netOptions[1]);
    EXPECT_EQ(3u, net.netOptions[2]);
}

TEST(InitialisersTest, EquipmentDefaultsZeroTheListedWordsOnly) {
    Eeqt eqt;
    eqt.eqt_virtuel = eqt.paraspe = eqt.routage = eqt.niv1_3 = eqt.niv2_5 = eqt.deltaTS = 9;
    // This field is not among the defaults, so its value must survive the call.
    eqt.adresse = 12;
    SetNodeDefaults(eqt);
    EXPECT_EQ(0,
              eqt.eqt_virtuel + eqt.paraspe + eqt.routage + eqt.niv1_3 + eqt.niv2_5 + eqt.deltaTS);
    EXPECT_EQ(12, eqt.adresse);
}

TEST(InitialisersTest, FrameAndDescriptorsTakeTheNextLinkNumber) {
    Etrame frame;
    Elien link;
    Emem memory;
    frame.paraspe = frame.niv2_2 = 5;
    // This is the last number given out. The call raises it to 4 and gives that same number to the
    // link and the memory descriptor, which ties the pair together.
    int16_t last = 3;
    // The name has 22 characters and the link keeps the first 20, so "_X" is lost.
    InitFrameElement(frame, link, memory, "TRAME_DE_VINGT_CARAC_X", 2, last);
    EXPECT_EQ(1, frame.coding);
    EXPECT_EQ(0, frame.paraspe + frame.niv2_2);
    EXPECT_EQ(4, last);
    EXPECT_EQ(4, link.lienNumber);
    EXPECT_EQ(4, memory.memLienNumber);
    EXPECT_EQ(1, link.linkKind);
    EXPECT_EQ(2, memory.dataType);
    EXPECT_STREQ("TRAME_DE_VINGT_CARAC", link.lienName.c_str());
    EXPECT_EQ(20, link.lienName.length);
}

} // namespace
