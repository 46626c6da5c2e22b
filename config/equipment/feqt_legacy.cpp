/*
 * Moves the protocol fields of five equipment forms between the dialog's record and the words of
 * an Eeqt, and checks them before they are kept. Four forms give FEQT_KIT a descriptor of tables
 * (mapping, bounds, hidden controls) and add code where a rule fits no table; FEQT5 works straight
 * on FBASE_EQT. The same words (niv1_1, niv2_1 and so on) mean something different in each form,
 * so an element must be read by the form that wrote it. Loads and stores run the base first and
 * then correct what it did. A check returns 1 to accept, or 0 once it has shown its message.
 */
#include "config/equipment/feqt_legacy.h"

#include <cstring>

#include "config/editor/kit/projectmessages.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/context/hostmessages.h"
#include "config/model/definitions/defrecords.h"
#include "config/model/tree/elements.h"
#include "config/model/tree/names.h"
#include "config/views/equipment/eqtdialogs.h"
#include "host/qxuiu/box.h"
#include "platform/base/format.h"

namespace {

using formkit::Conv;
using formkit::Policy;
using R = EqtRecord;
using E = Eeqt;

// Fixed texts of B303A that caption the derived names.
constexpr int kCaptionReadName = 9;
constexpr int kCaptionWriteName = 17;
// B303B's labels of the routes, the secondary routes and the second card.
constexpr int kLabelRoutes = 8;
constexpr int kLabelSecondary = 9;
constexpr int kLabelSecondCard = 12;
// B303E's caption of the group check boxes.
constexpr int kCaptionGroups = 4;

// The type code with no routes (FEQT2) or a fixed channel (FEQT9).
constexpr uint16_t kTypeCode2 = 2;
// FEQT5's type codes: recognised groups, and the computer's own station.
constexpr uint16_t kGroupsTypeCode = 0;
constexpr uint16_t kOwnStationTypeCode = 3;
// FEQT9's channel on a type of code 2.
constexpr const char* kFixedChannel = "80";
// The number behind kFixedChannel. FEQT9::UpdateAddressField writes the text but recognises it by
// this value, so the two must change together.
constexpr int64_t kFixedChannelValue = 0x80;

// Gives 0 when there is no communication context. Messages take this value, and the checks here
// touch an edit's text or focus only when it is 1.
int Interactive() {
    return comContext != nullptr ? comContext->interactive : 0;
}

// Every character a hexadecimal digit (an empty text has none to refuse).
template <size_t N> bool HexDigits(const char (&text)[N]) {
    // An empty text passes here, so a caller that needs a value must test for it separately, as
    // FEQT9::CheckAddressRange does for nom_equipt.
    return text[0] == '\0' || formkit::HexValue(text, N) >= 0;
}

// A character that would cut or shift the unquoted COMM.DAT column of a TSAP.
bool TsapFits(const char* tsap) {
    // Read as unsigned so that a character from 0x80 up does not turn negative and count as a
    // control character: 0xE9 passes, a tab (0x09) does not.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(tsap); *c != 0; ++c)
        if (*c == ',' || *c == '"' || *c < 0x20 || *c == 0x7F)
            return false;
    return true;
}

// Shows or hides the bound text of `field`.
void ShowBound(BOX* dialog, const void* field, bool show) {
    ShowFixedText(dialog != nullptr ? dialog->TEwnd(dialog->GetNumTE(field)) : nullptr, show);
}

void EnableEdit(Edit* edit, bool on) {
    if (edit == nullptr)
        return;
    if (on)
        edit->Enable();
    else
        edit->Disable();
}

// --- FEQT1 ---

// The dialog's ibsadd, InAR and OutAR edits serve no protocol of the three:
// no column keeps them, so FEQT1 and FEQT7 hide them as FEQT9 does, and
// nothing typed there is dropped unseen at the apply.
const eqtkit::HideRow kTsapHidden[] = {
    {.field = &R::zone},     {.field = &R::noeud},    {.field = &R::passerelle},
    {.field = &R::adr_jbus}, {.field = &R::voie_dau}, {.field = &R::nom_equipt},
    {.field = &R::ibsadd},   {.field = &R::InAR},     {.field = &R::OutAR},
};

// There is no mapping row for the TSAP: its six characters spread over three words, which LoadTsap
// and StoreTsap handle in code.
const eqtkit::Descriptor kTsapForm = {
    .variant = {.generic = EqtVariant::Generic::kFromStationAddress,
                .todr = EqtVariant::Todr::kAlways,
                .storeDeltaTS = false,
                .addressStep = false},
    .hide = kTsapHidden,
    .showAgain = true,
};

// --- FEQT7 ---

const eqtkit::MapRow kGatewayMap[] = {
    {.field = &R::zone, .word = &E::niv2_3, .message = kMsgAddressOutOfRange},
    {.field = &R::noeud, .word = &E::niv2_4, .message = kMsgAddressOutOfRange},
    {.field = &R::passerelle, .word = &E::paraspe, .message = kMsgAddressOutOfRange},
};

// A refused field goes back and its edit shows it (empty when new).
constexpr eqtkit::BoundsRow Below(formkit::Field<R> field, int32_t limit) {
    // The limit is exclusive while the row's high bound is inclusive: Below(&R::zone, 1024)
    // accepts 0 to 1023.
    return {.field = field,
            .low = 0,
            .high = limit - 1,
            .message = kMsgAddressOutOfRange,
            .policy = Policy::R,
            .focus = true,
            .freshText = ""};
}
const eqtkit::BoundsRow kGatewayBounds[] = {
    Below(&R::zone, 1024),
    Below(&R::noeud, 1024),
    Below(&R::adr_jbus, 256),
};

// The three fields together identify an equipment. Without a gateway adr_jbus is held at 0, so
// such equipment differ by zone and noeud only; the gateway flag itself is not part of the key.
const eqtkit::KeyField kGatewayKeyFields[] = {
    {&R::zone, &E::niv2_3, 0}, {&R::noeud, &E::niv2_4, 0}, {&R::adr_jbus, &E::adresse, 0}};
const eqtkit::KeyRow kGatewayKey = {
    .fields = kGatewayKeyFields, .message = kMsgKeyInUse, .focus = &R::noeud};

// adresse is hidden because the address of this form is typed in adr_jbus, named as addressField
// in the descriptor below.
const eqtkit::HideRow kGatewayHidden[] = {
    {.field = &R::adresse, .fixedText = kCaptionReadName},
    {.field = &R::tsap, .fixedText = kCaptionWriteName},
    {.field = &R::voie_dau},
    {.field = &R::nom_equipt},
    {.field = &R::ibsadd},
    {.field = &R::InAR},
    {.field = &R::OutAR},
};

const eqtkit::Descriptor kGatewayForm = {
    .variant = {.generic = EqtVariant::Generic::kNotWritten,
                .todr = EqtVariant::Todr::kAlways,
                .storeDeltaTS = false,
                .addressField = &R::adr_jbus,
                .loadDeltaTS = false,
                .loadSpecAtt = false,
                .addressStep = false},
    .map = kGatewayMap,
    .bounds = kGatewayBounds,
    .addressRange = true,
    .key = &kGatewayKey,
    .hide = kGatewayHidden,
    .showAgain = true,
};

// --- FEQT9 ---

const eqtkit::MapRow kHexMap[] = {
    {.field = &R::voie_dau, .word = &E::adresse, .conv = Conv::Hex, .message = kMsgHexRange},
    {.field = &R::nom_equipt, .word = &E::niv1_1, .conv = Conv::Hex, .message = kMsgHexRange},
};

const eqtkit::HideRow kHexHidden[] = {
    {.field = &R::zone},
    {.field = &R::noeud},
    {.field = &R::adr_jbus},
    {.field = &R::passerelle},
    {.field = &R::adresse, .fixedText = kCaptionReadName},
    {.field = &R::tsap, .fixedText = kCaptionWriteName},
    {.field = &R::ibsadd},
    {.field = &R::InAR},
    {.field = &R::OutAR},
};
// The second delay, with the caption of its row.
const eqtkit::HideRow kTodrHidden[] = {
    {.field = &R::todrmin}, {.field = &R::todrsec}, {.field = &R::todrms}};

// No bounds rows: the two fields are hexadecimal texts, and the channel's range depends on the
// type code and on a wide stored channel, so FEQT9::CheckAddressRange tests them in code.
const eqtkit::Descriptor kHexForm = {
    .variant = {.generic = EqtVariant::Generic::kNotWritten,
                .todr = EqtVariant::Todr::kNotWritten,
                .storeDeltaTS = false},
    .map = kHexMap,
    .addressRange = true,
    .hide = kHexHidden,
};

// --- FEQT2 ---

constexpr eqtkit::MapRow Byte(formkit::Field<R> field, uint16_t E::*word, int high, int message) {
    // A non-zero `high` selects bits 8 to 15 of the word, 0 selects bits 0 to 7. With routage1 = 5
    // and routage2 = 3, niv1_1 becomes 0x0305.
    return {.field = field,
            .word = word,
            .conv = Conv::Bit,
            .bitLow = high != 0 ? 8 : 0,
            .bitCount = 8,
            .message = message};
}
// The packing table: two fields to a word, the first in the low byte.
const eqtkit::MapRow kRouteMap[] = {
    Byte(&R::routage1, &E::niv1_1, 0, kMsgRoute1),  Byte(&R::routage2, &E::niv1_1, 1, kMsgRoute2),
    Byte(&R::routage3, &E::niv1_2, 0, kMsgRoute3),  Byte(&R::routage4, &E::niv1_2, 1, kMsgRoute4),
    Byte(&R::routage5, &E::niv1_3, 0, kMsgRoute5),  Byte(&R::rou_sec1, &E::niv1_3, 1, kMsgSecondaryNear),
    Byte(&R::rou_sec2, &E::niv1_4, 0, kMsgSecondaryNear), Byte(&R::rou_sec3, &E::niv1_4, 1, kMsgSecondaryFar),
    Byte(&R::rou_sec4, &E::niv1_5, 0, kMsgSecondaryFar),  Byte(&R::rou_sec5, &E::niv1_5, 1, kMsgSecondaryFar),
    Byte(&R::nocarte, &E::niv2_2, 0, kMsgCardNumber), Byte(&R::cart_sec, &E::niv2_2, 1, kMsgCardNumber),
};

// A refused route goes back; a new equipment's edit shows `fresh`.
constexpr eqtkit::BoundsRow Route(formkit::Field<R> field, int32_t low, int32_t high, int message,
                                  const char* fresh) {
    return {.field = field,
            .low = low,
            .high = high,
            .message = message,
            .policy = Policy::R,
            .focus = true,
            .freshText = fresh};
}
constexpr eqtkit::BoundsRow Card(formkit::Field<R> field) {
    // Carries no focus or fresh text, because CheckCardNumber puts both card fields back itself.
    return {.field = field, .low = 0, .high = 1, .message = kMsgCardNumber, .policy = Policy::M};
}
// In check order: the five routes, the five secondary routes, the cards.
const eqtkit::BoundsRow kRouteBounds[] = {
    Route(&R::routage1, 1, 64, kMsgRoute1, ""),
    Route(&R::routage2, 0, 64, kMsgRoute2, "0"),
    Route(&R::routage3, 0, 247, kMsgRoute3, "0"),
    Route(&R::routage4, 0, 247, kMsgRoute4, "0"),
    Route(&R::routage5, 0, 247, kMsgRoute5, "0"),
    Route(&R::rou_sec1, 0, 64, kMsgSecondaryNear, ""),
    Route(&R::rou_sec2, 0, 64, kMsgSecondaryNear, ""),
    Route(&R::rou_sec3, 0, 247, kMsgSecondaryFar, ""),
    Route(&R::rou_sec4, 0, 247, kMsgSecondaryFar, ""),
    Route(&R::rou_sec5, 0, 247, kMsgSecondaryFar, ""),
    Card(&R::nocarte),
    Card(&R::cart_sec),
};
// Positions in kRouteBounds. The CheckRoute methods, CheckSecondaryRoutes and CheckCardNumber pick
// their rows by index, so a row added or moved there must be followed here and in those methods.
constexpr size_t kFirstSecondary = 5;
constexpr size_t kFirstCard = 10;

// The first route doubles as the equipment's address, hence addressField.
const eqtkit::Descriptor kRouteForm = {
    .variant = {.generic = EqtVariant::Generic::kNotWritten,
                .todr = EqtVariant::Todr::kAlways,
                .storeDeltaTS = false,
                .addressField = &R::routage1,
                .addressStep = false,
                .typeCheck = false},
    .map = kRouteMap,
    .bounds = kRouteBounds,
};

int32_t R::*const kRoutes[] = {&R::routage1, &R::routage2, &R::routage3, &R::routage4,
                               &R::routage5};
int32_t R::*const kSecondaryRoutes[] = {&R::rou_sec1, &R::rou_sec2, &R::rou_sec3, &R::rou_sec4,
                                        &R::rou_sec5};

// --- FEQT5 ---

int32_t R::*const kGroups[] = {&R::gpe_reconnu_0, &R::gpe_reconnu_1, &R::gpe_reconnu_2,
                               &R::gpe_reconnu_3, &R::gpe_reconnu_4, &R::gpe_reconnu_5};
// niv2_1's mark of a groups equipment, above its six group bits.
constexpr uint16_t kGroupsMark = 0x40;
// An address that FEQT5::CheckAddressRange accepts is at most 32 (a five-bit number plus 1), so it
// cannot equal this mark.
constexpr uint16_t kNoAddress = 0xFFFF;

} // namespace

