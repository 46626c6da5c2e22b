#include "config/equipment/feqt_redundant.h"

#include <cstring>

#include "config/editor/kit/levelparams.h"
#include "config/editor/kit/projectmessages.h"
#include "config/model/commdat_codec/decimal.h"
#include "config/model/context/context.h"
#include "config/model/context/hostmessages.h"
#include "config/model/definitions/defrecords.h"
#include "config/model/tree/elements.h"
#include "config/views/equipment/eqtdialogs.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxuiu/box.h"
#include "platform/base/format.h"

namespace {

using eqtkit::BoundsRow;
using eqtkit::MapRow;
using formkit::Policy;
using redundancy::PathField;
using redundancy::PathOf;

// The kernel setting that shows the level-parameter button.
constexpr int kSettingParamButton = 14;
// The level-parameter button of B303I (the first, index 0, is the redundancy button).
constexpr int kParamButton = 1;
constexpr int32_t kDefaultPort = 502;
constexpr int32_t kDefaultSlave = 255;
constexpr int32_t kDefaultReconnectPeriod = 10;
constexpr int32_t kByteMax = 255;
constexpr int32_t kWordMax = 65535;

// The flag word's bits besides the time-stamp group's (3 and 4).
constexpr uint16_t kSharingBit = 1;
constexpr uint16_t kEcrBit = 2;
constexpr uint16_t kPriorityBit = 4;
constexpr uint16_t kDisconnectBit = 32;
constexpr uint16_t kSiteBit = 64;
constexpr uint16_t kRouteBit = 128;

// The bytes, the port and the slave address; the first byte is the text's.
const MapRow kMap[] = {
    {.field = &EqtRecord::tcpip_2, .word = &Eeqt::niv2_2, .message = kMsgAddressByte},
    {.field = &EqtRecord::tcpip_3, .word = &Eeqt::niv2_3, .message = kMsgAddressByte},
    {.field = &EqtRecord::tcpip_4, .word = &Eeqt::niv2_4, .message = kMsgAddressByte},
    {.field = &EqtRecord::noport, .word = &Eeqt::niv2_5, .def = kDefaultPort, .message = kMsgPortRange}};
constexpr EqtVariant kVariant{.addressField = &EqtRecord::slave_adr};
const eqtkit::Descriptor kDescriptor{.variant = kVariant, .map = kMap};

constexpr BoundsRow ByteRange(int32_t EqtRecord::*field, int32_t low) {
    return {.field = field,
            .low = low,
            .high = kByteMax,
            .message = low == 1 ? kMsgAddressByteFrom1 : kMsgAddressByte,
            .policy = Policy::E};
}
const BoundsRow kBytes[] = {ByteRange(&EqtRecord::adresse, 1), ByteRange(&EqtRecord::tcpip_2, 0),
                            ByteRange(&EqtRecord::tcpip_3, 0), ByteRange(&EqtRecord::tcpip_4, 1)};
const BoundsRow kPort[] = {{.field = &EqtRecord::noport,
                            .low = 0,
                            .high = kWordMax,
                            .message = kMsgPortRange,
                            .policy = Policy::E}};

// The redundancy check and what the form keeps.
constexpr PathField kByteFields[] = {redundancy::kTcp1, redundancy::kTcp2, redundancy::kTcp3,
                                     redundancy::kTcp4};
constexpr PathField kSlaveField[] = {redundancy::kSlave};
constexpr PathField kPortField[] = {redundancy::kPort};
constexpr PathField kSixNumbers[] = {redundancy::kTcp1, redundancy::kTcp2, redundancy::kTcp3,
                                     redundancy::kTcp4, redundancy::kPort, redundancy::kSlave};
const redundancy::RangeRule kRanges[] = {
    {.fields = kByteFields, .low = 0, .high = kByteMax, .message = kMsgAddressByte, .lastPath = true},
    {.fields = kSlaveField, .networkRange = true, .message = kMsgAddressOutOfRange},
    {.fields = kPortField, .low = 0, .high = kWordMax, .message = kMsgPortRange}};
constexpr redundancy::Pair kPairs[] = {{2, 0, 2}, {1, 0, 1}, {3, 0, 3}, {4, 0, 4}, {5, 0, 5},
                                       {1, 2, 1}, {1, 3, 3}, {2, 3, 3}, {4, 3, 4}, {5, 4, 5}};
constexpr int32_t EqtRedRecord::*kExtraWords[] = {&EqtRedRecord::wNbRetry};
constexpr int32_t EqtOptRecord::*kOptionWords[] = {&EqtOptRecord::wReconnectPeriod};
constexpr int32_t EqtOptRecord::*kKeptOptions[] = {
    &EqtOptRecord::bSharingConnection, &EqtOptRecord::wReconnectPeriod,
    &EqtOptRecord::wSharingGroup,      &EqtOptRecord::bDisConnOnPassive,
    &EqtOptRecord::bSharingSite,       &EqtOptRecord::wSharingSiteMinCnx,
    &EqtOptRecord::wSharingSiteNumber, &EqtOptRecord::bRouteRedundancy};
constexpr int32_t EqtRedRecord::*kKeptExtras[] = {&EqtRedRecord::wNbRetry,
                                                  &EqtRedRecord::bEnablePriority};
const redundancy::Setup kSetup{.pathCount = 5,
                             .initialEntries = 6,
                             .ranges = kRanges,
                             .sameWhen = kSixNumbers,
                             .pairs = kPairs,
                             .duplicateMessage = kMsgSameConnection,
                             .zeroFirstByteExempt = true,
                             .extraWords = kExtraWords,
                             .optionWords = kOptionWords,
                             .keptOptions = kKeptOptions,
                             .keptExtras = kKeptExtras,
                             .keptPathFields = kSixNumbers,
                             .keepHost = true};

int32_t Bit(uint16_t word, uint16_t bit) {
    return (word & bit) != 0 ? 1 : 0;
}

// A bounded copy of `text` into a zero-filled buffer of `size` bytes.
void SetText(char* buffer, size_t size, const char* text) {
    std::memset(buffer, 0, size);
    std::strncpy(buffer, text, size - 1);
}

// `value` in decimal, into a zero-filled buffer of `size` bytes.
void SetNumberText(char* buffer, size_t size, int32_t value) {
    std::memset(buffer, 0, size);
    plat::FormatTo(buffer, size, "%d", static_cast<int>(value));
}

// A host text may not hold what separates the COMM.DAT line (',', CR, LF),
// its sub-fields ('#'), quotes a column ('"'), nor any other control character.
bool FitsSubField(const char* text) {
    return std::strpbrk(text, ",#\"") == nullptr && !HasControlCharacter(text);
}

} // namespace

