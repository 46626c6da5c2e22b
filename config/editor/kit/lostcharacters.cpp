/*
 * Finds characters that the OEM code page cannot hold and tells the user which field has one. The
 * walk over a dialog's edits derives a label from each field's name and passes the bound text to
 * the single-text check, which shows the message on the first loss. The variant for texts changed
 * before storing searches the stored form but reports the character at the same place in the typed
 * one.
 */
#include "config/editor/kit/lostcharacters.h"

#include <cctype>
#include <cstring>

#include "config/editor/kit/projectmessages.h"
#include "config/model/context/msgformat.h"
#include "config/model/context/sharedops.h"
#include "host/qxuiu/box.h"
#include "host/qxuiu/messages.h"
#include "platform/base/codepage.h"

namespace {

std::string Lower(const std::string& text) {
    std::string lower;
    // std::tolower needs a value in the unsigned char range; a negative char would be undefined
    // behaviour.
    for (char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The record fields' names by the kind of text they hold, first match first.
struct LabelRule {
    const char* part;
    int label;
};
// Order matters when a name contains several parts: "project_path" is labelled as a path because
// that rule comes before "project". Parts must be in lower case, since the control name is lowered
// before the search.
constexpr LabelRule kLabelRules[] = {
    {"comment", kMsgFieldComment},
    {"spec_att", kMsgFieldSpecificAttributes},
    {"path", kMsgFieldPath},
    {"project", kMsgFieldProject},
    {"phone", kMsgFieldPhone},
    {"areacode", kMsgFieldPhone},
    {"countrycode", kMsgFieldPhone},
    {"mnemonic", kMsgFieldMnemonic},
    {"adr", kMsgFieldAddress},
    {"address", kMsgFieldAddress},
    {"host", kMsgFieldAddress},
    {"tsap", kMsgFieldAddress},
    {"port", kMsgFieldAddress},
};

} // namespace

int TextFieldLabel(const std::string& control, bool secret) {
    // A secret edit is labelled as a password whatever its field is called.
    if (secret)
        return kMsgFieldPassword;
    const std::string lower = Lower(control);
    for (const LabelRule& rule : kLabelRules)
        if (lower.find(rule.part) != std::string::npos)
            return rule.label;
    return kMsgFieldParameter;
}

void ShowLostCharacter(int fieldLabel, char character, int interactive, CWnd* window) {
    char format[kMesBoxSize];
    char label[kMesBoxSize];
    const char text[2] = {character, '\0'};
    char message[2 * kMesBoxSize];
    MesBox(kMsgCharacterLostInOem, format);
    MesBox(fieldLabel, label);
    FormatMessage(message, sizeof message, format, {label, text});
    ShowErrorText(message, interactive, window);
}

bool RefuseLostCharacter(int fieldLabel, const char* text, int interactive, CWnd* window) {
    const char* lost = text != nullptr ? plat::FindAnsiCharLostInOem(text) : nullptr;
    if (lost == nullptr)
        return false;
    ShowLostCharacter(fieldLabel, *lost, interactive, window);
    return true;
}

bool RefuseLostCharacterAsStored(int fieldLabel, const char* typed, const char* stored,
                                 int interactive, CWnd* window) {
    const char* lost = stored != nullptr ? plat::FindAnsiCharLostInOem(stored) : nullptr;
    if (lost == nullptr)
        return false;
    const size_t at = static_cast<size_t>(lost - stored);
    // The typed text may be shorter than the stored one. If the loss is at index 3, "abc" has no
    // character there, so the stored character is shown instead.
    const bool typedThere = typed != nullptr && strnlen(typed, at + 1) > at;
    ShowLostCharacter(fieldLabel, typedThere ? typed[at] : *lost, interactive, window);
    return true;
}

int RefuseEditLosingCharacter(BOX& box, int interactive) {
    for (int i = 0; BLOCED* edit = box.ED(i); ++i) {
        // Only text edits with a bound field and a size are checked; the loop itself ends at the
        // first index for which the box has no edit.
        if (edit->type != kTypeText || edit->field == nullptr || edit->size == 0)
            continue;
        // The bound field, read within its bytes.
        const char* field = static_cast<const char*>(edit->field);
        // The copy is cut at the field's size, so a field filled to its last byte without a
        // terminator is not read past its end.
        const std::string text(field, strnlen(field, edit->size));
        if (!RefuseLostCharacter(TextFieldLabel(edit->name, edit->wnd.Secret()), text.c_str(),
                                 interactive, &box))
            continue;
        // The focus moves after the message has been shown, and only when interactive is exactly
        // 1.
        if (interactive == 1)
            edit->wnd.SetFocus();
        return i;
    }
    return -1;
}