// --- the TSAP ---

void StoreTsap(const char* tsap, Eeqt& eqt) {
    // Starting from zeros pads a short TSAP, so equal texts give equal words, which the uniqueness
    // test of FEQT1 relies on.
    uint8_t bytes[6] = {};
    // Stops at the terminator or after six characters; the terminator is not stored.
    for (size_t k = 0; k < sizeof bytes && tsap[k] != '\0'; ++k)
        bytes[k] = static_cast<uint8_t>(tsap[k]);
    // The first character goes in the low byte: "ABC" gives 0x4241, 0x0043 and 0. The bytes are
    // unsigned, so a character above 0x7F does not spill its sign into the upper half.
    eqt.niv2_1 = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    eqt.niv2_2 = static_cast<uint16_t>(bytes[2] | bytes[3] << 8);
    eqt.niv2_3 = static_cast<uint16_t>(bytes[4] | bytes[5] << 8);
}

// The reverse of StoreTsap. Only six of the seven characters are filled from the words, so the
// last stays 0 and the text is terminated even when all six are used.
void LoadTsap(const Eeqt& eqt, char (&tsap)[7]) {
    const uint16_t words[3] = {eqt.niv2_1, eqt.niv2_2, eqt.niv2_3};
    std::memset(tsap, 0, sizeof tsap);
    for (int k = 0; k < 3; ++k) {
        tsap[2 * k] = static_cast<char>(words[k] & 0xFF);
        tsap[2 * k + 1] = static_cast<char>(words[k] >> 8);
    }
    // Nothing after the first 0 is kept.
    const size_t n = strnlen(tsap, sizeof tsap);
    // Words 0x0041 and 0x4342 give "A": the "BC" behind the 0 is cleared, so equal texts also fill
    // the whole buffer alike.
    std::memset(tsap + n, 0, sizeof tsap - n);
}

