/*
 * Moves the redundant-connection settings of two equipment forms between the element's words, the
 * form's records and the dialogs. Constant tables at the top describe the mapped words, the ranges
 * and the duplicate tests, and the constructors hand them to the base machinery. The shared middle
 * class reaches a form's port and slot fields through member pointers, a null slot pointer meaning
 * that the form has no slot. Loading takes the options first and the paths last, and storing
 * mirrors it, adding flag bits to a word that must be rebuilt beforehand. The prepare and switch
 * methods keep the dialog's controls in step with the paths in use.
 */
#include "config/equipment/feqt_redundant3.h"

#include "config/model/context/context.h"
#include "config/model/context/hostmessages.h"
#include "config/model/tree/elements.h"
#include "config/views/equipment/eqtdialogs.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxuiu/box.h"

namespace {

using eqtkit::BoundsRow;
using eqtkit::MapRow;
using formkit::Policy;
using redundancy::PathField;
using redundancy::kMain;
using redundancy::kPort;
using redundancy::kSlave;
using redundancy::kTcp1;
using redundancy::kTcp2;
using redundancy::kTcp3;
using redundancy::kTcp4;

constexpr int kSettingParamButton = 14;
// Push button 1 of B303L and B303S: the level parameters.
constexpr int kParamsButton = 1;
constexpr int32_t kNewPort = 2000;
constexpr int32_t kNewSlot = 2;
constexpr int32_t kRackMax = 7;
constexpr int32_t kReconnectPeriod = 10;
constexpr int32_t kWatchdogPeriod = 5;
// Path flags of FEQT20: bit 0 marks the second (cold) choice.
constexpr int32_t kHot = 1, kCold = 2;
constexpr uint16_t kSharingBit = 1;  // bSharingConnection
constexpr uint16_t kWatchdogBit = 2; // bEnableWatchdog (FEQT27)

constexpr int kPaths = 3;

// The entry words: Tcp1 to Tcp4 and Port (words 0 to 4, in the order of the
// path fields), SlaveAddress, PathFlags.
constexpr int kEntryTcp1 = 0, kEntrySlave = 5, kEntryFlags = 6;

// --- the descriptors ---

constexpr MapRow PortRow(int32_t EqtRecord::*field, uint16_t Eeqt::*word, int32_t def,
                         int message) {
    return {.field = field, .word = word, .def = def, .message = message};
}
// The lower limit is fixed at 0, so a field that must start at 1 needs its own row.
constexpr BoundsRow Range(int32_t EqtRecord::*field, int32_t high, int message) {
    return {.field = field, .low = 0, .high = high, .message = message, .policy = Policy::E};
}

// The four address bytes as both forms keep them.
#define QX_ADDRESS_BYTES                                                                           \
    IpByteRow(&EqtRecord::adresse, &Eeqt::niv2_1), IpByteRow(&EqtRecord::tcpip_2, &Eeqt::niv2_2),  \
        IpByteRow(&EqtRecord::tcpip_3, &Eeqt::niv2_3),                                             \
        IpByteRow(&EqtRecord::tcpip_4, &Eeqt::niv2_4)
// Must list the same four fields as QX_ADDRESS_BYTES, or a byte would be mapped to a word without
// being range-checked.
#define QX_ADDRESS_RANGES                                                                          \
    IpByteRange(&EqtRecord::adresse), IpByteRange(&EqtRecord::tcpip_2),                            \
        IpByteRange(&EqtRecord::tcpip_3), IpByteRange(&EqtRecord::tcpip_4)

const MapRow kMap20[] = {QX_ADDRESS_BYTES,
                         PortRow(&EqtRecord::noport, &Eeqt::niv2_5, kNewPort, kMsgPortRange)};
const BoundsRow kBounds20[] = {QX_ADDRESS_RANGES, Range(&EqtRecord::noport, 65535, kMsgPortRange)};
const eqtkit::Descriptor kFeqt20{.map = kMap20, .bounds = kBounds20, .addressRange = true};

// The slot takes the address word, which the base fills from adresse first.
const MapRow kMap27[] = {QX_ADDRESS_BYTES,
                         PortRow(&EqtRecord::norack, &Eeqt::niv2_5, 0, kMsgRackOrSlot),
                         PortRow(&EqtRecord::noslot, &Eeqt::adresse, kNewSlot, kMsgRackOrSlot)};
// The slot is held to 0 to 255 although its element word could hold 65535.
const BoundsRow kBounds27[] = {QX_ADDRESS_RANGES,
                               Range(&EqtRecord::norack, kRackMax, kMsgRackOrSlot),
                               Range(&EqtRecord::noslot, 255, kMsgRackOrSlot)};
const eqtkit::Descriptor kFeqt27{.map = kMap27, .bounds = kBounds27, .addressRange = true};

#undef QX_ADDRESS_BYTES
#undef QX_ADDRESS_RANGES

// --- the redundancy setups ---

constexpr PathField kBytes[] = {kTcp1, kTcp2, kTcp3, kTcp4};
// One-field lists let a range rule give the port or the slot limits of its own, apart from those
// of the address bytes.
constexpr PathField kPortOnly[] = {kPort};
constexpr PathField kSlotOnly[] = {kSlave};
constexpr PathField kBytesAndPort[] = {kTcp1, kTcp2, kTcp3, kTcp4, kPort};
constexpr PathField kBytesPortAndSlot[] = {kTcp1, kTcp2, kTcp3, kTcp4, kPort, kSlave};
// The hot/cold choice is kept with the path but is absent from kBytesAndPort, so two paths that
// differ only in that choice still count as the same connection.
constexpr PathField kKept20[] = {kTcp1, kTcp2, kTcp3, kTcp4, kPort, redundancy::kHotCold};

// The bytes of every path in use, the focus on the last faulty path.
constexpr redundancy::RangeRule kByteRule{
    .fields = kBytes, .low = 0, .high = 255, .message = kMsgAddressByte, .lastPath = true};
// The port rule comes after the byte rule, so a path's bytes are listed for checking before its
// port.
const redundancy::RangeRule kRanges20[] = {
    kByteRule, {.fields = kPortOnly, .low = 0, .high = 65535, .message = kMsgPortRange}};
// The racks of every path before any slot.
const redundancy::RangeRule kRanges27[] = {
    kByteRule,
    {.fields = kPortOnly, .low = 0, .high = kRackMax, .message = kMsgRackOrSlot},
    {.fields = kSlotOnly, .low = 0, .high = 255, .message = kMsgRackOrSlot}};

// Path numbers: 1 Med2Eqt1, 2 Med1Eqt2, 3 Med2Eqt2.
constexpr redundancy::Pair kPairs[] = {{2, kMain, 2}, {1, kMain, 1}, {3, kMain, 3},
                                       {1, 2, 1},     {1, 3, 3},     {2, 3, 3}};

constexpr int32_t EqtOptRecord::*kOptions20[] = {&EqtOptRecord::bSharingConnection,
                                                 &EqtOptRecord::wReconnectPeriod,
                                                 &EqtOptRecord::wSharingGroup};
// The numeric options only: the sharing flag is a check box and appears just in the kept list.
constexpr int32_t EqtOptRecord::*kWords20[] = {&EqtOptRecord::wReconnectPeriod,
                                               &EqtOptRecord::wSharingGroup};
constexpr int32_t EqtOptRecord::*kOptions27[] = {&EqtOptRecord::bSharingConnection,
                                                 &EqtOptRecord::wReconnectPeriod};
constexpr int32_t EqtOptRecord::*kWords27[] = {&EqtOptRecord::wReconnectPeriod};
constexpr int32_t EqtRedRecord::*kExtras27[] = {&EqtRedRecord::bEnableWatchdog,
                                                &EqtRedRecord::wWatchdogPeriod};
constexpr int32_t EqtRedRecord::*kExtraWords27[] = {&EqtRedRecord::wWatchdogPeriod};

// The main connection and three paths make four connections, hence the six pairs of kPairs. Two of
// them are duplicates when all four bytes and the port agree: the same address on ports 2000 and
// 2001 is accepted.
const redundancy::Setup kSetup20{.pathCount = kPaths,
                               .initialEntries = kPaths,
                               .ranges = kRanges20,
                               .sameWhen = kBytesAndPort,
                               .pairs = kPairs,
                               .duplicateMessage = kMsgSameConnection279,
                               .zeroFirstByteExempt = false,
                               .optionWords = kWords20,
                               .keptOptions = kOptions20,
                               .keptPathFields = kKept20};
// Rack and slot both belong to the comparison, so the same address and rack with slots 2 and 3 are
// two distinct connections. The watchdog fields enter as extras because they sit in the redundancy
// record, not in the options.
const redundancy::Setup kSetup27{.pathCount = kPaths,
                               .initialEntries = kPaths,
                               .ranges = kRanges27,
                               .sameWhen = kBytesPortAndSlot,
                               .pairs = kPairs,
                               // FEQT27 refuses two paths of one connection with
                               // the equipment forms' address-in-use message.
                               .duplicateMessage = kMsgAddressInUse,
                               .zeroFirstByteExempt = false,
                               .extraWords = kExtraWords27,
                               .optionWords = kWords27,
                               .keptOptions = kOptions27,
                               .keptExtras = kExtras27,
                               .keptPathFields = kBytesPortAndSlot};

// Only the value 1 counts as ticked; another non-zero value is treated as off.
bool On(int32_t box) {
    return box == 1;
}

} // namespace

