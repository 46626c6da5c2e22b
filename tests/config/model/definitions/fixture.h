/*
 * Runs each test on a temporary directory that serves as both project and definitions directory,
 * with a new context in the global comContext. Definition text is built into bytes, written as
 * CONFLYN.DAT and then opened by the helper or by the test's own OpenProject. Message boxes end up
 * in the journal, where Boxes collects them.
 */
#pragma once
// A context with a project directory of its own, definition and parameter
// files made from text, and the boxes shown since the last look.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "config/model/context/context.h"
#include "config/model/definitions/definitions.h"
#include "config/model/lifecycle/lifecycle.h"
#include "examples/defbuilder/defbuilder.h"
#include "host/journal/testing.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxkrnl/testing.h"
#include "host/qxuiu/testing.h"
#include "platform/base/testing.h"

class DefinitionsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        qxuiu::testing::ClearMessages();
        qxuiu::testing::SetMessage(7060, "Definitions");
        // Each message text repeats its own number, so a box event such as "T10018" tells which
        // message was asked for.
        for (int n = 10018; n <= 10036; n += 2)
            qxuiu::testing::SetMessage(n, "T" + std::to_string(n));
        qxuiu::testing::SetMessage(12000, "Card one");
        qxuiu::testing::SetMessage(12002, "Card two");
        qxuiu::testing::SetMessage(12004, "Card two"); // same display name as id 2
        qxuiu::testing::SetMessage(12006, "Card four");
        kernel::testing::SetDir(kDirProject, dir.Path());
        kernel::testing::SetDir(kDirDefinitions, dir.Path());
        context = new ComContext;
        comContext = context;
        // The paths are built from the two directories into the current context, so both have to
        // be set before this call.
        SetDataFilePaths();
        journal::testing::Clear();
    }
    void TearDown() override {
        // Has to run while the context that holds the file handles is still in place.
        CloseProjectFiles();
        comContext = nullptr;
        delete context;
        qxuiu::testing::ClearMessages();
        journal::testing::Clear();
    }

    void WriteFile(const std::string& name, const std::string& content) {
        // Binary mode keeps record bytes and line ends exactly as the test gave them.
        std::ofstream out(dir.File(name), std::ios::binary | std::ios::trunc);
        out << content;
    }
    std::vector<uint8_t> Definitions(const std::string& text) {
        defbuilder::Result r = defbuilder::Build(text);
        EXPECT_TRUE(r.ok) << r.error;
        return r.bytes;
    }
    void WriteDefinitions(const std::vector<uint8_t>& bytes) {
        WriteFile("CONFLYN.DAT", std::string(bytes.begin(), bytes.end()));
    }
    // Opens the definition file as the project open does.
    void OpenDefinitions(const std::string& text) {
        WriteDefinitions(Definitions(text));
        context->defFile = aifopen(context->paths[kPathDefinitions], "rb");
        ASSERT_NE(nullptr, context->defFile);
    }
    std::vector<std::string> Boxes() {
        std::vector<std::string> boxes = journal::testing::Texts("box");
        // Empties the whole journal, not just the boxes, so events of other kinds must be looked
        // at before this call.
        journal::testing::Clear();
        return boxes;
    }

    plat::testing::TempDir dir;
    ComContext* context = nullptr;
};