// --- FEQT1 ---

FEQT1::FEQT1() : FEQT_KIT(kTsapForm) {}

void FEQT1::CreateBox(CWnd* parent) {
    CreateBoxOf<B303A>(parent);
}

// The derived names come last because they are built from the TSAP just read. With no current
// equipment the record's TSAP is left as the base left it.
void FEQT1::LoadFromNode() {
    FEQT_KIT::LoadFromNode();
    if (const Eeqt* eqt = CurrentEquipment())
        LoadTsap(*eqt, record.tsap);
    UpdateTsapTexts();
}

void FEQT1::StoreToNode() {
    FEQT_KIT::StoreToNode();
    // Runs after the base so that the three TSAP words are the last written. Without a type
    // nothing is packed and the words stay as they were.
    if (Eeqt* eqt = CurrentEquipment(); eqt != nullptr && typeDef != nullptr)
        StoreTsap(record.tsap, *eqt);
}

// Builds the read and write names from the TSAP: "PLC1" gives "PLC1-R" and "PLC1-W", while an
// empty TSAP gives two empty names and not a bare suffix. The record is updated even when there is
// no dialog.
void FEQT1::UpdateTsapTexts() {
    if (record.tsap[0] == '\0') {
        record.ft3_A[0] = '\0';
        record.ft4_A[0] = '\0';
    } else {
        plat::FormatTo(record.ft3_A, sizeof record.ft3_A, "%s-R", record.tsap);
        plat::FormatTo(record.ft4_A, sizeof record.ft4_A, "%s-W", record.tsap);
    }
    if (dialog == nullptr)
        return;
    // The control is looked up by the address of the bound field, so the pointers must be the
    // record's own members and not copies.
    for (const char* text : {record.ft3_A, record.ft4_A})
        if (FixedText* shown = dialog->TEwnd(dialog->GetNumTE(text)))
            shown->SetText(text);
}