// --- FEQT_THREE_PATHS ---

FEQT_THREE_PATHS::FEQT_THREE_PATHS(const eqtkit::Descriptor& descriptor,
                                   const timestamp::Group& group, const redundancy::Setup& setup,
                                   int32_t EqtRecord::*port, int32_t EqtRecord::*slot)
    : FEQT_REDUNDANT(descriptor, group, setup), port_(port), slot_(slot) {}

// The base defaults run first, so the values set here win where both touch a field.
void FEQT_THREE_PATHS::SetDefaults() {
    FEQT_REDUNDANT::SetDefaults();
    optRecord.bSharingConnection = 0;
    optRecord.wReconnectPeriod = kReconnectPeriod;
    optRecord.wSharingGroup = 0;
    // The hot/cold choices and the watchdog keep what they hold.
    for (int p = 1; p <= kPaths; ++p) {
        // The member pointer is applied last: PathOf(p).enable is evaluated first and names the
        // field of redRecord to clear.
        redRecord.*redundancy::PathOf(p).enable = 0;
        for (PathField f : kBytesAndPort)
            Number(p, f) = 0;
        // The loop above covers the bytes and the port only; the slot starts at 2 rather than 0,
        // and only in a form that has one.
        if (slot_ != nullptr)
            Number(p, kSlave) = kNewSlot;
    }
}

