/*
 * Collects a message for each mismatch between a declared dialog and its expected facts, instead
 * of stopping at the first. CheckDialog compares the single values and the control counts, then
 * passes one message list through the helpers, which walk the controls in declaration order. The
 * id, callback and text helpers keep running counters that mirror the numbering done by
 * DialogBuilder, so the order of the controls matters as much as their content.
 */
#include "config/views/validator.h"

#include <cctype>
#include <cstdarg>

#include "host/qxuiu/box.h"
#include "platform/base/export.h"
#include "platform/base/format.h"

namespace views {

namespace {

std::string Text(const char* format, ...) QX_PRINTF(1, 2);
std::string Text(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = plat::FormatBoundedV(255, format, args);
    va_end(args);
    return text;
}

bool IsPasswordName(const std::string& name) {
    std::string lower;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char c : name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("password") != std::string::npos;
}

// These kinds hold a state, a choice or a selection as a number, so CheckFields asks for a 32-bit
// field whatever their type says.
bool NeedsInt32(CtlKind kind) {
    return kind == CtlKind::CheckBox || kind == CtlKind::RadioGroup || kind == CtlKind::Combo ||
           kind == CtlKind::List;
}

// Ids must run from 100 without gaps. After a mismatch the count resumes from the id found, so one
// gap gives one message: with 100, 102, 103 only 102 is reported, as 101 was due.
void CheckIds(const DialogDecl& decl, const DialogFacts& facts, std::vector<std::string>& out) {
    int expected = 100;
    for (const ControlDecl& c : decl.controls) {
        // A radio group has no id of its own; its buttons stand in the sequence instead.
        if (c.kind == CtlKind::RadioGroup) {
            for (const RadioButtonDecl& button : c.buttons) {
                if (button.id != expected)
                    out.push_back(Text("radio %s: button id %d where %d is due", c.name.c_str(),
                                       button.id, expected));
                expected = button.id + 1;
            }
            continue;
        }
        if (c.id != expected)
            out.push_back(Text("%s %s: id %d where %d is due", KindName(c.kind), c.name.c_str(),
                               c.id, expected));
        expected = c.id + 1;
    }
    // The counter is one past the last id seen, hence the minus one. A dialog with no controls
    // compares 99.
    if (expected - 1 != facts.lastId)
        out.push_back(Text("last id %d, the template's is %d", expected - 1, facts.lastId));
}

void CheckCallbacks(const DialogDecl& decl, const DialogFacts& facts,
                    std::vector<std::string>& out) {
    // Matches the DialogBuilder constructor: with an init switch the controls' callbacks start at
    // 2, otherwise at 1.
    int expected = decl.initSwitch != 0 ? 2 : 1;
    for (const ControlDecl& c : decl.controls)
        for (const Slot& s : c.slots) {
            // Zero marks a slot without a callback, which takes no place in the sequence.
            if (s.number == 0)
                continue;
            if (s.number != expected)
                out.push_back(Text("%s %s: callback %d where %d is due", KindName(c.kind),
                                   c.name.c_str(), s.number, expected));
            expected = s.number + 1;
        }
    if (expected - 1 != facts.lastCallback)
        out.push_back(
            Text("last callback %d, the template's is %d", expected - 1, facts.lastCallback));
}

bool IsBlankPlace(const DialogFacts& facts, int id) {
    for (int blank : facts.blankTexts)
        if (blank == id)
            return true;
    return false;
}

// Fixed and bound texts are counted apart, so both sequences start at ft0. A blank text still uses
// up a number: a text, a blank and a text are due as ft0, \" \" and ft2.
void CheckTexts(const DialogDecl& decl, const DialogFacts& facts, std::vector<std::string>& out) {
    int fixed = 0;
    int bound = 0;
    for (const ControlDecl& c : decl.controls) {
        if (c.kind == CtlKind::FixedText || c.kind == CtlKind::BoundText) {
            int& n = c.kind == CtlKind::FixedText ? fixed : bound;
            std::string due = "ft" + std::to_string(n++);
            const bool blank = c.kind == CtlKind::FixedText && c.name == " ";
            if (c.name != due && !blank)
                out.push_back(Text("%s named \"%s\" where \"%s\" is due", KindName(c.kind),
                                   c.name.c_str(), due.c_str()));
            // Works both ways: a blank where the template has none is reported, and so is a named
            // text where the template has a blank.
            if (c.kind == CtlKind::FixedText && blank != IsBlankPlace(facts, c.id))
                out.push_back(blank ? Text("text %d: named \" \" where the template has \"%s\"",
                                           c.id, due.c_str())
                                    : Text("text %d: named \"%s\" where the template has \" \"",
                                           c.id, c.name.c_str()));
        }
        if (c.kind == CtlKind::Edit || c.kind == CtlKind::Combo) {
            const char* kind = KindName(c.kind);
            bool listed = false;
            for (const auto& [name, label] : facts.labels)
                if (name == c.name) {
                    listed = true;
                    if (c.label != label)
                        out.push_back(
                            Text("%s %s: label %d, not %d", kind, c.name.c_str(), c.label, label));
                }
            // Edits must be listed in the facts, while an unlisted combo passes here. Both still
            // go through the label check below.
            if (!listed && c.kind == CtlKind::Edit)
                out.push_back(Text("edit %s: no label in the facts", c.name.c_str()));
            // The number of fixed texts so far, less one, is the index of the latest. After ft0
            // and ft1 the label due is 1; before any text it is -1.
            if (c.label != fixed - 1)
                out.push_back(Text("%s %s: label %d is not the last text before it (%d)", kind,
                                   c.name.c_str(), c.label, fixed - 1));
        }
    }
}

void CheckFields(const DialogDecl& decl, std::vector<std::string>& out) {
    for (const ControlDecl& c : decl.controls) {
        if (c.kind == CtlKind::Edit && c.type == kTypeText) {
            // The extra byte is for the terminating zero: a max of 25 needs a field of at least 26
            // bytes.
            if (c.field.kind != ValueKind::Text)
                out.push_back(Text("edit %s: a text edit bound to a number", c.name.c_str()));
            else if (static_cast<size_t>(c.max) + 1 > c.field.size)
                out.push_back(Text("edit %s: max %d does not fit its %zu bytes", c.name.c_str(),
                                   c.max, c.field.size));
        }
        // A bound text counts as a number unless its type is text, as an edit does; the kinds in
        // NeedsInt32 count in any case.
        bool number = (c.kind == CtlKind::Edit && c.type != kTypeText) || NeedsInt32(c.kind) ||
                      (c.kind == CtlKind::BoundText && c.type != kTypeText);
        if (number && (c.field.kind != ValueKind::Int32 || c.field.size != 4))
            out.push_back(Text("%s %s: bound to a field of %zu bytes, not a 32-bit number",
                               KindName(c.kind), c.name.c_str(), c.field.size));
        if (c.kind == CtlKind::Edit && IsPasswordName(c.name) && !c.secret)
            out.push_back(Text("edit %s: a password edit not declared secret", c.name.c_str()));
    }
}

void CheckButtons(const DialogDecl& decl, const DialogFacts& facts, std::vector<std::string>& out) {
    int defaults = 0;
    for (const ControlDecl& c : decl.controls)
        if (c.kind == CtlKind::PushButton)
            defaults += c.style == kDefaultButton ? 1 : 0;
    if (defaults != facts.defaultButtons)
        out.push_back(Text("%d default buttons, %d due", defaults, facts.defaultButtons));
    // Both sides use 0 for a dialog without such a button, so a missing one is compared like any
    // other id.
    if (decl.CloseButtonId() != facts.closeButton)
        out.push_back(Text("Escape presses button %d, the template's close button is %d",
                           decl.CloseButtonId(), facts.closeButton));
}

} // namespace

// The helpers run even when the class or template already differs, so one call lists the faults of
// each check.
std::vector<std::string> CheckDialog(const DialogDecl& decl, const DialogFacts& facts) {
    std::vector<std::string> out;
    if (decl.className != facts.className)
        out.push_back(Text("class %s, not %s", decl.className.c_str(), facts.className));
    if (decl.templateNumber != facts.templateNumber)
        out.push_back(Text("template %d, not %d", decl.templateNumber, facts.templateNumber));
    if (decl.shortName != facts.shortName)
        out.push_back(Text("short name %s, not %s", decl.shortName.c_str(), facts.shortName));
    if (decl.initSwitch != facts.initSwitch)
        out.push_back(Text("switch %d, not %d", decl.initSwitch, facts.initSwitch));
    int counts[14];
    decl.BuilderCounts(counts);
    // Messages number the kinds from 1, so position 0 is shown as kind 1.
    for (int i = 0; i < 14; ++i)
        if (counts[i] != facts.counts[i])
            out.push_back(Text("kind %d: %d declared, %d due", i + 1, counts[i], facts.counts[i]));
    CheckIds(decl, facts, out);
    CheckCallbacks(decl, facts, out);
    CheckTexts(decl, facts, out);
    CheckFields(decl, out);
    CheckButtons(decl, facts, out);
    return out;
}

} // namespace views