// Callers change record.tsap first; this then brings the names and the edit into line with it and
// puts the focus there.
void FEQT1::ShowTsap() {
    if (Interactive() != 1)
        return;
    UpdateTsapTexts();
    if (Edit* edit = FieldEdit(record.tsap)) {
        edit->SetText(record.tsap);
        edit->SetFocus();
    }
}

int FEQT1::CheckStoredWords() {
    // Tested before any cast to 16 bits: 65537 would otherwise be compared as address 1.
    if (!IsWord(record.adresse))
        return RefuseAddress();
    // Placed here and not in CheckProtocolFields, which a virtual equipment leaves at once: the
    // text goes out in COMM.DAT unquoted, so its characters matter there too.
    if (!TsapFits(record.tsap)) {
        ShowMessageId(kMsgTsapRefused, Interactive(), dialog);
        if (Interactive() == 1)
            if (Edit* edit = FieldEdit(record.tsap))
                edit->SetFocus();
        return 0;
    }
    return FEQT_KIT::CheckStoredWords();
}

int FEQT1::CheckProtocolFields() {
    if (record.eqt_virtuel != 0)
        return 1;
    // The order matters: uniqueness compares the address together with the TSAP, so both must have
    // been accepted first.
    if (CheckAddressRange() == 0 || CheckTsap() == 0)
        return 0;
    return CheckAddressUnique();
}

// Shared by the word test and the range test. It returns 0 in every case, so a caller can return
// its result directly.
int FEQT1::RefuseAddress() {
    ShowMessageId(kMsgTsapAddressRange, Interactive(), dialog);
    ResetAddress();
    if (Interactive() == 1) {
        UpdateTsapTexts();
        if (Edit* edit = FieldEdit(&record.adresse))
            edit->SetFocus();
    }
    return 0;
}

int FEQT1::CheckAddressRange() {
    // The typed value, not its low 16 bits; CheckStoredWords kept it a word.
    const Eres* net = CurrentNetwork();
    // Without a network the limits are both 0 and there is no station address, so only address 0
    // is accepted.
    const EqtFacts facts = net != nullptr ? DecodeEqtFacts(net->protRecord)
                                          : EqtFacts{0, 0, 0, 0, kNoStationAddress};
    const int32_t a = record.adresse;
    const bool inRange = facts.addressMin <= a && a <= facts.addressMax;
    // The station address is accepted even when it lies outside the range. The first test keeps
    // the "none" mark from matching a typed value.
    const bool station = facts.stationAddress != kNoStationAddress && a == facts.stationAddress;
    return inRange || station ? 1 : RefuseAddress();
}

int FEQT1::CheckTsap() {
    if (record.tsap[0] != '\0')
        return 1;
    ShowMessageId(kMsgTsapEmpty, Interactive(), dialog);
    // A modified equipment gets its stored TSAP back; a new one has none to restore and its field
    // stays empty.
    if (editMode != 0)
        if (const Eeqt* eqt = CurrentEquipment())
            LoadTsap(*eqt, record.tsap);
    ShowTsap();
    return 0;
}

int FEQT1::CheckAddressUnique() {
    // An equipment clashes on the address and the same six TSAP bytes.
    Eeqt typed;
    // Packing the typed text into a scratch element lets the comparison run on words, in the form
    // in which the other equipment are stored.
    StoreTsap(record.tsap, typed);
    const uint16_t address = static_cast<uint16_t>(record.adresse);
    const Eeqt* edited = CurrentEquipment();
    // In modification the edited equipment is left out of the search, or it would clash with
    // itself. A new equipment has nothing to leave out.
    const Eeqt* clash = FindClash(EquipmentList(), address, true, editMode != 0 ? edited : nullptr,
                                  [&typed](const Eeqt& other) {
                                      return other.niv2_1 == typed.niv2_1 &&
                                             other.niv2_2 == typed.niv2_2 &&
                                             other.niv2_3 == typed.niv2_3;
                                  });
    if (clash == nullptr)
        return 1;
    ShowMessageId(kMsgKeyInUse, Interactive(), dialog);
    ResetAddress();
    // The clash is on the pair, so the TSAP goes back along with the address: to the stored text,
    // or to empty for a new equipment.
    if (editMode != 0 && edited != nullptr)
        LoadTsap(*edited, record.tsap);
    else
        std::memset(record.tsap, 0, sizeof record.tsap);
    ShowTsap();
    return 0;
}

// --- FEQT7 ---

FEQT7::FEQT7() : FEQT_KIT(kGatewayForm) {}

void FEQT7::CreateBox(CWnd* parent) {
    CreateBoxOf<B303A>(parent);
}

void FEQT7::LoadFromNode() {
    // The base loads the address into adr_jbus; without a gateway it is 0.
    FEQT_KIT::LoadFromNode();
    if (CurrentEquipment() != nullptr && record.passerelle != 1)
        record.adr_jbus = 0;
}

