#pragma once
// The dialog builder BOX, headless: a dialog declares its controls, each bound
// to a field of a record, and receives each control's callback number through
// Action. Each user action (see testing.h) writes its control's value into the
// bound field before the callback fires; changes made from code fire nothing
// and write no field.
//
// Field values: type 'c' a text of at most max characters, bounded by the
// field's byte size (a write zero-fills the tail); 'n' and 'l' a 32-bit number
// shown in decimal. A check box field holds its on or off value, a combo or
// list field the chosen index (-1 none), a radio field the chosen button's value.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/qxcvmfc/controls.h"
#include "host/qxcvmfc/dialog.h"
#include "platform/base/export.h"

// A dialog template resource, made from its number.
struct ResID {
    int32_t kind = 0;
    int32_t number = 0;
};
QX_EXPORT ResID uiuResID(int templateNumber);

constexpr int kTypeText = 'c';         // 99
constexpr int kTypeNumber = 'n';       // 110
constexpr int kTypeLong = 'l';         // 108
constexpr int kEditSecondCallback = 2; // edit flag: the edit sends a second callback
constexpr int kDefaultButton = 4;      // push button style of the default button
constexpr int kRadioButtons = 17;
constexpr int kKinds = 14;

// Kind positions in the builder's constructor.
enum BoxKind {
    kKindCB = 0,
    kKindED = 1,
    kKindLB = 3,
    kKindGB = 5,
    kKindFT = 6,
    kKindPB = 7,
    kKindRB = 8,
    kKindCO = 9,
    kKindTE = 13,
};

struct BlocBase {
    int id = 0;
    std::string name;
    std::string group;
};
struct BLOCGB : BlocBase {
    FixedText wnd;
};
struct BLOCFT : BlocBase {
    FixedText wnd;
};
struct BLOCTE : BlocBase {
    FixedText wnd;
    void* field = nullptr;
    size_t size = 0;
    int type = kTypeText;
};
struct BLOCED : BlocBase {
    Edit wnd;
    void* field = nullptr;
    size_t size = 0;
    int max = 0;
    int type = kTypeText;
    int label = -1; // index of its label among the fixed texts
    int flags = 0;
    int callback = 0;
    int callback2 = 0;
};
struct BLOCCB : BlocBase {
    CheckBox wnd;
    int32_t* field = nullptr;
    int callback = 0;
    int32_t on = 1;
    int32_t off = 0;
};
struct BLOCCO : BlocBase {
    ComboBox wnd;
    int32_t* field = nullptr;
    int label = -1; // the last fixed text declared before it
    int fill = 0;
    int select = 0;
    int limit = 0;
};
struct BLOCLB : BlocBase {
    ListBox wnd;
    int32_t* field = nullptr;
    int fill = 0;
    int select = 0;
    int open = 0;
};
struct BLOCPB : BlocBase {
    PushButton wnd;
    int callback = 0;
};
// A radio group, filled field by field by the dialog (see BOX::doRB), checked
// by init: a count beyond 17 buttons or a missing field is refused.
struct QX_EXPORT BLOCRB {
    int32_t* field = nullptr;
    char name[21] = {};
    char group[15] = {};
    int count = 0;
    int callback = 0;
    struct Button {
        int id = 0;
        int32_t value = 0;
        RadioButton wnd;
    } buttons[kRadioButtons];
    // The group's own state (RBenable, RBhide, AnimationGB).
    Control wnd;
    bool valid = false;

    // Bounded copies of the names.
    void SetName(const char* text);
    void SetGroup(const char* text);
};

class QX_EXPORT BOX : public DialogWindow {
public:
    // `counts` are the fourteen counts in kind order (check box, edit, -, list,
    // -, group box, fixed text, push button, radio group, combo, -, -, -, bound
    // text). Declaring more controls of a kind than its count is an error.
    BOX(Window* parent, ResID resource, int one, int cb, int ed, int k3, int lb, int k5, int gb,
        int ft, int pb, int rb, int co, int k11, int k12, int k13, int te);
    ~BOX() override;

    // Fields the view sets right after construction.
    void SetHandler(BOX* handler) { handler_ = handler; }
    void SetInitSwitch(int on) { initSwitch_ = on; }
    void SetShortName(const char* name);
    const std::string& ShortName() const { return shortName_; }
    int InitSwitch() const { return initSwitch_; }
    // A further flag word some views set; kept, with no effect.
    void SetFlagWord(int flags) { flagWord_ = flags; }
    int FlagWord() const { return flagWord_; }
    // The push button that Escape and the close box press.
    void SetCloseButton(int id) { closeButton_ = id; }
    int CloseButton() const { return closeButton_; }
    ResID Resource() const { return resource_; }
    std::string ModalName() const override { return shortName_; }

