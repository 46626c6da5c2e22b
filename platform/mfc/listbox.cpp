/*
 * Keeps a list box's lines, selection and font as plain data, answering LB_ERR to additions,
 * selections and reservations while there is no window.
 */
#include "platform/mfc/listbox.h"

namespace plat::mfc {

int CListBox::AddString(const char* text) {
    if (!hasWindow_)
        return LB_ERR;
    lines_.emplace_back(text ? text : "");
    return static_cast<int>(lines_.size()) - 1;
}

int CListBox::SetCurSel(int index) {
    // An index of -1 clears the selection, and its return value then equals LB_ERR.
    if (!hasWindow_ || index < -1 || index >= GetCount())
        return LB_ERR;
    selection_ = index;
    return index;
}

int CListBox::InitStorage(int items, int bytes) {
    if (!hasWindow_ || items < 0 || bytes < 0)
        return LB_ERR;
    lines_.reserve(static_cast<size_t>(items));
    return items;
}

void CListBox::SetFont(const std::string& face, int points, bool /*redraw*/) {
    fontFace_ = face;
    fontPoints_ = points;
}

} // namespace plat::mfc