// The flag is cleared before the address because the address depends on it: a type that is not
// FREE loses both in one call.
void FEQT7::DropHiddenGateway() {
    if (!FreeType())
        record.passerelle = 0;
    if (record.passerelle != 1)
        record.adr_jbus = 0;
}

int FEQT7::CheckStoredWords() {
    // Comes before the base's checks so that a value left in a hidden field is neither refused nor
    // compared in the key.
    DropHiddenGateway();
    return FEQT_KIT::CheckStoredWords();
}

void FEQT7::StoreToNode() {
    // The base writes the flag and the address from the record, so the hidden ones must be cleared
    // before it runs.
    DropHiddenGateway();
    FEQT_KIT::StoreToNode();
}

// Only the first four characters count, so "FREE" and "FREE2" both qualify. Without a type the
// name stays empty and the answer is false.
bool FEQT7::FreeType() const {
    char name[kDefNameSize + 1] = {};
    if (typeDef != nullptr)
        typeDef->Name(name);
    return std::strncmp(name, "FREE", 4) == 0;
}

void FEQT7::ShowProtocolControls() {
    FEQT_KIT::ShowProtocolControls();
    // These two texts are the names FEQT1 derives from the TSAP, which this form hides as well.
    ShowBound(dialog, record.ft3_A, false);
    ShowBound(dialog, record.ft4_A, false);
    UpdateAddressField();
}

int FEQT7::UpdateAddressField() {
    const bool offered = FreeType();
    // Cleared before UpdateGatewayFields reads it below, so that a type without a gateway also
    // hides and zeroes the gateway address.
    if (!offered)
        record.passerelle = 0;
    if (dialog != nullptr) {
        const int box = dialog->GetNumCB(&record.passerelle);
        if (offered) {
            dialog->CBenable(box);
            dialog->CBshow(box);
        } else {
            dialog->CBdisable(box);
            dialog->CBhide(box);
        }
    }
    UpdateGatewayFields();
    return 1;
}

void FEQT7::UpdateGatewayFields() {
    const bool gateway = record.passerelle == 1;
    ShowField(&record.adr_jbus, gateway);
    if (!gateway)
        record.adr_jbus = 0;
}

// The limits of the address stand in kGatewayBounds (0 to 255), so the test left for this step is
// the key of zone, noeud and adr_jbus.
int FEQT7::CheckAddressRange() {
    return CheckAddressUnique();
}

// --- FEQT9 ---

FEQT9::FEQT9() : FEQT_KIT(kHexForm) {}

void FEQT9::CreateBox(CWnd* parent) {
    CreateBoxOf<B303A>(parent);
}

void FEQT9::LoadFromNode() {
    // Reset first, so that a wide channel from an earlier load does not linger when there is no
    // current equipment.
    wideChannel_ = false;
    FEQT_KIT::LoadFromNode();
    if (const Eeqt* eqt = CurrentEquipment())
        TakeChannel(*eqt);
}

// Remembers the stored channel beside its two-digit text. For adresse 0x1A2, wideChannel_ is set
// and wholeText_ is "1a2", while voie_dau has room for two digits only. It must run after the base
// has filled voie_dau, since that text is copied here.
void FEQT9::TakeChannel(const Eeqt& eqt) {
    loadedChannel_ = eqt.adresse;
    wideChannel_ = eqt.adresse > 0xFF;
    SetField(loadedText_, record.voie_dau);
    plat::FormatTo(wholeText_, sizeof wholeText_, "%x", static_cast<unsigned>(eqt.adresse));
}

int FEQT9::ExtraRecordsChanged() {
    // The edit of a wide channel shows more than the record holds: a typed
    // channel that is its cut leaves the record as loaded, and is a change
    // all the same.
    return editMode == 1 && wideChannel_ && !WideChannelKept() ? 1 : 0;
}

// Looks at the record only: while voie_dau is still the text that was loaded, the edit may be
// given the whole channel in its place.
bool FEQT9::WideChannelShown() const {
    return editMode == 1 && wideChannel_ &&
           std::strncmp(record.voie_dau, loadedText_, sizeof loadedText_) == 0;
}

bool FEQT9::WideChannelKept() const {
    if (editMode != 1 || !wideChannel_)
        return false;
    // The edit decides when there is one, because the record cannot tell an untouched wide channel
    // from its two digits typed anew. With 0x1A2 stored, the edit must still read "1a2" for the
    // channel to be kept.
    if (const Edit* edit = FieldEdit(record.voie_dau))
        return edit->Text() == wholeText_;
    return WideChannelShown();
}

// The whole stored channel when it is kept, otherwise the number typed. An unreadable text would
// give a negative value, which CheckAddressRange refuses beforehand.
int64_t FEQT9::Channel() const {
    return WideChannelKept() ? loadedChannel_
                             : formkit::HexValue(record.voie_dau, sizeof record.voie_dau);
}

void FEQT9::StoreToNode() {
    const bool kept = WideChannelKept();
    FEQT_KIT::StoreToNode();
    Eeqt* eqt = CurrentEquipment();
    if (eqt == nullptr)
        return;
    // The base has just written adresse from the two-digit text, so a channel the user left alone
    // is put back whole.
    if (kept)
        eqt->adresse = loadedChannel_;
    // What is stored is what the edit now stands for.
    TakeChannel(*eqt);
}

void FEQT9::EnableControls() {
    FEQT_KIT::EnableControls();
    ShowProtocolControls();
    ShowControls(kTodrHidden, false);
    // The caption of the second delay's row stands just before its first label.
    if (dialog != nullptr) {
        // Depends on the order of the dialog's controls. The guard keeps the index from falling
        // below 0 when no label is found or it is the first.
        const int label = dialog->EDlabel(dialog->GetNumED(&record.todrmin));
        if (label > 0)
            ShowText(label - 1, false);
    }
    UpdateAddressField();
}

