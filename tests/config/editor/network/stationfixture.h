#pragma once
// The network-form project with two more cards: a station card (the token
// network's protocol 16, the free protocol 13 and protocol 288, over the serial
// card's network types) and a board card of type 5 (the turnaround protocol 22
// and protocol 5); with equipment and frames under a network.
#include <cstring>
#include <memory>
#include <string>

#include "config/model/commdat_codec/commdat_network.h"

#include "tests/config/editor/network/fixture.h"

namespace networkforms {

class StationFormTest : public ResFormTest {
protected:
    void SetUp() override {
        ResFormTest::SetUp();
        for (int n : {10252, 10254, 10256, 10258, 10260, 10264, 10270, 10336, 10392, 10394, 10396,
                      10398, 10400, 10402, 10730, 10732, 90700})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
        const int b = First();
        WriteDefinitions({{3, 0, 1200},
                          {4, 600, 0},
                          {5, 0, 1200},
                          {6, 0, 1200},
                          {7, 0, 1200},
                          {8, 0, 600},
                          {14, 0, 1200},
                          {15, 0, 1200},
                          {18, 0, 1200},
                          {20, 0, 1200},
                          {b + 1, 0, 1200},
                          {b + 2, 0, 1200},
                          {b + 3, 0, 1200},
                          {b + 5, 0, 1200},
                          {b + 6, 0, 1200}});
    }
    // The station card's record number; the card of type 5 is First() + 4.
    int StationCard() const { return First(); }
    int TurnaroundCard() const { return First() + 4; }

    std::string Definitions() const override {
        const int b = First();
        auto n = [b](int k) { return std::to_string(b + k); };
        // The serial settings that the user chooses, as JBUS has them.
        const std::string serial = "baudSetting = 255\ndefaultBaud = 9\nparitySetting = 255\n"
                                   "defaultParity = 1\ndataBitsSetting = 0\ndefaultDataBits = 8\n"
                                   "stopBitsSetting = 255\ndefaultStopBits = 1\n";
        return std::string(kDefinitions) + "[card " + n(0) +
               "]\ndefName = Carte station\ndefCode = 4\nfirstProtRecord = " + n(1) +
               "\nprotRecordCount = 3\nfirstTypeRecord = 9\ntypeRecordCount = 3\n[protocol " +
               n(1) + "]\ndefName = STATION\nprotKeyWord0 = 16\n" + serial + "[protocol " + n(2) +
               "]\ndefName = LIBRE\nprotKeyWord0 = 13\n" + serial + "[protocol " + n(3) +
               "]\ndefName = UTE\nprotKeyWord0 = 288\n" + serial + "[card " + n(4) +
               "]\ndefName = Carte PC\ndefCode = 5\nfirstProtRecord = " + n(5) +
               "\nprotRecordCount = 2\nfirstTypeRecord = 9\ntypeRecordCount = 3\n[protocol " +
               n(5) + "]\ndefName = TOURNE\nprotKeyWord0 = 22\n" + serial + "[protocol " + n(6) +
               "]\ndefName = AUTRE\nprotKeyWord0 = 5\n" + serial;
    }

    // An equipment under `net`, made the main window's equipment list.
    Eeqt* AddEquipment(Eres* net, const char* name, uint16_t address, uint16_t type,
                       uint16_t isVirtual = 0) {
        auto* eqt = new Eeqt;
        eqt->eaName = name;
        eqt->adresse = address;
        eqt->eqtType = type;
        eqt->eqt_virtuel = isVirtual;
        EXPECT_EQ(1, context->arbre->arbre.LinkEltEnd(eqt, &net->GetChildren()));
        context->cfgcom->eqtList = &net->GetChildren();
        return eqt;
    }
    // A frame under `eqt`, which becomes the current equipment.
    Etrame* AddFrame(Eeqt* eqt, const char* name, uint16_t niv2_5) {
        auto* frame = new Etrame;
        frame->eaName = name;
        frame->niv2_5 = niv2_5;
        frame->periodTicks = 20;
        EXPECT_EQ(1, context->arbre->arbre.LinkEltEnd(frame, &eqt->GetChildren()));
        context->cfgcom->curEqt = eqt;
        return frame;
    }

    // The NETWORK line of `net` written and read back into `back`.
    Eres& LineRoundTrip(const Eres& net) {
        char line[1024];
        EXPECT_TRUE(FormatNetworkLine(net, 1, line, sizeof line));
        back = std::make_unique<Eres>();
        back->protocol = net.protocol;
        ParseNetworkLine(line, *back);
        return *back;
    }
    std::unique_ptr<Eres> back;

private:
    // The record number after the last of the shared definitions.
    static int First() {
        int records = 0;
        for (const char* p = kDefinitions; (p = std::strstr(p, "\n[")) != nullptr; ++p)
            if (std::strncmp(p, "\n[card", 6) == 0 || std::strncmp(p, "\n[protocol", 10) == 0 ||
                std::strncmp(p, "\n[nettype", 9) == 0 || std::strncmp(p, "\n[eqttype", 9) == 0 ||
                std::strncmp(p, "\n[zonetype", 10) == 0)
                ++records;
        return records + 1;
    }
};

} // namespace networkforms
