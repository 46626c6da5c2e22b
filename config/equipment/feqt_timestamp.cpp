#include "config/equipment/feqt_timestamp.h"

#include <cstring>

#include "config/editor/levelparams.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/context/sharedops.h"
#include "config/model/definitions/defrecords.h"
#include "config/model/tree/names.h"
#include "config/views/eqt/eqtdialogs.h"
#include "host/qxuiu/box.h"

namespace {

using formkit::Policy;
using OptionRow = FEQT_ROWS::OptionRow;
using Bounds = formkit::BoundsRow<EqtRecord>;

constexpr int kMsgIpByte = 10272;
constexpr int32_t kByteMax = 255;
constexpr int32_t kCpuMax = 6;

// FEQT26: the CPU number in niv2_1.
const OptionRow kCpuRows[] = {
    {.field = &EqtRecord::ipsaia_cpu, .word = &Eeqt::niv2_1, .message = kMsgAddressOutOfRange}};
constexpr int32_t kFeqt26Address = 1;

// FEQT30: three bytes, the address as the fourth, the reconnection period.
const OptionRow kIp30Rows[] = {
    {.field = &EqtRecord::tcpip_1, .word = &Eeqt::niv2_1, .message = kMsgIpByte},
    {.field = &EqtRecord::tcpip_2, .word = &Eeqt::niv2_2, .message = kMsgIpByte},
    {.field = &EqtRecord::tcpip_3, .word = &Eeqt::niv2_3, .message = kMsgIpByte},
    {.field = &EqtRecord::adresse, .word = &Eeqt::niv2_4, .message = kMsgIpByte},
    {.field = &EqtRecord::wReconnectPeriod, .word = &Eeqt::niv2_5, .def = 10}};
const Bounds kIp30Bounds[] = {
    {.field = &EqtRecord::tcpip_1, .low = 1, .high = kByteMax, .message = kMsgIpByte,
     .policy = Policy::E},
    {.field = &EqtRecord::tcpip_2, .low = 0, .high = kByteMax, .message = kMsgIpByte,
     .policy = Policy::E},
    {.field = &EqtRecord::tcpip_3, .low = 0, .high = kByteMax, .message = kMsgIpByte,
     .policy = Policy::E},
    {.field = &EqtRecord::adresse, .low = 0, .high = kByteMax, .message = kMsgIpByte,
     .policy = Policy::E}};

// A character the password may hold: printable, not a blank, and none of the
// separators of the COMM.DAT column it ends (',' cuts the line, '#' the
// sub-fields, '"' the quoting of the readers).
bool PasswordChar(unsigned char c) {
    return c >= 33 && c <= 126 && c != ',' && c != '#' && c != '"';
}

} // namespace

// --- FEQT_ROWS ---

int FEQT_ROWS::Interactive() const {
    return comContext != nullptr ? comContext->interactive : 0;
}

formkit::Ui FEQT_ROWS::KitUi() {
    BOX* box = dialog;
    const int interactive = Interactive();
    return {[box, interactive](int m) { ShowMessageId(m, interactive, box); },
            [this](const void* field) {
                if (Edit* edit = FieldEdit(field))
                    edit->SetFocus();
            },
            [box] {
                if (box != nullptr)
                    box->s_to_box(0);
            }};
}

int FEQT_ROWS::CheckRowWords() {
    return formkit::WordsFit<EqtRecord, Eeqt>(rows_, record, KitUi()) ? 1 : 0;
}

int FEQT_ROWS::CheckBounds(std::span<const formkit::BoundsRow<EqtRecord>> rows) {
    return formkit::Check<EqtRecord>(rows, record, backupRecord, Interactive(), KitUi());
}

formkit::BoundsRow<EqtRecord> FEQT_ROWS::NetworkRange(int32_t EqtRecord::*field) const {
    const Eres* net = CurrentNetwork();
    const EqtFacts facts = net != nullptr ? DecodeEqtFacts(net->protRecord) : EqtFacts{};
    return {.field = field, .low = facts.addressMin, .high = facts.addressMax,
            .message = kMsgAddressOutOfRange, .policy = Policy::E};
}

// --- FEQT_STAMPED ---

void FEQT_STAMPED::LoadFromNode() {
    FEQT_ROWS::LoadFromNode();
    if (const Eeqt* eqt = CurrentEquipment())
        timestamp::Load(group_, record, *eqt);
}

