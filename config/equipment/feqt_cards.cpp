#include "config/equipment/feqt_cards.h"

#include "config/editor/kit/levelparams.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/views/equipment/eqtdialogs.h"
#include "host/qxuiu/box.h"

namespace {

using eqtkit::BoundsRow;
using eqtkit::MapRow;
using formkit::Policy;

// The type codes that change the addressing.
constexpr uint16_t kArrangementCode = 2;
constexpr uint16_t kPositionCode = 3;
// The fixed texts of B303F: the arrangement group's label and the main
// card's second label.
constexpr int kArrangementLabel = 8;
constexpr int kMainCardLabel = 11;

// The words of the main and backup pairs and of the arrangement; the type
// code 3 keeps its position in routage instead (kPositionMap).
const MapRow kCardMap[] = {
    {.field = &EqtRecord::type_carte, .word = &Eeqt::niv1_1, .def = 1},
    {.field = &EqtRecord::princip_c,
     .word = &Eeqt::routage,
     .def = 1,
     .message = kMsgMainCardRefused},
    {.field = &EqtRecord::secours_c, .word = &Eeqt::niv1_2, .message = kMsgBackupCardRefused},
    {.field = &EqtRecord::adr_sec, .word = &Eeqt::niv1_3, .message = kMsgBackupAddressRefused},
};
const MapRow kPositionMap[] = {
    {.field = &EqtRecord::type_carte, .word = &Eeqt::niv1_1, .def = 1},
    {.field = &EqtRecord::locarte, .word = &Eeqt::routage, .def = 1},
};

// Each card check: its range, then card 2 refused on a one-card network.
const BoundsRow kMainCard[] = {
    {.field = &EqtRecord::princip_c,
     .low = 1,
     .high = 2,
     .message = kMsgMainCardRefused,
     .policy = Policy::R},
    {.field = &EqtRecord::princip_c,
     .low = 1,
     .high = 1,
     .message = kMsgSecondCardMissing,
     .policy = Policy::R},
};
const BoundsRow kBackupAddress[] = {
    {.field = &EqtRecord::adr_sec, .low = 0, .high = 32, .message = kMsgBackupAddressRefused},
};
const BoundsRow kBackupCard[] = {
    {.field = &EqtRecord::secours_c,
     .low = 0,
     .high = 2,
     .message = kMsgBackupCardRefused,
     .policy = Policy::R},
    {.field = &EqtRecord::secours_c,
     .low = 0,
     .high = 1,
     .message = kMsgSecondCardMissing,
     .policy = Policy::R},
};
// The rows the 16-bit pre-check refuses a field by.
const BoundsRow kWordRows[] = {kMainCard[0], kBackupAddress[0], kBackupCard[0]};

const eqtkit::Descriptor kTwoCards = {
    .map = kCardMap,
    .bounds = kWordRows,
};

// A station is a pair of an address and a card: the main pair of an
// equipment (adresse, routage) or its backup pair (niv1_3, niv1_2), the
// latter only when its address is not 0. Virtual equipment take part.
const eqtkit::KeyField kMainPair[] = {{.field = &EqtRecord::adresse, .word = &Eeqt::adresse},
                                      {.field = &EqtRecord::princip_c, .word = &Eeqt::routage}};
const eqtkit::KeyField kMainAsBackup[] = {
    {.field = &EqtRecord::adresse, .word = &Eeqt::niv1_3},
    {.field = &EqtRecord::princip_c, .word = &Eeqt::niv1_2}};
const eqtkit::KeyField kBackupPair[] = {{.field = &EqtRecord::adr_sec, .word = &Eeqt::adresse},
                                        {.field = &EqtRecord::secours_c, .word = &Eeqt::routage}};
const eqtkit::KeyField kBackupAsBackup[] = {
    {.field = &EqtRecord::adr_sec, .word = &Eeqt::niv1_3},
    {.field = &EqtRecord::secours_c, .word = &Eeqt::niv1_2}};
// The form puts back the path's address itself after a clash.
const eqtkit::KeyRow kMainStation{.fields = kMainPair,
                                  .message = kMsgCardPairInUse,
                                  .skipVirtual = false,
                                  .reset = false,
                                  .also = kMainAsBackup};
const eqtkit::KeyRow kBackupStation{.fields = kBackupPair,
                                    .message = kMsgCardPairInUse,
                                    .skipVirtual = false,
                                    .reset = false,
                                    .also = kBackupAsBackup};

// The rows of a card check: the range alone on a two-card network.
std::span<const BoundsRow> CardRows(const BoundsRow (&rows)[2], bool oneCard) {
    return std::span(rows, oneCard ? 2 : 1);
}

} // namespace

FEQT11::FEQT11() : FEQT_KIT(kTwoCards) {}

void FEQT11::CreateBox(CWnd* parent) {
    CreateBoxOf<B303F>(parent);
}

