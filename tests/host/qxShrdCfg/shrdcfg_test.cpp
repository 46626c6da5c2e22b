// The shared configuration's access object and the stand-in's operations.
#include <gtest/gtest.h>

#include <ostream>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "host/journal/testing.h"
#include "host/qxShrdCfg/qxshrdcfg.h"
#include "host/qxShrdCfg/testing.h"
#include "host/qxkrnl/testing.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"
#include "tests/case_names.h"

namespace {

using Lines = std::vector<std::string>;

// Each test gets a fresh shared configuration and an emptied journal, with the project directory
// set to a temporary one. Access objects take the lock, feed in text lines that end in \r\n and
// release on destruction. The results are read back through HeldLines, the lock error count, the
// journal texts or saved files. The last test drives the structure and a plain model with the same
// changes and compares the two at the end.
class ShrdCfgTest : public ::testing::Test {
protected:
    void SetUp() override {
        kernel::testing::Reset();
        kernel::testing::SetDir(kDirProject, dir.Path());
        CreateSharedConfiguration(nullptr);
        qxshrdcfg::testing::ResetLockErrors();
        // Cleared last, so that a test comparing the whole journal sees nothing the set-up may
        // have written.
        journal::testing::Clear();
    }
    void TearDown() override {
        // A test's access objects are locals of its body, so they have released their locks before
        // the structure is deleted here.
        DeleteSharedConfiguration(nullptr, true);
        kernel::testing::Reset();
    }
    // Dereferences without a check, so it may be called only while a configuration exists; after a
    // delete GetConfigStructure gives null.
    static CMoxlineConfiguration& S() { return *GetConfigStructure(); }
    // NET1 (EQ1 with F1, F2), NET2 (flagged) with EQ2 (F3).
    static void LoadSmallTree(CMoxlineConfigurationAccess& a) {
        // Parents go in before their children, because a line whose network number is not held is
        // refused. EQT and FRAME lines name their network by the number after the leading 0. The
        // next to last field of the NETWORK line is the flag: 0 for NET1, 1 for NET2.
        a.SetNetwork("NETWORK,0,1,NET1,210,x,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\"c\"\r\n");
        a.SetEquipment("EQT,0,1,1,EQ1,3,T\r\n");
        a.SetFrame("FRAME,0,1,1,1,F1,2\r\n");
        a.SetFrame("FRAME,0,1,1,2,F2,2\r\n");
        a.SetNetwork("NETWORK,0,2,NET2,210,x,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,\"c\"\r\n");
        a.SetEquipment("EQT,0,2,1,EQ2,3,T\r\n");
        a.SetFrame("FRAME,0,2,1,1,F3,2\r\n");
    }
    plat::testing::TempDir dir;
};

TEST_F(ShrdCfgTest, NestedWritersTakeTheLockOnce) {
    {
        CMoxlineConfigurationAccess outer(2);
        EXPECT_EQ(2, outer.mode);
        {
            CMoxlineConfigurationAccess inner(2);
            EXPECT_EQ(2, inner.mode);
            // The second writer on the same thread does not wait for the first. It raises the
            // count to 2, and each release lowers it by one, so the lock is free only after the
            // outer one goes.
            EXPECT_EQ(2, S().GetWriterCount());
        }
        EXPECT_EQ(1, S().GetWriterCount());
        EXPECT_TRUE(S().IsWriterActive());
        // A reader on the thread that already writes gets mode 1 without taking a reader lock,
        // hence readerLocked 0. Its Unlock must then leave the writer count at 1, or the outer
        // writer would lose its lock.
        CMoxlineConfigurationAccess reader(1);
        EXPECT_EQ(1, reader.mode);
        EXPECT_EQ(0, reader.readerLocked);
        EXPECT_EQ(0, S().lock.GetReaderCount());
        reader.Unlock();
        EXPECT_EQ(1, S().GetWriterCount());
    }
    EXPECT_EQ(0, S().GetWriterCount());
    EXPECT_FALSE(S().IsWriterActive());
    // With no writer left, the same request takes a real reader lock, which Unlock has to give
    // back.
    CMoxlineConfigurationAccess reader(1);
    EXPECT_EQ(1, reader.readerLocked);
    EXPECT_EQ(1, S().lock.GetReaderCount());
    reader.Unlock();
    EXPECT_EQ(0, S().lock.GetReaderCount());
    reader.Unlock(); // a released access releases nothing more
    EXPECT_EQ(0, reader.mode);
}

TEST_F(ShrdCfgTest, EmptySlotHoldsNothing) {
    ASSERT_TRUE(DeleteSharedConfiguration(nullptr, false));
    EXPECT_EQ(nullptr, GetConfigStructure());
    // With no structure there is no lock to take, so both accesses come out with mode 0 and Unlock
    // on them has to do nothing.
    CMoxlineConfigurationAccess writer(2), reader(1);
    EXPECT_EQ(0, writer.mode);
    EXPECT_EQ(0, reader.mode);
    writer.Unlock();
    // The slot is already empty, so a second delete reports failure.
    EXPECT_FALSE(DeleteSharedConfiguration(nullptr, false));
    // Put back for TearDown. The two accesses above are destroyed after this line, and with mode 0
    // they must not release anything on the new structure.
    CreateSharedConfiguration(nullptr);
}

TEST_F(ShrdCfgTest, ReplacesAndRemovesByFullName) {
    CMoxlineConfigurationAccess a(2);
    LoadSmallTree(a);
    a.SetFrame("FRAME,0,1,1,1,F1,4\r\n");  // replaced in place
    a.SetFrame("FRAME2,0,1,1,3,F9,4\r\n"); // the second form adds
    // Lines are held without their \r\n and listed depth first, not in order of arrival: the
    // FRAME2 line came after the whole of NET2 but stands with the other frames of EQ1.
    EXPECT_EQ((Lines{"NETWORK,0,1,NET1,210,x,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\"c\"",
                     "EQT,0,1,1,EQ1,3,T", "FRAME,0,1,1,1,F1,4", "FRAME,0,1,1,2,F2,2",
                     "FRAME2,0,1,1,3,F9,4",
                     "NETWORK,0,2,NET2,210,x,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,\"c\"",
                     "EQT,0,2,1,EQ2,3,T", "FRAME,0,2,1,1,F3,2"}),
              qxshrdcfg::testing::HeldLines());
    // Full names run environment, network, equipment, frame. F3 is held, but under NET2, so asking
    // for it under NET1 must fail.
    EXPECT_TRUE(a.IsFrameExist("1.NET1.EQ1.F2"));
    EXPECT_FALSE(a.IsFrameExist("1.NET1.EQ1.F3"));
    a.RemoveFrameFromAd("DFRAME,1.NET1.EQ1.F2,2\r\n");
    EXPECT_FALSE(a.IsFrameExist("1.NET1.EQ1.F2"));
    // Removing an element takes all below it: EQ2 and F3 go with NET2, and F1 and F9 go with EQ1
    // two lines on, which leaves the NET1 line alone.
    a.RemoveNetworkFromAd("DNETWORK,1.NET2\r\n");
    EXPECT_FALSE(a.IsFrameExist("1.NET2.EQ2.F3"));
    a.RemoveEquipmentFromAd("DEQT,1.NET1.EQ1\r\n");
    EXPECT_EQ((Lines{"NETWORK,0,1,NET1,210,x,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\"c\""}),
              qxshrdcfg::testing::HeldLines());
    a.Reset();
    EXPECT_TRUE(qxshrdcfg::testing::HeldLines().empty());
    EXPECT_EQ(0, qxshrdcfg::testing::LockErrors());
}

// An equipment line goes to the first network of its number, as the
// networks stand when it comes: after a network is added, renumbered or
// removed.
TEST_F(ShrdCfgTest, EquipmentGoesToTheFirstNetworkOfItsNumber) {
    CMoxlineConfigurationAccess a(2);
    a.SetNetwork("NETWORK,0,5,NA\r\n");
    a.SetNetwork("NETWORK,0,5,NB\r\n");
    a.SetEquipment("EQT,0,5,1,E1\r\n"); // NA, the first of number 5
    a.SetNetwork("NETWORK,0,6,NA\r\n"); // NA renumbered: NB is the first of 5
    a.SetEquipment("EQT,0,5,2,E2\r\n");
    // NA has number 6 by now, so E3 joins it and not NB.
    a.SetEquipment("EQT,0,6,3,E3\r\n");
    // E1 stayed with NA through the renumbering, so E1 and E3 both go with it; that is why neither
    // is among the expected lines.
    a.RemoveNetworkFromAd("DNETWORK,1.NA\r\n");
    a.SetNetwork("NETWORK,0,6,NC\r\n");
    a.SetEquipment("EQT,0,6,4,E4\r\n");               // NC, now the only network of 6
    EXPECT_EQ(0, a.SetEquipment("EQT,0,7,5,E5\r\n")); // no network of 7
    EXPECT_EQ((Lines{"NETWORK,0,5,NB", "EQT,0,5,2,E2", "NETWORK,0,6,NC", "EQT,0,6,4,E4"}),
              qxshrdcfg::testing::HeldLines());
}

TEST_F(ShrdCfgTest, SavesBothSplitsWithTheProjectBoardLine) {
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("COMM.DAT"), "VERSION,1,0\r\nBOARD,0,ENV,5,0,0,0,0,,"
                                                         ",0,0,\"b\"\r\nNETWORK,old\r\n"));
    CMoxlineConfigurationAccess a(2);
    LoadSmallTree(a);
    // With false the copy gets the VERSION and BOARD lines of the project's COMM.DAT but not its
    // old NETWORK line. The flagged NET2 loses its NETWORK line, while its equipment and frame are
    // still written.
    ASSERT_TRUE(a.Save(dir.File("copy.dat"), false));
    std::string copy;
    plat::ReadWholeFile(dir.File("copy.dat"), copy);
    EXPECT_EQ("VERSION,1,0\r\nBOARD,0,ENV,5,0,0,0,0,,,0,0,\"b\"\r\n"
              "NETWORK,0,1,NET1,210,x,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\"c\"\r\n"
              "EQT,0,1,1,EQ1,3,T\r\nFRAME,0,1,1,1,F1,2\r\nFRAME,0,1,1,2,F2,2\r\n"
              "EQT,0,2,1,EQ2,3,T\r\nFRAME,0,2,1,1,F3,2\r\n",
              copy);
    // With true the flagged network is written too and VERSION is left out, so BOARD stands at
    // offset 0. The target is also the source of the BOARD line, so that line has to be read
    // before the file is replaced.
    ASSERT_TRUE(a.Save(dir.File("COMM.DAT"), true));
    std::string project;
    plat::ReadWholeFile(dir.File("COMM.DAT"), project);
    EXPECT_EQ(0u, project.find("BOARD,0,ENV,5"));
    EXPECT_NE(std::string::npos, project.find("NETWORK,0,2,NET2"));
    EXPECT_EQ(std::string::npos, project.find("VERSION"));
    // A directory that cannot be written: failure, the old file whole.
    EXPECT_FALSE(a.Save(dir.File("missing/COMM.DAT"), true));
    EXPECT_EQ(0, qxshrdcfg::testing::LockErrors());
    auto texts = journal::testing::Texts("shrdcfg");
    // Counted from the end: the three saves leave the last three texts, the failed one included,
    // so the third from last belongs to the first save.
    EXPECT_EQ("Save 0 " + dir.File("copy.dat"), texts[texts.size() - 3]);
}

