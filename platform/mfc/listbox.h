#pragma once
// A headless list box: plain data with the calls that the viewer's lists make.
// Its users serialise access (the viewer's lists do it under the viewer lock).
#include <string>
#include <vector>

#include "platform/base/export.h"

namespace plat::mfc {

constexpr int LB_ERR = -1;

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class QX_EXPORT CListBox {
public:
    virtual ~CListBox() = default;

    // The control exists once its window is created (the form binds it) and until
    // it is destroyed.
    void CreateWindow() { hasWindow_ = true; }
    void DestroyWindow() {
        hasWindow_ = false;
        lines_.clear();
        selection_ = LB_ERR;
    }
    bool HasWindow() const { return hasWindow_; }

    int GetCount() const { return static_cast<int>(lines_.size()); }
    void ResetContent() {
        lines_.clear();
        selection_ = LB_ERR;
    }
    // Adds a line at the end (the list is unsorted); returns its index, or LB_ERR
    // without a window.
    int AddString(const char* text);
    int SetCurSel(int index);
    int GetCurSel() const { return selection_; }
    const std::string& GetText(int index) const { return lines_.at(index); }
    const std::vector<std::string>& Lines() const { return lines_; }

    // Reserves room for `items` lines of `bytes` in all.
    int InitStorage(int items, int bytes);
    void SetFont(const std::string& face, int points, bool redraw);
    void MoveWindow(const Rect& rect) { rect_ = rect; }

    const std::string& FontFace() const { return fontFace_; }
    int FontPoints() const { return fontPoints_; }
    const Rect& WindowRect() const { return rect_; }

private:
    bool hasWindow_ = false;
    std::vector<std::string> lines_;
    int selection_ = LB_ERR;
    std::string fontFace_;
    int fontPoints_ = 0;
    Rect rect_;
};

} // namespace plat::mfc
