/*
 * Runs equipment forms whose one dialog serves several protocols, with a small table telling which
 * of the phone, time and IP parts the current protocol uses. Loading, defaults, enabling, checking
 * and storing each look that layout up afresh, and an optional part that is off is neither read
 * from the element nor written to it. The record carries the values between the dialog and the
 * element. Checks take the numeric bounds first and the texts after them; a virtual equipment goes
 * straight to a looser check of the texts.
 */
#include "config/equipment/feqt_phone.h"

#include <cstdio>
#include <cstring>

#include "config/editor/kit/levelparams.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/views/equipment/eqtdialogs.h"
#include "host/qxuiu/box.h"

using phoneforms::Layout;

namespace {

using eqtkit::BoundsRow;
using eqtkit::MapRow;
using eqtkit::NodeDefault;

// The IP settings' words, with a new 293 equipment's values.
const MapRow kIpWords[] = {
    {.field = &EqtRecord::wPortNumber, .word = &Eeqt::eqtParam1, .def = 502},
    {.field = &EqtRecord::wEquipmentId, .word = &Eeqt::eqtParam2},
    {.field = &EqtRecord::wConnectionType, .word = &Eeqt::eqtParam3},
    {.field = &EqtRecord::wMaxConnectPeriod, .word = &Eeqt::eqtParam4, .def = 60},
    {.field = &EqtRecord::wRefreshPeriod, .word = &Eeqt::eqtParam5, .def = 5},
    {.field = &EqtRecord::wReconnectPeriod, .word = &Eeqt::eqtParam6, .def = 10},
    {.field = &EqtRecord::wKeepAliveTime, .word = &Eeqt::eqtParam7, .def = 600},
    {.field = &EqtRecord::wKeepAliveInterval, .word = &Eeqt::eqtParam8, .def = 10},
    {.field = &EqtRecord::wMaxKeepAliveRetransmissions, .word = &Eeqt::eqtParam9, .def = 1},
};
// The same values as the defaults in kIpWords, which fill the record where these fill the element.
// Change both together, or a new equipment's dialog and its element will disagree.
const NodeDefault kIpNodeWords[] = {
    {&Eeqt::eqtParam1, 502}, {&Eeqt::eqtParam2, 0},  {&Eeqt::eqtParam3, 0},
    {&Eeqt::eqtParam4, 60},  {&Eeqt::eqtParam5, 5},  {&Eeqt::eqtParam6, 10},
    {&Eeqt::eqtParam7, 600}, {&Eeqt::eqtParam8, 10}, {&Eeqt::eqtParam9, 1},
};
// A new 293 equipment's address.
constexpr int32_t kIpDefaultAddress = 255;
// The element's IP text for an empty address.
constexpr const char* kNoIpText = "0";

// The address must not be 0; past 65535 it is refused the same way.
constexpr BoundsRow kAddressNotZero = {.field = &EqtRecord::adresse,
                                       .low = 1,
                                       .high = 65535,
                                       .message = kMsgAddressZero,
                                       .focus = true};

// FEQT19: the 16-bit pre-check covers the IP words.
const BoundsRow kAddressOnly[] = {kAddressNotZero};
const NodeDefault kSubAddressZero[] = {{&Eeqt::niv2_1, 0}};
const eqtkit::Descriptor kPhoneOrIp = {
    .map = kIpWords,
    .bounds = kAddressOnly,
    .nodeDefaults = kSubAddressZero,
};
const Layout kFeqt19Layouts[] = {
    {.protocol = 278, .phone = true},
    {.protocol = 293, .ip = true},
};

// FEQT23: the sub-address in niv2_1, then the address.
const MapRow kSubAddress[] = {{.field = &EqtRecord::SubAddress,
                               .word = &Eeqt::niv2_1,
                               .def = 1,
                               .message = kMsgSubAddressRefused}};
// The rows are checked in this order, so with sub-address 300 and address 0 the user is told about
// the sub-address first.
const BoundsRow kSubThenAddress[] = {
    {.field = &EqtRecord::SubAddress,
     .low = 0,
     .high = 255,
     .message = kMsgSubAddressRefused,
     .focus = true},
    kAddressNotZero,
};
const NodeDefault kSubAddressOne[] = {{&Eeqt::niv2_1, 1}};
const eqtkit::Descriptor kSubAddressed = {
    .map = kSubAddress,
    .bounds = kSubThenAddress,
    .nodeDefaults = kSubAddressOne,
};
// Protocol 283 uses none of the optional parts, only the sub-address and the address.
const Layout kFeqt23Layouts[] = {
    {.protocol = 283},
    {.protocol = 285, .timeSync = true},
    {.protocol = 286, .phone = true, .timeSync = true},
};
// A new FEQT23 equipment's address.
constexpr int32_t kSubAddressedDefault = 2;

// Clearing the whole array first leaves no tail of a longer earlier text behind the terminator. A
// text of N characters or more is cut to N - 1.
template <size_t N> void CopyText(char (&to)[N], const char* from) {
    std::memset(to, 0, N);
    std::snprintf(to, N, "%s", from);
}

// An empty text passes, so a caller that needs a text has to test for that itself.
bool DigitsAndBlanks(const char* text) {
    for (const char* c = text; *c != '\0'; ++c)
        if (!(*c >= '0' && *c <= '9') && *c != ' ')
            return false;
    return true;
}

} // namespace

