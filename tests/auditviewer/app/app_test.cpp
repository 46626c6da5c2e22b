/*
 * Runs the whole viewer application inside the test process and checks it from outside: window
 * options and their stored form, menu commands, scripted dialogs, and lines sent by a pipe client.
 * The fixture sets the log folder, the profile and the pipe directory before Start builds the app,
 * and TearDown destroys the app before they are taken away. Refs() is read under ViewerLock()
 * throughout.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "auditviewer/app.h"
#include "auditviewer/mask_dialog.h"
#include "auditviewer/masks.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"
#include "platform/mfc/profile.h"
#include "platform/mfc/testing.h"
#include "platform/pipe/testing.h"

namespace mxaudit {
namespace {

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogFolder(temp_.Path());
        ::setenv("MXAUDIT_PROFILE", temp_.File("MxAudit.ini").c_str(), 1);
    }
    // The app goes first: its trace list still writes buffered lines when it is destroyed, and
    // they belong in this test's folder.
    void TearDown() override {
        app_.reset();
        SetLogFolder("");
        ::unsetenv("MXAUDIT_PROFILE");
    }
    // Kept apart from SetUp so that a test can write the profile before the app reads it.
    void Start() {
        app_ = std::make_unique<CMxAuditApp>();
        ASSERT_TRUE(app_->InitInstance());
    }
    std::string Log(const char* name) {
        std::string content;
        plat::ReadWholeFile(temp_.File(name), content);
        return content;
    }
    plat::testing::TempDir temp_;
    plat::pipe::testing::ScopedPipeDir pipes_;
    plat::mfc::testing::RecordingMessageSink boxes_;
    std::unique_ptr<CMxAuditApp> app_;
};

TEST_F(AppTest, AFirstStartPutsTheWindowOnTopAndScrollsTheTraceList) {
    Start();
    C3SplitterFrame* frame = app_->Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->placementApplied);
    EXPECT_TRUE(frame->alwaysOnTop);
    EXPECT_TRUE(frame->topMost);
    EXPECT_TRUE(frame->scrolling);
    EXPECT_TRUE(frame->TraceView()->list.autoSelect);
    // The head of a payload is 1 + 8 + 2 + 8 + 1 = 20 characters, so the display begins at the
    // text.
    EXPECT_EQ(frame->TraceView()->list.displayOffset, 20);
    EXPECT_EQ(frame->TraceView()->list.FontFace(), "Courier New");
    plat::CriticalSectionLock lock(ViewerLock());
    EXPECT_EQ(Refs().app, app_.get());
    EXPECT_EQ(Refs().frame, frame);
    EXPECT_EQ(Refs().treeView, frame->TreeView());
    EXPECT_EQ(Refs().traceView, frame->TraceView());
    EXPECT_EQ(Refs().auditView, frame->AuditView());
    // The default is empty, so "-1" shows that the start itself stored this mask in the fresh
    // profile.
    EXPECT_EQ(plat::mfc::GetProfileString("Process", "AUDIT", ""), "-1") << "masks loaded";
}

TEST_F(AppTest, AMaximisedWindowIsStoredAndRestoredWithItsOptions) {
    Start();
    C3SplitterFrame* frame = app_->Frame();
    frame->maximized = true;
    frame->placement.normal = {10, 20, 810, 620};
    app_->OnCommand(ID_SCROLLING); // scrolling off
    app_->ExitInstance();
    // Twelve numbers: 10,20,810,620 is the normal rectangle set above, then comes 1 for always on
    // top and 0 for scrolling, which the command has just switched off.
    EXPECT_EQ(plat::mfc::GetProfileString("Settings", "WindowPos", ""),
              "2,3,-1,-1,-1,-1,10,20,810,620,1,0");
    {
        plat::CriticalSectionLock lock(ViewerLock());
        EXPECT_EQ(Refs().traceView, nullptr);
        EXPECT_EQ(Refs().frame, nullptr);
    }
    // Assigning a new app in Start would build it before the old one is destroyed; the reset keeps
    // the two from overlapping. The frame pointer belongs to the old app, so it is fetched again
    // below.
    app_.reset();
    Start();
    frame = app_->Frame();
    EXPECT_TRUE(frame->placementApplied);
    EXPECT_TRUE(frame->maximized);
    EXPECT_EQ(frame->placement.normal.right, 810);
    EXPECT_TRUE(frame->alwaysOnTop);
    EXPECT_FALSE(frame->scrolling);
    EXPECT_FALSE(frame->TraceView()->list.autoSelect);
}

// The text lacks the twelfth number. Its eleventh is 0, which would switch always on top off, so
// the expected true shows that the numbers present are not applied either.
TEST_F(AppTest, AStoredTextOfElevenNumbersIsIgnored) {
    plat::mfc::WriteProfileString("Settings", "WindowPos", "0,1,-1,-1,-1,-1,10,20,810,620,0");
    Start();
    EXPECT_FALSE(app_->Frame()->placementApplied);
    EXPECT_TRUE(app_->Frame()->alwaysOnTop);
    EXPECT_TRUE(app_->Frame()->scrolling);
}

TEST_F(AppTest, ClearStopAndStartActOnTheDisplayOnly) {
    Start();
    CListTraceBox& list = app_->Frame()->TraceView()->list;
    // Writes the 20-character head by hand and adds the line under the viewer lock, as a caller of
    // the list has to while the pipe server may be running.
    auto add = [&](const std::string& text) {
        std::string payload = " 00000001  00000001 " + text + "\r\n";
        plat::CriticalSectionLock lock(ViewerLock());
        list.AddTraceLine(payload.data());
    };
    add("one");
    EXPECT_TRUE(app_->OnCommand(ID_TRACE_CLEAR));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(app_->OnCommand(ID_TRACE_STOP));
    add("missed");
    EXPECT_TRUE(app_->OnCommand(ID_TRACE_START));
    add("shown");
    EXPECT_EQ(list.Lines(), std::vector<std::string>{"shown"});
    // The three lines are 80 characters together and still sit in the list's buffer; the exit
    // brings them to the file. The cleared and the stopped line are both in it.
    app_->ExitInstance();
    EXPECT_EQ(Log("MxAudit.TRC"), " 00000001  00000001 one\r\n 00000001  00000001 missed\r\n"
                                  " 00000001  00000001 shown\r\n");
}

TEST_F(AppTest, TheAboutBoxAndTheMaskCommandsRunTheirDialogs) {
    Start();
    plat::mfc::testing::ScriptedUser user;
    // The scripts are queued before the commands, because OnCommand runs the dialog to its end
    // before it returns.
    user.Expect(100, [](plat::mfc::testing::DialogUser& u) {
        EXPECT_EQ(u.Dialog().Caption(), "About MxAUDIT");
        EXPECT_EQ(u.At(1).text, "MxAudit 1.21");
        u.Close();
    });
    user.Expect(kMaskDialogId, [](plat::mfc::testing::DialogUser& u) {
        u.Click(kNoneButton);
        u.Click(kOkButton);
    });
    EXPECT_TRUE(app_->OnCommand(ID_APP_ABOUT));
    EXPECT_TRUE(app_->OnCommand(32774));
    EXPECT_EQ(Masks().main.load(), 0u);
    // Masks() is shared by the whole process and this fixture does not reset it, so the mask
    // cleared by the dialog is put back by hand.
    Masks().main = 0xFFFFFFFF;
    EXPECT_FALSE(app_->OnCommand(12345));
}

TEST_F(AppTest, ClientsReachTheRealViewsThroughThePipe) {
    Start();
    int error = 0;
    auto client = plat::pipe::PipeClient::Connect(kTracePipeName, error);
    ASSERT_TRUE(client) << error;
    // The terminating zero is sent as part of the message, hence size() + 1.
    auto send = [&](const std::string& text) {
        ASSERT_EQ(client->Write(text.c_str(), text.size() + 1), 0);
    };
    send("MXIO");
    send("AUDIT,1,2,p,ADD_BRD,1\n");
    send("AUDIT,1,2,p,ADD_NET,1.NET1\n");
    send("TRACE  00010000  00000002 started\r\n");
    client->ShutdownSend();
    char buffer[1001];
    size_t length = 0;
    // The read serves as a barrier: it ends once the server has worked through what was sent and
    // closed its side. Checking the views earlier would race with the server.
    EXPECT_EQ(client->Read(buffer, 1000, length), plat::pipe::kBrokenPipe); // all handled
    plat::CriticalSectionLock lock(ViewerLock());
    EXPECT_EQ(app_->Frame()->TraceView()->list.Lines(), std::vector<std::string>{"started"});
    EXPECT_EQ(app_->Frame()->TreeView()->NetworkCount(), 1);
}

} // namespace
} // namespace mxaudit
