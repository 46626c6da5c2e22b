#pragma once
// What a push button of the editor's dialogs does, read from the library's own
// declarations of its dialogs, so that the terminal can show it beside the
// button's id.
#include <string>

namespace qxhost {

// The form operation that dialog `shortName` (template `templateNumber`)
// routes its push button `id` to: the button's role in a word (previous,
// next, new, delete, apply, close, cancel, ok, parameters, start, stop), else
// the name of the operation it calls (ValidateChanges...); empty when the
// dialog or the button is not declared.
std::string ButtonOperation(const std::string& shortName, int templateNumber, int id);

} // namespace qxhost
