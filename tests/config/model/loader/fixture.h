#pragma once
// A project directory with the example's definition files and messages, and a
// running library: tests write a COMM.DAT, start the project through the
// exports and look at the tree, the journal and the files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/lifecycle/lifecycle.h"
#include "examples/defbuilder/defbuilder.h"
#include "host/journal/testing.h"
#include "host/qxShrdCfg/qxshrdcfg.h"
#include "host/qxShrdCfg/testing.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxkrnl/testing.h"
#include "host/qxuiu/testing.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"

class ProjectFixture : public ::testing::Test {
protected:
    void SetUp() override {
        kernel::testing::Reset();
        kernel::testing::SetGblStr(43, "Etat");
        kernel::testing::SetGblStr(44, "EtatComp");
        ASSERT_TRUE(kernel::testing::SetDir(kDirProject, dir.Path()));
        ASSERT_TRUE(kernel::testing::SetDir(kDirDefinitions, dir.Path()));
        ASSERT_TRUE(kernel::testing::SetDir(kDirSecondCopy, second.Path()));
        std::string error;
        ASSERT_TRUE(defbuilder::BuildFile(Example("conflyn.txt"), dir.File("CONFLYN.DAT"), error))
            << error;
        ASSERT_TRUE(plat::CopyFile(Example("CONFLYN.PRM"), dir.File("CONFLYN.PRM"), true));
        ASSERT_TRUE(qxuiu::testing::LoadMessages(Example("messages.txt")));
        qxuiu::testing::ResetBoxes();
        qxshrdcfg::testing::ResetLockErrors();
        vekStaticInit();
        journal::testing::Clear();
    }
    void TearDown() override {
        vekStaticEnd();
        kernel::testing::Reset();
    }

    static std::string Example(const std::string& name) {
        return std::string(QX_EXAMPLE_PROJECT) + "/" + name;
    }
    static std::string ExampleCommDat() {
        std::string text;
        EXPECT_TRUE(plat::ReadWholeFile(Example("COMM.DAT"), text));
        return text;
    }
    // Lines joined with CR LF, each ended by it.
    static std::string Dat(const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& l : lines)
            text += l + "\r\n";
        return text;
    }
    void WriteProject(const std::string& text) {
        ASSERT_TRUE(plat::ReplaceWhole(dir.File("COMM.DAT"), text));
    }
    // Writes the project copy and starts the project.
    void Start(const std::string& text) {
        WriteProject(text);
        journal::testing::Clear();
        vekStartProject();
    }
    static std::string ReadFile(const std::string& path) {
        std::string text;
        if (!plat::ReadWholeFile(path, text))
            return "<missing>";
        return text;
    }
    std::string ProjectCopy() const { return ReadFile(dir.File("COMM.DAT")); }
    std::string SecondCopy() const { return ReadFile(second.File("COMM.DAT")); }

    static std::vector<std::string> Channel(const std::string& channel) {
        return journal::testing::Texts(channel);
    }
    static std::vector<std::string> JournalLines() {
        std::vector<std::string> lines;
        for (const auto& e : journal::testing::Events())
            lines.push_back(e.Line());
        return lines;
    }

    Arbre& Tree() { return comContext->arbre->arbre; }
    ComWindow& Selection() { return *comContext->cfgcom; }
    Earbre* Find(const char* dotted) { return Tree().Get(dotted); }
    template <class T> T* Get(const char* dotted) { return dynamic_cast<T*>(Find(dotted)); }
    int Count(const BaseLinkList& list) const { return list.GetNb(); }

    plat::testing::TempDir dir;
    plat::testing::TempDir second;
};

// The BOARD line of the tests' environment "1" on the mixed card (code 40),
// which carries the serial and the network protocols.
inline const char* kBoardLine = "BOARD,0,1,40,0,0,0,0,,,0,0,\"\"";