    // Declarations (the id first; fields with their byte size where the type
    // does not give it).
    void doGB(int id, const char* name, int, int, int);
    void doFT(int id, const char* name, const char* group, int, int, int);
    void doTE(int id, const char* name, const char* group, void* field, size_t size, int type, int,
              int, int);
    void doED(int id, const char* name, const char* group, void* field, size_t size, void* unused,
              int max, int type, int label, int flags, int callback, int callback2, int, int, int,
              int);
    void doCB(int id, const char* name, const char* group, int32_t* field, int callback, int32_t on,
              int32_t off, int, int, int);
    void doCO(int id, const char* name, const char* group, int32_t* field, int n, int fill,
              int select, int limit, int, int, int);
    void doLB(int id, const char* name, const char* group, int32_t* field, int fill, int select,
              int open, int width, int, int, int);
    void doPB(int id, const char* group, int callback, int style, int, int, int);
    // The next radio group's block, in its place in the declaration order.
    BLOCRB* doRB();
    // Creates the controls declared so far (checks the radio groups).
    virtual void init();

    virtual void s_to_box(int n);
    virtual void box_to_s(int n);
    virtual void initialiser();
    virtual void Action(int callback);
    void EndDialogue(int result) { EndDlg(result); }
    // Limits the text of the combo whose limit callback is running.
    void COlim(int n);
    void AnimationGB(const char* group, int state);
    void BOXsetfont(Control* control, int font);

    // Index of the control bound to `field` in its kind, or -1.
    int GetNumED(const void* field) const;
    int GetNumCB(const void* field) const;
    int GetNumCO(const void* field) const;
    int GetNumLB(const void* field) const;
    int GetNumRB(const void* field) const;
    int GetNumTE(const void* field) const;

    void EDenable(int i);
    void EDdisable(int i);
    void EDshow(int i);
    void EDhide(int i);
    void CBenable(int i);
    void CBdisable(int i);
    void CBshow(int i);
    void CBhide(int i);
    void RBenable(int i);
    void RBdisable(int i);
    void RBshow(int i);
    void RBhide(int i);
    void FTenable(int i);
    void FTdisable(int i);
    void COdisable(int i);
    void PBhide(int i);

    // Block access (null out of range).
    BLOCED* ED(int i);
    BLOCCB* CB(int i);
    BLOCCO* CO(int i);
    BLOCLB* LB(int i);
    BLOCRB* RB(int i);
    BLOCTE* TE(int i);
    BLOCFT* FT(int i);
    BLOCGB* GB(int i);
    BLOCPB* PB(int i);
    Edit* EDwnd(int i);
    int EDlabel(int i);
    FixedText* FTwnd(int i);
    int FTcount() const { return static_cast<int>(ft_.size()); }
    ComboBox* COwnd(int i);
    int COlabel(int i);
    ListBox* LBwnd(int i);
    CheckBox* CBwnd(int i);
    PushButton* PBwnd(int i);
    FixedText* TEwnd(int i);
    int Count(int kind) const;

    // Declared controls in order: the kind and the index in it.
    struct Declared {
        int kind;
        int index;
    };
    const std::vector<Declared>& Declarations() const { return order_; }

    // Sends a callback to the handler (0 sends nothing); the test side uses it
    // for user actions.
    void Fire(int callback);
    // Runs a combo's limit callback with COlim applying to it.
    void FireLimit(int combo);
    const std::vector<int>& Callbacks() const { return callbacks_; }

    // Field copies of one control (the test side's user actions use them).
    void WriteEdit(int i);
    void ReadEdit(int i);

private:
    bool Room(int kind, size_t used, const char* what);
    template <typename B>
    B* Declare(std::vector<std::unique_ptr<B>>& v, int kind, int id, const char* name,
               const char* group, const char* what);

    ResID resource_;
    int counts_[kKinds] = {};
    BOX* handler_;
    int initSwitch_ = 0;
    std::string shortName_;
    int flagWord_ = 0;
    int closeButton_ = 0;
    int limiting_ = -1;
    bool initialised_ = false;
    std::vector<int> callbacks_;
    std::vector<Declared> order_;
    std::vector<std::unique_ptr<BLOCCB>> cb_;
    std::vector<std::unique_ptr<BLOCED>> ed_;
    std::vector<std::unique_ptr<BLOCLB>> lb_;
    std::vector<std::unique_ptr<BLOCGB>> gb_;
    std::vector<std::unique_ptr<BLOCFT>> ft_;
    std::vector<std::unique_ptr<BLOCPB>> pb_;
    std::vector<std::unique_ptr<BLOCRB>> rb_;
    std::vector<std::unique_ptr<BLOCCO>> co_;
    std::vector<std::unique_ptr<BLOCTE>> te_;
};
