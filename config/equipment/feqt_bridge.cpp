/*
 * Edits equipment reached through an IPv4 address and a port, with up to three station and route
 * pairs used behind a bridge. A table ties most fields to element words, while the four octets are
 * kept as one text that is parsed on loading and rebuilt on storing. The type code and the bridge
 * flag open or close the station and route edits, and closing them also zeroes their values.
 * Checks run from the octet texts to the octets and port, the address and the stations, stopping
 * at the first refusal; storing relies on them having passed.
 */
#include "config/equipment/feqt_bridge.h"

#include <cstdio>
#include <cstring>

#include "config/editor/kit/levelparams.h"
#include "config/equipment/feqt_phone.h"
#include "config/model/commdat_codec/decimal.h"
#include "config/model/context/context.h"
#include "config/model/context/hostmessages.h"
#include "config/model/definitions/defrecords.h"
#include "config/views/equipment/eqtdialogs.h"
#include "host/qxuiu/box.h"

namespace {

using eqtkit::BoundsRow;
using eqtkit::MapRow;
using formkit::Policy;

// The type codes whose equipment have no bridge.
constexpr uint16_t kNoBridgeCodes[] = {2, 11};
// The part of a loaded address text that is read.
constexpr size_t kAddressTextRead = 31;

// Several words hold something other than their names say: eqtFlags and extraFlags keep the first
// station and route, wReconnectPeriod and wSharingGroup the second, and the two wSharingSite words
// the third.
const MapRow kFeqt28Map[] = {
    {.field = &EqtRecord::noport, .word = &Eeqt::eqtParam1, .def = 5800,
     .message = kMsgPortRange},
    {.field = &EqtRecord::wWaitBeforeReconnect, .word = &Eeqt::eqtParam10, .def = 10},
    // After the level parameters, so the option wins over their paraspe.
    {.field = &EqtRecord::bridge, .word = &Eeqt::paraspe},
    {.field = &EqtRecord::station1, .word = &Eeqt::eqtFlags, .message = kMsgRackOrSlot},
    {.field = &EqtRecord::route1, .word = &Eeqt::extraFlags, .message = kMsgRackOrSlot},
    {.field = &EqtRecord::station2, .word = &Eeqt::wReconnectPeriod,
     .message = kMsgRackOrSlot},
    {.field = &EqtRecord::route2, .word = &Eeqt::wSharingGroup, .message = kMsgRackOrSlot},
    {.field = &EqtRecord::station3, .word = &Eeqt::wSharingSiteMinCnx,
     .message = kMsgRackOrSlot},
    {.field = &EqtRecord::route3, .word = &Eeqt::wSharingSiteNumber,
     .message = kMsgRackOrSlot},
};

constexpr BoundsRow Octet(int32_t EqtRecord::*field) {
    // A refused octet has "0" as its replacement text, whereas the port below uses the emptying
    // policy.
    return {.field = field, .low = 0, .high = 255, .message = kMsgAddressByte,
            .policy = Policy::T, .text = "0"};
}
// The octets, then the port; the address and the stations follow, by the
// network's range.
const BoundsRow kFeqt28Bounds[] = {
    Octet(&EqtRecord::tcpip_1), Octet(&EqtRecord::tcpip_2),
    Octet(&EqtRecord::tcpip_3), Octet(&EqtRecord::tcpip_4),
    {.field = &EqtRecord::noport, .low = 0, .high = 65535, .message = kMsgPortRange,
     .policy = Policy::E},
};

// StoreToNode formats the octets without testing them, so those of a virtual equipment must be
// checked too.
EqtVariant Feqt28Variant() {
    EqtVariant v;
    // A virtual equipment goes through every check.
    v.virtualShortcut = false;
    return v;
}

// The address range is not requested here, because CheckProtocolFields calls CheckAddressRange
// itself.
const eqtkit::Descriptor kFeqt28{
    .variant = Feqt28Variant(),
    .map = kFeqt28Map,
    .bounds = kFeqt28Bounds,
};

using Member = int32_t EqtRecord::*;
// Kept in step with kRoutes: CheckStations pairs the two arrays by index.
constexpr Member kStations[] = {&EqtRecord::station1, &EqtRecord::station2,
                                &EqtRecord::station3};
constexpr Member kRoutes[] = {&EqtRecord::route1, &EqtRecord::route2, &EqtRecord::route3};
// The station and route edits in the order the rules handle them.
constexpr Member kGateway[] = {&EqtRecord::route1, &EqtRecord::station1, &EqtRecord::route2,
                               &EqtRecord::station2, &EqtRecord::route3, &EqtRecord::station3};

} // namespace