void FEQT_THREE_PATHS::EnableControls() {
    FEQT_REDUNDANT::EnableControls();
    if (dialog != nullptr && GetGblInt(kSettingParamButton) == 0)
        dialog->PBhide(kParamsButton);
}

// The time stamp is checked only once the main connection has passed, so a refused connection ends
// the check with 0 before any time-stamp test.
int FEQT_THREE_PATHS::CheckAddressRange() {
    if (CheckMainConnection() != 1)
        return 0;
    return CheckTimeStamp();
}

void FEQT_THREE_PATHS::CopyMainConnection() {
    CopyConnection(redundancy::kMain);
}

// Flags are normalised to 0 or 1 because On accepts nothing but 1. A stored period of 0 is read as
// 10, while 25 stays 25.
void FEQT_THREE_PATHS::LoadOptions(const Eeqt& eqt) {
    optRecord.bSharingConnection = (eqt.extraFlags & kSharingBit) != 0 ? 1 : 0;
    optRecord.wReconnectPeriod = eqt.wReconnectPeriod != 0 ? eqt.wReconnectPeriod : kReconnectPeriod;
}

// This can set the sharing bit but not clear it, so it has to run after the flag word is rebuilt;
// otherwise an unticked box would leave an old bit standing.
void FEQT_THREE_PATHS::StoreOptions(Eeqt& eqt) {
    // The time-stamp group has rebuilt the flag word from 0 with its own bit.
    if (On(optRecord.bSharingConnection))
        eqt.extraFlags = static_cast<uint16_t>(eqt.extraFlags | kSharingBit);
    // A period of 0 written here comes back as 10 at the next LoadOptions.
    eqt.wReconnectPeriod = static_cast<uint16_t>(optRecord.wReconnectPeriod);
}

