/*
 * Checks how the trace masks are filled from the profile and how a menu command id leads to its
 * mask, profile entry and bit names. The fixture tests prepare the profile, call LoadMasks and
 * then read the masks in memory. The table tests need no profile: they look up an id with
 * FindMaskCommand and compare the result with the expected row, including the address of the mask.
 */
#include <gtest/gtest.h>

#include "auditviewer/masks.h"
#include "platform/base/profile.h"
#include "platform/mfc/profile.h"
#include "tests/auditviewer/lists/fixture.h"
#include "tests/case_names.h"

namespace mxaudit {
namespace {

using MasksTest = testing::ViewerFiles;

TEST_F(MasksTest, AFirstStartCreatesAll33EntriesAtMinusOne) {
    // Clearing the masks first proves that the all-ones values below come from LoadMasks.
    testing::SetAllMasks(0);
    LoadMasks();
    plat::ProfileFile file;
    ASSERT_TRUE(file.Load(temp_.File("MxAudit.ini")));
    size_t entries = 0;
    // The sections hold 1 + 16 + 8 + 8 = 33 entries. The file is read directly, so the stored text
    // itself is checked: "-1", which loads as 0xFFFFFFFF.
    for (const char* section : {"Moxline32", "Process", "Driver", "User"})
        for (const std::string& key : file.Keys(section)) {
            std::string value;
            ASSERT_TRUE(file.Find(section, key.c_str(), value));
            EXPECT_EQ(value, "-1") << section << "/" << key;
            ++entries;
        }
    EXPECT_EQ(entries, 33u);
    EXPECT_EQ(Masks().main.load(), 0xFFFFFFFFu);
    EXPECT_EQ(Masks().process[15].load(), 0xFFFFFFFFu);
    EXPECT_EQ(Masks().user[7].load(), 0xFFFFFFFFu);
}

TEST_F(MasksTest, LoadsStoredValuesInEitherTextForm) {
    plat::mfc::WriteProfileString("Moxline32", "Moxline32", "65535");
    // This is the unsigned spelling of all 32 bits, too large for a signed int; it must load as
    // the same mask as "-1".
    plat::mfc::WriteProfileString("Process", "AUDIT", "4294967295");
    // Key numbers count from 1 and array indexes from 0, so Driver3 is driver[2].
    plat::mfc::WriteProfileString("Driver", "Driver3", "2");
    LoadMasks();
    EXPECT_EQ(Masks().main.load(), 65535u);
    EXPECT_EQ(Masks().process[15].load(), 0xFFFFFFFFu);
    EXPECT_EQ(Masks().driver[2].load(), 2u);
    EXPECT_EQ(plat::mfc::GetProfileString("Driver", "Driver3", ""), "2") << "kept, not rewritten";
}

// One row of the id table: the profile entry, the name set and the names at both ends of that set.
struct CommandCase {
    int id;
    const char* section;
    const char* key;
    int set;
    const char* bit0;
    const char* bit31;
};

void PrintTo(const CommandCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "id", c.id, "section", c.section, "key", c.key, "set", c.set, "bit0",
                        c.bit0, "bit31", c.bit31);
}

class MaskCommandTable : public ::testing::TestWithParam<CommandCase> {};

TEST_P(MaskCommandTable, MapsTheIdToItsMaskEntryAndBitNames) {
    const CommandCase& c = GetParam();
    MaskCommand command;
    ASSERT_TRUE(FindMaskCommand(c.id, command));
    EXPECT_STREQ(command.section, c.section);
    EXPECT_STREQ(command.key, c.key);
    EXPECT_EQ(command.set, c.set);
    EXPECT_STREQ(BitName(command.set, 0), c.bit0);
    EXPECT_STREQ(BitName(command.set, 31), c.bit31);
    TraceMasks& m = Masks();
    // The ranges are tested in ascending order, so each branch only needs its upper bound. For
    // example, 32790 gives process[15] and 32798 gives driver[7].
    std::atomic<uint32_t>* expected = c.id == 32774   ? &m.main
                                      : c.id <= 32790 ? &m.process[c.id - 32775]
                                      : c.id <= 32798 ? &m.driver[c.id - 32791]
                                                      : &m.user[c.id - 32799];
    // Comparing addresses catches a wrong mask that happens to hold the same value.
    EXPECT_EQ(command.mask, expected);
}

// The rows take in the first and last id of each range. In the process rows the set is the id
// minus 32774, so 32782 has set 8, while the driver and user rows share set 17.
INSTANTIATE_TEST_SUITE_P(
    Ids, MaskCommandTable,
    ::testing::Values(CommandCase{32774, "Moxline32", "Moxline32", 0, "MX32", "User8"},
                      CommandCase{32775, "Process", "MX32", 1, "KRNL", "Free31"},
                      CommandCase{32776, "Process", "MXTOOLS", 2, "AD", "Free31"},
                      CommandCase{32777, "Process", "MXIO", 3, "KRNL", "Free31"},
                      CommandCase{32778, "Process", "Free3", 4, "Free0", "Free31"}, // no menu item
                      CommandCase{32782, "Process", "MXINTF", 8, "Free0", "Free31"},
                      CommandCase{32784, "Process", "MXDrvNG", 10, "Free0", "Free31"},
                      CommandCase{32790, "Process", "AUDIT", 16, "Free0", "Free31"},
                      CommandCase{32791, "Driver", "Driver1", 17, "Bit0", "Bit31"},
                      CommandCase{32798, "Driver", "Driver8", 17, "Bit0", "Bit31"},
                      CommandCase{32799, "User", "User1", 17, "Bit0", "Bit31"},
                      CommandCase{32806, "User", "User8", 17, "Bit0", "Bit31"}),
    [](const auto& info) { return qxtest::CaseName(info.param.id); });

// These are the neighbours of the first and last valid ids, 32774 and 32806.
TEST(MaskCommand, IdsOutsideTheRangeAreNoMaskCommands) {
    MaskCommand command;
    EXPECT_FALSE(FindMaskCommand(32773, command));
    EXPECT_FALSE(FindMaskCommand(32807, command));
}

TEST(BitNames, SetsOneToThreeNameTheirCategories) {
    EXPECT_STREQ(BitName(1, 23), "BKSERVICE");
    EXPECT_STREQ(BitName(1, 25), "READ");
    EXPECT_STREQ(BitName(2, 8), "MAILBOX");
    EXPECT_STREQ(BitName(3, 10), "IP Start/Stop");
    // Set 0 names the bits of the main mask after the other masks: bit 7 matches process[7], and
    // bit 16, after the 16 process masks, is the first driver.
    EXPECT_STREQ(BitName(0, 7), "MXINTF");
    EXPECT_STREQ(BitName(0, 16), "Driver1");
}

} // namespace
} // namespace mxaudit