void ParseOctets(const char* text, size_t size, int32_t* const octets[4]) {
    for (int k = 0; k < 4; ++k)
        *octets[k] = 0;
    if (text == nullptr)
        return;
    // The length is capped by the buffer size too, so a text without a terminator is not read past
    // its end.
    const size_t n = strnlen(text, size < kAddressTextRead ? size : kAddressTextRead);
    size_t i = 0;
    for (int k = 0; k < 4 && i < n; ++k) {
        while (i < n && text[i] == '.')
            ++i;
        if (i == n)
            break;
        // One part: an optional sign, then the digits that lead it.
        const Decimal part = ReadDecimal(text + i, n - i, INT32_MAX);
        i += part.length;
        *octets[k] = static_cast<int32_t>(part.Value());
        // Whatever follows the digits is skipped up to the next dot, so a part without digits
        // cannot stall the loop.
        while (i < n && text[i] != '.')
            ++i;
    }
}

FEQT28::FEQT28() : FEQT_KIT(kFeqt28) {}

void FEQT28::CreateBox(CWnd* parent) {
    CreateBoxOf<B303T>(parent);
    // Brings the station and route edits in line with the bridge flag already in the record.
    UpdateGatewayFields();
}

void FEQT28::LoadFromNode() {
    FEQT_KIT::LoadFromNode();
    const Eeqt* eqt = CurrentEquipment();
    if (eqt == nullptr)
        return;
    int32_t* const octets[4] = {&record.tcpip_1, &record.tcpip_2, &record.tcpip_3,
                                &record.tcpip_4};
    ParseOctets(eqt->eqtText1.c_str(), eqt->eqtText1.str().size() + 1, octets);
    // StoreToNode compares with this copy to tell whether the user changed the address.
    for (int k = 0; k < 4; ++k)
        loadedOctets_[k] = *octets[k];
}

bool FEQT28::OctetsAsLoaded() const {
    const int32_t octets[4] = {record.tcpip_1, record.tcpip_2, record.tcpip_3, record.tcpip_4};
    for (int k = 0; k < 4; ++k)
        if (octets[k] != loadedOctets_[k])
            return false;
    return true;
}

void FEQT28::SetDefaults() {
    // The base goes first so that these values replace its own. The loaded copy is left alone, as
    // it is read only when an existing equipment is modified.
    FEQT_KIT::SetDefaults();
    record.adresse = 1;
    record.tcpip_1 = record.tcpip_2 = record.tcpip_3 = record.tcpip_4 = 0;
}

int FEQT28::UpdateAddressField() {
    const uint16_t code = TypeCode();
    bool bridged = true;
    for (uint16_t c : kNoBridgeCodes)
        bridged = bridged && code != c;
    if (dialog != nullptr) {
        const int box = dialog->GetNumCB(&record.bridge);
        if (bridged) {
            dialog->CBenable(box);
        } else {
            dialog->CBdisable(box);
            // A type without a bridge must not keep the flag from an earlier type, so the record
            // and the box are both cleared.
            record.bridge = 0;
            if (CheckBox* check = dialog->CBwnd(box))
                check->SetChecked(0);
        }
    }
    OpenStations(bridged);
    return 1;
}

void FEQT28::UpdateGatewayFields() {
    OpenStations(record.bridge == 1);
}

void FEQT28::OpenStations(bool open) {
    for (Member field : kGateway) {
        Edit* edit = FieldEdit(&(record.*field));
        if (open) {
            if (edit != nullptr)
                edit->Enable();
            continue;
        }
        // Zeroed even when there is no edit, so closed stations are stored as 0 and pass
        // CheckStations. The old values are lost: opening the edits again shows 0.
        record.*field = 0;
        if (edit != nullptr) {
            edit->Disable();
            edit->SetText("0");
        }
    }
}

