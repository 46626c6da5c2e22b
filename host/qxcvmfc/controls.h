#pragma once
// Control wrappers of the window layer: headless controls with their state.
// Calls from code change the state only; the builder's users (the scripted
// user) turn user actions into field writes and callbacks.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/export.h"

class DialogWindow;

// Copies `text` into (buffer, size), cut to fit and always terminated when
// size > 0. Returns the buffer.
QX_EXPORT char* CopyBounded(const std::string& text, char* buffer, int size);

class QX_EXPORT Control {
public:
    virtual ~Control() = default;

    void Attach(DialogWindow* owner, int id) {
        owner_ = owner;
        id_ = id;
    }
    int Id() const { return id_; }
    DialogWindow* Owner() const { return owner_; }

    void Show() { visible_ = true; }
    void Hide() { visible_ = false; }
    void Enable() { enabled_ = true; }
    void Disable() { enabled_ = false; }
    // The dialog's focus moves to this control.
    void SetFocus();
    bool Visible() const { return visible_; }
    bool Enabled() const { return enabled_; }
    bool HasFocus() const;
    // Inactive while its group box is animated off.
    void SetActive(bool active) { active_ = active; }
    bool Active() const { return active_; }
    void SetFont(int font) { font_ = font; }
    int Font() const { return font_; }

private:
    DialogWindow* owner_ = nullptr;
    int id_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    bool active_ = true;
    int font_ = 0;
};

class QX_EXPORT Edit : public Control {
public:
    void SetText(const char* text) { text_ = text ? text : ""; }
    char* GetText(char* buffer, int size) const { return CopyBounded(text_, buffer, size); }
    const std::string& Text() const { return text_; }
    // A secret edit keeps its text; whatever shows it prints a mask instead.
    void SetSecret(bool secret) { secret_ = secret; }
    bool Secret() const { return secret_; }

private:
    std::string text_;
    bool secret_ = false;
};

class QX_EXPORT FixedText : public Control {
public:
    void SetText(const char* text) { text_ = text ? text : ""; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// Entries and a current index (-1 for none).
class QX_EXPORT BaseListBox : public Control {
public:
    void Clear();
    // Appends with -1 (or any index past the end), else inserts at `index`.
    // Returns the new entry's index.
    int AddString(const char* text, int index = -1);
    // The index of the entry equal to the whole text, or -1. Every entry is
    // searched, whatever `start`.
    int FindString(const char* text, int start = -1) const;
    // Selects entry i; -1 (or an index out of range) selects nothing.
    virtual void ChangeCurrentIndex(int index);
    int GetCurrentIndex() const { return current_; }
    char* GetCurrentString(char* buffer, int size) const;
    void SetText(const char* text) { caption_ = text ? text : ""; }
    const std::string& Caption() const { return caption_; }
    const std::vector<std::string>& Entries() const { return entries_; }
    int Count() const { return static_cast<int>(entries_.size()); }

private:
    std::vector<std::string> entries_;
    int current_ = -1;
    std::string caption_;
};

class QX_EXPORT ListBox : public BaseListBox {};

// A list with an edit text of its own, kept apart from the current index.
class QX_EXPORT ComboBox : public BaseListBox {
public:
    // Selecting an entry shows its text; selecting nothing keeps the edit text.
    void ChangeCurrentIndex(int index) override;
    void SetText(const char* text) { text_ = text ? text : ""; }
    char* GetText(char* buffer, int size) const { return CopyBounded(text_, buffer, size); }
    const std::string& Text() const { return text_; }
    // Most characters the edit text takes (0: no limit).
    void SetLimit(int limit) { limit_ = limit < 0 ? 0 : limit; }
    int Limit() const { return limit_; }

private:
    std::string text_;
    int limit_ = 0;
};

class QX_EXPORT CheckBox : public Control {
public:
    void SetChecked(int checked) { checked_ = checked != 0; }
    bool Checked() const { return checked_; }

private:
    bool checked_ = false;
};

class QX_EXPORT PushButton : public Control {
public:
    void SetStyle(int style) { style_ = style; }
    int Style() const { return style_; }

private:
    int style_ = 0;
};

// One button of a radio group; the group's block holds the chosen value.
class QX_EXPORT RadioButton : public Control {};
