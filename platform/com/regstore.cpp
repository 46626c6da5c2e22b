/*
 * Forwards registry access to plat and converts text to and from its quoted stored form.
 */
#include "platform/com/regstore.h"

#include "platform/base/registry.h"

namespace com {

bool EditRegistry(const std::function<bool(plat::ProfileFile&)>& edit) {
    return plat::RegEdit(edit);
}

bool ReadRegistry(plat::ProfileFile& out) {
    return plat::RegRead(out);
}

std::string RegTextForm(const std::string& text) {
    return "sz:\"" + text + "\"";
}

bool RegParseText(const std::string& raw, std::string& text) {
    // Five characters at least, or the lone quote of sz:" would count as both opening and closing;
    // sz:"ab" has 7 and yields 2.
    if (raw.size() < 5 || raw.rfind("sz:\"", 0) != 0 || raw.back() != '"')
        return false;
    text = raw.substr(4, raw.size() - 5);
    return true;
}

} // namespace com
