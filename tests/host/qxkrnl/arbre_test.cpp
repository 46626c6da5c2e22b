// The kernel's tree and lists: look-ups at every level, the index kept right
// through links, unlinks, renames and deletes, and the list operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/qxkrnl/arbre.h"
#include "tests/case_names.h"

namespace {

// Exercises the tree, its name index and the lists beneath it. Elements are linked into a tree
// level by level, then renamed, moved or deleted, and after each change look-ups by dotted name
// and the index size must agree with what is linked. The node classes count themselves in
// liveNodes, which shows that deleting the tree's content frees each element once. The list tests
// at the end use plain items and check linking, walking, limits and ownership.
int liveNodes = 0;

class Node : public Earbre {
public:
    explicit Node(const char* name) : Earbre(20) {
        eaName = name;
        ++liveNodes;
    }
    ~Node() override { --liveNodes; }
};

class Item : public EltList {
public:
    // The counter is optional, so items on the stack can go without one; where given, it must
    // outlive the item.
    explicit Item(int v, int* deletions = nullptr) : value(v), deletions_(deletions) {}
    ~Item() override {
        if (deletions_)
            ++*deletions_;
    }
    int value;

private:
    int* deletions_;
};

// 1 environment, NET1 (EQ1 with F1, F2; EQ2), NET2 (EQ1 with F1).
class TreeTest : public ::testing::Test {
public:
    // Public, like the members below, because the change functions of the parameterised cases
    // reach into the fixture from outside.
    void SetUp() override {
        liveNodes = 0;
        env = Add(&tree.GetRoot(), "1");
        net1 = Add(&env->GetChildren(), "NET1");
        eq1 = Add(&net1->GetChildren(), "EQ1");
        f1 = Add(&eq1->GetChildren(), "F1");
        f2 = Add(&eq1->GetChildren(), "F2");
        eq2 = Add(&net1->GetChildren(), "EQ2");
        net2 = Add(&env->GetChildren(), "NET2");
        n2eq1 = Add(&net2->GetChildren(), "EQ1");
        n2f1 = Add(&n2eq1->GetChildren(), "F1");
    }
    Earbre* Add(BaseLinkList* list, const char* name) {
        auto* node = new Node(name);
        // EXPECT and not ASSERT, since ASSERT can only be used in a function returning void.
        EXPECT_EQ(1, tree.LinkEltEnd(node, list));
        return node;
    }