// The project copy is read for its BOARD line only when it is a regular
// file: a FIFO (which would hold the save) or a link to a device (which
// would never end) writes nothing.
TEST_F(ShrdCfgTest, SavesNothingOverAProjectCopyThatIsNoFile) {
    CMoxlineConfigurationAccess a(2);
    LoadSmallTree(a);
    ASSERT_EQ(0, mkfifo(dir.File("COMM.DAT").c_str(), 0600));
    EXPECT_FALSE(a.Save(dir.File("copy.dat"), false));
    // The name has to be free again, since symlink fails on an existing path.
    ASSERT_EQ(0, unlink(dir.File("COMM.DAT").c_str()));
    // The path is a link, so the check must look at what it leads to and not at the link itself.
    ASSERT_EQ(0, symlink("/dev/zero", dir.File("COMM.DAT").c_str()));
    EXPECT_FALSE(a.Save(dir.File("copy.dat"), true));
    // Neither refused save may leave a target file behind, not even an empty one.
    EXPECT_FALSE(plat::FileExists(dir.File("copy.dat")));
    // Without a project copy the save goes on, without a BOARD line.
    ASSERT_EQ(0, unlink(dir.File("COMM.DAT").c_str()));
    EXPECT_TRUE(a.Save(dir.File("copy.dat"), true));
}

