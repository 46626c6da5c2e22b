/*
 * Runs four zone forms from constant tables: each constructor hands its table to DataNumberForm,
 * and CurrentRow finds the row for the chosen zone code. With a row, the data number is shown
 * under its label, checked against the row's range and put in front of the address in the names.
 * Without one, number and label are emptied and hidden. The table's flags add the rules for a
 * fixed number, for counts in multiples of 16 and for zone code 32.
 */
#include "config/editor/zone/fadr_data.h"

#include "config/editor/frame/fbase_trame.h"
#include "config/editor/kit/projectmessages.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/context/hostmessages.h"
#include "config/model/definitions/defrecords.h"
#include "config/model/tree/elements.h"
#include "config/views/zone/adrdialogs.h"
#include "host/qxcvmfc/controls.h"
#include "host/qxuiu/box.h"
#include "host/qxuiu/messages.h"
#include "platform/base/format.h"

namespace {

// A zone without a range of its own still lands in a 16-bit word.
constexpr int32_t kWordTop = 65535;

constexpr DataNumberRow kRows262[] = {
    {1, 2, kMsgLabelData, 0, kWordTop, kMsgDataNumberAboveWord},
    {5, 11, kMsgLabelDataOfEight, 0, 7, kMsgDataNumberOneOfEight},
};
constexpr DataNumberRow kRows279[] = {
    {1, 32, kMsgLabelDataNumber, 1, 255, kMsgDataNumberByte},
};
// A row that serves a single zone code holds it in both code fields.
constexpr DataNumberRow kRows289[] = {
    {1, 1, kMsgLabelDataNumber, 1, kWordTop, kMsgDataNumberWord289},
    {32, 32, kMsgLabelDataNumber, 0, kWordTop, kMsgDataNumberAboveWord},
};
constexpr DataNumberRow kRows292[] = {
    {1, 32, kMsgLabelDataNumber, 1, kWordTop, kMsgDataNumberWord292},
};

// The form keeps a reference to its table and the table a span over its rows, so both must outlive
// every form; here they have static storage.
const DataNumberTable kTable262{0, kRows262, false, false, false};
const DataNumberTable kTable279{1, kRows279, true, false, true};
const DataNumberTable kTable289{1, kRows289, true, false, false};
const DataNumberTable kTable292{1, kRows292, true, true, true};

} // namespace

// Null has two causes, no zone type chosen or a code the table does not list, and callers treat
// them alike.
const DataNumberRow* DataNumberForm::CurrentRow() const {
    if (currentZoneType == nullptr)
        return nullptr;
    for (const DataNumberRow& row : table_.rows)
        if (zone.zoneCode == row.firstCode || zone.zoneCode == row.secondCode)
            return &row;
    return nullptr;
}

bool DataNumberForm::FixedOne() const {
    return table_.fixedOnType2 && EqtType() == 2;
}

// In modify mode the stored frame's niv2_1 holds the number to return to; otherwise it is the
// table's reset value.
int32_t DataNumberForm::PutBackValue() const {
    if (Etrame* frame = StoredFrame())
        return frame->niv2_1;
    return table_.resetValue;
}

void DataNumberForm::ShowRanges() {
    if (record != nullptr)
        ShowRangesWith(&record->datanumber, table_.resetValue, [this] { ShowOwnFields(); });
}

void DataNumberForm::ShowOwnFields() {
    if (CurrentRow() != nullptr)
        ShowDataNumber();
    else
        HideDataNumber();
}

void DataNumberForm::ShowDataNumber() {
    const DataNumberRow* row = CurrentRow();
    if (row == nullptr || record == nullptr)
        return;
    char label[kMesBoxSize];
    MesBox(row->label, label);
    ShowDataNumber(FixedOne() ? 1 : PutBackValue(), label);
    // Has to follow the call above, which enables the edit each time it shows it.
    if (FixedOne() && dialog != nullptr)
        dialog->EDdisable(dialog->GetNumED(&record->datanumber));
}

