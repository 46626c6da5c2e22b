/*
 * Builds exchange tests on a fresh driver: a test adds equipment to the tables, starts it, scripts
 * what the station on a route will answer, and runs request blocks. The order matters: equipment
 * is added before StartAll, which starts the network and then each one recorded in `eqts_`. A
 * blocking request ends within its call, while a parked one is finished by a later Tick. The trace
 * helpers then search what the driver wrote.
 */
#pragma once
// Scenarios of exchanges: equipment with word frames on the simulated card, and the
// blocks of read and write requests.
#include <string>
#include <vector>

#include "tests/drivers/modbusplus/loaded_driver.h"

namespace mbptest {

using namespace mx32;
using namespace mx32::testing;
using netlib::testing::Behaviour;
using netlib::testing::StationScript;

inline std::string RouteText(std::vector<uint8_t> route) {
    // Pads to five bytes, as the simulated card names its paths: {5} gives DM.5.0.0.0.0.
    route.resize(5, 0);
    std::string t = "DM";
    for (uint8_t b : route) {
        t += "." + std::to_string(b);
    }
    return t;
}

class ExchangeTest : public DriverTest {
protected:
    struct Equipment {
        uint16_t eqt;
        uint16_t frame;
        std::vector<uint8_t> route;
    };

    // Equipment number `n` with one word frame at address 100.
    Equipment AddEquipment(std::vector<uint8_t> route, int16_t pathMode = 1,
                           std::vector<uint8_t> relief = {}, uint16_t timeout = 2) {
        // Numbers run from 100 in the order of adding, and appear in the driver's traces.
        uint16_t e = tables_.AddEqt(static_cast<uint16_t>(100 + eqts_.size()), route, pathMode);
        tables_.Eqt(e).SetU16(eqt::kTimeout, timeout);
        if (!relief.empty()) {
            relief.resize(5, 0);
            // The relief route is reached through adapter 1, so a test scripts its station there.
            tables_.Eqt(e).SetBytes(eqt::kReliefRoute, relief).SetU8(eqt::kReliefAdapter, 1);
        }
        uint16_t f = tables_.AddFrame(e, 0, 100, tables_.AddDef(2, 10));
        eqts_.push_back(Equipment{e, f, route});
        return eqts_.back();
    }

    // Network start, then every equipment started.
    void StartAll() {
        Start();
        for (const Equipment& q : eqts_) {
            Run(tables_.Block(4, q.eqt));
        }
    }

    bloc_appli ReadBlock(const Equipment& q, uint16_t count = 2, bool blocking = false) {
        bloc_appli b = tables_.Block(6, q.eqt, q.frame);
        SetBlockU16(b, bloc::kSub, 1);
        SetBlockU16(b, bloc::kDataType, 3);
        SetBlockU16(b, bloc::kCount, count);
        SetBlockU16(b, bloc::kBlocking, blocking ? 1 : 0);
        return b;
    }

    bloc_appli WriteBlock(const Equipment& q, bool blocking = false) {
        // A read of one word turned into a write by its command. The data to write come from
        // SetRequestData.
        bloc_appli b = ReadBlock(q, 1, blocking);
        SetBlockU16(b, bloc::kCommand, 7);
        return b;
    }

    // The answer of a station to a read of `values` words.
    static std::vector<uint8_t> WordAnswer(uint8_t station, std::vector<uint16_t> values) {
        // The byte count is followed by the words, high byte first: station 5 with {0x1234} gives
        // 5, 3, 2, 0x12, 0x34.
        std::vector<uint8_t> a = {station, 3, static_cast<uint8_t>(2 * values.size())};
        for (uint16_t v : values) {
            a.push_back(static_cast<uint8_t>(v >> 8));
            a.push_back(static_cast<uint8_t>(v));
        }
        return a;
    }

    void Script(const Equipment& q, StationScript s, int adapter = 0) {
        netlib::testing::ScriptStation(adapter, RouteText(q.route), std::move(s));
    }

    static StationScript Answering(std::vector<uint8_t> answer,
                                   Behaviour behaviour = Behaviour::Answer) {
        StationScript s;
        s.behaviour = behaviour;
        s.answer = std::move(answer);
        return s;
    }

    // Command 2 hands over queued events first, then serves the parked exchanges, so events
    // received in one tick leave on the next.
    bloc_appli Tick() { return Run(tables_.Block(2)); }

    bool Traced(const std::string& text) const {
        for (const auto& t : Traces()) {
            if (t.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    int TraceCount(const std::string& text) const {
        int n = 0;
        // Counts traces, not occurrences: a line that contains the text twice adds 1.
        for (const auto& t : Traces()) {
            n += t.find(text) != std::string::npos;
        }
        return n;
    }

    std::vector<std::string> OpenedRoutes() const {
        std::vector<std::string> out;
        for (const auto& c : netlib::testing::CallsNamed("ncb_open_path")) {
            out.push_back(std::to_string(c.args[0]) + ":" + c.text);
        }
        return out;
    }

    Record Eqt(const Equipment& q) const { return tables_.Eqt(q.eqt); }
    Record Frame(const Equipment& q) const { return tables_.Frame(q.frame); }
    // Gives the equipment's frame a definition of `words` words: requests past its
    // end are refused.
    void SetFrameWords(const Equipment& q, uint16_t words) {
        tables_.Def(Frame(q).U16(trame::kDef)).SetU16(deftrame::kWordCount, words);
    }

    std::vector<Equipment> eqts_;
};

} // namespace mbptest
