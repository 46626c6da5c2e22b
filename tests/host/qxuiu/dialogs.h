/*
 * Builds a record and two modal dialogs for scripted users to drive. Each constructor declares its
 * controls over the caller's memory, finishes with init and then loads the fields with s_to_box.
 * From then on events arrive in Action, which logs the number, runs the test's onAction hook and
 * last of all gives the dialog's own response. The controls keep the addresses they were given, so
 * the bound memory must outlive the dialog.
 */
#pragma once
// Small dialogs declared for the builder's tests.
#include <cstdint>
#include <functional>
#include <vector>

#include "host/qxuiu/box.h"

namespace qxtest {

// Each character array has one byte more than its edit accepts: 7 for a limit of 6, and 9 for a
// limit of 8. In combo and list, -1 means that nothing is chosen. unbound is given to no control,
// so looking it up has to fail.
struct Rec {
    char name[7] = {};
    int32_t num = 0;
    int32_t check = 0;
    int32_t radio = 0;
    int32_t combo = -1;
    int32_t list = -1;
    char secret[9] = {};
    char addr[9] = {};
    int32_t unbound = 0;
};

// Ids 100..117. Callbacks: name 2, num 3, check 4, radio 5, combo fill 6 /
// select 7 / limit 8, list fill 9 / select 10 / open 11, secret 12, addr
// second 13, buttons 14 (close: ends 0), 15 (default: ends 1), 16 (ends 3).
class FullBox : public BOX {
public:
    FullBox(Rec& r, char* bound, size_t boundSize, int initSwitch = 1, Window* parent = nullptr)
        : BOX(parent, uiuResID(2400), 1, 1, 4, 0, 1, 0, 2, 3, 3, 1, 1, 0, 0, 0, 1) {
        SetHandler(this);
        SetInitSwitch(initSwitch);
        SetShortName("T1");
        doGB(100, "carac", -1, -1, -1);
        doFT(101, "ft0", "carac", -1, -1, -1);
        doED(102, "name", "carac", r.name, sizeof(r.name), nullptr, 6, 'c', 0, 0, 2, 0, 0, -1, -1,
             -1);
        doFT(103, "ft1", "carac", -1, -1, -1);
        doED(104, "num", "carac", &r.num, sizeof(r.num), nullptr, 5, 'n', 1, 256, 3, 0, 0, -1, -1,
             -1);
        doCB(105, "check", "", &r.check, 4, 1, 0, 4, -1, -1);
        // The radio block is filled in by hand, and count has to agree with the number of buttons
        // set below. Choosing 106 stores 0 in the field and choosing 107 stores 1.
        BLOCRB* rb = doRB();
        rb->field = &r.radio;
        rb->SetName("mode");
        rb->SetGroup("");
        rb->count = 2;
        rb->callback = 5;
        rb->buttons[0].id = 106;
        rb->buttons[0].value = 0;
        rb->buttons[1].id = 107;
        rb->buttons[1].value = 1;
        doFT(108, "ft2", "", -1, -1, -1);
        doCO(109, "combo", "", &r.combo, 0, 6, 7, 8, -1, -1, -1);
        doGB(110, "carac", -1, -1, -1);
        doLB(111, "list", "carac", &r.list, 9, 10, 11, 600, -1, -1, -1);
        // Has the same name as label 101, so "ft0" alone does not identify a control. The size is
        // passed along because the text may fill its memory with no terminator.
        doTE(112, "ft0", "", bound, boundSize, 'c', -1, -1, -1);
        doED(113, "secret", "", r.secret, sizeof(r.secret), nullptr, 8, 'c', 2, 0, 12, 0, 0, -1, -1,
             -1);
        // Flag 2 goes with the second callback, 13. The first callback is 0.
        doED(114, "addr", "", r.addr, sizeof(r.addr), nullptr, 8, 'c', 2, 2, 0, 13, 0, -1, -1, -1);
        doPB(115, "", 14, 0, -1, -1, -1);
        doPB(116, "", 15, 4, -1, -1, -1);
        doPB(117, "", 16, 0, -1, -1, -1);
        SetCloseButton(115);
        init();
        // The combo and the list are still empty here. They get their entries when the initialiser
        // sends 6 and 9.
        s_to_box(0);
    }
    // The order matters to the tests: the hook finds its number already logged, sees the old
    // entries at 6 and 9, and at 14 to 16 runs while the dialog is still open.
    void Action(int n) override {
        log.push_back(n);
        if (onAction)
            onAction(n);
        switch (n) {
        case 6:
            COwnd(0)->Clear();
            for (const char* e : {"A", "B", "C"})
                COwnd(0)->AddString(e, -1);
            break;
        case 8:
            // Sent while typed text is waiting to go in, so the limit of 3 already applies to that
            // text.
            COlim(3);
            break;
        case 9:
            LBwnd(0)->Clear();
            for (const char* e : {"x", "y", "z"})
                LBwnd(0)->AddString(e, -1);
            break;
        case 14:
            EndDlg(0);
            break;
        case 15:
            EndDlg(1);
            break;
        case 16:
            EndDialogue(3);
            break;
        default:
            break;
        }
    }
    std::vector<int> log;
    std::function<void(int)> onAction;
};

// Switch 0; the list's fill is callback 1. Ids 100, 101; callbacks: list
// 1 / 2 / 3, button 4 (default, ends 1). No close button.
class TinyBox : public BOX {
public:
    // The name selects which queued handler serves the dialog, and the parent lets it open over
    // another one. The field receives the index of the chosen list entry.
    explicit TinyBox(int32_t* field, const char* name = "T0", Window* parent = nullptr)
        : BOX(parent, uiuResID(2434), 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0) {
        SetHandler(this);
        SetInitSwitch(0);
        SetShortName(name);
        doLB(100, "list", "", field, 1, 2, 3, 600, -1, -1, -1);
        doPB(101, "", 4, 4, -1, -1, -1);
        init();
        s_to_box(0);
    }
    // Same order as in FullBox. The fill callback 1 is just logged, so the list stays empty unless
    // a hook adds entries.
    void Action(int n) override {
        log.push_back(n);
        if (onAction)
            onAction(n);
        if (n == 4)
            EndDlg(1);
    }
    std::vector<int> log;
    std::function<void(int)> onAction;
};

} // namespace qxtest