// The path field's value doubles as the offset of its word, so the order from kTcp1 to kPort is
// part of the stored layout. Inserting or reordering a field there would shift the words read and
// written.
void FEQT_THREE_PATHS::LoadEntry(int path, const RedPath& entry) {
    for (int f = kTcp1; f <= kPort; ++f)
        Number(path, static_cast<PathField>(f)) = entry.pathWords[kEntryTcp1 + f];
    if (slot_ != nullptr)
        Number(path, kSlave) = entry.pathWords[kEntrySlave];
}

// Exact counterpart of LoadEntry. Without a slot the slave word is left untouched, and the flags
// word is left to the derived form.
void FEQT_THREE_PATHS::FillEntry(int path, RedPath& entry) {
    // The redundancy check kept every number within its range.
    for (int f = kTcp1; f <= kPort; ++f)
        entry.pathWords[kEntryTcp1 + f] =
            static_cast<uint16_t>(Number(path, static_cast<PathField>(f)));
    if (slot_ != nullptr)
        entry.pathWords[kEntrySlave] = static_cast<uint16_t>(Number(path, kSlave));
}

// Reads the form's record as it is now, so later edits of the main connection do not reach a path
// copied earlier.
void FEQT_THREE_PATHS::CopyConnection(int path) {
    Number(path, kTcp1) = record.adresse;
    Number(path, kTcp2) = record.tcpip_2;
    Number(path, kTcp3) = record.tcpip_3;
    Number(path, kTcp4) = record.tcpip_4;
    // What lands in the path's port depends on the form: the TCP port for FEQT20, the rack for
    // FEQT27.
    Number(path, kPort) = record.*port_;
    if (slot_ != nullptr)
        Number(path, kSlave) = record.*slot_;
}

void FEQT_THREE_PATHS::SwitchPathOn(int path) {
    CopyConnection(path);
}

// The main copy is only a mirror of the record, which is why its edits are locked. Paths in use
// keep their edits as they are; only the others are disabled.
void FEQT_THREE_PATHS::PrepareConnections() {
    CopyConnection(kMain);
    EnablePathEdits(kMain, false);
    for (int p = 1; p <= kPaths; ++p)
        if (!PathInUse(p))
            EnablePathEdits(p, false);
}

// The check box is found by the address of the record field bound to it, so the field of redRecord
// itself must be passed, not a copy.
void FEQT_THREE_PATHS::EnablePathCheck(int path, bool enable) {
    EnableRedCheck(&(redRecord.*redundancy::PathOf(path).enable), enable);
}

// Answers true once per request: the pending mark is cleared as it is read, so a caller must act
// on the result. Outside new mode the mark is left as it stands.
bool FEQT_THREE_PATHS::ResetDue() {
    if (!NewMode() || RedundancyResetPending != 1)
        return false;
    RedundancyResetPending = 0;
    return true;
}

// --- FEQT20 ---

FEQT20::FEQT20()
    : FEQT_THREE_PATHS(kFeqt20, timestamp::kFeqt20, kSetup20, &EqtRecord::noport, nullptr) {}

void FEQT20::CreateBox(CWnd* parent) {
    CreateBoxOf<B303L>(parent);
}

BOX* FEQT20::NewOptionsBox(CWnd* parent) {
    return new B311(parent);
}

BOX* FEQT20::NewRedundancyBox(CWnd* parent) {
    return new B312A(parent);
}

// The sharing group is read here and not in LoadOptions because FEQT27 uses the same element word
// for its watchdog period.
void FEQT20::LoadRecords(const Eeqt& eqt) {
    LoadOptions(eqt);
    optRecord.wSharingGroup = eqt.wSharingGroup;
    LoadPaths(eqt);
}

void FEQT20::StoreRecords(Eeqt& eqt) {
    StoreOptions(eqt);
    eqt.wSharingGroup = static_cast<uint16_t>(optRecord.wSharingGroup);
    StorePaths(eqt);
}

