#pragma once
// The platform's file dialog, headless. DoModal hands the dialog to the
// installed file-dialog driver (the scripted user of the tests), which answers
// it with OK and a path, or with cancel. Without a driver the dialog is
// cancelled: a run never hangs.
#include <cstdint>
#include <string>

#include "host/qxcvmfc/cwnd.h"
#include "platform/base/export.h"

// DoModal's answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

class CFileDialog;

// Answers one file dialog (Answer) before returning.
using FileDialogDriver = void (*)(CFileDialog& dialog);

class QX_EXPORT CFileDialog {
public:
    // An open dialog (`openFileDialog` true) or a save dialog, with its default
    // extension, initial file name, flags, filter ("Name|pattern|...") and
    // parent; the texts may be null.
    explicit CFileDialog(bool openFileDialog, const char* defaultExt = nullptr,
                         const char* fileName = nullptr, uint32_t flags = 0,
                         const char* filter = nullptr, CWnd* parent = nullptr);

    // IDOK with a path chosen, else IDCANCEL.
    int DoModal();
    // The chosen path (empty unless DoModal answered IDOK).
    std::string GetPathName() const { return result_ == IDOK ? path_ : std::string(); }

    bool IsOpenDialog() const { return open_; }
    const std::string& DefaultExt() const { return defaultExt_; }
    const std::string& FileName() const { return fileName_; }
    uint32_t Flags() const { return flags_; }
    const std::string& Filter() const { return filter_; }
    CWnd* Parent() const { return parent_; }

    // The driver's answer: IDOK with `path`, or IDCANCEL.
    void Answer(int result, const std::string& path = std::string());

    static void SetDriver(FileDialogDriver driver);

private:
    bool open_;
    std::string defaultExt_;
    std::string fileName_;
    uint32_t flags_;
    std::string filter_;
    CWnd* parent_;
    int result_ = IDCANCEL;
    std::string path_;
};
