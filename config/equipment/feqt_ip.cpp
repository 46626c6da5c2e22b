#include "config/equipment/feqt_ip.h"

#include "config/views/eqt/eqtdialogs.h"
#include "host/qxuiu/box.h"

namespace {

using formkit::Policy;
using OptionRow = FEQT_ROWS::OptionRow;
using Bounds = formkit::BoundsRow<EqtRecord>;

constexpr int kMsgIpByte = 10272;
constexpr int kMsgPort = 10700;
constexpr int32_t kByteMax = 255;
constexpr int32_t kPortMax = 65535;
constexpr int32_t kCpuMax = 6;
// What an FEQT22 element stored with 0 loads as.
constexpr int32_t kFeqt22Period = 1;
constexpr int32_t kFeqt22Port = 50000;
constexpr int32_t kFeqt25Port = 5050;

// An address byte in its level-2 word, and the port in niv2_5.
constexpr OptionRow Byte(int32_t EqtRecord::*field, uint16_t Eeqt::*word) {
    return {.field = field, .word = word, .message = kMsgIpByte};
}
constexpr OptionRow Port(int32_t def) {
    return {.field = &EqtRecord::noport, .word = &Eeqt::niv2_5, .def = def, .message = kMsgPort};
}

const OptionRow kIp22Rows[] = {
    Byte(&EqtRecord::adresse, &Eeqt::niv2_1), Byte(&EqtRecord::tcpip_2, &Eeqt::niv2_2),
    Byte(&EqtRecord::tcpip_3, &Eeqt::niv2_3), Byte(&EqtRecord::tcpip_4, &Eeqt::niv2_4),
    Port(kFeqt22Port),
    {.field = &EqtRecord::wReconnectPeriod, .word = &Eeqt::hasConnOptions, .def = kFeqt22Period}};
const OptionRow kIp25Rows[] = {
    Byte(&EqtRecord::adresse, &Eeqt::niv2_1), Byte(&EqtRecord::tcpip_2, &Eeqt::niv2_2),
    Byte(&EqtRecord::tcpip_3, &Eeqt::niv2_3), Byte(&EqtRecord::tcpip_4, &Eeqt::niv2_4),
    Port(kFeqt25Port),
    {.field = &EqtRecord::ipsaia_cpu, .word = &Eeqt::hasConnOptions,
     .message = kMsgAddressOutOfRange},
    // The slave address is the element's address word.
    {.field = &EqtRecord::slave_adr, .word = &Eeqt::adresse, .def = 1,
     .message = kMsgAddressOutOfRange}};

// An address byte from `low` (0 or 1) to 255; the port.
constexpr Bounds IpByte(int32_t EqtRecord::*field, int32_t low = 0) {
    return {.field = field, .low = low, .high = kByteMax, .message = kMsgIpByte,
            .policy = Policy::E};
}
constexpr Bounds kPort{.field = &EqtRecord::noport, .low = 0, .high = kPortMax,
                       .message = kMsgPort, .policy = Policy::E};
const Bounds kIp22Bounds[] = {IpByte(&EqtRecord::adresse), IpByte(&EqtRecord::tcpip_2),
                              IpByte(&EqtRecord::tcpip_3), IpByte(&EqtRecord::tcpip_4), kPort};

} // namespace

// --- FEQT22 ---

FEQT22::FEQT22() : FEQT_ROWS(kIp22Rows) {}

void FEQT22::CreateBox(CWnd* parent) {
    CreateBoxOf<B303N>(parent);
}

void FEQT22::LoadFromNode() {
    FEQT_ROWS::LoadFromNode();
    if (record.wReconnectPeriod == 0)
        record.wReconnectPeriod = kFeqt22Period;
    if (record.noport == 0)
        record.noport = kFeqt22Port;
}

void FEQT22::SetDefaults() {
    FEQT_ROWS::SetDefaults();
    formkit::Defaults<EqtRecord, Eeqt>(Rows(), record);
}

int FEQT22::CheckAddressRange() {
    return CheckBounds(kIp22Bounds);
}

int FEQT22::CheckStoredWords() {
    // The address is the first byte: its own message, not the base's 10134.
    return CheckRowWords();
}

// --- FEQT25 ---

FEQT25::FEQT25() : FEQT_STAMPED(kIp25Rows, timestamp::kFeqt25) {}

void FEQT25::CreateBox(CWnd* parent) {
    CreateBoxOf<B303Q>(parent);
}

void FEQT25::SetDefaults() {
    FEQT_STAMPED::SetDefaults();
    formkit::Defaults<EqtRecord, Eeqt>(Rows(), record);
    record.AdresseErreur = 0;
    record.deltaTS = 0;
}

int FEQT25::CheckAddressRange() {
    const Bounds rows[] = {IpByte(&EqtRecord::adresse, 1),
                           IpByte(&EqtRecord::tcpip_2),
                           IpByte(&EqtRecord::tcpip_3),
                           IpByte(&EqtRecord::tcpip_4),
                           kPort,
                           NetworkRange(&EqtRecord::slave_adr),
                           {.field = &EqtRecord::ipsaia_cpu, .low = 0, .high = kCpuMax,
                            .message = kMsgAddressOutOfRange, .policy = Policy::E}};
    return CheckBounds(rows) == 1 && CheckTimeStamp() == 1 ? 1 : 0;
}

int FEQT25::CheckStoredWords() {
    return CheckRowWords();
}
