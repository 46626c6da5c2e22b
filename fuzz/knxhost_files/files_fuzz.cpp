// Reads any text as knxhost's script and as its variables file. A script that
// reads must give back, line by line, the same actions when each line is read
// alone; every variable's attribute number lies in 1..16.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/knxhost/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    knxhost::ParseError error;
    std::vector<knxhost::Variable> variables;
    if (knxhost::ParseVariables(text, variables, error)) {
        for (const auto& v : variables)
            if (v.attributeNumber < 1 || v.attributeNumber > 16 || v.name.empty())
                std::abort();
    } else if (error.line < 1 || error.why.empty()) {
        std::abort();
    }
    std::vector<knxhost::Action> script;
    if (!knxhost::ParseScript(text, script, error)) {
        if (error.line < 1 || error.why.empty())
            std::abort();
        return 0;
    }
    for (const auto& a : script) {
        std::vector<knxhost::Action> alone;
        if (a.line < 1 || !knxhost::ParseScript(a.text, alone, error) || alone.size() != 1 ||
            alone[0].kind != a.kind || alone[0].items.size() != a.items.size() ||
            alone[0].octets != a.octets || alone[0].address != a.address)
            std::abort();
        if (a.kind == knxhost::ActionKind::Write && a.items.empty())
            std::abort();
    }
    return 0;
}
