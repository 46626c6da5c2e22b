/*
 * Gives each test a temporary project tree, points the kernel's directories at it and starts the
 * library there. SetUp leaves both project directories without a COMM.DAT; a test writes its own
 * copies or calls StartExample to load the example. What the library then does is observed through
 * the shared journal, which is cleared after each preparation so that it holds just the test's own
 * events. The static helpers filter, split and search those events, which lets tests assert order
 * as well as content.
 */
#pragma once
// A started library on a project of its own: definitions built from the
// example project's sources, a project directory and a second-copy directory.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/lifecycle/lifecycle.h"
#include "examples/defbuilder/defbuilder.h"
#include "host/journal/testing.h"
#include "host/qxShrdCfg/qxshrdcfg.h"
#include "host/qxShrdCfg/testing.h"
#include "host/qxkrnl/testing.h"
#include "host/qxuiu/testing.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"

using Lines = std::vector<std::string>;

// A derived class that overrides SetUp must call this one first, since the paths below lead to
// directories created there.
class ProjectFixture : public ::testing::Test {
protected:
    void SetUp() override {
        kernel::testing::Reset();
        kernel::testing::SetGblInt(19, 8); // no system variables: short journals
        ASSERT_EQ(0, mkdir(ProjectDir().c_str(), 0700));
        ASSERT_EQ(0, mkdir(SecondDir().c_str(), 0700));
        // The definitions directory is the temporary root itself, where CONFLYN.DAT and
        // CONFLYN.PRM are placed next.
        kernel::testing::SetDir(kDirProject, ProjectDir());
        kernel::testing::SetDir(kDirSecondCopy, SecondDir());
        kernel::testing::SetDir(kDirDefinitions, dir.Path());
        std::string error;
        ASSERT_TRUE(defbuilder::BuildFile(std::string(QX_EXAMPLE_PROJECT) + "/conflyn.txt",
                                          dir.File("CONFLYN.DAT"), error))
            << error;
        ASSERT_TRUE(plat::CopyFile(std::string(QX_EXAMPLE_PROJECT) + "/CONFLYN.PRM",
                                   dir.File("CONFLYN.PRM"), true));
        ASSERT_TRUE(
            qxuiu::testing::LoadMessages(std::string(QX_EXAMPLE_PROJECT) + "/messages.txt"));
        qxuiu::testing::ResetBoxes();
        // Runs once the directories, definitions and messages are in place; the clear at the end
        // drops whatever this preparation journaled.
        vekStaticInit();
        qxshrdcfg::testing::ResetLockErrors();
        journal::testing::Clear();
    }
    // Undoes SetUp in reverse: the library ends while its messages and directories are still set.
    void TearDown() override {
        vekStaticEnd();
        qxuiu::testing::ClearMessages();
        kernel::testing::Reset();
    }
    // The example project's COMM.DAT in both copies, loaded and declared.
    void StartExample() {
        const std::string example = std::string(QX_EXAMPLE_PROJECT) + "/COMM.DAT";
        ASSERT_TRUE(plat::CopyFile(example, ProjectCopy(), true));
        ASSERT_TRUE(plat::CopyFile(example, SecondCopy(), true));
        vekStartProject();
        // Confirms that the load really built the tree before a test relies on it.
        ASSERT_NE(nullptr, comContext->arbre->arbre.Get("1.JBUS1.AUTO2"));
        journal::testing::Clear();
    }
    // The lines to both managers before and after the reload's reset of the
    // shared configuration: the deletions, then the declarations.
    static void Declarations(Lines& deleted, Lines& declared) {
        deleted.clear();
        declared.clear();
        // Flips at the first reset and stays set. Events DRES, Reset, RES give deleted = {DRES}
        // and declared = {RES}; without a reset everything lands in `deleted`.
        bool reset = false;
        for (const auto& e : journal::testing::Events()) {
            if (e.channel == "shrdcfg" && e.text == "Reset")
                reset = true;
            if (e.channel == "manager" || e.channel == "varmgr")
                (reset ? declared : deleted).push_back(e.Line());
        }
    }
    // Position of the first line that starts with `prefix` (lines.size() when none).
    static size_t First(const Lines& lines, const std::string& prefix) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0)
                return i;
        return lines.size();
    }
    static size_t Last(const Lines& lines, const std::string& prefix) {
        // Testing before decrementing keeps the unsigned index from wrapping: three lines are
        // visited as 2, 1, 0, and an empty list not at all.
        for (size_t i = lines.size(); i-- > 0;)
            if (lines[i].rfind(prefix, 0) == 0)
                return i;
        return lines.size();
    }
    std::string ProjectDir() const { return dir.File("project"); }
    std::string SecondDir() const { return dir.File("second"); }
    std::string ProjectCopy() const { return ProjectDir() + "/COMM.DAT"; }
    std::string SecondCopy() const { return SecondDir() + "/COMM.DAT"; }
    static std::string Read(const std::string& path) {
        std::string content;
        // The marker keeps an unreadable file distinct from an empty one in comparisons.
        return plat::ReadWholeFile(path, content) ? content : "<missing>";
    }
    // An empty channel selects the whole journal, in the order of the events.
    static Lines Journal(const std::string& channel = "") {
        Lines lines;
        for (const auto& e : journal::testing::Events())
            if (channel.empty() || e.channel == channel)
                lines.push_back(e.Line());
        return lines;
    }
    // The journal's lines from the first that starts with `from`.
    static Lines JournalFrom(const std::string& from) {
        // After the first match later lines are kept whatever they start with; no match gives an
        // empty list.
        Lines all = Journal(), tail;
        for (const auto& line : all)
            if (!tail.empty() || line.rfind(from, 0) == 0)
                tail.push_back(line);
        return tail;
    }

    // Also holds the files tests create; it outlives TearDown, being destroyed with the fixture.
    plat::testing::TempDir dir;
};