void FEQT11::LoadFromNode() {
    FBASE_EQT::LoadFromNode();
    if (const Eeqt* eqt = CurrentEquipment()) {
        if (TypeCode() == kPositionCode)
            formkit::Load(std::span<const MapRow>(kPositionMap), record, *eqt);
        else
            formkit::Load(std::span<const MapRow>(kCardMap), record, *eqt);
    }
}

void FEQT11::SetDefaults() {
    FEQT_KIT::SetDefaults();
    record.locarte = 1;
}

void FEQT11::ShowProtocolControls() {
    UpdateAddressField();
}

int FEQT11::UpdateAddressField() {
    ShowCardTypeGroup();
    ShowAddressFields();
    UpdateBackupFields();
    if (dialog != nullptr && OneCardNetwork())
        dialog->RBdisable(dialog->GetNumRB(&record.locarte));
    return 1;
}

void FEQT11::ShowCardTypeGroup() {
    if (dialog == nullptr)
        return;
    const int group = dialog->GetNumRB(&record.type_carte);
    if (TypeCode() != kArrangementCode) {
        ShowText(kArrangementLabel, false);
        dialog->RBhide(group);
    } else if (!Virtual()) {
        ShowText(kArrangementLabel, true);
        dialog->RBshow(group);
    }
}

void FEQT11::ShowAddressFields() {
    if (dialog == nullptr)
        return;
    const int position = dialog->GetNumRB(&record.locarte);
    const bool code3 = TypeCode() == kPositionCode;
    if (!code3 && Virtual())
        return;
    for (const int32_t* field :
         {&record.adresse, &record.princip_c, &record.adr_sec, &record.secours_c})
        ShowField(field, !code3);
    ShowText(kMainCardLabel, !code3);
    if (!code3)
        dialog->RBhide(position);
    else if (!Virtual())
        dialog->RBshow(position);
}

void FEQT11::UpdateBackupFields() {
    if (TypeCode() != kArrangementCode)
        return;
    if (record.type_carte == 0) {
        ShowField(&record.adr_sec, false);
        ShowField(&record.secours_c, false);
    } else if (!Virtual()) {
        ShowField(&record.adr_sec, true);
        ShowField(&record.secours_c, true);
    }
}

int FEQT11::CheckProtocolFields() {
    if (Virtual() || TypeCode() == kPositionCode)
        return 1;
    const bool oneCard = OneCardNetwork();
    if (CheckBounds(CardRows(kMainCard, oneCard)) != 1 || CheckAddressRange() != 1 ||
        CheckBounds(kBackupAddress) != 1 || CheckBounds(CardRows(kBackupCard, oneCard)) != 1 ||
        CheckBackupPair() != 1)
        return 0;
    return CheckStationUnique(Path::kBackup);
}

int FEQT11::CheckAddressUnique() {
    return CheckStationUnique(Path::kMain);
}

int FEQT11::CheckBackupPair() {
    if ((record.adr_sec == 0) == (record.secours_c == 0))
        return 1;
    ShowMessageId(kMsgBackupPairIncomplete, comContext->interactive, dialog);
    return 0;
}

int FEQT11::CheckStationUnique(Path path) {
    const bool main = path == Path::kMain;
    const int32_t& address = main ? record.adresse : record.adr_sec;
    const int32_t& card = main ? record.princip_c : record.secours_c;
    if (!main && (TypeCode() == kPositionCode || record.adr_sec == 0))
        return 1;
    // A backup pair that is the equipment's own main pair is no backup.
    if (!main && static_cast<uint16_t>(address) == static_cast<uint16_t>(record.adresse) &&
        static_cast<uint16_t>(card) == static_cast<uint16_t>(record.princip_c))
        ShowMessageId(kMsgCardPairInUse, comContext->interactive, dialog);
    else if (CheckKey(main ? kMainStation : kBackupStation) == 1)
        return 1;
    Eeqt* eqt = CurrentEquipment();
    if (main)
        ResetAddress();
    else
        ResetField(record.adr_sec, eqt != nullptr ? eqt->niv1_3 : 0);
    return 0;
}

int FEQT11::CheckStoredWords() {
    // The position form stores no pair: only the base's words are checked.
    if (TypeCode() == kPositionCode)
        return FBASE_EQT::CheckStoredWords();
    return FEQT_KIT::CheckStoredWords();
}

void FEQT11::StoreToNode() {
    FBASE_EQT::StoreToNode();
    Eeqt* eqt = CurrentEquipment();
    if (eqt == nullptr || typeDef == nullptr)
        return;
    // Written over the level-parameter texts of the same words; the position
    // form leaves niv1_2 and niv1_3 as the base stored them.
    if (TypeCode() == kPositionCode)
        formkit::Store(std::span<const MapRow>(kPositionMap), record, *eqt);
    else
        formkit::Store(std::span<const MapRow>(kCardMap), record, *eqt);
}

bool FEQT11::OneCardNetwork() const {
    const Eres* net = CurrentNetwork();
    return net != nullptr && net->paraspe == 1;
}
