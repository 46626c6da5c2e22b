#pragma once
// Headless dialogs of the window layer: a modal run hands the dialog to the
// installed modal driver (the scripted user of the tests, or the demo's), which
// acts on its controls until something ends the dialog. A run never hangs:
// without a driver, or when the driver returns with the dialog still open, the
// run ends with 0 and the driver's failure hook hears of it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/qxcvmfc/controls.h"
#include "host/qxcvmfc/cwnd.h"
#include "platform/base/export.h"

struct Point {
    int x = 0;
    int y = 0;
};

struct Dimension {
    int width = 0;
    int height = 0;
};

class DialogWindow;

// Runs one modal dialog; returns once it has ended it, or gives up.
using ModalDriver = void (*)(DialogWindow& dialog);

class QX_EXPORT DialogWindow : public Window {
public:
    explicit DialogWindow(Window* parent = nullptr);
    ~DialogWindow() override;

    virtual void Hook1() {}
    virtual void Hook2() {}
    virtual void Hook3() {}

    // Runs the dialog modally; returns when it has ended.
    void Show();
    // 0 closed, 1 confirmed, 3 to be opened again: the value the run ended with.
    int Result() const { return result_; }
    void ToTop() { ++toTopCount_; }
    int ToTopCount() const { return toTopCount_; }
    // Ends the modal run with `result`; outside a run it only sets the result.
    void EndDlg(int result);
    bool Running() const { return running_; }

    // Creates the window from the numbered template; non-zero on success.
    virtual int Create(int templateId, Window* parent);
    int CreatedTemplate() const { return createdTemplate_; }

    virtual void Hook4() {}
    // Enables or disables the whole dialog; non-zero when it was disabled before.
    virtual int DisableBox();
    virtual int EnableBox();
    bool BoxEnabled() const { return enabled_; }

    // The name the modal driver knows this dialog by.
    virtual std::string ModalName() const { return std::string(); }

    // The focused control (null for none).
    Control* Focus() const { return focus_; }
    void SetFocusControl(Control* control) { focus_ = control; }

    // The dialog of the innermost modal run, or null.
    static DialogWindow* TopModal();
    static void SetModalDriver(ModalDriver driver);

private:
    int result_ = 0;
    int toTopCount_ = 0;
    int createdTemplate_ = 0;
    bool running_ = false;
    bool enabled_ = true;
    Control* focus_ = nullptr;
};