void FEQT9::ShowProtocolControls() {
    FEQT_KIT::ShowProtocolControls();
    ShowBound(dialog, record.ft3_A, false);
    ShowBound(dialog, record.ft4_A, false);
}

// Type code 2 imposes channel 80 and name 0 and disables both edits; the other codes open them
// again.
int FEQT9::UpdateAddressField() {
    const bool fixed = TypeCode() == kTypeCode2;
    if (fixed) {
        SetField(record.voie_dau, kFixedChannel);
        SetField(record.nom_equipt, "0");
    } else if (formkit::HexValue(record.voie_dau, sizeof record.voie_dau) == kFixedChannelValue) {
        // On leaving type code 2 the imposed 80 must not remain as if typed. It becomes 0, which
        // CheckAddressRange refuses, so the user has to enter a channel. No channel in range is
        // lost, as 0x80 is 128 and the limit is 127.
        SetField(record.voie_dau, "0");
    }
    // The plus signs turn two arrays of different sizes into plain pointers, so that one list can
    // hold both.
    for (const char* text : {+record.voie_dau, +record.nom_equipt})
        if (Edit* edit = FieldEdit(text)) {
            // The channel's edit is refreshed in both cases, the name's only when it was forced to
            // 0. Fields are told apart by address, not by content.
            if (fixed || text == record.voie_dau)
                edit->SetText(text == record.voie_dau && WideChannelShown() ? wholeText_ : text);
            EnableEdit(edit, !fixed);
        }
    return 1;
}

void FEQT9::ResetHex(char (&text)[3], uint16_t stored) {
    // The overloads differ by field size: two digits for the channel, four for the name. A stored
    // 0x2F gives "2f", and a new equipment gets "0".
    plat::FormatTo(text, sizeof text, "%x", editMode != 0 ? static_cast<unsigned>(stored) : 0u);
}
void FEQT9::ResetHex(char (&text)[5], uint16_t stored) {
    plat::FormatTo(text, sizeof text, "%x", editMode != 0 ? static_cast<unsigned>(stored) : 0u);
}

// The edit of `text` shows it (empty for a new equipment or a type of code
// 2) and takes the focus when asked.
void FEQT9::ShowHex(const char* text, bool focus) {
    if (Interactive() != 1)
        return;
    Edit* edit = FieldEdit(text);
    if (edit == nullptr)
        return;
    // Compares addresses, so callers must pass the record's own field for the whole channel to be
    // shown.
    const char* shown = text == record.voie_dau && WideChannelShown() ? wholeText_ : text;
    edit->SetText(editMode == 0 || TypeCode() == kTypeCode2 ? "" : shown);
    if (focus)
        edit->SetFocus();
}

int FEQT9::CheckAddressRange() {
    const int interactive = Interactive();
    // Both texts must be readable before their values are used. Nothing is reset here, so the
    // typed text stays for correction.
    if (!HexDigits(record.voie_dau) || !HexDigits(record.nom_equipt)) {
        ShowMessageId(kMsgHexDigit, interactive, dialog);
        return 0;
    }
    const Eeqt* eqt = CurrentEquipment();
    const int64_t channel = formkit::HexValue(record.voie_dau, sizeof record.voie_dau);
    // Accepts 1 to 7f. Two cases escape the range: the 80 imposed by type code 2, and a wide
    // stored channel the user has not touched.
    if ((channel < 1 || channel > 127) && TypeCode() != kTypeCode2 && !WideChannelKept()) {
        ShowMessageId(kMsgHexRange, interactive, dialog);
        ResetHex(record.voie_dau, eqt != nullptr ? eqt->adresse : 0);
        ShowHex(record.voie_dau, true);
        return 0;
    }
    // Emptiness is the only fault left to test: four hexadecimal digits cannot exceed a word.
    if (record.nom_equipt[0] == '\0') {
        ShowMessageId(kMsgHexRange, interactive, dialog);
        ResetHex(record.nom_equipt, eqt != nullptr ? eqt->niv1_1 : 0);
        ShowHex(record.nom_equipt, true);
        return 0;
    }
    return CheckAddressUnique();
}

int FEQT9::CheckAddressUnique() {
    // Uses the whole channel and not its two digits, so a kept 0x1A2 is compared as 0x1A2.
    const int64_t channel = Channel();
    const int64_t name = formkit::HexValue(record.nom_equipt, sizeof record.nom_equipt);
    const Eeqt* eqt = CurrentEquipment();
    const Eeqt* clash =
        FindClash(EquipmentList(), static_cast<uint16_t>(channel), true,
                  editMode != 0 ? eqt : nullptr,
                  [name](const Eeqt& other) { return other.niv1_1 == static_cast<uint16_t>(name); });
    if (clash == nullptr)
        return 1;
    ShowMessageId(kMsgKeyInUse, Interactive(), dialog);
    ResetHex(record.voie_dau, eqt != nullptr ? eqt->adresse : 0);
    ResetHex(record.nom_equipt, eqt != nullptr ? eqt->niv1_1 : 0);
    // The channel is shown without the focus, which goes to the name on the next line.
    ShowHex(record.voie_dau, false);
    ShowHex(record.nom_equipt, true);
    return 0;
}

// --- FEQT2 ---

FEQT2::FEQT2() : FEQT_KIT(kRouteForm) {}

void FEQT2::CreateBox(CWnd* parent) {
    CreateBoxOf<B303B>(parent);
}

