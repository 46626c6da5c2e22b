#pragma once
// The two files that knxhost reads besides the settings file: the host's
// variables and the script of host actions. Both are line files: a line that is
// blank or starts with '#' is skipped, words are separated by blanks.
//
// Variables, one a line:  NAME TYPE LOW HIGH [@N] [ATTRIBUTE...]
//   TYPE the host type (3 a register), LOW and HIGH the host limits, N the
//   attribute number that holds ATTRIBUTE (1 to 16, default 16); ATTRIBUTE is
//   the rest of the line as written.
//
// Script, one action a line:
//   start | stop
//   write ITEM [; ITEM]...        ITEM: NAME VALUE [kind K] [code C] [quality Q]
//   inject GATEWAY KIND ADDRESS [OCTET...]
//   bus GATEWAY ADDRESS OCTET...
//   edit SECTION KEY [VALUE...]
//   config add|modify NAME TYPE LOW HIGH [@N] [ATTRIBUTE...]
//   config delete NAME
//   advance MILLISECONDS
//   fail component|open|advise|unadvise on|off
//   fail reads ERROR              (an error number; 0 answers reads again)
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace knxhost {

struct Variable {
    std::string name;
    int32_t type = 0;
    double low = 0;
    double high = 0;
    int attributeNumber = 16;
    std::string attribute;
};

// One value item of a write: a truth value (true/false, kind 1 unless given)
// or a number (kind 3 unless given).
struct WriteItem {
    std::string name;
    int32_t kind = 3;
    bool kindGiven = false; // a "kind K" word was written
    double number = 0;
    int32_t truth = 0;
    bool isTruth = false;
    int32_t code = 1;
    int32_t quality = 0;
};

enum class ActionKind {
    Start,
    Stop,
    Write,
    Inject,
    Bus,
    Edit,
    ConfigAdd,
    ConfigModify,
    ConfigDelete,
    Advance,
    Fail
};

// What a `fail` action switches in the simulated Falcon library.
enum class Failure { Component, Open, Advise, Unadvise, Reads };

struct Action {
    ActionKind kind = ActionKind::Start;
    int line = 0;
    std::string text; // the line as written, without surrounding blanks
    std::vector<WriteItem> items;
    std::string gateway;
    int32_t eventKind = 0; // inject: 1 to 6
    uint16_t address = 0;
    std::vector<uint8_t> octets;
    std::string section;
    std::string key;
    std::optional<std::string> value; // edit: none removes the key
    Variable variable;                // config: the name alone for delete
    uint32_t milliseconds = 0;
    Failure failure = Failure::Component; // fail
    int32_t failValue = 0;                // fail: 1 on, 0 off; reads: the error number
};

struct ParseError {
    int line = 0;
    std::string why;
};

bool ParseVariables(const std::string& text, std::vector<Variable>& out, ParseError& error);
bool ParseScript(const std::string& text, std::vector<Action>& out, ParseError& error);

// "a/b/c" (5, 3 and 8 bits), "a/b" (5 and 11 bits) or a plain number below 65536.
std::optional<uint16_t> ParseGroupAddress(const std::string& text);
// "1/2/3" of a 16-bit group address.
std::string GroupAddressText(uint16_t address);

} // namespace knxhost
