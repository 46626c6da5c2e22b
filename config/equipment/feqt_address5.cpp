#include "config/equipment/feqt_address5.h"

#include "config/editor/kit/levelparams.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/context/hostmessages.h"
#include "config/views/equipment/eqtdialogs.h"
#include "host/qxuiu/box.h"

namespace {

using eqtkit::BoundsRow;
using eqtkit::MapRow;
using formkit::Policy;

constexpr int32_t kPortMax = 65535;
// What an FEQT22 element stored with 0 loads as, and a new one's values.
constexpr int32_t kFeqt22Period = 1;
constexpr int32_t kFeqt22Port = 50000;
constexpr int32_t kFeqt25Port = 5050;

// The port in niv2_5, 0 to 65535, emptied when refused.
constexpr MapRow Port(int32_t def) {
    return {.field = &EqtRecord::noport, .word = &Eeqt::niv2_5, .def = def, .message = kMsgPortRange};
}
constexpr BoundsRow kPortRange{.field = &EqtRecord::noport,
                               .low = 0,
                               .high = kPortMax,
                               .message = kMsgPortRange,
                               .policy = Policy::E};

// FEQT22: the bytes and the port are checked, the port too (not cut to its
// low 16 bits); no address rule.
const MapRow kFeqt22Map[] = {
    IpByteRow(&EqtRecord::adresse, &Eeqt::niv2_1),
    IpByteRow(&EqtRecord::tcpip_2, &Eeqt::niv2_2),
    IpByteRow(&EqtRecord::tcpip_3, &Eeqt::niv2_3),
    IpByteRow(&EqtRecord::tcpip_4, &Eeqt::niv2_4),
    Port(kFeqt22Port),
    {.field = &EqtRecord::wReconnectPeriod, .word = &Eeqt::hasConnOptions, .def = kFeqt22Period}};
const BoundsRow kFeqt22Bounds[] = {
    IpByteRange(&EqtRecord::adresse), IpByteRange(&EqtRecord::tcpip_2),
    IpByteRange(&EqtRecord::tcpip_3), IpByteRange(&EqtRecord::tcpip_4), kPortRange};
const eqtkit::Descriptor kFeqt22{.map = kFeqt22Map, .bounds = kFeqt22Bounds};

// FEQT24: the five parts, in the record's order; the uniqueness is the
// form's address rule.
const MapRow kFeqt24Map[] = {{.field = &EqtRecord::ute_network, .word = &Eeqt::niv2_1},
                             {.field = &EqtRecord::ute_station, .word = &Eeqt::niv2_2},
                             {.field = &EqtRecord::ute_gate, .word = &Eeqt::niv2_3},
                             {.field = &EqtRecord::ute_module, .word = &Eeqt::niv2_4},
                             {.field = &EqtRecord::ute_channel, .word = &Eeqt::niv2_5}};
// The five parts are the equipment's key: a clash changes no control.
const eqtkit::KeyField kFeqt24KeyParts[] = {
    {.field = &EqtRecord::ute_network, .word = &Eeqt::niv2_1},
    {.field = &EqtRecord::ute_station, .word = &Eeqt::niv2_2},
    {.field = &EqtRecord::ute_gate, .word = &Eeqt::niv2_3},
    {.field = &EqtRecord::ute_module, .word = &Eeqt::niv2_4},
    {.field = &EqtRecord::ute_channel, .word = &Eeqt::niv2_5}};
const eqtkit::KeyRow kFeqt24Key{
    .fields = kFeqt24KeyParts, .message = kMsgAddressInUse, .reset = false};
// B303P has no address edit: EnableControls leaves the address step out.
constexpr EqtVariant kFeqt24Variant{.addressStep = false};
const eqtkit::Descriptor kFeqt24{
    .variant = kFeqt24Variant, .map = kFeqt24Map, .addressRange = true};

// FEQT25: the bytes (the first from 1) and the port, then the form's address
// rule; the slave address is the element's address word.
const MapRow kFeqt25Map[] = {IpByteRow(&EqtRecord::adresse, &Eeqt::niv2_1),
                             IpByteRow(&EqtRecord::tcpip_2, &Eeqt::niv2_2),
                             IpByteRow(&EqtRecord::tcpip_3, &Eeqt::niv2_3),
                             IpByteRow(&EqtRecord::tcpip_4, &Eeqt::niv2_4),
                             Port(kFeqt25Port),
                             {.field = &EqtRecord::ipsaia_cpu,
                              .word = &Eeqt::hasConnOptions,
                              .message = kMsgAddressOutOfRange},
                             {.field = &EqtRecord::slave_adr,
                              .word = &Eeqt::adresse,
                              .def = 1,
                              .message = kMsgAddressOutOfRange}};
const BoundsRow kFeqt25Bounds[] = {
    IpByteRange(&EqtRecord::adresse, 1), IpByteRange(&EqtRecord::tcpip_2),
    IpByteRange(&EqtRecord::tcpip_3), IpByteRange(&EqtRecord::tcpip_4), kPortRange};
const eqtkit::Descriptor kFeqt25{.map = kFeqt25Map, .bounds = kFeqt25Bounds, .addressRange = true};

} // namespace

// --- FEQT22 ---

FEQT22::FEQT22() : FEQT_KIT(kFeqt22) {}

void FEQT22::CreateBox(CWnd* parent) {
    CreateBoxOf<B303N>(parent);
}

void FEQT22::LoadFromNode() {
    FEQT_KIT::LoadFromNode();
    if (record.wReconnectPeriod == 0)
        record.wReconnectPeriod = kFeqt22Period;
    if (record.noport == 0)
        record.noport = kFeqt22Port;
}

// --- FEQT24 ---

FEQT24::FEQT24() : FEQT_KIT(kFeqt24) {}

void FEQT24::CreateBox(CWnd* parent) {
    CreateBoxOf<B303P>(parent);
}

int FEQT24::CheckAddressRange() {
    // Real equipment of the current network only, the edited one passed
    // over; a clash shows its message and changes no control.
    return CheckKey(kFeqt24Key);
}

// --- FEQT25 ---

FEQT25::FEQT25() : FEQT_STAMPED(kFeqt25, timestamp::kFeqt25) {}

void FEQT25::CreateBox(CWnd* parent) {
    CreateBoxOf<B303Q>(parent);
}

int FEQT25::CheckAddressRange() {
    return CheckAddressAndCpu(&EqtRecord::slave_adr);
}