FEQT16::FEQT16() : FEQT_REDUNDANT(kDescriptor, timestamp::kFeqt16, kSetup) {}

int32_t FEQT16::ReadNumber(const char* text) {
    // Past nine digits the value no longer matters: it is out of every range.
    constexpr int64_t kCap = 999999999;
    return static_cast<int32_t>(ReadDecimal(SkipBlanks(text), kCap).Value());
}

bool FEQT16::TextKept(const char* text, int32_t first) {
    // Only an all-digit text is a number; any other text is a host name,
    // shown with no byte (0) and kept while the byte stays 0.
    if (!DigitsOnly(text))
        return first == 0;
    return ReadNumber(text) == first;
}

bool FEQT16::DigitsOnly(const char* text) {
    for (const char* p = text; *p != '\0'; ++p)
        if (*p < '0' || *p > '9')
            return false;
    return true;
}

bool FEQT16::HostName(const char* text) {
    return text[0] != '\0' && !DigitsOnly(text);
}

void FEQT16::CreateBox(CWnd* parent) {
    CreateBoxOf<B303I>(parent);
}

BOX* FEQT16::NewOptionsBox(CWnd* parent) {
    return new B311(parent);
}

BOX* FEQT16::NewRedundancyBox(CWnd* parent) {
    return new B312(parent);
}

// --- load and store ---