void FEQT_STAMPED::StoreToNode() {
    FEQT_ROWS::StoreToNode();
    if (Eeqt* eqt = CurrentEquipment(); eqt != nullptr && typeDef != nullptr)
        timestamp::Store(group_, record, *eqt);
}

void FEQT_STAMPED::EnableControls() {
    FEQT_ROWS::EnableControls();
    timestamp::DisableWhenOff(group_, record, dialog);
}

void FEQT_STAMPED::EnableTimeStampFields() {
    timestamp::Follow(group_, record, dialog);
}

int FEQT_STAMPED::CheckTimeStamp() {
    return timestamp::Check(group_, record, backupRecord, Interactive(), KitUi());
}

// --- FEQT26 ---

FEQT26::FEQT26() : FEQT_STAMPED(kCpuRows, timestamp::kFeqt26) {}

void FEQT26::CreateBox(CWnd* parent) {
    CreateBoxOf<B303R>(parent);
}

void FEQT26::SetDefaults() {
    FEQT_STAMPED::SetDefaults();
    formkit::Defaults<EqtRecord, Eeqt>(Rows(), record);
    record.adresse = kFeqt26Address;
    record.AdresseErreur = 0;
    record.deltaTS = 0;
}

int FEQT26::CheckAddressRange() {
    const Bounds rows[] = {NetworkRange(&EqtRecord::adresse),
                           {.field = &EqtRecord::ipsaia_cpu, .low = 0, .high = kCpuMax,
                            .message = kMsgAddressOutOfRange, .policy = Policy::E}};
    return CheckBounds(rows) == 1 && CheckTimeStamp() == 1 ? 1 : 0;
}

int FEQT26::CheckStoredWords() {
    return FEQT_STAMPED::CheckStoredWords() == 1 && CheckRowWords() == 1 ? 1 : 0;
}

// --- FEQT30 ---

FEQT30::FEQT30() : FEQT_STAMPED(kIp30Rows, timestamp::kFeqt30) {
    // The specific text is the protocols 10 and 13's: on 300 it would copy the
    // column, password included, into the record.
    variant.loadSpecAtt = false;
}

void FEQT30::CreateBox(CWnd* parent) {
    CreateBoxOf<B303V>(parent);
}

void FEQT30::LoadFromNode() {
    FEQT_STAMPED::LoadFromNode();
    if (const Eeqt* eqt = CurrentEquipment()) {
        // At most the field's 8 characters; the terminator stays in the field.
        std::memset(record.szPassword, 0, sizeof record.szPassword);
        std::strncpy(record.szPassword, eqt->eqtText2.c_str(), sizeof record.szPassword - 1);
    }
}

void FEQT30::SetDefaults() {
    FEQT_STAMPED::SetDefaults();
    formkit::Defaults<EqtRecord, Eeqt>(Rows(), record);
    std::memset(record.szPassword, 0, sizeof record.szPassword);
    record.AdresseErreur = 0;
    record.deltaTS = 0;
}

void FEQT30::StoreToNode() {
    FEQT_STAMPED::StoreToNode();
    if (Eeqt* eqt = CurrentEquipment(); eqt != nullptr && typeDef != nullptr) {
        char password[sizeof record.szPassword] = {};
        std::memcpy(password, record.szPassword, sizeof password - 1);
        eqt->eqtText2 = password;
        std::memset(password, 0, sizeof password);
    }
}

int FEQT30::CheckProtocolFields() {
    // The password ends an unquoted column: it is checked on a virtual
    // equipment too, which skips the address checks.
    if (record.eqt_virtuel != 0)
        return CheckPassword();
    return CheckAddressRange() == 1 && CheckPassword() == 1 ? 1 : 0;
}

int FEQT30::CheckAddressRange() {
    return CheckBounds(kIp30Bounds) == 1 && CheckTimeStamp() == 1 ? 1 : 0;
}

int FEQT30::CheckStoredWords() {
    // The address is the fourth byte: its own message, not the base's 10134.
    return CheckRowWords();
}

int FEQT30::CheckPassword() {
    const size_t n = strnlen(record.szPassword, sizeof record.szPassword - 1);
    for (size_t i = 0; i < n; ++i) {
        if (PasswordChar(static_cast<unsigned char>(record.szPassword[i])))
            continue;
        ShowErrorText(kPasswordRefused, Interactive(), dialog);
        std::memset(record.szPassword, 0, sizeof record.szPassword);
        if (Edit* edit = FieldEdit(record.szPassword)) {
            edit->SetText("");
            edit->SetFocus();
        }
        return 0;
    }
    return 1;
}
