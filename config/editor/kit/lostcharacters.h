#pragma once
// The texts a form would store that the project file's code page cannot hold:
// COMM.DAT is written in the OEM code page, and an ANSI character it lacks
// (the euro sign, typographic quotes and dashes...) would be saved as '?'.
// A form refuses such a character as it is applied, naming the field.
#include <string>

class BOX;
class CWnd;

// The message that labels the text edit bound to the record field `control`
// (a password edit is `secret`): the field's kind, as a user knows it.
int TextFieldLabel(const std::string& control, bool secret);

// Shows the refusal: the label of message `fieldLabel` and the character.
void ShowLostCharacter(int fieldLabel, char character, int interactive, CWnd* window);

// True, with the refusal shown, when `text` holds a character the file's
// code page lacks.
bool RefuseLostCharacter(int fieldLabel, const char* text, int interactive, CWnd* window);

// The same for a text that is stored changed (`stored`, each character at
// the place of the one `typed` it was made from, as upper-casing leaves
// them): the refusal names the typed character.
bool RefuseLostCharacterAsStored(int fieldLabel, const char* typed, const char* stored,
                                 int interactive, CWnd* window);

// When a text edit of `box` holds such a character in its bound field, the
// first one is refused with its label and, when interactive, takes the focus:
// its index among the edits; else -1.
int RefuseEditLosingCharacter(BOX& box, int interactive);
