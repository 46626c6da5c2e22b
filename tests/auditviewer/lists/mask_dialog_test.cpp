/*
 * Runs the mask dialog under scripted clicks and typing, and checks which mask each session leaves
 * behind. Most tests first write a starting value into the profile, since the dialog reads its
 * mask there, then pass a command id and a script to RunCommand and compare the mask it returns.
 * The checks inside a script run while the dialog is still open, those after it once the dialog
 * has ended. The last two tests cover a trace list under a zero main mask and an id that no mask
 * command has.
 */
#include <gtest/gtest.h>

#include <string>

#include "auditviewer/listboxes.h"
#include "auditviewer/mask_dialog.h"
#include "auditviewer/masks.h"
#include "platform/mfc/profile.h"
#include "platform/mfc/testing.h"
#include "tests/auditviewer/lists/fixture.h"
#include "tests/case_names.h"

namespace mxaudit {
namespace {

using plat::mfc::testing::DialogUser;

class MaskDialog : public testing::ViewerFiles {
protected:
    // Runs a command with one script; then the mask in memory and the profile entry
    // must agree.
    uint32_t RunCommand(int id, plat::mfc::testing::ScriptedUser::Script script) {
        {
            // The script has to be queued before OnMaskCommand, because the dialog opens, plays it
            // and closes within that call.
            plat::mfc::testing::ScriptedUser user;
            user.Expect(kMaskDialogId, std::move(script));
            EXPECT_TRUE(OnMaskCommand(id));
        }
        MaskCommand command;
        EXPECT_TRUE(FindMaskCommand(id, command));
        uint32_t inMemory = command.mask->load();
        // The default of 7 makes a missing entry show up as a mismatch, unless the mask itself is
        // 7.
        EXPECT_EQ(plat::mfc::GetProfileInt(command.section, command.key, 7), inMemory);
        return inMemory;
    }
    // True when all 32 boxes and the decimal text show the same mask. For 0x405 that means boxes
    // 0, 2 and 10 checked, the others clear, and the text "1029".
    static bool BoxesMatch(DialogUser& user, uint32_t mask) {
        for (int i = 0; i < 32; ++i)
            if (user.At(kFirstBitBox + i).check != static_cast<int>((mask >> i) & 1))
                return false;
        return user.At(kMaskEdit).text == std::to_string(mask);
    }
};

TEST_F(MaskDialog, ShowsTheBoxTextsOfItsSetAndTheMaskInDecimal) {
    plat::mfc::WriteProfileInt("Process", "MXIO", 0x405);
    RunCommand(32777, [](DialogUser& user) {
        EXPECT_EQ(user.Dialog().Caption(), "MOXLINE 32");
        EXPECT_EQ(user.At(kFirstBitBox + 0).text, "KRNL");
        EXPECT_EQ(user.At(kFirstBitBox + 10).text, "IP Start/Stop");
        EXPECT_EQ(user.At(kFirstBitBox + 31).text, "Free31");
        EXPECT_EQ(user.At(kMaskEdit).text, "1029");
        EXPECT_TRUE(BoxesMatch(user, 0x405));
        user.Click(kOkButton);
    });
}

TEST_F(MaskDialog, MxintfEditsProcessMaskSevenWithFreeTexts) {
    // No entry is written first, so the expected 8 (1 << 3) also shows that the dialog started
    // from 0. The id leads to index 7 because 32782 - 32775 = 7.
    uint32_t mask = RunCommand(32782, [](DialogUser& user) {
        EXPECT_EQ(user.At(kFirstBitBox + 0).text, "Free0");
        EXPECT_EQ(user.At(kFirstBitBox + 31).text, "Free31");
        user.Click(kFirstBitBox + 3);
        user.Click(kOkButton);
    });
    EXPECT_EQ(mask, 8u);
    EXPECT_EQ(Masks().process[7].load(), 8u);
    EXPECT_EQ(plat::mfc::GetProfileInt("Process", "MXINTF", 0), 8u);
}

TEST_F(MaskDialog, OkAtOnceWritesBackWhatTheProfileHeld) {
    plat::mfc::WriteProfileInt("Moxline32", "Moxline32", 12345);
    Masks().main = 99; // the dialog starts from the profile, not from memory
    EXPECT_EQ(RunCommand(32774, [](DialogUser& user) { user.Click(kOkButton); }), 12345u);
}

TEST_F(MaskDialog, TheCloseButtonEndsWithoutReadingTheControls) {
    plat::mfc::WriteProfileInt("User", "User2", 6);
    // The typed 1 must be lost: RunCommand checks that both memory and profile still hold the 6.
    EXPECT_EQ(RunCommand(32800,
                         [](DialogUser& user) {
                             user.Type(kMaskEdit, "1");
                             user.Close();
                         }),
              6u);
}

// One click on a dialog that starts with the mask `start`; `click` is a control id, either a bit
// box or the All or None button.
struct ClickCase {
    const char* label;
    uint32_t start;
    int click;
    uint32_t expected;
};

void PrintTo(const ClickCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "start", c.start, "click", c.click, "expected",
                        c.expected);
}

class MaskDialogClicks : public MaskDialog, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(MaskDialogClicks, ChangeTheMaskAndKeepTheBoxesInStep) {
    const ClickCase& c = GetParam();
    // The profile takes a signed int, so 0xFFFFFFFF goes in as -1 and has to come back as the same
    // 32 bits.
    plat::mfc::WriteProfileInt("Driver", "Driver1", static_cast<int>(c.start));
    uint32_t mask = RunCommand(32791, [&](DialogUser& user) {
        user.Click(c.click);
        // Checked before OK, so the click alone must have updated both the boxes and the number.
        EXPECT_TRUE(BoxesMatch(user, c.expected));
        user.Click(kOkButton);
    });
    EXPECT_EQ(mask, c.expected);
}

// A box toggles its own bit: box 0 turns 0xFF into 0xFE. Bit31 covers the value that does not fit
// a positive int, and All and None replace the mask whatever it held.
INSTANTIATE_TEST_SUITE_P(Clicks, MaskDialogClicks,
                         ::testing::Values(ClickCase{"BoxOn", 0, kFirstBitBox + 5, 0x20},
                                           ClickCase{"BoxOff", 0xFF, kFirstBitBox + 0, 0xFE},
                                           ClickCase{"Bit31", 0, kFirstBitBox + 31, 0x80000000},
                                           ClickCase{"All", 0x10, kAllButton, 0xFFFFFFFF},
                                           ClickCase{"None", 0xFFFFFFFF, kNoneButton, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(MaskDialog, ATypedNumberCountsOnlyWhenAClickFollows) {
    plat::mfc::WriteProfileInt("Process", "MX32", 1);
    // OK does not read the number, so the 1 stays and is also the start of the second run.
    EXPECT_EQ(RunCommand(32775,
                         [](DialogUser& user) {
                             user.Type(kMaskEdit, "4096");
                             user.Click(kOkButton);
                         }),
              1u);
    // Here the box click takes over the typed 4096 in place of the 1 and then toggles bit 1: 4096
    // + 2 = 4098. Bit 0 of the old mask is gone.
    EXPECT_EQ(RunCommand(32775,
                         [](DialogUser& user) {
                             user.Type(kMaskEdit, "4096");
                             user.Click(kFirstBitBox + 1);
                             // The boxes agree with the number and the toggled bit.
                             EXPECT_TRUE(BoxesMatch(user, 4098));
                             user.Click(kOkButton);
                         }),
              4098u);
}

TEST_F(MaskDialog, ABadNumberIsRefusedOnceAndTheMaskKept) {
    plat::mfc::WriteProfileInt("Process", "MXTOOLS", 3);
    uint32_t mask = RunCommand(32776, [&](DialogUser& user) {
        user.Type(kMaskEdit, "-5");
        user.Click(kFirstBitBox + 4); // refused: no toggle, controls written back
        EXPECT_EQ(boxes_.Count(), 1u);
        EXPECT_TRUE(BoxesMatch(user, 3));
        user.Type(kMaskEdit, "12x");
        // Without the refusal, All would give 0xFFFFFFFF here; the bad number stops the buttons as
        // well as the boxes.
        user.Click(kAllButton);
        EXPECT_TRUE(BoxesMatch(user, 3));
        user.Click(kOkButton);
    });
    EXPECT_EQ(mask, 3u);
    auto calls = boxes_.Calls();
    // The refusal has put a valid number back, so OK adds no third message. The size is asserted
    // first because calls[0] is read next.
    ASSERT_EQ(calls.size(), 2u) << "one refusal per click";
    EXPECT_EQ(calls[0].text, plat::mfc::kParseUnsignedText);
}

TEST_F(MaskDialog, NoneThenOkOnTheMainMaskStopsEveryTraceLine) {
    RunCommand(32774, [](DialogUser& user) {
        user.Click(kNoneButton);
        user.Click(kOkButton);
    });
    {
        CListTraceBox list;
        list.CreateWindow();
        // Both numbers have all 32 bits set, so the line is not held back for lack of a category
        // bit.
        std::string text = testing::Payload(0xFFFFFFFF, 0xFFFFFFFF, "x\r\n");
        list.AddTraceLine(text.data());
        EXPECT_EQ(list.GetCount(), 0);
    }
    EXPECT_EQ(Log("MxAudit.TRC"), "");
}

// 32807 is one past the last mask id, 32806. No script is queued, as no dialog may open for it.
TEST(MaskCommandIds, OthersAreNotHandled) {
    EXPECT_FALSE(OnMaskCommand(32807));
}

} // namespace
} // namespace mxaudit
