#pragma once
// What the editor installs at start, so that the layers below it never call
// up into it: the look-ups through which the dialogs find their controllers,
// the registry's look-ups that the form kit's runs use, and the model's hooks
// into the forms. The unit that assembles the library
// calls it once, when the library is loaded.
void InstallEditor();
