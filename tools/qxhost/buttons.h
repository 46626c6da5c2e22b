#pragma once
// What a push button of the editor's dialogs does, read from the library's own
// declarations of its dialogs, so that the terminal can show it beside the
// button's id.
#include <string>

class BOX;

namespace qxhost {

// The form operation that dialog `shortName` (template `templateNumber`)
// routes its push button `id` to: the button's role in a word (previous,
// next, new, delete, apply, close, cancel, ok, parameters, start, stop), else
// the name of the operation it calls (ValidateChanges...); empty when the
// dialog or the button is not declared.
std::string ButtonOperation(const std::string& shortName, int templateNumber, int id);

// The id of the one push button of `box` whose operation (as above) is
// `operation`, so that a person may press a button by the name the dump
// shows; -1 when no button, or more than one, has it.
int ButtonDoing(const BOX& box, const std::string& operation);

} // namespace qxhost
