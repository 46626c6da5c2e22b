/*
 * Moves values between a dialog's fields and its controls, and runs the dialog through whichever
 * runner is installed. DoModal fills the controls through OnInitDialog, hands the dialog to the
 * runner and returns the result left by EndDialog. UpdateData drives DoDataExchange, whose DDX
 * calls create their controls on first use and share one failed flag. The title and the runner are
 * process-wide under one mutex; the dialogs themselves take no lock.
 */
#include "platform/mfc/dialog.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/mfc/msgbox.h"

namespace plat::mfc {

namespace {

std::mutex stateMutex;
std::string applicationTitle;
ModalRunner modalRunner;

// Without a runner there is no one to answer: the dialog is closed as by its close
// button, and that is said as every message is, through the message boxes' sink.
void CloseAtOnce(CDialog& dialog) {
    char text[64];
    std::snprintf(text, sizeof text, "dialog %d closed (no user)", dialog.TemplateId());
    MessageBox(text, dialog.Caption().c_str());
    dialog.OnCancel();
}

} // namespace

void SetApplicationTitle(const std::string& title) {
    std::lock_guard lock(stateMutex);
    applicationTitle = title;
}

std::string ApplicationTitle() {
    std::lock_guard lock(stateMutex);
    return applicationTitle;
}

ModalRunner SetModalRunner(ModalRunner runner) {
    std::lock_guard lock(stateMutex);
    ModalRunner old = std::move(modalRunner);
    modalRunner = std::move(runner);
    return old;
}

void DDX_Text(CDataExchange& dx, int id, uint32_t& value) {
    Control& control = dx.dialog_.AddControl(id, Control::Kind::Edit);
    if (!dx.saveAndValidate) {
        control.text = std::to_string(value);
        return;
    }
    // After a failure the later fields keep their values, but fields read before it have already
    // been changed.
    if (dx.failed)
        return;
    // Blanks around the digits are allowed; anything else, a sign included, is not.
    const std::string& text = control.text;
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    // Empty or blank text leaves both positions at npos, so it is refused without entering the
    // loop.
    bool ok = begin != std::string::npos;
    unsigned long long number = 0;
    if (ok) {
        for (size_t i = begin; i <= end; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
                ok = false;
                break;
            }
            number = number * 10 + static_cast<unsigned>(text[i] - '0');
            // Testing after each digit keeps the 64-bit number from wrapping on long input:
            // "4294967295" passes, "4294967296" is refused at its last digit.
            if (number > 0xFFFFFFFFull) {
                ok = false;
                break;
            }
        }
    }
    if (!ok) {
        MessageBox(kParseUnsignedText, ApplicationTitle().c_str(), MB_OK | MB_ICONWARNING);
        dx.failed = true;
        return;
    }
    value = static_cast<uint32_t>(number);
}

void DDX_Check(CDataExchange& dx, int id, int& value) {
    Control& control = dx.dialog_.AddControl(id, Control::Kind::CheckBox);
    if (!dx.saveAndValidate) {
        control.check = value ? 1 : 0;
        return;
    }
    if (!dx.failed)
        value = control.check;
}

Control& CDialog::AddControl(int id, Control::Kind kind, const std::string& text) {
    // An existing control keeps its kind and text whatever the arguments say, so repeated
    // exchanges don't wipe what was typed. Map references stay valid as more controls are added.
    auto [it, added] = controls_.try_emplace(id);
    if (added) {
        it->second.kind = kind;
        it->second.text = text;
    }
    return it->second;
}

Control* CDialog::GetControl(int id) {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : &it->second;
}

void CDialog::SetDlgItemText(int id, const std::string& text) {
    if (Control* control = GetControl(id))
        control->text = text;
}

bool CDialog::UpdateData(bool saveAndValidate) {
    CDataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.failed;
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnCommand(int id) {
    if (id == IDCANCEL)
        OnCancel();
}

int CDialog::DoModal() {
    // Resetting both lets the same object be run again without showing the previous outcome.
    ended_ = false;
    result_ = IDCANCEL;
    OnInitDialog();
    ModalRunner runner;
    {
        // The runner is copied under the lock but called outside it, so it may open another dialog
        // or set the title without deadlocking.
        std::lock_guard lock(stateMutex);
        runner = modalRunner;
    }
    if (runner)
        runner(*this);
    else
        CloseAtOnce(*this);
    if (!ended_)
        EndDialog(IDCANCEL);
    return result_;
}

void CDialog::EndDialog(int result) {
    ended_ = true;
    result_ = result;
}

} // namespace plat::mfc
