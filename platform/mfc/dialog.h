#pragma once
// A headless dialog: controls with their own state, apart from the dialog's fields;
// data exchange between them in both directions; a modal run handed to a runner
// (the scripted user in tests, the terminal in the program).
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/base/export.h"

namespace plat::mfc {

constexpr int IDCANCEL = 2;

// The text shown when the data exchange refuses a number.
constexpr char kParseUnsignedText[] = "Please enter a positive integer.";

// Sets the caption of the application's own boxes (the application title).
QX_EXPORT void SetApplicationTitle(const std::string& title);
QX_EXPORT std::string ApplicationTitle();

struct Control {
    enum class Kind { Button, CheckBox, Edit, Static };
    Kind kind = Kind::Static;
    std::string text;
    int check = 0;
};

class CDialog;

// Exchanges one field with one control, in the direction of the exchange.
class QX_EXPORT CDataExchange {
public:
    CDataExchange(CDialog& dialog, bool saveAndValidate)
        : dialog_(dialog), saveAndValidate(saveAndValidate) {}
    CDialog& dialog_;
    const bool saveAndValidate;
    bool failed = false;
};

// An unsigned decimal number in an edit field. Reading refuses anything else with
// kParseUnsignedText, once per exchange, and leaves the field as it was.
QX_EXPORT void DDX_Text(CDataExchange& dx, int id, uint32_t& value);
QX_EXPORT void DDX_Check(CDataExchange& dx, int id, int& value);

class QX_EXPORT CDialog {
public:
    CDialog(int templateId, std::string caption) : templateId_(templateId), caption_(caption) {}
    virtual ~CDialog() = default;

    int TemplateId() const { return templateId_; }
    const std::string& Caption() const { return caption_; }

    // The control of an id, created on first use with the given kind.
    Control& AddControl(int id, Control::Kind kind, const std::string& text = "");
    Control* GetControl(int id);
    const std::map<int, Control>& Controls() const { return controls_; }
    void SetDlgItemText(int id, const std::string& text);

    // true: controls to fields (validating); false: fields to controls.
    bool UpdateData(bool saveAndValidate = true);
    virtual void DoDataExchange(CDataExchange& /*dx*/) {}
    virtual bool OnInitDialog();
    // A button press or a click on a box (after the box toggled its check mark).
    virtual void OnCommand(int id);
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    // Runs the dialog modally; returns the value given to EndDialog.
    int DoModal();
    void EndDialog(int result);
    bool Ended() const { return ended_; }

private:
    int templateId_;
    std::string caption_;
    std::map<int, Control> controls_;
    bool ended_ = false;
    int result_ = IDCANCEL;
};

// What runs a modal dialog after its initialisation, until it ends. Returns the old
// runner; an empty one restores the default, which closes the dialog at once.
using ModalRunner = std::function<void(CDialog&)>;
QX_EXPORT ModalRunner SetModalRunner(ModalRunner runner);

} // namespace plat::mfc
