/*
 * Backs the list, combo and focus behaviour of the headless controls. Focus is stored in the
 * owning dialog, so a control without an owner ignores SetFocus and never has focus. List
 * selection is a bare index that each change to the entries must keep in step.
 */
#include "host/qxcvmfc/controls.h"

#include <cstring>

#include "host/qxcvmfc/dialog.h"

char* CopyBounded(const std::string& text, char* buffer, int size) {
    if (buffer == nullptr || size <= 0)
        return buffer;
    // One byte is kept for the terminator: with size 4, "ABCDE" becomes "ABC".
    size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return buffer;
}

void Control::SetFocus() {
    if (owner_ != nullptr)
        owner_->SetFocusControl(this);
}

bool Control::HasFocus() const {
    return owner_ != nullptr && owner_->Focus() == this;
}

void BaseListBox::Clear() {
    entries_.clear();
    current_ = -1;
}

int BaseListBox::AddString(const char* text, int index) {
    std::string entry = text ? text : "";
    if (index < 0 || index >= Count()) {
        entries_.push_back(std::move(entry));
        return Count() - 1;
    }
    entries_.insert(entries_.begin() + index, std::move(entry));
    // Keeps the same entry selected: with entry 2 current, an insert at 1 makes it entry 3.
    if (current_ >= index)
        ++current_;
    return index;
}

int BaseListBox::FindString(const char* text, int) const {
    std::string wanted = text ? text : "";
    for (int i = 0; i < Count(); ++i)
        if (entries_[i] == wanted)
            return i;
    return -1;
}

void BaseListBox::ChangeCurrentIndex(int index) {
    current_ = index >= 0 && index < Count() ? index : -1;
}

char* BaseListBox::GetCurrentString(char* buffer, int size) const {
    return CopyBounded(current_ >= 0 ? entries_[current_] : std::string(), buffer, size);
}

void ComboBox::ChangeCurrentIndex(int index) {
    BaseListBox::ChangeCurrentIndex(index);
    if (GetCurrentIndex() >= 0)
        text_ = Entries()[GetCurrentIndex()];
}