TEST_F(ShrdCfgTest, LockCheckRecordsCallsWithoutTheLock) {
    {
        CMoxlineConfigurationAccess reader(1);
        // Setting needs the writer lock. Under a reader the call is recorded as an error, and the
        // journal shows the error ahead of the call.
        reader.SetNetwork("NETWORK,0,1,NET1\r\n");
        // Reading is allowed under a reader lock, so this adds no error. The answer is false
        // however the SetNetwork went, as no frame was set.
        EXPECT_FALSE(reader.IsFrameExist("1.NET1.EQ1.F1"));
    }
    CMoxlineConfigurationAccess none(1);
    // Once released, the access holds no lock at all, and then even a read counts as an error.
    none.Unlock();
    none.IsFrameExist("1.NET1.EQ1.F1");
    EXPECT_EQ(2, qxshrdcfg::testing::LockErrors());
    EXPECT_EQ((Lines{"lockerror SetNetwork", "SetNetwork NETWORK,0,1,NET1\\r\\n",
                     "lockerror IsFrameExist"}),
              journal::testing::Texts("shrdcfg"));
}

TEST_F(ShrdCfgTest, CommandLinesGoToTheManager) {
    // These calls are static and need no access object or lock. A first argument of 0 gives the
    // plain line, while 7 puts [7] before the command. The journal shows \r\n as written-out
    // escapes.
    CMoxlineConfigurationAccess::InvokeEqtCfg(0, 0, "RES,1.NET1,210\r\n");
    CMoxlineConfigurationAccess::InvokeEqtCfg(7, 0, "MODIFY,1,1.NET1,3,x,0\r\n");
    EXPECT_EQ("manager RES,1.NET1,210\\r\\n\nmanager [7] MODIFY,1,1.NET1,3,x,0\\r\\n\n",
              journal::testing::Text());
}

