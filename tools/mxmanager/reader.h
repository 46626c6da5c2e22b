#pragma once
// The readers of mxmanager's files: the description of the network and the script of
// requests (syntax in README.md). A line that cannot be read makes its file unloadable.
#include <cstdint>
#include <string>
#include <vector>

namespace mxmanager {

struct FrameDesc {
    std::string label;    // how the script names the frame
    uint16_t type = 0;    // the protocol data type
    std::string variable; // the frame's name: the field variable
    // Modbus Plus: a word frame of an equipment at a station address.
    std::string eqt;
    uint16_t address = 0;
    uint16_t words = 0;
};

// Modbus Plus: an equipment reached by its route, and holding registers of its station.
struct EqtDesc {
    std::string label;
    std::vector<uint8_t> route;
};
struct HoldingDesc {
    std::string eqt;
    uint16_t start = 0;
    std::vector<uint16_t> values;
};

struct Description {
    std::string network = "FIPNET";
    int32_t card = -1;    // -1: no card parameter
    bool hasFile = false; // the file parameter, when given
    std::string file;
    std::vector<std::string> variables; // lines of the engine's configuration file
    std::vector<FrameDesc> frames;
    std::vector<EqtDesc> eqts;
    std::vector<HoldingDesc> holdings;
};

struct Step {
    std::string verb;               // start stop attach read write tick engine eqtstart eqtstop
    std::vector<std::string> words; // the rest of the line
    int line = 0;
};

// False with "<line>: <why>" in `error` on the first line it cannot read.
bool ReadDescription(const std::string& text, Description& out, std::string& error);
bool ReadScript(const std::string& text, const Description& description, std::vector<Step>& out,
                std::string& error);
// The engine entry point a script names ("start", "stop", "download", "communication",
// "find", "read", "write"), in the engine's numbering; -1 when none.
int EngineEntry(const std::string& name);
// A whole number within [min, max], decimal or 0x hexadecimal.
bool ParseInt(const std::string& word, long min, long max, long& out);

} // namespace mxmanager
