#pragma once
// The form kit: most forms are tables. A form lists its mapping rows (a record
// field to an element word, with a conversion and a default) and its bounds
// rows (a field's range, its message and what a refusal does to the field);
// load, defaults, store and the checks are then loops over those tables.
//
// Generic over the (record, element) pair: a record field is an int32_t or a
// char[N] (as the dialogs bind them), an element word is a uint16_t member.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <span>

#include "config/editor/kit/projectmessages.h"
#include "platform/base/format.h"

namespace formkit {

// A record field: an int32_t member or a char[N] member (offset and size).
template <class Record> struct Field {
    int32_t Record::*number = nullptr;
    size_t textOffset = 0;
    size_t textSize = 0;

    constexpr Field() = default;
    constexpr Field(int32_t Record::*n) : number(n) {}
    template <size_t N> Field(char (Record::*t)[N]) : textSize(N) {
        // The member's offset, taken from a record that is never filled.
        alignas(Record) static unsigned char probe[sizeof(Record)];
        auto* r = reinterpret_cast<Record*>(probe);
        textOffset = static_cast<size_t>(reinterpret_cast<unsigned char*>(&(r->*t)) - probe);
    }
    bool IsText() const { return textSize != 0; }
    char* Text(Record& r) const { return reinterpret_cast<char*>(&r) + textOffset; }
    const char* Text(const Record& r) const {
        return reinterpret_cast<const char*>(&r) + textOffset;
    }
    // The address the dialog binds (for the focus).
    const void* Address(const Record& r) const {
        return IsText() ? static_cast<const void*>(Text(r)) : static_cast<const void*>(&(r.*number));
    }
};

enum class Conv {
    Decimal, // the word as a number
    Hex,     // the word as hexadecimal text (lower-case digits), parsed on store
    Bit,     // a bit range of the word, plus an offset
    Flag,    // non-zero loads as 1
};

template <class Record, class Element> struct MapRow {
    Field<Record> field;
    uint16_t Element::*word = nullptr;
    Conv conv = Conv::Decimal;
    int32_t def = 0;            // the default (a number field)
    const char* defText = "";   // the default (a text field)
    int bitLow = 0;             // Bit: the lowest bit of the range
    int bitCount = 16;          // Bit: its width
    int32_t offset = 0;         // Bit: added on load, taken off on store
    int message = 0;            // the field's bounds message (0: none, 90700 is used)
};

// The value of a hexadecimal text: -1 when empty or not hexadecimal; once past
// 32 bits, the value read so far, whatever follows.
inline int64_t HexValue(const char* text, size_t size) {
    size_t n = strnlen(text, size);
    if (n == 0)
        return -1;
    int64_t v = 0;
    for (size_t i = 0; i < n; ++i) {
        const int d = plat::HexDigitValue(text[i]);
        if (d < 0)
            return -1;
        v = v * 16 + d;
        if (v > 0xFFFFFFFF)
            return v;
    }
    return v;
}

template <class Record, class Element>
int64_t RowValue(const MapRow<Record, Element>& row, const Record& r) {
    if (row.field.IsText())
        return HexValue(row.field.Text(r), row.field.textSize);
    return r.*row.field.number;
}

template <class Record, class Element>
void Load(std::span<const MapRow<Record, Element>> rows, Record& r, const Element& e) {
    for (const auto& row : rows) {
        uint16_t w = e.*row.word;
        switch (row.conv) {
        case Conv::Hex:
            if (row.field.IsText())
                std::snprintf(row.field.Text(r), row.field.textSize, "%x", static_cast<unsigned>(w));
            else
                r.*row.field.number = w;
            break;
        case Conv::Bit: {
            uint32_t mask = (1u << row.bitCount) - 1u;
            r.*row.field.number = static_cast<int32_t>((w >> row.bitLow) & mask) + row.offset;
            break;
        }
        case Conv::Flag:
            r.*row.field.number = w != 0 ? 1 : 0;
            break;
        case Conv::Decimal:
            r.*row.field.number = w;
            break;
        }
    }
}

template <class Record, class Element>
void Defaults(std::span<const MapRow<Record, Element>> rows, Record& r) {
    for (const auto& row : rows) {
        if (row.field.IsText())
            std::snprintf(row.field.Text(r), row.field.textSize, "%s", row.defText);
        else
            r.*row.field.number = row.def;
    }
}

// Stores the rows into the element; call it only once WordsFit passed.
template <class Record, class Element>
void Store(std::span<const MapRow<Record, Element>> rows, const Record& r, Element& e) {
    for (const auto& row : rows) {
        int64_t v = RowValue(row, r);
        uint16_t& w = e.*row.word;
        switch (row.conv) {
        case Conv::Bit: {
            uint32_t mask = ((1u << row.bitCount) - 1u) << row.bitLow;
            uint32_t bits = static_cast<uint32_t>(v - row.offset) << row.bitLow;
            w = static_cast<uint16_t>((w & ~mask) | (bits & mask));
            break;
        }
        case Conv::Flag:
            w = v != 0 ? 1 : 0;
            break;
        case Conv::Hex:
        case Conv::Decimal:
            w = static_cast<uint16_t>(v < 0 ? 0 : v);
            break;
        }
    }
}

// What a check does on the dialog: show a message, put the focus on a field,
// copy the record into the dialog.
struct Ui {
    std::function<void(int message)> message;
    std::function<void(const void* field)> focus;
    std::function<void()> refresh;
    // The field's edit shows an empty text (the builder reads it back as 0).
    std::function<void(const void* field)> empty;
};

// A mapping row whose value is above 65535 is refused before the cut to 16
// bits, with its own message (90700 when it has none), and takes the focus.
template <class Record, class Element>
bool WordsFit(std::span<const MapRow<Record, Element>> rows, const Record& r, const Ui& ui) {
    for (const auto& row : rows) {
        if (row.conv == Conv::Bit || row.conv == Conv::Flag || RowValue(row, r) <= 0xFFFF)
            continue;
        if (ui.message)
            ui.message(row.message != 0 ? row.message : kMsgAboveWord);
        if (ui.focus)
            ui.focus(row.field.Address(r));
        return false;
    }
    return true;
}

// What a refusal does to its field.
enum class Policy {
    E, // the field emptied and focused, interactive or not
    T, // the field set to the row's text and focused
    R, // reset to its default (new) or its stored value, shown when interactive
    M, // the message only
};

template <class Record> struct BoundsRow {
    Field<Record> field;
    int32_t low = 0;
    int32_t high = 0;
    int message = 0;       // 0: none
    Policy policy = Policy::M;
    const char* text = ""; // T: the text set
    bool focus = false;    // R and M: the field takes the focus when interactive
    // R through a family's reset: the text a new element's edit shows after
    // the reset; null: its value.
    const char* freshText = nullptr;
};

// A family's own reset helper for the policy R: it puts the field at the
// address back and shows it again.
using ResetFn = std::function<void(const void* field)>;

// The rows in order, the first failure stopping: 1 all in range, else 0.
// `restore` holds, per field, the value a reset policy R gives back (the
// defaults of a new element or the stored values); with `reset`, the policy
// R hands it the field instead.
template <class Record>
int Check(std::span<const BoundsRow<Record>> rows, Record& r, const Record& restore,
          int interactive, const Ui& ui, const ResetFn& reset) {
    for (const auto& row : rows) {
        const Field<Record>& f = row.field;
        int64_t v = f.IsText() ? HexValue(f.Text(r), f.textSize) : r.*f.number;
        if (v >= row.low && v <= row.high)
            continue;
        if (row.message != 0 && ui.message)
            ui.message(row.message);
        bool focus = row.focus && interactive == 1;
        switch (row.policy) {
        case Policy::E:
            if (f.IsText())
                f.Text(r)[0] = '\0';
            else
                r.*f.number = 0;
            if (ui.refresh)
                ui.refresh();
            // A number's edit is emptied too, not shown as 0.
            if (!f.IsText() && ui.empty)
                ui.empty(f.Address(r));
            focus = true;
            break;
        case Policy::T:
            if (f.IsText())
                std::snprintf(f.Text(r), f.textSize, "%s", row.text);
            else
                r.*f.number = static_cast<int32_t>(std::strtol(row.text, nullptr, 10));
            if (ui.refresh)
                ui.refresh();
            focus = true;
            break;
        case Policy::R:
            if (reset) {
                reset(f.Address(r));
                break;
            }
            if (f.IsText())
                std::memcpy(f.Text(r), f.Text(restore), f.textSize);
            else
                r.*f.number = restore.*f.number;
            if (interactive == 1 && ui.refresh)
                ui.refresh();
            break;
        case Policy::M:
            break;
        }
        if (focus && ui.focus)
            ui.focus(f.Address(r));
        return 0;
    }
    return 1;
}

template <class Record>
int Check(std::span<const BoundsRow<Record>> rows, Record& r, const Record& restore,
          int interactive, const Ui& ui) {
    return Check<Record>(rows, r, restore, interactive, ui, ResetFn{});
}

// A hide list: controls shown or hidden together, each found by the field it
// binds, with its label unless not `withLabel`, and with fixed text number
// `fixedText` ("ft<n>") when that text stands before the label.
template <class Record> struct HideRow {
    Field<Record> field;
    bool withLabel = true;
    int fixedText = -1; // -1: none
};

// How a form shows a control by its field and a fixed text by its number.
struct ShowUi {
    std::function<void(const void* field, bool show, bool withLabel)> field;
    std::function<void(int fixedText, bool show)> text;
};

template <class Record>
void ShowList(std::span<const HideRow<Record>> rows, const Record& r, bool show, const ShowUi& ui) {
    for (const auto& row : rows) {
        if (ui.field)
            ui.field(row.field.Address(r), show, row.withLabel);
        if (row.fixedText >= 0 && ui.text)
            ui.text(row.fixedText, show);
    }
}

// Node defaults: element words a new element gets once the common defaults
// of its kind are set.
template <class Element> struct NodeDefault {
    uint16_t Element::*word = nullptr;
    uint16_t value = 0;
};

template <class Element>
void ApplyNodeDefaults(std::span<const NodeDefault<Element>> rows, Element& e) {
    for (const auto& row : rows)
        e.*row.word = row.value;
}

} // namespace formkit