namespace phoneforms {

// A protocol missing from the table gets a layout with each part left at its default, so the
// callers need no error case.
Layout LayoutOf(std::span<const Layout> table, uint16_t protocol) {
    for (const Layout& l : table)
        if (l.protocol == protocol)
            return l;
    return Layout{.protocol = protocol};
}

bool IsDottedIp(const char* text) {
    int pieces = 0;
    const char* c = text;
    while (true) {
        int digits = 0;
        int value = 0;
        for (; *c >= '0' && *c <= '9'; ++c, ++digits)
            value = value * 10 + (*c - '0');
        // A group without digits catches the empty text, a doubled dot and a dot at the end: in
        // "1.2.3." the fourth group has none.
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        ++pieces;
        if (*c == '\0')
            return pieces == 4;
        // A dot after the fourth group would start a fifth, so it is refused like any other stray
        // character.
        if (*c != '.' || pieces == 4)
            return false;
        ++c;
    }
}

// Looks only at characters, not at the form of an address: "host1" passes here though IsDottedIp
// refuses it.
bool FitsIpColumn(const char* text) {
    return std::strpbrk(text, ",\"#") == nullptr && !HasControlCharacter(text);
}

} // namespace phoneforms

// --- FEQT_PHONE ---

FEQT_PHONE::FEQT_PHONE(const eqtkit::Descriptor& descriptor, std::span<const Layout> layouts,
                       std::span<const MapRow> always, int32_t defaultAddress)
    : FEQT_KIT(descriptor), layouts_(layouts), always_(always), defaultAddress_(defaultAddress) {}

Layout FEQT_PHONE::Current() const {
    return phoneforms::LayoutOf(layouts_, Protocol());
}

// Calls FBASE_EQT directly, past FEQT_KIT, and maps the words itself, because the IP words in the
// descriptor's map apply only when the layout has the IP part. StoreToNode does the same.
void FEQT_PHONE::LoadFromNode() {
    FBASE_EQT::LoadFromNode();
    const Eeqt* eqt = CurrentEquipment();
    if (eqt == nullptr)
        return;
    formkit::Load(always_, record, *eqt);
    // The phone and time fields are emptied before the layout is consulted, so a protocol without
    // them does not show what an earlier element left in the record.
    CopyText(record.PhoneNumber, "");
    CopyText(record.AreaCode, "");
    CopyText(record.CountryCode, "");
    record.UseAreaCountryCode = 0;
    record.AutoTimeSync = 0;
    const Layout l = Current();
    if (l.phone) {
        CopyText(record.PhoneNumber, eqt->phoneNumber.c_str());
        CopyText(record.AreaCode, eqt->areaCode.c_str());
        CopyText(record.CountryCode, eqt->countryCode.c_str());
        record.UseAreaCountryCode = eqt->withCountryCode != 0 ? 1 : 0;
    }
    if (l.timeSync)
        record.AutoTimeSync = eqt->eqtLong2 != 0 ? 1 : 0;
    if (l.ip) {
        const char* ip = eqt->eqtText1.c_str();
        // The element's "0" for no address becomes an empty edit here, and StoreToNode turns it
        // back.
        CopyText(record.szIPAddress, std::strcmp(ip, kNoIpText) == 0 ? "" : ip);
        formkit::Load(std::span<const MapRow>(kIpWords), record, *eqt);
        record.bDynamicAddress = eqt->eqtLong1 != 0 ? 1 : 0;
    }
}

