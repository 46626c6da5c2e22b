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
    // Modbus Plus: a frame of an equipment at a station address, of `words` words (for
    // an event bloc: of `words` events), with its kind.
    std::string eqt;
    uint16_t address = 0;
    uint16_t words = 0;
    std::string kind = "words"; // bits, bytes, words, dwords, bloc, global
};

// Modbus Plus: an equipment reached by its route, and holding registers of its station.
struct EqtDesc {
    std::string label;
    std::vector<uint8_t> route;
    std::vector<uint8_t> relief; // on adapter 1; empty: none
    bool globalStation = false;  // served without a path
};
struct HoldingDesc {
    std::string eqt;
    uint16_t start = 0;
    std::vector<uint16_t> values;
    bool coils = false; // coil states 0 or 1 rather than holding registers
};

// A Modbus Plus read or write as a script line gives it: the frame, then options
// (bits, bytes, words, dwords, sub=N, offset=N, count=N, nowait), then the values.
struct RequestDesc {
    std::string frame;
    int type = 0; // 0: the frame's own
    int sub = -1; // -1: the frame's own (1; 20 for a bloc, 4 for global data)
    long offset = 0;
    long count = -1; // -1: the values given, or the whole frame for a read
    bool blocking = true;
    std::vector<long> values;
};
// False with the reason in `error`.
bool ReadRequest(const std::vector<std::string>& words, RequestDesc& out, std::string& error);

// What a Modbus Plus request of a frame of `kind` and `words` asks for: its data type
// (1 bits, 2 bytes, 3 words, 4 double words), sub-command and item count, the frame's
// own where the line gives none (a read's count: the whole frame).
struct RequestItems {
    int type = 3;
    int sub = 1;
    long count = 0;
};
RequestItems ItemsOf(const RequestDesc& r, const std::string& kind, uint16_t words, bool write);

// The driver a line of either file is written for.
enum class Driver { Either, WorldFip, ModbusPlus };
const char* DriverName(Driver driver); // "WorldFIP", "Modbus Plus"

// The first line of a file written for one driver: 0 when there is none.
struct DriverLine {
    int line = 0;
    std::string word; // its first word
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
    // The first line written for each driver.
    DriverLine worldFip, modbusPlus;
};

struct Step {
    std::string verb;               // the first word: the request
    std::vector<std::string> words; // the rest of the line
    int line = 0;
};

// False with "<line>: <why>" in `error` on the first line it cannot read.
bool ReadDescription(const std::string& text, Description& out, std::string& error);
bool ReadScript(const std::string& text, const Description& description, std::vector<Step>& out,
                std::string& error);
// The driver a script line is written for, by its first word.
Driver StepDriver(const std::string& verb);
// The first line of the description (`inScript` false) or else of the script
// that is written for the other driver than `driver`; false when none is.
bool OtherDriverLine(const Description& description, const std::vector<Step>& steps,
                     Driver driver, DriverLine& line, bool& inScript);
// The engine entry point a script names ("start", "stop", "download", "communication",
// "find", "read", "write"), in the engine's numbering; -1 when none.
int EngineEntry(const std::string& name);
// A whole number within [min, max], decimal or 0x hexadecimal.
bool ParseInt(const std::string& word, long min, long max, long& out);

} // namespace mxmanager
