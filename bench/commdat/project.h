#pragma once
// Generated projects for the benchmarks, in the writer's own form: 20 frames
// per equipment, 50 equipment per network, the networks taking turns on a
// serial protocol, the overlap-checked protocol 211 and a network protocol.
//
// Own stations: each protocol-211 equipment has a station of its own.
// Reused stations: the protocol-211 equipment of every network use stations
// 1 to 50 again, as serial lines do, each line's frames at addresses of their
// own, so that the overlap check meets the same stations on every network
// and finds nothing.
//
// Each frame has a link number of its own up to 32,767 (the loader takes none
// above it), then the numbers start again at 1.
#include <cstdio>
#include <string>
#include <vector>

namespace benchproject {

enum class Stations { Own, Reused };

constexpr int kFramesPerEqt = 20;
constexpr int kEqtsPerNetwork = 50;

inline std::string Project(int frames, Stations stations = Stations::Own) {
    const bool reused = stations == Stations::Reused;
    std::string text = "BOARD,0,1,40,0,0,0,0,,,0,0,\"Banc d'essai\"\r\n";
    char line[512];
    int eqt = 0;
    int frame = 0;
    int checked = 0; // protocol-211 networks so far
    for (int net = 0; frame < frames; ++net) {
        int kind = net % 3;
        if (kind == 0)
            std::snprintf(line, sizeof(line),
                          "NETWORK,0,%d,JB%d,210,RS232,9600,8,EVEN,1,0,0,1,0,1,0,0,,,0#0#0#0#0,,,0,"
                          "0,\"\",1,0,3,,,1\r\n",
                          net, net);
        else if (kind == 1)
            std::snprintf(
                line, sizeof(line),
                "NETWORK,0,%d,MB%d,211,,0,0,NO,0,0,0,2,0,1,0,0,,,0#0#0#0#0,,,0,0,\"\",1,0,"
                "3,,,1\r\n",
                net, net);
        else
            std::snprintf(line, sizeof(line),
                          "NETWORK,0,%d,TC%d,263,ETH0,0,0,NO,0,0,0,5,0,1,0,0,,,0#0#0#0#0,,,0,0,"
                          "\"\",1,0,3,,,1\r\n",
                          net, net);
        text += line;
        // Reused stations: 100 addresses per equipment, each line its own
        // block of them.
        int base = reused && kind == 1 ? 100 * (checked % 655) : 0;
        if (kind == 1)
            ++checked;
        for (int e = 0; e < kEqtsPerNetwork && frame < frames; ++e, ++eqt) {
            if (kind == 0)
                std::snprintf(
                    line, sizeof(line),
                    "EQT,0,%d,%d,A%d,1,Automate JBUS,%d,0,0,0,0,1,0,1,0,,0,,0#0#0#0#0,0,,,"
                    "0,0,\"\",0\r\n",
                    net, eqt, eqt, e + 1);
            else if (kind == 1)
                std::snprintf(line, sizeof(line),
                              "EQT,0,%d,%d,V%d,2,Automate MODBUS,%d,0,0,0,0,1,500,1,0,,0,,%d#0,0,,,"
                              "0,0,\"\",0\r\n",
                              net, eqt, eqt, e + 1, reused ? e + 1 : eqt);
            else
                std::snprintf(
                    line, sizeof(line),
                    "EQT,0,%d,%d,S%d,5,Equipement TCP,0,0,0,0,0,5,0,1,0,,0,,10.0.0.%d#502#"
                    "0#0#0#0#0#0#0#0#0#0#0,0,,,0,0,\"\",0\r\n",
                    net, eqt, eqt, e + 1);
            text += line;
            for (int f = 0; f < kFramesPerEqt && frame < frames; ++f, ++frame) {
                int count = reused ? 5 : 10;
                int first = reused ? base + 5 * f : 10 * f;
                std::snprintf(line, sizeof(line),
                              "FRAME,0,%d,%d,%d,T%d,2,20,%d,%s,%d,W,3,0,0,%d,0,0,%d#0,0,%d,1,,,0,0,"
                              "\"\"\r\n",
                              net, eqt, frame, frame, count, f % 2 ? "RW" : "R", 10 * f, f % 3,
                              first, frame % 32767 + 1);
                text += line;
            }
        }
    }
    return text;
}

// The old floor: the file read line by line, each line split at its commas
// and its columns discarded with it. The number of columns read.
inline size_t ReadSplitDiscardColumns(std::FILE* f, std::vector<std::string>& columns) {
    char line[4096];
    size_t total = 0;
    while (std::fgets(line, sizeof(line), f) != nullptr) {
        columns.clear();
        const char* start = line;
        for (const char* p = line;; ++p) {
            if (*p == ',' || *p == '\r' || *p == '\n' || *p == '\0') {
                columns.emplace_back(start, p);
                if (*p != ',')
                    break;
                start = p + 1;
            }
        }
        total += columns.size();
    }
    return total;
}

} // namespace benchproject
