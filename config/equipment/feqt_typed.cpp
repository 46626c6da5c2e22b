#include "config/equipment/feqt_typed.h"

#include <cstring>

#include "config/editor/kit/familyform.h"
#include "config/editor/kit/projectmessages.h"
#include "config/model/tree/names.h"
#include "config/views/equipment/eqtdialogs.h"
#include "host/qxuiu/box.h"

namespace {

using eqtkit::HideRow;
using eqtkit::MapRow;

const MapRow kFeqt31Map[] = {
    // After the level parameters: the form's values are what the element keeps.
    {.field = &EqtRecord::openweb_bExpansion, .word = &Eeqt::niv2_3},
    {.field = &EqtRecord::openweb_to_pres, .word = &Eeqt::niv2_4, .def = 120},
};

EqtVariant Feqt31Variant() {
    EqtVariant v;
    // Any type may be chosen.
    v.typeCheck = false;
    return v;
}

const eqtkit::Descriptor kFeqt31{
    .variant = Feqt31Variant(),
    .map = kFeqt31Map,
};

// What a type shows: the caption of the first parameter (null: the caption
// and the first parameter hidden) and which controls are shown.
struct Layout {
    uint16_t codes[4];
    const char* caption;
    bool second;
    bool expansion;
    bool thirdAndFourth;
    bool presence;
};

const Layout kLayouts[] = {
    {{1, 5}, nullptr, false, true, true, false},
    {{2, 3, 6, 7}, "Number", false, true, true, false},
    {{4, 8}, "Area", true, true, true, false},
    {{9}, "Panel number", false, true, true, false},
    {{10}, nullptr, false, false, false, false},
    {{11}, "Id", false, true, true, false},
    {{12}, "Area", true, true, true, true},
};

const Layout* LayoutOf(uint16_t code) {
    // A layout's unused codes are 0, which no layout has.
    if (code == 0)
        return nullptr;
    for (const Layout& l : kLayouts)
        for (uint16_t c : l.codes)
            if (c == code)
                return &l;
    return nullptr;
}

// The shown controls, each with its label but the first parameter (whose
// label is the second delay's).
const HideRow kSecond[] = {{.field = &EqtRecord::openweb_param2Val}};
const HideRow kExpansion[] = {{.field = &EqtRecord::openweb_bExpansion}};
const HideRow kThirdAndFourth[] = {{.field = &EqtRecord::openweb_param3Val},
                                   {.field = &EqtRecord::openweb_param4Val}};
const HideRow kPresence[] = {{.field = &EqtRecord::openweb_to_pres}};

// The characters that would break the 302 column or the line around it.
constexpr char kSeparators[] = ",#\r\n\"";

// Tabs and the other control characters are refused as the line ends are.
bool IsControlByte(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

} // namespace

FEQT31::FEQT31() : FEQT_KIT(kFeqt31) {}

void FEQT31::CreateBox(CWnd* parent) {
    CreateBoxOf<B303W>(parent);
}

void FEQT31::LoadFromNode() {
    FEQT_KIT::LoadFromNode();
    const Eeqt* eqt = CurrentEquipment();
    if (eqt == nullptr)
        return;
    // SetField keeps what fits, the terminator included.
    SetField(record.openweb_param1Val, eqt->eqtText3.c_str());
    SetField(record.openweb_param2Val, eqt->eqtText4.c_str());
    const bool expansion = record.openweb_bExpansion == 1;
    SetField(record.openweb_param3Val, expansion ? eqt->eqtText5.c_str() : "0");
    SetField(record.openweb_param4Val, expansion ? eqt->eqtText6.c_str() : "0");
}

void FEQT31::SetDefaults() {
    FEQT_KIT::SetDefaults();
    record.openweb_param1Val[0] = '\0';
    record.openweb_param2Val[0] = '\0';
    record.openweb_param3Val[0] = '\0';
    record.openweb_param4Val[0] = '\0';
    record.openweb_bExpansion = 0;
}

void FEQT31::EnableControls() {
    FEQT_KIT::EnableControls();
    EnableExpansionFields();
    // Without the expansion the third and fourth parameters show as "0":
    // that is the record the dialog opens with, not a change of the user's,
    // so closing an untouched dialog asks nothing.
    Family().TakeBackups();
}

int FEQT31::UpdateAddressField() {
    if (dialog == nullptr)
        return 1;
    dialog->EDhide(dialog->GetNumED(&record.adresse));
    const Layout* layout = LayoutOf(TypeCode());
    if (layout == nullptr)
        return 1;
    FixedText* caption = dialog->TEwnd(dialog->GetNumTE(record.ft3_W));
    if (caption != nullptr) {
        if (layout->caption != nullptr) {
            caption->SetText(layout->caption);
            caption->Show();
        } else {
            caption->Hide();
        }
    }
    ShowField(record.openweb_param1Val, layout->caption != nullptr, false);
    ShowControls(kSecond, layout->second);
    ShowControls(kExpansion, layout->expansion);
    ShowControls(kThirdAndFourth, layout->thirdAndFourth);
    ShowControls(kPresence, layout->presence);
    return 1;
}

int FEQT31::CheckProtocolFields() {
    char* const params[] = {record.openweb_param1Val, record.openweb_param2Val,
                            record.openweb_param3Val, record.openweb_param4Val};
    const size_t sizes[] = {sizeof record.openweb_param1Val, sizeof record.openweb_param2Val,
                            sizeof record.openweb_param3Val, sizeof record.openweb_param4Val};
    for (size_t k = 0; k < 4; ++k) {
        bool refused = false;
        for (size_t i = 0; i < sizes[k] && params[k][i] != '\0'; ++i)
            refused = refused || std::strchr(kSeparators, params[k][i]) != nullptr ||
                      IsControlByte(params[k][i]);
        if (!refused)
            continue;
        const formkit::Ui ui = KitUi();
        ui.message(kMsgParamSeparatorRefused);
        ui.focus(params[k]);
        return 0;
    }
    return 1;
}

void FEQT31::EnableExpansionFields() {
    if (dialog != nullptr) {
        const int third = dialog->GetNumED(record.openweb_param3Val);
        const int fourth = dialog->GetNumED(record.openweb_param4Val);
        if (record.openweb_bExpansion == 1) {
            dialog->EDenable(third);
            dialog->EDenable(fourth);
        } else {
            SetField(record.openweb_param3Val, "0");
            SetField(record.openweb_param4Val, "0");
            dialog->s_to_box(0);
            dialog->EDdisable(third);
            dialog->EDdisable(fourth);
        }
    }
    UpdateAddressField();
}

void FEQT31::StoreToNode() {
    FEQT_KIT::StoreToNode();
    Eeqt* eqt = CurrentEquipment();
    if (eqt == nullptr || typeDef == nullptr)
        return;
    StoreKeptText(eqt->eqtText3, record.openweb_param1Val, sizeof record.openweb_param1Val);
    StoreKeptText(eqt->eqtText4, record.openweb_param2Val, sizeof record.openweb_param2Val);
    StoreKeptText(eqt->eqtText5, record.openweb_param3Val, sizeof record.openweb_param3Val);
    StoreKeptText(eqt->eqtText6, record.openweb_param4Val, sizeof record.openweb_param4Val);
}