// The IP address default is set last and so wins over defaultAddress_. A defaultAddress_ of 0
// means the base's address stays: FEQT19 passes 0, so protocol 293 gets 255 and 278 keeps the
// base's value.
void FEQT_PHONE::SetDefaults() {
    FBASE_EQT::SetDefaults();
    formkit::Defaults(always_, record);
    const Layout l = Current();
    if (defaultAddress_ != 0)
        record.adresse = defaultAddress_;
    if (l.timeSync)
        record.AutoTimeSync = 1;
    if (l.ip) {
        formkit::Defaults(std::span<const MapRow>(kIpWords), record);
        record.adresse = kIpDefaultAddress;
    }
}

// The address of the record's field is the key to its control. An edit is looked for first, then a
// check box; a field with neither on this dialog is passed over.
void FEQT_PHONE::EnableField(const void* field, bool on) {
    if (dialog == nullptr)
        return;
    if (int e = dialog->GetNumED(field); e >= 0) {
        if (on)
            dialog->EDenable(e);
        else
            dialog->EDdisable(e);
    } else if (int c = dialog->GetNumCB(field); c >= 0) {
        if (on)
            dialog->CBenable(c);
        else
            dialog->CBdisable(c);
    }
}

// The layout is applied after the base's pass, so it decides last on the phone, time and IP
// controls.
void FEQT_PHONE::EnableControls() {
    FBASE_EQT::EnableControls();
    const Layout l = Current();
    for (const void* field : {static_cast<const void*>(record.PhoneNumber),
                              static_cast<const void*>(&record.UseAreaCountryCode)})
        EnableField(field, l.phone);
    EnableAreaCountryCode();
    if (!l.phone) {
        EnableField(record.AreaCode, false);
        EnableField(record.CountryCode, false);
    }
    EnableField(&record.AutoTimeSync, l.timeSync);
    for (const MapRow& row : kIpWords)
        EnableField(row.field.Address(record), l.ip);
    EnableField(record.szIPAddress, l.ip);
    EnableField(&record.bDynamicAddress, l.ip);
}

// The two codes follow the check box. Without the phone part nothing is changed here, which is why
// EnableControls then disables both itself.
void FEQT_PHONE::EnableAreaCountryCode() {
    if (!Current().phone)
        return;
    const bool on = record.UseAreaCountryCode != 0;
    EnableField(record.AreaCode, on);
    EnableField(record.CountryCode, on);
}

int FEQT_PHONE::CheckProtocolFields() {
    // A virtual equipment's texts still go to COMM.DAT.
    if (record.eqt_virtuel != 0)
        return CheckTexts(false);
    return CheckAddressRange();
}

// The rows go to CheckBounds one at a time so that the refused one is known and its edit can be
// emptied. The first refusal ends the check, and the texts are not looked at.
int FEQT_PHONE::CheckAddressRange() {
    // A refused row's edit is emptied; the record keeps the value.
    for (const BoundsRow& row : Descriptor().bounds)
        if (CheckBounds(std::span(&row, 1)) != 1) {
            if (Edit* edit = FieldEdit(row.field.Address(record));
                edit != nullptr && comContext->interactive == 1)
                edit->SetText("");
            return 0;
        }
    return CheckTexts(true);
}

// With `full` set, the area and country codes must be present when in use and an IP address must
// be dotted. Without it only the characters are checked.
int FEQT_PHONE::CheckTexts(bool full) {
    const Layout l = Current();
    if (l.phone && CheckPhone(full) != 1)
        return 0;
    if (l.ip && CheckIp(full) != 1)
        return 0;
    return 1;
}

// The phone number may be empty in either mode. The codes are examined only when the check box
// puts them in use, the area code before the country code.
int FEQT_PHONE::CheckPhone(bool full) {
    // Forcing the last byte to 0 keeps the scan inside the array whatever the field holds.
    record.PhoneNumber[sizeof record.PhoneNumber - 1] = '\0';
    if (!DigitsAndBlanks(record.PhoneNumber))
        return Refuse(kMsgPhoneTextRefused, record.PhoneNumber);
    if (record.UseAreaCountryCode == 0)
        return 1;
    record.AreaCode[sizeof record.AreaCode - 1] = '\0';
    record.CountryCode[sizeof record.CountryCode - 1] = '\0';
    // The missing code has its own test and message because DigitsAndBlanks lets an empty text
    // through.
    if (full && record.AreaCode[0] == '\0')
        return Refuse(kMsgAreaCodeMissing, record.AreaCode);
    if (!DigitsAndBlanks(record.AreaCode))
        return Refuse(kMsgPhoneTextRefused, record.AreaCode);
    if (full && record.CountryCode[0] == '\0')
        return Refuse(kMsgCountryCodeMissing, record.CountryCode);
    if (!DigitsAndBlanks(record.CountryCode))
        return Refuse(kMsgPhoneTextRefused, record.CountryCode);
    return 1;
}