void FEQT16::LoadRecords(const Eeqt& eqt) {
    record.ecr_n = Bit(eqt.extraFlags, kEcrBit);
    SetText(record.szAdresse, sizeof record.szAdresse, eqt.eqtText7.c_str());
    record.adresse = DigitsOnly(record.szAdresse) ? ReadNumber(record.szAdresse) : 0;
    optRecord.bSharingConnection = Bit(eqt.extraFlags, kSharingBit);
    optRecord.bDisConnOnPassive = Bit(eqt.extraFlags, kDisconnectBit);
    optRecord.bSharingSite = Bit(eqt.extraFlags, kSiteBit);
    optRecord.bRouteRedundancy = Bit(eqt.extraFlags, kRouteBit);
    optRecord.wSharingGroup = eqt.wSharingGroup;
    optRecord.wSharingSiteMinCnx = eqt.wSharingSiteMinCnx;
    optRecord.wSharingSiteNumber = eqt.wSharingSiteNumber;
    optRecord.wReconnectPeriod =
        eqt.wReconnectPeriod != 0 ? eqt.wReconnectPeriod : kDefaultReconnectPeriod;
    LoadPaths(eqt);
    if (PathsInUse() > 0) {
        redRecord.wNbRetry = eqt.extraWord;
        if (optRecord.bSharingConnection != 0)
            redRecord.bEnablePriority = Bit(eqt.extraFlags, kPriorityBit);
    } else {
        redRecord.wNbRetry = 0;
        redRecord.bEnablePriority = 0;
    }
}

void FEQT16::LoadEntry(int path, const RedPath& entry) {
    char* host = Host(path);
    SetText(host, kRedHostSize, entry.pathText.c_str());
    Number(path, redundancy::kTcp1) = DigitsOnly(host) ? ReadNumber(host) : 0;
    Number(path, redundancy::kTcp2) = entry.pathWords[1];
    Number(path, redundancy::kTcp3) = entry.pathWords[2];
    Number(path, redundancy::kTcp4) = entry.pathWords[3];
    Number(path, redundancy::kPort) = entry.pathWords[4];
    Number(path, redundancy::kSlave) = entry.pathWords[5];
}

void FEQT16::StoreRecords(Eeqt& eqt) {
    // The text carries the first byte: rewritten only when the byte no longer
    // matches it, so that a host name or "010" stays as typed.
    if (!TextKept(record.szAdresse, record.adresse)) {
        SetNumberText(record.szAdresse, sizeof record.szAdresse, record.adresse);
        eqt.eqtText7 = record.szAdresse;
    }
    // The time-stamp group rebuilt the flag word with its bits.
    uint16_t flags = eqt.extraFlags;
    if (optRecord.bSharingConnection == 1)
        flags |= kSharingBit;
    if (record.ecr_n != 0)
        flags |= kEcrBit;
    if (redRecord.bEnablePriority == 1)
        flags |= kPriorityBit;
    if (optRecord.bDisConnOnPassive == 1)
        flags |= kDisconnectBit;
    if (optRecord.bSharingSite == 1)
        flags |= kSiteBit;
    if (optRecord.bRouteRedundancy == 1)
        flags |= kRouteBit;
    eqt.extraFlags = flags;
    // The options dialog kept the reconnection period within a word; the
    // other options have four digits.
    eqt.wReconnectPeriod = static_cast<uint16_t>(optRecord.wReconnectPeriod);
    eqt.wSharingGroup = static_cast<uint16_t>(optRecord.wSharingGroup);
    eqt.wSharingSiteMinCnx = static_cast<uint16_t>(optRecord.wSharingSiteMinCnx);
    eqt.wSharingSiteNumber = static_cast<uint16_t>(optRecord.wSharingSiteNumber);
    StorePaths(eqt);
    if (PathsInUse() > 0) {
        eqt.extraWord = static_cast<uint16_t>(redRecord.wNbRetry);
    } else {
        eqt.extraWord = 0;
        eqt.extraFlags = static_cast<uint16_t>(eqt.extraFlags & ~kPriorityBit);
    }
}

