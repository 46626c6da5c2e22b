/*
 * Answers file dialogs through one installed callback: DoModal passes itself to the driver, which
 * calls Answer, and the stored result is returned.
 */
#include "host/qxcvmfc/filedialog.h"

namespace {

// Dialogs live on the user-interface thread only: no lock.
FileDialogDriver& Driver() {
    static FileDialogDriver driver = nullptr;
    return driver;
}

} // namespace

CFileDialog::CFileDialog(bool openFileDialog, const char* defaultExt, const char* fileName,
                         uint32_t flags, const char* filter, CWnd* parent)
    : open_(openFileDialog), defaultExt_(defaultExt ? defaultExt : ""),
      fileName_(fileName ? fileName : ""), flags_(flags), filter_(filter ? filter : ""),
      parent_(parent) {}

int CFileDialog::DoModal() {
    // Starting from cancel with no path means a driver that returns without answering cancels, and
    // an earlier run's path cannot show through.
    result_ = IDCANCEL;
    path_.clear();
    if (Driver() != nullptr)
        Driver()(*this);
    return result_;
}

void CFileDialog::Answer(int result, const std::string& path) {
    // OK needs a path; anything else cancels.
    if (result == IDOK && !path.empty()) {
        result_ = IDOK;
        path_ = path;
    } else {
        result_ = IDCANCEL;
        path_.clear();
    }
}

void CFileDialog::SetDriver(FileDialogDriver driver) {
    Driver() = driver;
}
