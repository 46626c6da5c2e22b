#include "config/equipment/feqt_timestamp.h"

#include <cstring>

#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/context/sharedops.h"
#include "config/model/definitions/defrecords.h"
#include "config/views/equipment/eqtdialogs.h"
#include "host/qxuiu/box.h"

namespace {

using eqtkit::BoundsRow;
using eqtkit::MapRow;
using formkit::Policy;

constexpr int32_t kCpuMax = 6;

// FEQT26: the CPU number in niv2_1, then the address rule of the form.
const MapRow kFeqt26Map[] = {
    {.field = &EqtRecord::ipsaia_cpu, .word = &Eeqt::niv2_1, .message = kMsgAddressOutOfRange}};
const eqtkit::Descriptor kFeqt26{.map = kFeqt26Map, .addressRange = true};
constexpr int32_t kFeqt26Address = 1;

// FEQT30: three bytes, the address as the fourth (loaded from niv2_4), the
// reconnection period; the bytes checked, then the form's address rule.
const MapRow kFeqt30Map[] = {
    IpByteRow(&EqtRecord::tcpip_1, &Eeqt::niv2_1),
    IpByteRow(&EqtRecord::tcpip_2, &Eeqt::niv2_2),
    IpByteRow(&EqtRecord::tcpip_3, &Eeqt::niv2_3),
    IpByteRow(&EqtRecord::adresse, &Eeqt::niv2_4),
    {.field = &EqtRecord::wReconnectPeriod, .word = &Eeqt::niv2_5, .def = 10}};
const BoundsRow kFeqt30Bounds[] = {
    IpByteRange(&EqtRecord::tcpip_1, 1), IpByteRange(&EqtRecord::tcpip_2),
    IpByteRange(&EqtRecord::tcpip_3), IpByteRange(&EqtRecord::adresse)};
// The specific text is the protocols 10 and 13's: on 300 it would copy the
// column, password included, into the record.
constexpr EqtVariant kFeqt30Variant{.loadSpecAtt = false};
const eqtkit::Descriptor kFeqt30{
    .variant = kFeqt30Variant, .map = kFeqt30Map, .bounds = kFeqt30Bounds, .addressRange = true};

// A character the password may hold: printable, not a blank, and none of the
// separators of the COMM.DAT column it ends (',' cuts the line, '#' the
// sub-fields, '"' the quoting of the readers).
bool PasswordChar(unsigned char c) {
    return c >= 33 && c <= 126 && c != ',' && c != '#' && c != '"';
}

} // namespace

// --- FEQT_STAMPED ---

int FEQT_STAMPED::Interactive() const {
    return comContext != nullptr ? comContext->interactive : 0;
}

int FEQT_STAMPED::CheckAddressAndCpu(int32_t EqtRecord::*address) {
    const Eres* net = CurrentNetwork();
    const EqtFacts facts = net != nullptr ? DecodeEqtFacts(net->protRecord) : EqtFacts{};
    const BoundsRow rows[] = {{.field = address,
                               .low = facts.addressMin,
                               .high = facts.addressMax,
                               .message = kMsgAddressOutOfRange,
                               .policy = Policy::E},
                              {.field = &EqtRecord::ipsaia_cpu,
                               .low = 0,
                               .high = kCpuMax,
                               .message = kMsgAddressOutOfRange,
                               .policy = Policy::E}};
    return CheckBounds(rows) == 1 && CheckTimeStamp() == 1 ? 1 : 0;
}

void FEQT_STAMPED::LoadFromNode() {
    FEQT_KIT::LoadFromNode();
    if (const Eeqt* eqt = CurrentEquipment())
        timestamp::Load(group_, record, *eqt);
}

void FEQT_STAMPED::StoreToNode() {
    FEQT_KIT::StoreToNode();
    if (Eeqt* eqt = CurrentEquipment(); eqt != nullptr && typeDef != nullptr)
        timestamp::Store(group_, record, *eqt);
}

void FEQT_STAMPED::EnableControls() {
    FEQT_KIT::EnableControls();
    timestamp::EnableByState(group_, record, dialog);
}

void FEQT_STAMPED::EnableTimeStampFields() {
    timestamp::Follow(group_, record, dialog);
}

int FEQT_STAMPED::CheckStoredWords() {
    if (record.BoolenHorodate == 1 && (!IsWord(record.AdresseErreur) || !IsWord(record.DBAdresseErreur)))
        if (CheckTimeStamp() == 0)
            return 0;
    return FEQT_KIT::CheckStoredWords();
}

int FEQT_STAMPED::CheckTimeStamp() {
    return timestamp::Check(group_, record, backupRecord, Interactive(), KitUi());
}

// --- FEQT26 ---

FEQT26::FEQT26() : FEQT_STAMPED(kFeqt26, timestamp::kFeqt26) {}

void FEQT26::CreateBox(CWnd* parent) {
    CreateBoxOf<B303R>(parent);
}

void FEQT26::SetDefaults() {
    FEQT_STAMPED::SetDefaults();
    record.adresse = kFeqt26Address;
}

int FEQT26::CheckAddressRange() {
    return CheckAddressAndCpu(&EqtRecord::adresse);
}

// --- FEQT30 ---

FEQT30::FEQT30() : FEQT_STAMPED(kFeqt30, timestamp::kFeqt30) {}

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

void FEQT30::StoreToNode() {
    FEQT_STAMPED::StoreToNode();
    // A longer stored password loads cut to the field's 8 characters: kept
    // whole while the edit holds the cut, so that the device's login stays.
    if (Eeqt* eqt = CurrentEquipment(); eqt != nullptr && typeDef != nullptr)
        StoreKeptText(eqt->eqtText2, record.szPassword, sizeof record.szPassword);
}

int FEQT30::CheckProtocolFields() {
    // The password ends an unquoted column: it is checked on a virtual
    // equipment too, which skips the address checks.
    if (record.eqt_virtuel != 0)
        return CheckPassword();
    return FEQT_STAMPED::CheckProtocolFields() == 1 && CheckPassword() == 1 ? 1 : 0;
}

int FEQT30::CheckAddressRange() {
    // The bytes are the descriptor's; the address is not held to the network's range.
    return CheckTimeStamp();
}

int FEQT30::CheckPassword() {
    // A password the file holds is the device's: what the loader took is
    // stored back as it stands, and only a typed one is held to the rule.
    if (editMode == 1 &&
        std::strncmp(record.szPassword, backupRecord.szPassword, sizeof record.szPassword) == 0)
        return 1;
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