void FEQT16::FillEntry(int path, RedPath& entry) {
    char* host = Host(path);
    const int32_t first = Number(path, redundancy::kTcp1);
    if (!TextKept(host, first))
        SetNumberText(host, kRedHostSize, first);
    entry.pathText = host;
    // The first byte travels in the text; the word keeps what a reload reads.
    entry.pathWords[0] = static_cast<uint16_t>(DigitsOnly(host) ? ReadNumber(host) : 0);
    entry.pathWords[1] = static_cast<uint16_t>(Number(path, redundancy::kTcp2));
    entry.pathWords[2] = static_cast<uint16_t>(Number(path, redundancy::kTcp3));
    entry.pathWords[3] = static_cast<uint16_t>(Number(path, redundancy::kTcp4));
    entry.pathWords[4] = static_cast<uint16_t>(Number(path, redundancy::kPort));
    entry.pathWords[5] = static_cast<uint16_t>(Number(path, redundancy::kSlave));
    entry.pathWords[6] = 0;
}

void FEQT16::OnPathListCreated(Eeqt& eqt) {
    eqt.extraWord = 0;
}

// --- defaults, enabling, checks ---

void FEQT16::SetDefaults() {
    FEQT_REDUNDANT::SetDefaults();
    record.slave_adr = kDefaultSlave;
    record.deltaTS = 0;
    optRecord.wReconnectPeriod = kDefaultReconnectPeriod;
    optRecord.bSharingConnection = 0;
    optRecord.wSharingGroup = 0;
    optRecord.bDisConnOnPassive = 0;
    optRecord.bSharingSite = 0;
    optRecord.wSharingSiteMinCnx = 0;
    optRecord.wSharingSiteNumber = 0;
    redRecord.wNbRetry = 0;
    redRecord.bEnablePriority = 0;
    ResetPaths();
}

void FEQT16::EnableControls() {
    FEQT_REDUNDANT::EnableControls();
    if (dialog != nullptr && GetGblInt(kSettingParamButton) == 0)
        dialog->PBhide(kParamButton);
    // Only an address given by a host name hides the bytes: a text of digits
    // is the first byte, shown and corrected like any other.
    if (record.adresse != 0 || !HostName(record.szAdresse))
        ShowIpFields();
    else if (editMode == 1)
        HideIpFields();
}

void FEQT16::ShowIpFields() {
    ShowIpEdits(true);
}

void FEQT16::HideIpFields() {
    ShowIpEdits(false);
}

void FEQT16::ShowIpEdits(bool show) {
    if (dialog == nullptr)
        return;
    for (const int32_t* field : {&record.adresse, &record.tcpip_2, &record.tcpip_3, &record.tcpip_4})
        if (int e = dialog->GetNumED(field); e >= 0) {
            if (show)
                dialog->EDshow(e);
            else
                dialog->EDhide(e);
        }
}

int FEQT16::CheckProtocolFields() {
    // The texts go into the column of a virtual equipment too.
    if (CheckHostTexts() != 1)
        return 0;
    if (record.eqt_virtuel != 0)
        return 1;
    return CheckAddressRange();
}

int FEQT16::CheckAddressRange() {
    // A first byte of 0 stands for an address given by a host name, whose
    // bytes are not checked; over a text of digits it is a typed byte, held
    // to the range like the others.
    if ((record.adresse != 0 || !HostName(record.szAdresse)) && CheckBounds(kBytes) != 1)
        return 0;
    const Eres* net = CurrentNetwork();
    const EqtFacts facts = net != nullptr ? DecodeEqtFacts(net->protRecord) : EqtFacts{};
    const BoundsRow slave[] = {{.field = &EqtRecord::slave_adr,
                                .low = facts.addressMin,
                                .high = facts.addressMax,
                                .message = kMsgAddressOutOfRange,
                                .policy = Policy::E}};
    if (CheckBounds(slave) != 1 || CheckBounds(kPort) != 1)
        return 0;
    if (CheckMainConnection() != 1)
        return 0;
    return CheckTimeStamp();
}