// Many elements set, replaced by lines of other lengths and removed at every
// level, round after round: what the structure holds is, in order, what a
// plain model of it holds.
struct ChurnCase {
    const char* name;
    // There must be at least one network, because each round picks the one to remove with round %
    // networks.
    int networks, equipment, frames; // equipment per network, frames per equipment
    int rounds;
    // Used as a divisor, so it must not be 0: the padding is n % longest bytes, which is 0 to 96
    // with the default.
    int longest = 97; // lines are padded by up to this many bytes
};

// GoogleTest finds this by argument-dependent look-up, so it has to stay in the namespace of
// ChurnCase.
void PrintTo(const ChurnCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "networks", c.networks, "equipment", c.equipment,
                        "frames", c.frames, "rounds", c.rounds, "longest", c.longest);
}

class Churn : public ShrdCfgTest, public ::testing::WithParamInterface<ChurnCase> {};

// Each helper below sends a line to the structure and makes the same change in the model. They are
// compared once, after all rounds, so an error in any round has to survive to the end to be seen.
TEST_P(Churn, HoldsWhatAModelHolds) {
    const ChurnCase& c = GetParam();
    // Removals go by name, while child lines find their parent by number, so the model keeps both.
    // The order of children is the order expected from HeldLines.
    struct Item {
        std::string name, line;
        int number;
        std::vector<Item> children;
    };
    std::vector<Item> model;
    CMoxlineConfigurationAccess a(2);
    auto pad = [&](int n) { return std::string(static_cast<size_t>(n % c.longest), 'x'); };
    auto network = [&](int n, int round) {
        std::string name = "NET" + std::to_string(n);
        std::string line = "NETWORK,0," + std::to_string(n) + "," + name + ",210," + pad(round);
        a.SetNetwork((line + "\r\n").c_str());
        for (Item& held : model)
            if (held.name == name) {
                // A known name keeps its place and its children and changes only its line. The
                // number needs no update, since the name is made from it.
                held.line = line;
                return;
            }
        model.push_back({name, line, n, {}});
    };
    // As in the structure, the network is found by number and the equipment inside it by name; a
    // new name goes last.
    auto equipment = [&](int n, int e, int round) {
        std::string name = "EQ" + std::to_string(e);
        std::string line = "EQT,0," + std::to_string(n) + "," + std::to_string(e) + "," + name +
                           ",3," + pad(round + e);
        a.SetEquipment((line + "\r\n").c_str());
        for (Item& net : model)
            if (net.number == n) {
                for (Item& held : net.children)
                    if (held.name == name) {
                        held.line = line;
                        return;
                    }
                net.children.push_back({name, line, e, {}});
                return;
            }
    };
    auto frame = [&](int n, int e, int f, const std::string& name, int round) {
        std::string line = "FRAME,0," + std::to_string(n) + "," + std::to_string(e) + "," +
                           std::to_string(f) + "," + name + ",2," + pad(round * 7 + f);
        a.SetFrame((line + "\r\n").c_str());
        for (Item& net : model)
            if (net.number == n) {
                for (Item& eqt : net.children)
                    if (eqt.number == e) {
                        for (Item& held : eqt.children)
                            if (held.name == name) {
                                held.line = line;
                                held.number = f;
                                return;
                            }
                        eqt.children.push_back({name, line, f, {}});
                        return;
                    }
                return;
            }
    };
    auto frameName = [](int f) { return "F" + std::to_string(f); };
    for (int n = 0; n < c.networks; ++n) {
        network(n, 0);
        for (int e = 0; e < c.equipment; ++e) {
            // Numbers run on across networks, so names do not repeat between them. With 4
            // equipment and 60 frames each, network 1 starts at equipment 4, whose frames are F240
            // to F299.
            int eqt = n * c.equipment + e;
            equipment(n, eqt, 0);
            for (int f = 0; f < c.frames; ++f)
                frame(n, eqt, eqt * c.frames + f, frameName(eqt * c.frames + f), 0);
        }
    }
    for (int round = 1; round <= c.rounds; ++round) {
        for (Item& net : model) {
            for (Item& eqt : net.children) {
                // Lines of other lengths for a third of the frames, a fifth
                // taken out, and a new frame for each taken out.
                std::vector<Item> frames = eqt.children;
                // The loop runs over a copy, because its body erases from and appends to
                // eqt.children. Frames added in this round are therefore not visited until the
                // next.
                for (const Item& f : frames) {
                    if (f.number % 3 == round % 3)
                        frame(net.number, eqt.number, f.number, f.name, round);
                    // Both conditions can hold for one frame: in round 1 frame 1 is first given a
                    // longer line, then removed, and comes back as F1R1.
                    if (f.number % 5 == round % 5) {
                        a.RemoveFrameFromAd(
                            ("DFRAME,1." + net.name + "." + eqt.name + "." + f.name + "\r\n")
                                .c_str());
                        std::erase_if(eqt.children,
                                      [&](const Item& held) { return held.name == f.name; });
                        // The new frame keeps the number but has a new name, so it goes last in
                        // its equipment instead of taking the old place.
                        frame(net.number, eqt.number, f.number,
                              frameName(f.number) + "R" + std::to_string(round), round);
                    }
                }
            }
            // A network set again in an earlier round has no equipment, and the modulo below would
            // then divide by zero.
            if (!net.children.empty()) {
                // One equipment taken out, with its frames, and its line set
                // again: it comes back empty, last of its network.
                Item& taken = net.children[static_cast<size_t>(round) % net.children.size()];
                // Name and number are copied because the erase below moves or destroys what taken
                // refers to.
                const std::string name = taken.name;
                const int number = taken.number;
                a.RemoveEquipmentFromAd(("DEQT,1." + net.name + "." + name + "\r\n").c_str());
                std::erase_if(net.children, [&](const Item& held) { return held.name == name; });
                equipment(net.number, number, round);
            }
        }
        // A network taken out with all below it, and set again, empty.
        const int gone = round % c.networks;
        a.RemoveNetworkFromAd(("DNETWORK,1.NET" + std::to_string(gone) + "\r\n").c_str());
        std::erase_if(model, [&](const Item& held) { return held.number == gone; });
        network(gone, round);
        // With a single network this is the one just set again, so the same line simply replaces
        // itself.
        network((gone + 1) % c.networks, round); // replaced where it stands
    }
    // The model is flattened depth first, parent before children, to match the order of HeldLines.
    Lines expected;
    for (const Item& net : model) {
        expected.push_back(net.line);
        for (const Item& eqt : net.children) {
            expected.push_back(eqt.line);
            for (const Item& f : eqt.children)
                expected.push_back(f.line);
        }
    }
    EXPECT_EQ(expected, qxshrdcfg::testing::HeldLines());
    // Emptied, the structure starts again from nothing.
    a.Reset();
    EXPECT_TRUE(qxshrdcfg::testing::HeldLines().empty());
    // The helpers still change the model, but it is no longer read. At round 0 the paddings are 0,
    // 1 and 1 bytes, which gives the empty last field and the two single x below.
    network(0, 0);
    equipment(0, 1, 0);
    frame(0, 1, 1, "F1", 0);
    EXPECT_EQ((Lines{"NETWORK,0,0,NET0,210,", "EQT,0,0,1,EQ1,3,x", "FRAME,0,0,1,1,F1,2,x"}),
              qxshrdcfg::testing::HeldLines());
    EXPECT_EQ(0, qxshrdcfg::testing::LockErrors());
}

// ManyNetworks runs 14 rounds over 12 networks, so each is removed at least once. LongLines has
// frame numbers up to 179, and its limit of 1500 lets the padding reach that length where 97 would
// fold it back.
INSTANTIATE_TEST_SUITE_P(Cases, Churn,
                         ::testing::Values(ChurnCase{"OneOfEach", 1, 1, 1, 3},
                                           ChurnCase{"ManyFrames", 3, 4, 60, 5},
                                           ChurnCase{"ManyNetworks", 12, 3, 5, 14},
                                           ChurnCase{"LongLines", 3, 3, 20, 4, 1500}),
                         [](const ::testing::TestParamInfo<ChurnCase>& info) {
                             return qxtest::CaseName(info.param.name);
                         });

} // namespace