void FEQT20::LoadEntry(int path, const RedPath& entry) {
    FEQT_THREE_PATHS::LoadEntry(path, entry);
    // Only bit 0 is looked at: a flags word of 3 gives cold (2), a word of 2 gives hot (1).
    Number(path, redundancy::kHotCold) = (entry.pathWords[kEntryFlags] & 1) != 0 ? kCold : kHot;
}

void FEQT20::FillEntry(int path, RedPath& entry) {
    FEQT_THREE_PATHS::FillEntry(path, entry);
    // The whole word is rewritten as 0 or 1, so other bits of a loaded flags word are not carried
    // over.
    entry.pathWords[kEntryFlags] = Number(path, redundancy::kHotCold) == kCold ? 1 : 0;
}

// Hot is set after the base has cleared the path, since 0 would match neither kHot nor kCold.
void FEQT20::ClearPath(int path) {
    FEQT_THREE_PATHS::ClearPath(path);
    Number(path, redundancy::kHotCold) = kHot;
}

// The main connection has no hot/cold choice to copy, so a path switched on begins as hot.
void FEQT20::SwitchPathOn(int path) {
    FEQT_THREE_PATHS::SwitchPathOn(path);
    Number(path, redundancy::kHotCold) = kHot;
}

// The direction does not matter: the group is disabled after switching on as well as after
// switching off.
void FEQT20::AfterPathSwitch(int path, bool /*on*/) {
    DisableHotCold(path);
}

// Does nothing while no redundancy box exists or when the box has no radio group bound to this
// path's field, which a negative number signals.
void FEQT20::DisableHotCold(int path) {
    if (RedundancyBox == nullptr)
        return;
    if (int g = RedundancyBox->GetNumRB(&Number(path, redundancy::kHotCold)); g >= 0)
        RedundancyBox->RBdisable(g);
}

// The reset comes before PrepareConnections, which decides from the paths in use which edits to
// disable.
void FEQT20::PrepareRedundancyBox() {
    if (ResetDue())
        ResetPaths();
    PrepareConnections();
    // The hot/cold choices are shown as loaded and never edited here.
    for (int p = 1; p <= kPaths; ++p)
        DisableHotCold(p);
}

// --- FEQT27 ---

FEQT27::FEQT27()
    : FEQT_THREE_PATHS(kFeqt27, timestamp::kFeqt27, kSetup27, &EqtRecord::norack,
                       &EqtRecord::noslot) {}

void FEQT27::CreateBox(CWnd* parent) {
    CreateBoxOf<B303S>(parent);
}

void FEQT27::SetDefaults() {
    FEQT_THREE_PATHS::SetDefaults();
    record.deltaTS = 0;
}

BOX* FEQT27::NewOptionsBox(CWnd* parent) {
    return new B311A(parent);
}

BOX* FEQT27::NewRedundancyBox(CWnd* parent) {
    return new B312B(parent);
}

// The paths are loaded after the flag and the period, the same order as in StoreRecords.
void FEQT27::LoadRecords(const Eeqt& eqt) {
    LoadOptions(eqt);
    redRecord.bEnableWatchdog = (eqt.extraFlags & kWatchdogBit) != 0 ? 1 : 0;
    // The period travels in the word that FEQT20 uses for its sharing group. Unlike the
    // reconnection period, a stored 0 stays 0, and SwitchPathOn relies on that value.
    redRecord.wWatchdogPeriod = eqt.wSharingGroup;
    LoadPaths(eqt);
}

void FEQT27::StoreRecords(Eeqt& eqt) {
    StoreOptions(eqt);
    // Added on top of the sharing bit: with both boxes ticked the two bits give 1 | 2 = 3, plus
    // whatever the time-stamp group has set.
    if (On(redRecord.bEnableWatchdog))
        eqt.extraFlags = static_cast<uint16_t>(eqt.extraFlags | kWatchdogBit);
    // The redundancy check kept the period within a word.
    eqt.wSharingGroup = static_cast<uint16_t>(redRecord.wWatchdogPeriod);
    StorePaths(eqt);
}

// The slot is set after the base call so that the cleared path holds the new-equipment value 2.
void FEQT27::ClearPath(int path) {
    FEQT_THREE_PATHS::ClearPath(path);
    Number(path, kSlave) = kNewSlot;
}