    // Four levels, for environment, network, equipment and frame, with names of up to 20
    // characters.
    Arbre tree{4, 20};
    Earbre *env, *net1, *eq1, *f1, *f2, *eq2, *net2, *n2eq1, *n2f1;
};

TEST_F(TreeTest, FindsElementsAtEveryLevel) {
    EXPECT_EQ(env, tree.Get("1"));
    EXPECT_EQ(net2, tree.Get("1.NET2"));
    EXPECT_EQ(eq2, tree.Get("1.NET1.EQ2"));
    EXPECT_EQ(f2, tree.Get("1.NET1.EQ1.F2"));
    EXPECT_EQ(n2f1, tree.Get("1.NET2.EQ1.F1"));
    // Given a list, the look-up starts there, so the name is relative to it and leaves out the
    // levels above.
    EXPECT_EQ(eq1, tree.Get("EQ1", &net1->GetChildren()));
    EXPECT_EQ(&eq1->GetChildren(), tree.GetList("EQ1", &net1->GetChildren()));
    EXPECT_EQ(nullptr, tree.GetList("EQ9", &net1->GetChildren()));
    EXPECT_EQ(net1, eq1->GetParent());
    // An element in the root list has no parent element.
    EXPECT_EQ(nullptr, env->GetParent());
    EXPECT_EQ(9u, tree.IndexSize());
}

TEST_F(TreeTest, UnknownAndMalformedNamesFindNothing) {
    // Besides unknown names these include five parts for four levels, a part wider than 20
    // characters, an empty name, an empty part and a name in the wrong case.
    for (const char* name : {"2", "1.NET3", "1.NET1.EQ3", "1.NET1.EQ2.F1", "1.NET1.EQ1.F1.X",
                             "1.NET1.EQ1.F123456789012345678901", "", "1..EQ1", "net1"})
        EXPECT_EQ(nullptr, tree.Get(name)) << name;
    EXPECT_EQ(nullptr, tree.Get(nullptr));
}

TEST_F(TreeTest, LookUpKeepsThePartsInSlots) {
    ASSERT_EQ(f1, tree.Get("1.NET1.EQ1.F1"));
    EXPECT_EQ(4, tree.GetPartCount());
    EXPECT_STREQ("1", tree.GetPart(0));
    EXPECT_STREQ("NET1", tree.GetPart(1));
    EXPECT_STREQ("EQ1", tree.GetPart(2));
    EXPECT_STREQ("F1", tree.GetPart(3));
    // A shorter name leaves the later slots empty; an unknown one still splits.
    EXPECT_EQ(nullptr, tree.Get("1.NETX"));
    EXPECT_EQ(2, tree.GetPartCount());
    EXPECT_STREQ("NETX", tree.GetPart(1));
    EXPECT_STREQ("", tree.GetPart(2));
    // A malformed name leaves every slot empty.
    EXPECT_EQ(nullptr, tree.Get("1.2.3.4.5"));
    EXPECT_EQ(0, tree.GetPartCount());
    EXPECT_STREQ("", tree.GetPart(0));
    // A slot number past the last level gives an empty string as well.
    EXPECT_STREQ("", tree.GetPart(7));
}

TEST_F(TreeTest, NamesAreCutToTheWidth) {
    Node node("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_STREQ("ABCDEFGHIJKLMNOPQRST", node.eaName);
    EXPECT_EQ(20, node.eaName.GetLength());
}

TEST_F(TreeTest, FirstSiblingOfOneNameIsFound) {
    Earbre* twin = Add(&net1->GetChildren(), "EQ1");
    EXPECT_EQ(eq1, tree.Get("1.NET1.EQ1"));
    // With the first EQ1 gone its twin must answer to the name. Linked again in front of the twin,
    // eq1 wins once more, so sibling order decides and not the order of linking.
    net1->GetChildren().Unlink(eq1);
    EXPECT_EQ(twin, tree.Get("1.NET1.EQ1"));
    net1->GetChildren().LinkBefore(eq1, twin);
    EXPECT_EQ(eq1, tree.Get("1.NET1.EQ1"));
}

// Each change, then what the look-ups must give after it.
struct ChangeCase {
    const char* label;
    // A plain function pointer, so the lambdas in the cases cannot capture and work through the
    // fixture they are handed.
    void (*change)(TreeTest&);
    std::vector<std::pair<const char*, bool>> found; // name, found
    size_t indexSize;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "found", c.found, "indexSize", c.indexSize);
}

class TreeChangeTest : public TreeTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(TreeChangeTest, IndexFollowsTheChange) {
    const ChangeCase& c = GetParam();
    // Runs after SetUp, so each change starts from the same nine elements.
    c.change(*this);
    for (const auto& [name, found] : c.found)
        EXPECT_EQ(found, tree.Get(name) != nullptr) << c.label << ": " << name;
    EXPECT_EQ(c.indexSize, tree.IndexSize()) << c.label;
}

// Renames and moves must keep all nine entries, even when two siblings end up with one name. The
// labels hold spaces and an apostrophe, which GoogleTest does not accept in test names, so
// CaseName has to convert them.
INSTANTIATE_TEST_SUITE_P(
    Changes, TreeChangeTest,
    ::testing::Values(
        ChangeCase{"rename an equipment",
                   [](TreeTest& t) { t.eq1->eaName = "EQX"; },
                   {{"1.NET1.EQ1", false},
                    {"1.NET1.EQX", true},
                    {"1.NET1.EQX.F2", true},
                    {"1.NET1.EQ1.F2", false}},
                   9},
        ChangeCase{"rename a network to a sibling's name",
                   [](TreeTest& t) { t.net2->eaName = "NET1"; },
                   {{"1.NET2", false}, {"1.NET1.EQ2", true}, {"1.NET1.EQ1.F2", true}},
                   9},
        ChangeCase{"unlink a network",
                   [](TreeTest& t) {
                       // NET1 leaves the index with all below it: itself, EQ1, F1, F2 and EQ2, so
                       // 4 of the 9 remain. After Unlink the tree no longer owns it, and the test
                       // deletes it.
                       t.env->GetChildren().Unlink(t.net1);
                       delete t.net1;
                   },
                   {{"1.NET1", false}, {"1.NET1.EQ1.F1", false}, {"1.NET2.EQ1.F1", true}},
                   4},
        ChangeCase{"delete a frame",
                   [](TreeTest& t) { delete t.f1; },
                   {{"1.NET1.EQ1.F1", false}, {"1.NET1.EQ1.F2", true}},
                   8},
        ChangeCase{"move an equipment to another network",
                   [](TreeTest& t) {
                       // The rename happens while EQ1 is in no list. Linking then has to index it
                       // under its new name and parent and bring its frames along.
                       t.net1->GetChildren().Unlink(t.eq1);
                       t.eq1->eaName = "EQ5";
                       t.tree.LinkEltEnd(t.eq1, &t.net2->GetChildren());
                   },
                   {{"1.NET1.EQ1", false}, {"1.NET2.EQ5.F2", true}, {"1.NET2.EQ1.F1", true}},
                   9},
        ChangeCase{"rename an unlinked element",
                   [](TreeTest& t) {
                       // Its old entry must be gone by now, or the rename would leave F1 to be
                       // found under EQ1.
                       t.eq1->GetChildren().Unlink(t.f1);
                       t.f1->eaName = "F9";
                       t.tree.LinkEltEnd(t.f1, &t.eq2->GetChildren());
                   },
                   {{"1.NET1.EQ1.F1", false}, {"1.NET1.EQ2.F9", true}},
                   9},
        ChangeCase{"delete everything",
                   [](TreeTest& t) { t.tree.DelAll(); },
                   {{"1", false}, {"1.NET1", false}},
                   0}),
    [](const auto& info) { return qxtest::CaseName(info.param.label); });

TEST_F(TreeTest, DelAllDeletesEveryElementOnce) {
    EXPECT_EQ(9, liveNodes);
    tree.DelAll();
    EXPECT_EQ(0, liveNodes);
    EXPECT_EQ(0, tree.GetRoot().GetNb());
}

TEST_F(TreeTest, LinkingRefusesAFifthLevelAndALinkedElement) {
    Node extra("X");
    // f1 is already on the fourth level, so its children would be a fifth. The refusal also
    // matters for extra, which is on the stack and must not end up owned by the tree.
    EXPECT_EQ(0, tree.LinkEltEnd(&extra, &f1->GetChildren()));
    // f2 still belongs to EQ1; the refused link leaves it there, as the parent check shows.
    EXPECT_EQ(0, tree.LinkEltEnd(f2, &eq2->GetChildren()));
    EXPECT_EQ(0, tree.LinkEltEnd(nullptr, &eq2->GetChildren()));
    EXPECT_EQ(eq1, f2->GetParent());
}

TEST_F(TreeTest, NamingAfterLinkingIsIndexed) {
    auto* node = new Node("");
    // Linked while its name is empty; the later assignment to eaName alone must bring it into the
    // index.
    ASSERT_EQ(1, tree.LinkEltEnd(node, &net2->GetChildren()));
    node->eaName = "LATE";
    EXPECT_EQ(node, tree.Get("1.NET2.LATE"));
    node->eaNameNext = "OTHER"; // the second name is not a look-up key
    EXPECT_EQ(nullptr, tree.Get("1.NET2.OTHER"));
}

// Many elements, names repeated in every list, then deletions and renames in
// an order unlike the links': every element left is found by its name, none
// gone is, and the index holds exactly the elements left, through every
// growth of the index and every removal from it.
TEST(TreeIndexTest, StaysRightThroughGrowthAndRemovals) {
    liveNodes = 0;
    Arbre tree(4, 20);
    auto* env = new Node("1");
    ASSERT_EQ(1, tree.LinkEltEnd(env, &tree.GetRoot()));
    constexpr int kEqts = 40;
    constexpr int kFrames = 150;
    std::vector<Earbre*> eqts;
    std::vector<std::vector<Earbre*>> frames(kEqts);
    auto* net = new Node("N");
    ASSERT_EQ(1, tree.LinkEltEnd(net, &env->GetChildren()));
    for (int e = 0; e < kEqts; ++e) {
        eqts.push_back(new Node(("E" + std::to_string(e)).c_str()));
        ASSERT_EQ(1, tree.LinkEltEnd(eqts.back(), &net->GetChildren()));
        for (int f = 0; f < kFrames; ++f) {
            frames[e].push_back(new Node(("F" + std::to_string(f)).c_str()));
            ASSERT_EQ(1, tree.LinkEltEnd(frames[e].back(), &eqts.back()->GetChildren()));
        }
    }
    // The 2 stands for the environment and the network: 2 + 40 * 151 = 6042 entries.
    ASSERT_EQ(static_cast<size_t>(2 + kEqts * (1 + kFrames)), tree.IndexSize());
    // Deletes every frame whose number and equipment share a remainder by 3,
    // last equipment first; renames every seventh of the others.
    for (int e = kEqts - 1; e >= 0; --e)
        for (int f = 0; f < kFrames; ++f) {
            // Of any 150 frames in a row exactly 50 match, so 2000 of the 6000 are deleted, in a
            // pattern that shifts by one with each equipment.
            if ((f + e) % 3 == 0) {
                // No Unlink is needed first, as a linked element takes itself out of its list and
                // the index when deleted.
                delete frames[e][f];
                // Marks the frame as gone for the check below, which must not touch the dangling
                // pointer.
                frames[e][f] = nullptr;
            } else if (f % 7 == 0) {
                frames[e][f]->eaName = ("R" + std::to_string(f)).c_str();
            }
        }
    // Starts with the environment, the network and the 40 equipment; the loop adds the 4000 frames
    // left, which makes 4042.
    size_t left = 2 + kEqts;
    for (int e = 0; e < kEqts; ++e)
        for (int f = 0; f < kFrames; ++f) {
            std::string base = "1.N.E" + std::to_string(e) + ".";
            std::string original = base + "F" + std::to_string(f);
            std::string renamed = base + "R" + std::to_string(f);
            Earbre* frame = frames[e][f];
            if (frame == nullptr) {
                EXPECT_EQ(nullptr, tree.Get(original.c_str())) << original;
                continue;
            }
            ++left;
            // Deleted frames were skipped above, so the remainder by 7 alone tells the renamed
            // ones: frame 7 of equipment 0 is now 1.N.E0.R7 and no longer F7.
            bool wasRenamed = f % 7 == 0;
            EXPECT_EQ(frame, tree.Get((wasRenamed ? renamed : original).c_str())) << original;
            if (wasRenamed) {
                EXPECT_EQ(nullptr, tree.Get(original.c_str())) << original;
            }
        }
    EXPECT_EQ(left, tree.IndexSize());
    tree.DelAll();
    EXPECT_EQ(0u, tree.IndexSize());
    EXPECT_EQ(0, liveNodes);
}

// Elements of every name width, the tree's 20 and narrower ones held in the
// element, wider ones apart: a name is cut to its element's width, found
// under it, renamed in the index, and copied from the element's own names.
class WideNode : public Earbre {
public:
    // Starts without a name, so the tests can name it either before or after linking.
    explicit WideNode(int width) : Earbre(width) { ++liveNodes; }
    ~WideNode() override { --liveNodes; }
};

class NameWidthTest : public ::testing::TestWithParam<int> {};

TEST_P(NameWidthTest, NamesAreCutFoundRenamedAndCopied) {
    const int width = GetParam();
    const std::string full(40, 'N');
    // Width 0 gives an empty name, and width 40 keeps the whole of it.
    const std::string cut = full.substr(0, static_cast<size_t>(width));
    liveNodes = 0;
    Arbre tree(4, Arbre::kMaxWidth);
    auto* env = new WideNode(width);
    ASSERT_EQ(1, tree.LinkEltEnd(env, &tree.GetRoot()));
    env->eaName = full.c_str();
    EXPECT_EQ(cut, env->eaName.c_str());
    EXPECT_EQ(width, env->eaName.GetLength());
    // At width 0 this looks up the empty name, which finds the element because its own name is
    // empty.
    EXPECT_EQ(env, tree.Get(cut.c_str()));

    // Renamed to a shorter name and back, then from its own name and from
    // its second name: the index follows each.
    env->eaName = "E";
    const std::string shorter = width == 0 ? "" : "E";
    EXPECT_EQ(shorter, env->eaName.c_str());
    EXPECT_EQ(env, tree.Get(shorter.c_str()));
    // At width 0 the old and new names are both empty, so the old one would rightly still be
    // found.
    if (width > 1) {
        EXPECT_EQ(nullptr, tree.Get(cut.c_str()));
    }
    env->eaNameNext = full.c_str();
    EXPECT_EQ(cut, env->eaNameNext.c_str());
    env->eaName = env->eaNameNext;
    EXPECT_EQ(cut, env->eaName.c_str());
    // The source is the very text being overwritten, so the assignment must not clear or free it
    // before copying.
    env->eaName = env->eaName.c_str();
    EXPECT_EQ(cut, env->eaName.c_str());
    EXPECT_EQ(env, tree.Get(cut.c_str()));
    // One entry after all these renames, so none left an old key behind.
    EXPECT_EQ(1u, tree.IndexSize());

    // A child of the element is found under the element's name.
    auto* child = new WideNode(width);
    // Named before linking, while env was named after it; both orders must end in the index.
    child->eaName = "CHILD";
    ASSERT_EQ(1, tree.LinkEltEnd(child, &env->GetChildren()));
    const std::string childName = std::string("CHILD").substr(0, static_cast<size_t>(width));
    // At width 0 the dotted name would be a lone dot with two empty parts, which cannot be looked
    // up.
    if (width > 0) {
        EXPECT_EQ(child, tree.Get((cut + "." + childName).c_str()));
    }
    env->eaNameNext = child->eaName;
    EXPECT_EQ(childName, env->eaNameNext.c_str());
    EXPECT_EQ(2u, tree.IndexSize());
    tree.DelAll();
    EXPECT_EQ(0u, tree.IndexSize());
    EXPECT_EQ(0, liveNodes);
}

// 20 and 21 lie on either side of the width up to which names are held in the element; 0 and 40
// are the extremes tried.
INSTANTIATE_TEST_SUITE_P(Widths, NameWidthTest, ::testing::Values(0, 8, 20, 21, 40),
                         [](const auto& info) { return "Width" + std::to_string(info.param); });

// --- Lists ---------------------------------------------------------------------

std::vector<int> Values(const BaseLinkList& list) {
    std::vector<int> values;
    // Fit only for lists made up of Item, as the cast below is unchecked.
    for (EltList* e = list.GetFirst(); e; e = list.GetNext(e))
        values.push_back(static_cast<Item*>(e)->value);
    return values;
}

TEST(LinkListTest, PurgeDeletesEachElementOnce) {
    int deletions = 0;
    LinkList list;
    for (int i = 0; i < 5; ++i)
        list.LinkEnd(new Item(i, &deletions));
    list.Purge();
    EXPECT_EQ(5, deletions);
    EXPECT_EQ(0, list.GetNb());
    EXPECT_EQ(nullptr, list.GetFirst());
    {
        // A list that goes out of scope deletes what it still holds, which adds one to the five.
        LinkList scoped;
        scoped.LinkEnd(new Item(9, &deletions));
    }
    EXPECT_EQ(6, deletions);
}

TEST(LinkListTest, WalksAndNullPastTheEnds) {
    LinkList list;
    Item a(1), b(2), c(3);
    list.LinkEnd(&a);
    list.LinkEnd(&c);
    EXPECT_EQ(1, list.LinkBefore(&b, &c));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Values(list));
    EXPECT_EQ(&a, list.GetFirst());
    EXPECT_EQ(&c, list.GetLast());
    EXPECT_EQ(nullptr, list.GetNext(&c));
    EXPECT_EQ(nullptr, list.GetPrev(&a));
    EXPECT_EQ(&b, list.GetPrev(&c));
    Item d(4);
    // Linking before the first element makes the new one the first.
    EXPECT_EQ(1, list.LinkBefore(&d, &a));
    EXPECT_EQ((std::vector<int>{4, 1, 2, 3}), Values(list));
    EXPECT_EQ(1, list.Unlink(&b));
    EXPECT_EQ(0, list.Unlink(&b));
    EXPECT_EQ((std::vector<int>{4, 1, 3}), Values(list));
    // An unlinked element has no next in its old list.
    EXPECT_EQ(nullptr, list.GetNext(&b));
    // The items are on the stack and not for the list to delete. The loop asks for the first
    // element each time, since one just unlinked no longer leads to the next.
    while (EltList* e = list.GetFirst())
        list.Unlink(e);
}

