#pragma once
// Test side of the headless window classes: a recorder of message boxes.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include <deque>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/mfc/dialog.h"
#include "platform/mfc/msgbox.h"

namespace plat::mfc::testing {

// Records every message box for the life of the object.
class RecordingMessageSink {
public:
    RecordingMessageSink() {
        previous_ = SetMessageSink([this](const MessageBoxCall& call) {
            std::lock_guard lock(mutex_);
            calls_.push_back(call);
            changed_.notify_all();
        });
    }
    ~RecordingMessageSink() { SetMessageSink(std::move(previous_)); }
    RecordingMessageSink(const RecordingMessageSink&) = delete;
    RecordingMessageSink& operator=(const RecordingMessageSink&) = delete;

    std::vector<MessageBoxCall> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    size_t Count() const {
        std::lock_guard lock(mutex_);
        return calls_.size();
    }
    // Blocks until at least `count` boxes were shown; false if that has not
    // happened within a generous guard, so that a failing test ends.
    bool AwaitCount(size_t count) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30),
                                 [&] { return calls_.size() >= count; });
    }

private:
    MessageSink previous_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<MessageBoxCall> calls_;
};

// The user's hands on one open dialog.
class DialogUser {
public:
    explicit DialogUser(CDialog& dialog) : dialog_(dialog) {}
    CDialog& Dialog() { return dialog_; }
    // Types a text into an edit field.
    void Type(int id, const std::string& text) {
        Control* control = dialog_.GetControl(id);
        ASSERT_TRUE(control && control->kind == Control::Kind::Edit) << "no edit field " << id;
        control->text = text;
    }
    // Clicks a button, or a check box, which toggles its mark first.
    void Click(int id) {
        Control* control = dialog_.GetControl(id);
        ASSERT_TRUE(control && (control->kind == Control::Kind::Button ||
                                control->kind == Control::Kind::CheckBox))
            << "nothing to click at " << id;
        if (control->kind == Control::Kind::CheckBox)
            control->check = control->check ? 0 : 1;
        dialog_.OnCommand(id);
    }
    // The window's close button.
    void Close() { dialog_.OnCancel(); }
    const Control& At(int id) {
        Control* control = dialog_.GetControl(id);
        EXPECT_TRUE(control) << "no control " << id;
        static const Control none;
        return control ? *control : none;
    }

private:
    CDialog& dialog_;
};

// Answers modal dialogs from scripts, in order. A dialog that no script expects
// fails the test and is closed; a script left unused fails it too.
class ScriptedUser {
public:
    using Script = std::function<void(DialogUser&)>;
    ScriptedUser() {
        previous_ = SetModalRunner([this](CDialog& dialog) { Run(dialog); });
    }
    ~ScriptedUser() {
        SetModalRunner(std::move(previous_));
        EXPECT_TRUE(scripts_.empty()) << scripts_.size() << " expected dialog(s) never opened";
    }
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    void Expect(int templateId, Script script) {
        scripts_.push_back({templateId, std::move(script)});
    }

private:
    void Run(CDialog& dialog) {
        if (scripts_.empty()) {
            ADD_FAILURE() << "unexpected dialog " << dialog.TemplateId() << " \""
                          << dialog.Caption() << "\"";
            dialog.OnCancel();
            return;
        }
        auto [templateId, script] = std::move(scripts_.front());
        scripts_.pop_front();
        EXPECT_EQ(dialog.TemplateId(), templateId);
        DialogUser user(dialog);
        script(user);
        EXPECT_TRUE(dialog.Ended()) << "the script left dialog " << templateId << " open";
    }
    ModalRunner previous_;
    std::deque<std::pair<int, Script>> scripts_;
};

} // namespace plat::mfc::testing
