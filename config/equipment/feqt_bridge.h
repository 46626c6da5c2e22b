#pragma once
// The bridge-station equipment form FEQT28 (protocols 296 and 306, B303T):
// an equipment reached over TCP/IP by its four address octets and a port,
// with an address in the network's range, a wait before reconnecting and,
// behind the bridge option, up to three stations each with its route.
#include <cstddef>
#include <cstdint>

#include "config/equipment/eqtkit.h"

// Reads an address text into four octets: at most its first 31 characters,
// split at dots (empty parts skipped), each of the first four parts read as
// a signed decimal number from its leading characters (no digits: 0). The
// octets without a part are 0. Never reads past `size` nor writes past the
// four octets.
void ParseOctets(const char* text, size_t size, int32_t* const octets[4]);

class FEQT28 : public FEQT_KIT {
public:
    FEQT28();
    const char* ClassName() const override { return "FEQT28"; }
    void CreateBox(CWnd* parent) override;
    void LoadFromNode() override;
    void SetDefaults() override;
    // The type rule: a type of code 2 or 11 has no bridge.
    int UpdateAddressField() override;
    // Every equipment, virtual or not: the octets, the port, the address
    // range, the stations and their routes. Addresses may be shared.
    int CheckProtocolFields() override;
    int CheckAddressRange() override;
    // The bridge rule: the stations and routes open with the bridge option.
    void UpdateGatewayFields() override;
    void StoreToNode() override;

private:
    // Refuses `field` with `message`: the field emptied and focused.
    int Refuse(int32_t EqtRecord::*field, int message);
    // An octet edit that holds no number makes no address of four numbers:
    // refused with 10738, the edit keeping its text and taking the focus.
    int CheckOctetTexts();
    // Whether the octets are still those the stored address text loaded as.
    bool OctetsAsLoaded() const;
    // The station and route edits enabled, or disabled and showing "0".
    void OpenStations(bool open);
    int CheckStations();

    // The octets the current element's address text loaded as: a text that
    // is not four numbers (a host name) loads as others than it holds, and
    // is kept whole while the four edits still show them.
    int32_t loadedOctets_[4] = {};
};