int FEQT_PHONE::CheckIp(bool full) {
    record.szIPAddress[sizeof record.szIPAddress - 1] = '\0';
    const char* ip = record.szIPAddress;
    // No address is a valid choice even in the full check; it is stored as kNoIpText.
    if (ip[0] == '\0')
        return 1;
    if (full ? phoneforms::IsDottedIp(ip) : phoneforms::FitsIpColumn(ip))
        return 1;
    // The refused address stays in its edit for the user to correct, whereas refused phone texts
    // are emptied.
    return Refuse(kMsgIpAddressRefused, record.szIPAddress, true);
}

// Returns 0 each time, so a check can return its result directly. The edit is touched only in
// interactive mode; without a context the message goes out as non-interactive.
int FEQT_PHONE::Refuse(int message, void* field, bool keepText) {
    const int interactive = comContext != nullptr ? comContext->interactive : 0;
    ShowMessageId(message, interactive, dialog);
    if (interactive == 1)
        if (Edit* edit = FieldEdit(field)) {
            if (!keepText)
                edit->SetText("");
            edit->SetFocus();
        }
    return 0;
}

void FEQT_PHONE::SetNodeDefaults() {
    // The element's words only: the record holds what the dialog shows.
    FEQT_KIT::SetNodeDefaults();
    Eeqt* eqt = CurrentEquipment();
    if (eqt == nullptr)
        return;
    const Layout l = Current();
    if (l.phone) {
        eqt->phoneNumber = "";
        eqt->areaCode = "";
        eqt->countryCode = "";
    }
    if (l.ip) {
        eqt->eqtText1 = kNoIpText;
        formkit::ApplyNodeDefaults(std::span<const NodeDefault>(kIpNodeWords), *eqt);
        eqt->eqtLong1 = 0;
    }
}

// Only the parts in the layout are written: under protocol 278 the IP text and words of the
// element stay as they were. The rows of always_ are stored after the base, so for FEQT23 the
// sub-address has the last word on niv2_1.
void FEQT_PHONE::StoreToNode() {
    FBASE_EQT::StoreToNode();
    Eeqt* eqt = CurrentEquipment();
    if (eqt == nullptr || typeDef == nullptr)
        return;
    formkit::Store(always_, record, *eqt);
    const Layout l = Current();
    if (l.phone) {
        eqt->phoneNumber = record.PhoneNumber;
        eqt->areaCode = record.AreaCode;
        eqt->countryCode = record.CountryCode;
        eqt->withCountryCode = record.UseAreaCountryCode != 0 ? 1 : 0;
    }
    if (l.timeSync)
        eqt->eqtLong2 = record.AutoTimeSync != 0 ? 1 : 0;
    if (l.ip) {
        eqt->eqtText1 = record.szIPAddress[0] != '\0' ? record.szIPAddress : kNoIpText;
        formkit::Store(std::span<const MapRow>(kIpWords), record, *eqt);
        eqt->eqtLong1 = record.bDynamicAddress != 0 ? 1 : 0;
    }
}

// --- FEQT19 and FEQT23 ---

FEQT19::FEQT19() : FEQT_PHONE(kPhoneOrIp, kFeqt19Layouts, {}, 0) {}

void FEQT19::CreateBox(CWnd* parent) {
    CreateBoxOf<B303K>(parent);
}

// kSubAddress is also passed as the rows that load and store under each protocol. FEQT19 passes
// none there, since its mapped words belong to the IP part alone.
FEQT23::FEQT23() : FEQT_PHONE(kSubAddressed, kFeqt23Layouts, kSubAddress, kSubAddressedDefault) {}

void FEQT23::CreateBox(CWnd* parent) {
    CreateBoxOf<B303O>(parent);
}