void FEQT2::LoadFromNode() {
    FEQT_KIT::LoadFromNode();
    // The word holds the opposite of the check box: 0 means multiplexed. StoreToNode inverts it
    // back.
    if (const Eeqt* eqt = CurrentEquipment())
        record.multiplex = eqt->niv2_1 == 0 ? 1 : 0;
}

void FEQT2::StoreToNode() {
    FEQT_KIT::StoreToNode();
    Eeqt* eqt = CurrentEquipment();
    if (eqt == nullptr || typeDef == nullptr)
        return;
    // The packing table's words are written whole; then what a type of code
    // 2 or a missing first secondary route does not keep goes.
    if (TypeCode() == kTypeCode2) {
        // Keeps the first route and drops the second, which the base packed in the upper byte:
        // 0x0305 becomes 0x0005.
        eqt->niv1_1 = static_cast<uint16_t>(record.routage1 & 0xFF);
        eqt->niv1_2 = eqt->niv1_3 = eqt->niv1_4 = eqt->niv1_5 = 0;
        // Reads back as multiplex ticked, since LoadFromNode takes 0 that way.
        eqt->niv2_1 = 0;
        return;
    }
    // Secondary routes count only if the first one is given. With rou_sec1 = 0 and rou_sec2 = 12,
    // the 12 is not kept; routage5 survives because it shares its word with rou_sec1.
    if ((record.rou_sec1 & 0xFF) == 0) {
        eqt->niv1_3 = static_cast<uint16_t>(record.routage5 & 0xFF);
        eqt->niv1_4 = eqt->niv1_5 = 0;
    }
    eqt->niv2_1 = record.multiplex == 0 ? 1 : 0;
}

void FEQT2::ShowProtocolControls() {
    UpdateAddressField();
}

int FEQT2::UpdateAddressField() {
    ShowRouteFields();
    return 1;
}

void FEQT2::ShowRouteFields() {
    if (dialog == nullptr)
        return;
    const bool routes = TypeCode() != kTypeCode2;
    // A virtual equipment with routes leaves the controls in the state they already have.
    if (routes && record.eqt_virtuel != 0)
        return;
    for (auto list : {std::span(kRoutes), std::span(kSecondaryRoutes)})
        for (int32_t R::*route : list) {
            ShowField(&(record.*route), routes, false);
            EnableEdit(FieldEdit(&(record.*route)), routes);
        }
    ShowText(kLabelRoutes, routes);
    ShowText(kLabelSecondary, routes);
    const int multiplex = dialog->GetNumCB(&record.multiplex);
    if (routes) {
        dialog->CBshow(multiplex);
        dialog->CBenable(multiplex);
        ShowField(&record.cart_sec, true);
        ShowText(kLabelSecondCard, true);
        EnableEdit(FieldEdit(&record.cart_sec), true);
    } else {
        // The check box is disabled as well as hidden, as the route edits are above.
        dialog->CBdisable(multiplex);
        dialog->CBhide(multiplex);
    }
}

// Row 0 alone. It is the one primary route that must not be 0: it accepts 1 to 64, the other four
// start at 0.
int FEQT2::CheckRoute1() {
    return CheckBounds(std::span(kRouteBounds).subspan(0, 1));
}
int FEQT2::CheckRoute2() {
    return CheckBounds(std::span(kRouteBounds).subspan(1, 1));
}
int FEQT2::CheckRoute3() {
    return CheckBounds(std::span(kRouteBounds).subspan(2, 1));
}
int FEQT2::CheckRoute4() {
    return CheckBounds(std::span(kRouteBounds).subspan(3, 1));
}
int FEQT2::CheckRoute5() {
    return CheckBounds(std::span(kRouteBounds).subspan(4, 1));
}
int FEQT2::CheckSecondaryRoutes() {
    return CheckBounds(std::span(kRouteBounds).subspan(kFirstSecondary, 5));
}

// Both card numbers go back together; the first takes the focus.
int FEQT2::CheckCardNumber() {
    // Tests the two card rows together, each 0 or 1.
    if (CheckBounds(std::span(kRouteBounds).subspan(kFirstCard, 2)) == 1)
        return 1;
    const Eeqt* eqt = CurrentEquipment();
    // The word holds the first card in its low byte and the second in its high byte: 0x0100
    // restores 0 and 1. A new equipment gets 0 in both.
    ResetField(record.nocarte, eqt != nullptr ? eqt->niv2_2 & 0xFF : 0, 0, true);
    ResetField(record.cart_sec, eqt != nullptr ? eqt->niv2_2 >> 8 : 0, 0, true);
    if (Interactive() == 1)
        if (Edit* edit = FieldEdit(&record.nocarte))
            edit->SetFocus();
    return 0;
}

int FEQT2::CheckStoredWords() {
    // The card numbers have their own reset.
    if (!IsWord(record.nocarte) || !IsWord(record.cart_sec))
        return CheckCardNumber();
    return FEQT_KIT::CheckStoredWords();
}

int FEQT2::CheckProtocolFields() {
    if (record.eqt_virtuel != 0)
        return 1;
    // Type code 2 has no routes, so only its card numbers are tested. The chain stops at the first
    // refused route, so one message is shown.
    if (TypeCode() != kTypeCode2)
        if (CheckRoute1() == 0 || CheckRoute2() == 0 || CheckRoute3() == 0 || CheckRoute4() == 0 ||
            CheckRoute5() == 0 || CheckSecondaryRoutes() == 0)
            return 0;
    return CheckCardNumber();
}

// --- FEQT5 ---

FEQT5::FEQT5() {
    // This form has no descriptor, so it sets the base's variant flags itself.
    variant.storeTimeout = false;
    variant.checkTimes = false;
    variant.timeoutStep = false;
    variant.addressStep = false;
}

