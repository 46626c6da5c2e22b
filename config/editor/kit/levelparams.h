#pragma once
// The level-parameter record that the network, equipment and frame forms
// share (config/views/level/levelrecord.h), its decimal/hexadecimal switch, the forms' message
// function, the element-name check and the composition of confirmation texts.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "config/views/level/levelrecord.h"
#include "host/qxcvmfc/cwnd.h"

class BOX;
// Builds the level-parameter dialog over `parent` (the calling form's dialog),
// bound through CurParamRecord; the caller deletes it.
using ParamBoxFactory = std::function<BOX*(CWnd* parent)>;
// Installs the factory RunParamBox uses; returns the one it replaces. Without
// one, RunParamBox opens nothing.
ParamBoxFactory SetParamBoxFactory(ParamBoxFactory factory);

// Radix codes of `rb_dec_hex` and of the context's `radix`.
constexpr int kRadixDecimal = 1;
constexpr int kRadixHexadecimal = 2;

// The fourteen numeric texts of the record, in field order.
constexpr int kLevelParamTexts = 14;
char* LevelParamText(LevelParams& params, int i);

// Parses a level-parameter text as a 16-bit word written in `radix`: digits of
// the radix only (hexadecimal in either case), no sign, blank or prefix, and
// at most 65535. False for an empty or invalid text; `value` is then left as is.
bool ParseParamWord(const char* text, int radix, uint16_t& value);

// Rewrites the non-empty numeric texts from radix `from` into radix `to`
// (lower-case hexadecimal digits). A text that is not a word in `from` is left
// as it is; the two free texts are never touched. Nothing when `from` equals
// `to`.
void ConvertLevelParams(LevelParams& params, int from, int to);

// The index (0 to 13) of the first non-empty numeric text that is not a word in
// `radix`, or -1 when every text is empty or valid.
int FindInvalidLevelParam(const LevelParams& params, int radix);

// Shows message `message` in an error box titled by message 7060, over `window`
// when `interactive` is 1, else over the host's main window, and counts one
// error.
void ShowMessageId(int message, int interactive, CWnd* window);

// Takes at most `limit` characters of `typed` into `name` (limit + 1 bytes).
void TakeElementName(const char* typed, int limit, char* name);

// The element-name check, on the name as typed: refuses ',', '.', '"', '#' and
// every control character, which would break the command lines, the dotted
// names and COMM.DAT. With `strictNames` (kernel setting 16) the name must
// also be 1 to `limit` letters, digits or underscores.
bool IsElementNameAllowed(const char* name, int limit, bool strictNames);

// True when `text` holds a control character (a byte below 0x20, or 0x7F): a CR
// or LF would end its COMM.DAT line, and a tab or any other control byte has
// no place in a text the user typed (a paste brings them).
bool HasControlCharacter(const char* text);

// Whether `text` may go into an unquoted COMM.DAT column: a ',' would shift the
// columns after it, a CR or LF would end the line, a '"' would open a quoted
// field that runs to the next quote and swallows the columns between, and no
// other control character is taken either.
bool FitsUnquotedColumn(const char* text);

// Composes a host text used as a format with one name: the name takes the
// place of the first "%s", every other character is copied as it stands. The
// result is cut to `size` - 1 characters and always terminated.
void ComposeWithName(char* buffer, size_t size, const char* format, const char* name);
