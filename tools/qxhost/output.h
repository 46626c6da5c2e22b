#pragma once
// How the configuration host shows the journal: the channels a user may pick,
// and the text form with the code page's characters decoded for a terminal.
#include <string>
#include <string_view>
#include <vector>

namespace qxhost {

// Every channel the host prints, in the order its help lists them.
const std::vector<std::string_view>& Channels();

// Reads "CHANNEL[,CHANNEL...]" into `channels`; false, with `bad` set to the
// word that is not a channel (empty for an empty word), when one is not.
bool ParseChannels(std::string_view list, std::vector<std::string>& channels, std::string& bad);

// The code page of a journal's texts: Windows-1252 inside, the OEM code page
// (850) in the error log.
enum class CodePage { Ansi, Oem };

// Appends the journal's text form `text` with each \xHH escape of a visible
// character of the code page (0x80 to 0xFF) written as that character in
// UTF-8. Every other escape stays as it is: CR, LF, backslash, quote, the
// control bytes, the bytes with no character (or, in the OEM code page, none
// that Windows-1252 has), the no-break space and the soft hyphen, which a
// terminal would not show.
void AppendDecoded(std::string& out, std::string_view text, CodePage page = CodePage::Ansi);

} // namespace qxhost