// The base's result is not passed on: the caller gets 1 however the dialog ended.
int FEQT5::Run(CWnd* parent, int mode) {
    FBASE_EQT::Run(parent, mode);
    return 1;
}

void FEQT5::CreateBox(CWnd* parent) {
    CreateBoxOf<B303E>(parent);
}

void FEQT5::LoadFromNode() {
    FBASE_EQT::LoadFromNode();
    const Eeqt* eqt = CurrentEquipment();
    if (eqt == nullptr || TypeCode() != kGroupsTypeCode)
        return;
    // Bit b belongs to kGroups[b]. A word of 0x45 ticks groups 0 and 2; its 0x40 is the mark and
    // is not read as a group.
    for (int b = 0; b < 6; ++b)
        record.*kGroups[b] = (eqt->niv2_1 >> b) & 1;
}

void FEQT5::SetDefaults() {
    FBASE_EQT::SetDefaults();
    record.adresse = 1;
}

void FEQT5::ShowProtocolControls() {
    UpdateAddressField();
}

void FEQT5::ShowGroupChecks(bool show) {
    // The address and the group boxes exclude each other, and a virtual equipment shows no address
    // in either case.
    ShowField(&record.adresse, !show && record.eqt_virtuel == 0);
    ShowText(kCaptionGroups, show);
    for (int32_t R::*group : kGroups)
        ShowField(&(record.*group), show);
}

int FEQT5::UpdateAddressField() {
    const uint16_t code = TypeCode();
    Edit* edit = FieldEdit(&record.adresse);
    if (code == kGroupsTypeCode) {
        ShowGroupChecks(true);
        // A placeholder in the record only: StoreToNode writes kNoAddress to the element.
        record.adresse = 0;
    } else {
        ShowGroupChecks(false);
        // Cleared because StoreToNode packs the groups whatever the type, and hidden ticks would
        // otherwise end up in niv2_1.
        for (int32_t R::*group : kGroups)
            record.*group = 0;
        if (code == kOwnStationTypeCode) {
            const Eres* net = CurrentNetwork();
            // The station number is the low five bits: specifiq 0x2805 gives 5. Without a network
            // it is 0.
            record.adresse = net != nullptr ? net->specifiq & 0x1F : 0;
        }
        EnableEdit(edit, code != kOwnStationTypeCode);
    }
    if (dialog != nullptr)
        dialog->s_to_box(0);
    return 1;
}

int FEQT5::CheckGroupSelection() {
    int32_t ticked = 0;
    for (int32_t R::*group : kGroups)
        ticked |= record.*group;
    if (ticked != 0)
        return 1;
    ShowMessageId(kMsgNoGroup, Interactive(), dialog);
    return 0;
}

int FEQT5::CheckProtocolFields() {
    if (record.eqt_virtuel != 0)
        return 1;
    // A groups equipment has no address to check (it is stored as 0xFFFF).
    if (TypeCode() == kGroupsTypeCode)
        return CheckGroupSelection();
    return CheckAddressRange();
}

int FEQT5::CheckAddressRange() {
    if (FBASE_EQT::CheckAddressRange() == 0)
        return 0;
    const Eres* net = CurrentNetwork();
    const uint16_t station = net != nullptr ? net->specifiq : 0;
    const uint16_t address = static_cast<uint16_t>(record.adresse);
    const uint16_t code = TypeCode();
    // The top five bits plus 1 give the highest address: with specifiq 0x2805 they hold 5, so 6
    // passes and 7 is refused. Without a network the limit is 1.
    if (address > ((station >> 11) & 0x1F) + 1) {
        ShowMessageId(kMsgAboveLastSubscriber, Interactive(), dialog);
        return 0;
    }
    // With 0x2805 address 5 is the station's own and is refused, except for the own-station type,
    // which takes that address on purpose.
    if (code != kGroupsTypeCode && code != kOwnStationTypeCode && address == (station & 0x1F)) {
        ShowMessageId(kMsgOwnStationAddress, Interactive(), dialog);
        return 0;
    }
    return 1;
}

int FEQT5::CheckAddressUnique() {
    // Groups equipment all store the same 0xFFFF, so comparing their addresses would make any two
    // of them clash.
    if (TypeCode() == kGroupsTypeCode)
        return 1;
    const bool modify = editMode != 0;
    // For a new equipment any match on the address is a clash; in modification the edited one is
    // left out, and so are others whose eqtType is 0.
    const Eeqt* clash = FindClash(EquipmentList(), static_cast<uint16_t>(record.adresse), true,
                                  modify ? CurrentEquipment() : nullptr,
                                  [modify](const Eeqt& other) { return !modify || other.eqtType != 0; });
    if (clash == nullptr)
        return 1;
    ShowMessageId(kMsgAddressInUse, Interactive(), dialog);
    ResetAddress();
    return 0;
}

void FEQT5::StoreToNode() {
    FBASE_EQT::StoreToNode();
    Eeqt* eqt = CurrentEquipment();
    if (eqt == nullptr || typeDef == nullptr)
        return;
    uint16_t groups = 0;
    for (int b = 0; b < 6; ++b)
        groups = static_cast<uint16_t>(groups | (record.*kGroups[b] & 1) << b);
    eqt->niv2_1 = groups;
    if (TypeCode() == kGroupsTypeCode) {
        // With groups 0 and 2 ticked the word becomes 0x05 | 0x40 = 0x45. This and the address are
        // set after the base's store, which would otherwise leave the record's 0 as address.
        eqt->niv2_1 = static_cast<uint16_t>(eqt->niv2_1 | kGroupsMark);
        eqt->adresse = kNoAddress;
    }
}