void DataNumberForm::ShowDataNumber(int32_t value, const char* text) {
    SetDataNumber(value, text, true);
}

void DataNumberForm::HideDataNumber() {
    SetDataNumber(0, "", false);
}

// Text and value reach the record before the dialog is tested, so they are right even without
// controls.
void DataNumberForm::SetDataNumber(int32_t value, const char* text, bool shown) {
    if (record == nullptr)
        return;
    // The label goes through "%s" so that a percent sign in it is not read as a format.
    plat::FormatTo(record->zoneInfoText, sizeof record->zoneInfoText, "%s", text);
    record->datanumber = value;
    if (dialog == nullptr)
        return;
    if (FixedText* info = dialog->TEwnd(dialog->GetNumTE(record->zoneInfoText))) {
        info->SetText(record->zoneInfoText);
        if (shown) {
            info->Show();
            info->Enable();
        } else {
            info->Disable();
            info->Hide();
        }
    }
    ShowField(&record->datanumber);
    SetEdit(&record->datanumber, shown, shown);
}

int DataNumberForm::CheckExtraFields() {
    if (record == nullptr)
        return 0;
    // A code with a data number is settled inside this block, so the multiple-of-16 rule below
    // concerns only codes without one.
    if (const DataNumberRow* row = CurrentRow()) {
        // Compared as typed, before the store cuts it to the element's word.
        const int32_t value = record->datanumber;
        // Both ends are allowed: codes 5 and 11 of protocol 262 take 0 to 7, and 8 is refused.
        if (value >= row->low && value <= row->high)
            return 1;
        ShowMessageId(row->message, InteractiveFlag(), MessageWindow());
        record->datanumber = PutBackValue();
        ShowAndFocus(&record->datanumber);
        return 0;
    }
    // A count of 20 is refused and replaced by 16, and the user has to confirm again. A count of 0
    // gets past this test; Validate calls CheckCount afterwards.
    if (table_.multipleOf16 && currentZoneType != nullptr && record->ecr == 1 &&
        zone.variant == 0 && record->nbinfo % 16 != 0) {
        ShowMessageId(kMsgNotMultipleOf16, InteractiveFlag(), MessageWindow());
        record->nbinfo = 16;
        ShowAndFocus(&record->nbinfo);
        return 0;
    }
    return 1;
}

// Tables without the flag offer every kind. With it, code 32 is also withheld when no equipment is
// selected.
int DataNumberForm::IsKindAllowed(const Eadr& element) {
    if (!table_.stampZone32)
        return 1;
    if (element.zoneRecord.Word(defoffsets::kZoneCode) != 32)
        return 1;
    ComWindow* sel = comContext != nullptr ? comContext->cfgcom : nullptr;
    return sel != nullptr && sel->curEqt != nullptr && sel->curEqt->eqtFlags != 0 ? 1 : 0;
}

// Data number 5 and address "100" give "5-100". `record` is not tested here; ApplyZone has done so
// before names are built.
void DataNumberForm::OwnName(const char* address, char* text, size_t size) {
    plat::FormatTo(text, size, "%d-%s", static_cast<int>(record->datanumber), address);
}

FADR7::FADR7() : DataNumberForm(kTable262) {}
void FADR7::CreateBox(CWnd* parent) {
    CreateBoxOf<B305D>(parent);
}

FADR11::FADR11() : DataNumberForm(kTable279) {}
void FADR11::CreateBox(CWnd* parent) {
    CreateBoxOf<B305G>(parent);
}

FADR15::FADR15() : DataNumberForm(kTable289) {}
void FADR15::CreateBox(CWnd* parent) {
    CreateBoxOf<B305G>(parent);
}

FADR16::FADR16() : DataNumberForm(kTable292) {}
void FADR16::CreateBox(CWnd* parent) {
    CreateBoxOf<B305L>(parent);
}
