#pragma once
// A started library on the example project (or on none) for the main window
// and the new-network dialog, driven through vekConfigureEQT by the scripted
// user, with the host's messages they show.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "config/editor/window/cfgcom.h"
#include "config/editor/registry.h"
#include "config/library/allforms.h"
#include "config/model/context/context.h"
#include "config/model/definitions/definitions.h"
#include "config/model/lifecycle/lifecycle.h"
#include "config/model/declarations/sysvars.h"
#include "config/views/window/cfgcomdialogs.h"
#include "examples/defbuilder/defbuilder.h"
#include "host/journal/testing.h"
#include "host/mx32/testing.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxkrnl/testing.h"
#include "host/qxuiu/testing.h"
#include "host/qxuiu/testing_gtest.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"

namespace windowforms {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// B301's push buttons, by id.
constexpr int kPanelNet = 116, kPanelEqt = 124, kPanelFrame = 132, kChangeCard = 133,
              kValidate = 134, kCancel = 135, kImport = 138;
// Its bound texts: the path, and per level the state word, word 2, first
// rate, complementary word, word 4 and second rate.
constexpr int kPath = 100;
constexpr int kNetState = 110, kNetRate1 = 112, kNetRate2 = 115;
constexpr int kEqtState = 118, kEqtRate1 = 120, kEqtRate2 = 123;
constexpr int kFrameState = 126, kFrameWord2 = 127, kFrameRate1 = 128, kFrameComp = 129,
              kFrameWord4 = 130;
constexpr const char* kNew = "<Nouveau>";
constexpr const char* kNone = "<Aucun>";

// A form of the tests' own in a registry slot: records its modes and answers
// a chosen result, after an optional action.
template <class Base> class ScriptedForm : public Base {
public:
    const char* ClassName() const override { return "ScriptedForm"; }
    int Run(CWnd*, int mode) override {
        modes.push_back(mode);
        if (onRun)
            onRun();
        return answer;
    }
    std::vector<int> modes;
    int answer = 1;
    std::function<void()> onRun;
};

class MainWindowTest : public qxuiu::testing::ScriptedUserTest {
protected:
    void SetUp() override {
        ScriptedUserTest::SetUp();
        kernel::testing::Reset();
        kernel::testing::SetGblInt(14, 1);
        kernel::testing::SetDir(kDirProject, project.Path());
        kernel::testing::SetDir(kDirSecondCopy, second.Path());
        kernel::testing::SetDir(kDirDefinitions, project.Path());
        std::string error;
        ASSERT_TRUE(defbuilder::BuildFile(std::string(QX_EXAMPLE_PROJECT) + "/conflyn.txt",
                                          project.File("CONFLYN.DAT"), error))
            << error;
        ASSERT_TRUE(plat::CopyFile(std::string(QX_EXAMPLE_PROJECT) + "/CONFLYN.PRM",
                                   project.File("CONFLYN.PRM"), true));
        qxuiu::testing::ClearMessages();
        for (int n : {7060, 7066, 7114, 7124, 7134, 7136, 7146, 7400, 10196, 10198, 10288, 10294,
                      10296, 10304, 19600, 19602, 19604, 19606, 19608, 19610, 90900})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
        // The names of the example's three cards.
        qxuiu::testing::SetMessage(12000, "Serie");
        qxuiu::testing::SetMessage(12002, "Ethernet");
        qxuiu::testing::SetMessage(12004, "Bus");
        qxuiu::testing::SetMessage(7004, kNew);
        qxuiu::testing::SetMessage(7070, kNone);
        mx32::testing::ClearCounters();
    }
    void TearDown() override {
        vekStaticEnd();
        mx32::testing::ClearCounters();
        qxuiu::testing::ClearMessages();
        kernel::testing::Reset();
        ScriptedUserTest::TearDown();
    }

    // Starts the library on the example project (or on no project).
    void Start(bool withProject) {
        if (withProject) {
            ASSERT_TRUE(plat::CopyFile(std::string(QX_EXAMPLE_PROJECT) + "/COMM.DAT",
                                       project.File("COMM.DAT"), true));
        }
        vekStaticInit();
        ASSERT_NE(nullptr, comContext);
        vekStartProject();
        journal::testing::Clear();
    }
    // Opens the window with `handler` as the user.
    void Open(qxuiu::testing::Handler handler) {
        qxuiu::testing::expect("301", std::move(handler));
        vekConfigureEQT(&parent);
    }
    CFGCOM& Window() { return *dynamic_cast<CFGCOM*>(comContext->cfgcom); }
    template <class T> T* Element(const char* name) {
        return dynamic_cast<T*>(comContext->arbre->arbre.Get(name));
    }
    // Puts a scripted form in the slot of the real one.
    template <class Base, size_t N>
    ScriptedForm<Base>& Replace(Base* (&slots)[N], Base* real) {
        auto* form = new ScriptedForm<Base>;
        for (Base*& slot : slots)
            if (slot == real && real != nullptr) {
                delete slot;
                slot = form;
                return *form;
            }
        ADD_FAILURE() << "no such form";
        slots[0] = form;
        return *form;
    }
    Lines Shown() {
        Lines shown;
        for (const std::string& b : journal::testing::Texts("box"))
            if (b.rfind("modal ", 0) != 0)
                shown.push_back(b);
        return shown;
    }
    Lines Timers() {
        Lines timers;
        for (const std::string& h : journal::testing::Texts("host"))
            if (h.rfind("TiSetTimer", 0) == 0)
                timers.push_back(h);
        return timers;
    }

    plat::testing::TempDir project;
    plat::testing::TempDir second;
    CWnd parent;
};

} // namespace windowforms