int FEQT28::CheckProtocolFields() {
    return CheckAddressRange() != 0 ? 1 : 0;
}

int FEQT28::CheckOctetTexts() {
    for (int32_t* octet : {&record.tcpip_1, &record.tcpip_2, &record.tcpip_3, &record.tcpip_4}) {
        Edit* edit = FieldEdit(octet);
        // Only the edit can tell an empty octet from a typed 0, since the record holds a number
        // either way. An octet without an edit is passed over.
        if (edit == nullptr || !edit->Text().empty())
            continue;
        const int interactive = comContext != nullptr ? comContext->interactive : 0;
        ShowMessageId(kMsgIpAddressRefused, interactive, dialog);
        edit->SetFocus();
        return 0;
    }
    return 1;
}

int FEQT28::CheckAddressRange() {
    if (CheckOctetTexts() != 1 || CheckBounds(kFeqt28Bounds) != 1)
        return 0;
    const Eres* net = CurrentNetwork();
    const EqtFacts facts = net != nullptr ? DecodeEqtFacts(net->protRecord) : EqtFacts{};
    // Built at each call because the limits come from the current network's protocol record,
    // unlike the fixed rows of the table.
    const BoundsRow address{.field = &EqtRecord::adresse, .low = facts.addressMin,
                            .high = facts.addressMax, .message = kMsgAddressOutOfRange,
                            .policy = Policy::E};
    if (CheckBounds(std::span(&address, 1)) != 1)
        return 0;
    return CheckStations();
}

// Each rule tests all its fields; the last one failing is refused.
int FEQT28::CheckStations() {
    const Eres* net = CurrentNetwork();
    // Without a network the maximum is 0, so any station other than 0 is refused.
    const int32_t max = net != nullptr ? DecodeEqtFacts(net->protRecord).addressMax : 0;
    Member failed = nullptr;
    for (Member s : kStations)
        if (record.*s < 0 || record.*s > max)
            failed = s;
    if (failed != nullptr)
        return Refuse(failed, kMsgRackOrSlot);
    // A station needs the stations before it.
    if (record.station3 != 0 && (record.station1 == 0 || record.station2 == 0))
        failed = &EqtRecord::station3;
    // Placed after the test on station3 so that it takes precedence: with stations 0, 4 and 5 both
    // tests fail, and station2 is the one refused.
    if (record.station2 != 0 && record.station1 == 0)
        failed = &EqtRecord::station2;
    if (failed != nullptr)
        return Refuse(failed, kMsgRackOrSlot);
    // A station in use needs a route: station 3 with route 0 has its route refused. A station of 0
    // is unused and its route is not looked at.
    for (int k = 0; k < 3; ++k)
        if (record.*kStations[k] != 0 && record.*kRoutes[k] == 0)
            failed = kRoutes[k];
    if (failed != nullptr)
        return Refuse(failed, kMsgRackOrSlot);
    return 1;
}

// With a low of 1 and a high of 0, 0 fails the lower limit and 1 the upper, so the shared bounds
// code does the refusing.
int FEQT28::Refuse(Member field, int message) {
    // A row no value meets: the kit's emptying refusal.
    const BoundsRow refused{.field = field, .low = 1, .high = 0, .message = message,
                            .policy = Policy::E};
    return CheckBounds(std::span(&refused, 1));
}

void FEQT28::StoreToNode() {
    // Writes the table's words first; the address text is not among them and is handled below.
    FEQT_KIT::StoreToNode();
    Eeqt* eqt = CurrentEquipment();
    if (eqt == nullptr || typeDef == nullptr)
        return;
    // A modified equipment whose octets were left as loaded keeps its text,
    // a host name or a dotted address alike.
    if (editMode == 1 && OctetsAsLoaded())
        return;
    // The octets were checked within 0..255: the text holds nothing else.
    char text[48];
    // The buffer holds even the longest integers: four of 11 characters, three dots and the
    // terminator make 48.
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", static_cast<int>(record.tcpip_1),
                  static_cast<int>(record.tcpip_2), static_cast<int>(record.tcpip_3),
                  static_cast<int>(record.tcpip_4));
    eqt->eqtText1 = text;
}