TEST(LinkListTest, RefusesALinkBeyondTheMaximum) {
    LinkList list(2);
    Item a(1), b(2), c(3);
    EXPECT_EQ(1, list.LinkEnd(&a));
    EXPECT_EQ(1, list.LinkEnd(&b));
    EXPECT_EQ(0, list.LinkEnd(&c));
    // LinkBefore keeps to the maximum as LinkEnd does, and a refused element stays without an
    // owner.
    EXPECT_EQ(0, list.LinkBefore(&c, &a));
    EXPECT_EQ(2, list.GetNb());
    EXPECT_EQ(nullptr, c.GetOwnerList());
    // Taking one out makes room, so the same link now succeeds.
    list.Unlink(&a);
    EXPECT_EQ(1, list.LinkEnd(&c));
    list.Unlink(&b);
    list.Unlink(&c);
}

TEST(LinkListTest, RefusesElementsOfAnotherList) {
    LinkList one, two;
    Item a(1), b(2);
    one.LinkEnd(&a);
    EXPECT_EQ(0, two.LinkEnd(&a));
    // Here b is free, but the element to link before belongs to the other list, so there is no
    // place for it.
    EXPECT_EQ(0, two.LinkBefore(&b, &a));
    EXPECT_EQ(0, two.Unlink(&a));
    EXPECT_EQ(nullptr, two.GetNext(&a));
    one.Unlink(&a);
}

TEST(LinkListTest, DeletingALinkedElementUnlinksIt) {
    LinkList list;
    // On the heap, because the test deletes it while it is linked; b is a local and is taken out
    // by hand.
    auto* a = new Item(1);
    Item b(2);
    list.LinkEnd(a);
    list.LinkEnd(&b);
    delete a;
    EXPECT_EQ((std::vector<int>{2}), Values(list));
    list.Unlink(&b);
}

} // namespace