int FEQT16::CheckHostTexts() {
    // The store keeps the address text only while it stands for the first byte.
    const bool kept = TextKept(record.szAdresse, record.adresse);
    if (kept && !FitsSubField(record.szAdresse)) {
        ShowMessageId(kMsgHostNameRefused, Interactive(), dialog);
        if (Interactive() == 1)
            if (Edit* edit = FieldEdit(&record.adresse))
                edit->SetFocus();
        return 0;
    }
    for (int p = 1; p <= Config().pathCount; ++p)
        if (PathInUse(p) && !FitsSubField(Host(p))) {
            ShowMessageId(kMsgHostNameRefused, Interactive(), dialog);
            return 0;
        }
    return 1;
}

int FEQT16::ValidateRedundancy(int* focus) {
    if (FEQT_REDUNDANT::ValidateRedundancy(focus) != 1)
        return 0;
    for (int i = 0; i < Config().pathCount; ++i) {
        const int p = redundancy::kRecordOrder[i];
        if (!PathInUse(p) || FitsSubField(Host(p)))
            continue;
        if (focus != nullptr)
            *focus = RedEdit(&Number(p, redundancy::kTcp1));
        ShowMessageId(kMsgHostNameRefused, Interactive(), dialog);
        return 0;
    }
    return 1;
}

// --- the redundancy dialog ---

void FEQT16::CopyMainConnection() {
    EqtRedRecord& r = redRecord;
    r.wM1E1_TCP1 = record.adresse;
    r.wM1E1_TCP2 = record.tcpip_2;
    r.wM1E1_TCP3 = record.tcpip_3;
    r.wM1E1_TCP4 = record.tcpip_4;
    r.wM1E1_PORT = record.noport;
    r.wM1E1_SLV_ADDRESS = record.slave_adr;
}

void FEQT16::SwitchPathOn(int path) {
    Number(path, redundancy::kTcp1) = record.adresse;
    Number(path, redundancy::kTcp2) = record.tcpip_2;
    Number(path, redundancy::kTcp3) = record.tcpip_3;
    Number(path, redundancy::kTcp4) = record.tcpip_4;
    Number(path, redundancy::kPort) = record.noport;
    Number(path, redundancy::kSlave) = record.slave_adr;
}

void FEQT16::SwitchPathOff(int path) {
    FEQT_REDUNDANT::SwitchPathOff(path);
    // The retries belong to the first path.
    if (path == 1)
        redRecord.wNbRetry = 0;
}

void FEQT16::AfterPathSwitch(int path, bool on) {
    if (on || path == 1)
        EnableRedEdit(&redRecord.wNbRetry, on);
}

void FEQT16::PrepareRedundancyBox() {
    const bool modify = editMode == 1;
    if (NewMode() && RedundancyResetPending == 1) {
        RedundancyResetPending = 0;
        redRecord.wNbRetry = 0;
        ResetPaths();
    }
    EqtRedRecord& r = redRecord;
    CopyMainConnection();
    for (const int32_t* byte : {&r.wM1E1_TCP1, &r.wM1E1_TCP2, &r.wM1E1_TCP3, &r.wM1E1_TCP4}) {
        if (record.adresse != 0 || !HostName(record.szAdresse))
            EnableRedEdit(byte, false);
        else if (modify)
            ShowRedEdit(byte, false);
    }
    EnableRedEdit(&r.wM1E1_PORT, false);
    EnableRedEdit(&r.wM1E1_SLV_ADDRESS, false);
    for (int p = 1; p <= Config().pathCount; ++p) {
        if (modify && RedundancyResetPending == 0 && Number(p, redundancy::kTcp1) == 0 &&
            HostName(Host(p))) {
            // Addressed by its text: neither edited nor switched off here.
            for (PathField f : kByteFields)
                ShowRedEdit(&Number(p, f), false);
            ShowRedCheck(&(r.*PathOf(p).enable), false);
        } else if (!PathInUse(p)) {
            EnablePathEdits(p, false);
        }
    }
    const bool any = PathsInUse() > 0;
    EnableRedEdit(&r.wNbRetry, any);
    EnableRedCheck(&r.bEnablePriority, any && optRecord.bSharingConnection == 1);
}