void FEQT27::SwitchPathOn(int path) {
    FEQT_THREE_PATHS::SwitchPathOn(path);
    // A period already set, say 8, is left alone together with its check box, so switching on a
    // second path does not undo the user's choice.
    if (redRecord.wWatchdogPeriod == 0) {
        redRecord.bEnableWatchdog = 1;
        redRecord.wWatchdogPeriod = kWatchdogPeriod;
    }
}

// Only path 1 going off clears the watchdog here; switching off path 2 or 3 leaves its period and
// its box unchanged.
void FEQT27::SwitchPathOff(int path) {
    FEQT_THREE_PATHS::SwitchPathOff(path);
    if (path == 1) {
        redRecord.wWatchdogPeriod = 0;
        redRecord.bEnableWatchdog = 0;
    }
    // The next path can no longer be switched on.
    if (path < kPaths)
        EnablePathCheck(path + 1, false);
}

// Works on the neighbouring check boxes: path 1 going on opens the box of path 2, and path 2 going
// off opens the box of path 1 again.
void FEQT27::AfterPathSwitch(int path, bool on) {
    if (on) {
        // The next path may be switched on; the last one's next is itself.
        EnablePathCheck(path < kPaths ? path + 1 : path, true);
        EnableWatchdogControls(true);
        return;
    }
    // The path below may be switched off again (the first: itself).
    EnablePathCheck(path > 1 ? path - 1 : path, true);
    // The watchdog stays editable as long as one path is still in use.
    if (PathsInUse() == 0)
        EnableWatchdogControls(false);
}

void FEQT27::EnableWatchdogControls(bool enable) {
    EnableRedEdit(&redRecord.wWatchdogPeriod, enable);
    EnableRedCheck(&redRecord.bEnableWatchdog, enable);
}

// Expects the record to hold the box's new state already. The period is changed first, then shown
// through s_to_box, and the edit is enabled or disabled last. Ticking the box puts 5 in place of
// any earlier period.
void FEQT27::EnableWatchdog() {
    const bool on = On(redRecord.bEnableWatchdog);
    redRecord.wWatchdogPeriod = on ? kWatchdogPeriod : 0;
    if (RedundancyBox != nullptr)
        RedundancyBox->s_to_box(0);
    EnableRedEdit(&redRecord.wWatchdogPeriod, on);
}

void FEQT27::PrepareOptionsBox() {
    if (OptionsBox == nullptr)
        return;
    // A negative number means that the box has no check box bound to this field, and then nothing
    // is disabled.
    if (int c = OptionsBox->GetNumCB(&optRecord.bSharingConnection); c >= 0)
        OptionsBox->CBdisable(c);
}

// A pending reset must be carried out first, because every later step depends on which paths are
// in use.
void FEQT27::PrepareRedundancyBox() {
    if (ResetDue()) {
        ResetPaths();
        // Clearing the period to 0 also lets the next SwitchPathOn turn the watchdog on again with
        // 5.
        redRecord.bEnableWatchdog = 0;
        redRecord.wWatchdogPeriod = 0;
    }
    PrepareConnections();
    // Paths are switched on from the first upwards and off from the highest
    // in use downwards.
    if (PathInUse(1)) {
        EnablePathCheck(2, true);
        EnablePathCheck(3, false);
    }
    // These tests are not exclusive and a later one overrides an earlier one, so their order
    // matters. With paths 1 and 2 in use, the first block disables box 3 and this one enables it
    // again, leaving 2 and 3 enabled and 1 disabled.
    if (PathInUse(2)) {
        EnablePathCheck(1, false);
        EnablePathCheck(3, true);
    }
    // With all three in use only box 3 remains enabled, as the block for path 2 left it.
    if (PathInUse(3)) {
        EnablePathCheck(1, false);
        EnablePathCheck(2, false);
    }
    // With no path in use, box 1 is the only one not disabled here, so the chain can start only at
    // path 1.
    if (PathsInUse() == 0) {
        EnableWatchdogControls(false);
        EnablePathCheck(2, false);
        EnablePathCheck(3, false);
    }
}
