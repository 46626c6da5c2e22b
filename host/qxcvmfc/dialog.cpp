/*
 * Runs modal dialogs without a screen: Show pushes the dialog on a shared stack, calls the
 * installed driver synchronously, then takes the dialog off again. The driver, or code it
 * triggers, ends the run through EndDlg, and nested runs stack up so that the last one is the top.
 */
#include "host/qxcvmfc/dialog.h"

#include <algorithm>

namespace {

struct ModalState {
    std::vector<DialogWindow*> stack;
    ModalDriver driver = nullptr;
};

// Dialogs live on the user-interface thread only: no lock.
ModalState& State() {
    static ModalState state;
    return state;
}

} // namespace

DialogWindow::DialogWindow(Window* parent) : Window(parent) {}

DialogWindow::~DialogWindow() {
    auto& stack = State().stack;
    // Drops the dialog from the stack so that TopModal cannot return a destroyed one.
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

void DialogWindow::Show() {
    ModalState& state = State();
    result_ = 0;
    running_ = true;
    state.stack.push_back(this);
    if (state.driver != nullptr) {
        try {
            state.driver(*this);
        } catch (...) {
            // A throwing driver must not leave the dialog on the stack or marked running, so both
            // are undone before the exception goes on.
            state.stack.erase(std::remove(state.stack.begin(), state.stack.end(), this),
                              state.stack.end());
            running_ = false;
            throw;
        }
    }
    state.stack.erase(std::remove(state.stack.begin(), state.stack.end(), this), state.stack.end());
    if (running_) {
        // Nobody ended it: the run gives up, closed.
        running_ = false;
        result_ = 0;
    }
}

void DialogWindow::EndDlg(int result) {
    result_ = result;
    running_ = false;
}

int DialogWindow::Create(int templateId, Window* parent) {
    createdTemplate_ = templateId;
    SetParent(parent);
    return 1;
}

int DialogWindow::DisableBox() {
    bool was = enabled_;
    enabled_ = false;
    return was ? 0 : 1;
}

int DialogWindow::EnableBox() {
    bool was = enabled_;
    enabled_ = true;
    return was ? 0 : 1;
}

DialogWindow* DialogWindow::TopModal() {
    auto& stack = State().stack;
    return stack.empty() ? nullptr : stack.back();
}

void DialogWindow::SetModalDriver(ModalDriver driver) {
    State().driver = driver;
}
