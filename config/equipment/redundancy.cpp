/*
 * Keeps the connection options and the redundant paths of an equipment in two records, and moves
 * them between the element, two modal dialogs and the backups used to detect changes. A table of
 * member pointers lets the same loops serve the main connection and each numbered path. Loading
 * turns the element's path list into per-path fields, the dialogs edit those fields and check them
 * before they are accepted, and storing merges them back into the list. A path's enable field
 * decides whether it counts as in use, so loading, storing and checking all depend on it being set
 * first. Control lookups use the address of a record field as their key.
 */
#include "config/equipment/redundancy.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "config/editor/kit/projectmessages.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/context/sharedops.h"
#include "config/model/definitions/defrecords.h"
#include "config/model/tree/elements.h"
#include "host/qxuiu/box.h"

namespace redundancy {

namespace {

// The numbers must stand in the order of the PathField enumeration, because Number() indexes this
// array with it: swapping two lines here would make the port check read the slave address, for
// example.
#define QX_RED_PATH(p)                                                                             \
    PathFields {                                                                                   \
        #p, &EqtRedRecord::w##p##_ENABLE_RED, &EqtRedRecord::sz##p##_HOST, {                       \
            &EqtRedRecord::w##p##_TCP1, &EqtRedRecord::w##p##_TCP2, &EqtRedRecord::w##p##_TCP3,    \
                &EqtRedRecord::w##p##_TCP4, &EqtRedRecord::w##p##_PORT,                            \
                &EqtRedRecord::w##p##_SLV_ADDR, &EqtRedRecord::w##p##_HOT_COLD                     \
        }                                                                                          \
    }

// The main connection, then the paths by number.
const PathFields kPaths[kMaxPaths + 1] = {
    {"M1E1",
     nullptr,
     nullptr,
     {&EqtRedRecord::wM1E1_TCP1, &EqtRedRecord::wM1E1_TCP2, &EqtRedRecord::wM1E1_TCP3,
      &EqtRedRecord::wM1E1_TCP4, &EqtRedRecord::wM1E1_PORT, &EqtRedRecord::wM1E1_SLV_ADDRESS,
      nullptr}},
    QX_RED_PATH(Med2Eqt1),
    QX_RED_PATH(Med1Eqt2),
    QX_RED_PATH(Med2Eqt2),
    QX_RED_PATH(Cnx4),
    QX_RED_PATH(Cnx5)};
#undef QX_RED_PATH

} // namespace

// A number outside 0 to 5 falls back to the main connection, whose enable, host and hot/cold
// pointers are null. Callers that go through those pointers must therefore pass a real path, and a
// setup's pathCount must not exceed kMaxPaths.
const PathFields& PathOf(int path) {
    return kPaths[path >= 0 && path <= kMaxPaths ? path : kMain];
}

} // namespace redundancy

using redundancy::PathField;
using redundancy::PathOf;

namespace {

// A reconnection period of 0 means the default.
constexpr int32_t kDefaultReconnectPeriod = 10;

// Zeroes a record through a volatile pointer, so that the wipe is never left out.
template <class Record> void Wipe(Record& record) {
    volatile unsigned char* p = reinterpret_cast<volatile unsigned char*>(&record);
    for (size_t i = 0; i < sizeof record; ++i)
        p[i] = 0;
}

// The comparison stops at the terminating zero, so leftover bytes behind a shorter text do not
// count as a change.
bool SameText(const char* a, const char* b, size_t size) {
    return std::strncmp(a, b, size) == 0;
}

} // namespace

// The setup is kept by reference, not copied: it must outlive the form.
FEQT_REDUNDANT::FEQT_REDUNDANT(const eqtkit::Descriptor& descriptor, const timestamp::Group& group,
                               const redundancy::Setup& setup)
    : FEQT_STAMPED(descriptor, group), setup_(setup) {}

// --- records ---

void FEQT_REDUNDANT::InitRecord() {
    optRecord = {};
    redRecord = {};
    FEQT_STAMPED::InitRecord();
    // A new equipment's defaults are what the dialog opens with, not a change
    // of the user's: an untouched dialog closes without asking.
    TakeExtraBackups();
}

void FEQT_REDUNDANT::DeleteBox() {
    FEQT_STAMPED::DeleteBox();
    WipeExtraRecords();
}

// The backups hold the same values as the records, so wiping the records alone would leave a copy
// in memory.
void FEQT_REDUNDANT::WipeExtraRecords() {
    Wipe(optRecord);
    Wipe(optBackup);
    Wipe(redRecord);
    Wipe(redBackup);
}

void FEQT_REDUNDANT::TakeExtraBackups() {
    optBackup = optRecord;
    redBackup = redRecord;
}

void FEQT_REDUNDANT::LoadFromNode() {
    FEQT_STAMPED::LoadFromNode();
    if (const Eeqt* eqt = CurrentEquipment())
        LoadRecords(*eqt);
    // Taken even when there is no current equipment, so that the form starts with nothing marked
    // as changed.
    TakeExtraBackups();
}

void FEQT_REDUNDANT::StoreToNode() {
    FEQT_STAMPED::StoreToNode();
    Eeqt* eqt = CurrentEquipment();
    // Leaving here keeps the old backups: edits that were not stored still show up in
    // ExtraRecordsChanged.
    if (eqt == nullptr || typeDef == nullptr)
        return;
    StoreRecords(*eqt);
    TakeExtraBackups();
}

void FEQT_REDUNDANT::EnableControls() {
    FEQT_STAMPED::EnableControls();
    // This only raises the flag; acting on it is left to the form's PrepareRedundancyBox.
    if (NewMode())
        RedundancyResetPending = 1;
}

int FEQT_REDUNDANT::ExtraRecordsChanged() {
    for (int32_t EqtOptRecord::*f : setup_.keptOptions)
        if (optRecord.*f != optBackup.*f)
            return 1;
    for (int32_t EqtRedRecord::*f : setup_.keptExtras)
        if (redRecord.*f != redBackup.*f)
            return 1;
    // Paths out of use are compared too. With the default ClearPath, an unused path switched on
    // and off again is back to enable 0, zero numbers and empty host, and so does not count as a
    // change.
    for (int p = 1; p <= setup_.pathCount; ++p) {
        const redundancy::PathFields& fields = PathOf(p);
        if (redRecord.*fields.enable != redBackup.*fields.enable)
            return 1;
        for (PathField f : setup_.keptPathFields)
            if (redRecord.*fields.numbers[f] != redBackup.*fields.numbers[f])
                return 1;
        if (setup_.keepHost && !SameText(redRecord.*fields.host, redBackup.*fields.host, kRedHostSize))
            return 1;
    }
    return 0;
}

// --- paths ---

bool FEQT_REDUNDANT::PathInUse(int path) const {
    // The range test must come first: for 0 or an unserved number PathOf may return the main
    // connection, whose enable pointer is null.
    return path >= 1 && path <= setup_.pathCount && redRecord.*PathOf(path).enable != 0;
}

int FEQT_REDUNDANT::PathsInUse() const {
    int n = 0;
    for (int p = 1; p <= setup_.pathCount; ++p)
        n += PathInUse(p) ? 1 : 0;
    return n;
}

// Returns a reference into redRecord because callers also use its address to find the bound
// control. The main connection has no kHotCold number, so that combination must not be asked for.
int32_t& FEQT_REDUNDANT::Number(int path, PathField field) {
    return redRecord.*PathOf(path).numbers[field];
}

char* FEQT_REDUNDANT::Host(int path) {
    return redRecord.*PathOf(path).host;
}

// Leaves the enable field alone; callers set it themselves. The path must be 1 or more, since the
// main connection has no host text.
void FEQT_REDUNDANT::ClearPath(int path) {
    std::memset(Host(path), 0, kRedHostSize);
    for (int f = redundancy::kTcp1; f < redundancy::kPathFields; ++f)
        Number(path, static_cast<PathField>(f)) = 0;
}

void FEQT_REDUNDANT::SwitchPathOff(int path) {
    ClearPath(path);
}

void FEQT_REDUNDANT::ResetPaths() {
    for (int p = 1; p <= setup_.pathCount; ++p) {
        redRecord.*PathOf(p).enable = 0;
        ClearPath(p);
    }
}

void FEQT_REDUNDANT::LoadPaths(const Eeqt& eqt) {
    // The enables are zeroed first because PathInUse is the duplicate test below: a value left
    // from an earlier load would make the path's entry be skipped.
    for (int p = 1; p <= setup_.pathCount; ++p)
        redRecord.*PathOf(p).enable = 0;
    // A negative count is read as 0, and a count larger than the list is cut to its size.
    const size_t inUse = eqt.nbRedPaths > 0 ? static_cast<size_t>(eqt.nbRedPaths) : 0;
    const size_t count = std::min(inUse, eqt.redPaths.size());
    for (size_t k = 0; k < count; ++k) {
        const RedPath& entry = eqt.redPaths[k];
        const int p = entry.pathNumber;
        // The first entry for a path wins. With entries numbered 2, 9, 2 the first is loaded, 9 is
        // not served, and the last is skipped because path 2 is already in use.
        if (p < 1 || p > setup_.pathCount || PathInUse(p))
            continue;
        redRecord.*PathOf(p).enable = 1;
        LoadEntry(p, entry);
    }
    for (int p = 1; p <= setup_.pathCount; ++p)
        if (!PathInUse(p))
            ClearPath(p);
}

// Merges the paths into the existing list instead of rebuilding it, which keeps the order. With
// entries 2, 1, 4 and only paths 1 and 3 in use: 1 is refilled in place, 2 is removed (1, 4), 3 is
// appended (1, 4, 3), 4 is removed (1, 3), and the count ends at 2. Entries with a number above
// pathCount are never looked up and stay.
void FEQT_REDUNDANT::StorePaths(Eeqt& eqt) {
    std::vector<RedPath>& list = eqt.redPaths;
    if (list.empty()) {
        list.assign(static_cast<size_t>(std::max(setup_.initialEntries, 0)), RedPath{});
        eqt.nbRedPaths = 0;
        OnPathListCreated(eqt);
    }
    // Read after OnPathListCreated, so that a change the form makes there to the list or its count
    // is taken into account.
    size_t count = eqt.nbRedPaths > 0 ? static_cast<size_t>(eqt.nbRedPaths) : 0;
    count = std::min(count, list.size());
    for (int p = 1; p <= setup_.pathCount; ++p) {
        size_t at = 0;
        // The search ends at the count, not at the list's size, so a spare entry is never taken
        // for one in use.
        while (at < count && list[at].pathNumber != p)
            ++at;
        if (PathInUse(p)) {
            if (at == count) {
                // Appended after the last entry in use; the list grows when full.
                if (count == list.size())
                    list.emplace_back();
                list[count] = RedPath{};
                ++count;
            }
            // An entry that already existed is not zeroed before the refill: whatever FillEntry
            // does not set keeps its stored value.
            list[at].pathNumber = static_cast<uint16_t>(p);
            FillEntry(p, list[at]);
        } else if (at < count) {
            // Removed: the later entries move down and keep their order.
            std::move(list.begin() + static_cast<ptrdiff_t>(at) + 1,
                      list.begin() + static_cast<ptrdiff_t>(count),
                      list.begin() + static_cast<ptrdiff_t>(at));
            --count;
            // The move leaves the old last entry behind in this slot, so it is blanked to become a
            // spare one.
            list[count] = RedPath{};
        }
    }
    eqt.nbRedPaths = static_cast<int16_t>(count);
}

void FEQT_REDUNDANT::EnableRedundantPath(int path) {
    if (path < 1 || path > setup_.pathCount)
        return;
    // The direction comes from the record alone, so its enable field must already hold the new
    // state of the check box when this is called.
    const bool on = PathInUse(path);
    if (on)
        SwitchPathOn(path);
    else
        SwitchPathOff(path);
    if (RedundancyBox != nullptr)
        RedundancyBox->s_to_box(0);
    EnablePathEdits(path, on);
    AfterPathSwitch(path, on);
}

// --- dialog controls ---

int FEQT_REDUNDANT::RedEdit(const void* field) const {
    // The result is -1 while the dialog is closed, which turns EnableRedEdit and ShowRedEdit into
    // no-ops; the check box and radio helpers test for the dialog themselves.
    return RedundancyBox != nullptr ? RedundancyBox->GetNumED(field) : -1;
}

void FEQT_REDUNDANT::EnableRedEdit(const void* field, bool enable) {
    if (int e = RedEdit(field); e >= 0) {
        if (enable)
            RedundancyBox->EDenable(e);
        else
            RedundancyBox->EDdisable(e);
    }
}

void FEQT_REDUNDANT::ShowRedEdit(const void* field, bool show) {
    if (int e = RedEdit(field); e >= 0) {
        if (show)
            RedundancyBox->EDshow(e);
        else
            RedundancyBox->EDhide(e);
    }
}

void FEQT_REDUNDANT::EnableRedCheck(const void* field, bool enable) {
    if (RedundancyBox == nullptr)
        return;
    if (int c = RedundancyBox->GetNumCB(field); c >= 0) {
        if (enable)
            RedundancyBox->CBenable(c);
        else
            RedundancyBox->CBdisable(c);
    }
}

void FEQT_REDUNDANT::ShowRedCheck(const void* field, bool show) {
    if (RedundancyBox == nullptr)
        return;
    if (int c = RedundancyBox->GetNumCB(field); c >= 0) {
        if (show)
            RedundancyBox->CBshow(c);
        else
            RedundancyBox->CBhide(c);
    }
}

void FEQT_REDUNDANT::EnableRedRadio(const void* field, bool enable) {
    if (RedundancyBox == nullptr)
        return;
    if (int r = RedundancyBox->GetNumRB(field); r >= 0) {
        if (enable)
            RedundancyBox->RBenable(r);
        else
            RedundancyBox->RBdisable(r);
    }
}

void FEQT_REDUNDANT::EnablePathEdits(int path, bool enable) {
    // Stops at kSlave: the hot/cold choice is a radio group, not an edit, and goes through
    // EnableRedRadio.
    for (int f = redundancy::kTcp1; f <= redundancy::kSlave; ++f)
        EnableRedEdit(&Number(path, static_cast<PathField>(f)), enable);
}

bool FEQT_REDUNDANT::FieldLive(const void* field) const {
    if (RedundancyBox == nullptr)
        return true;
    const Edit* edit = RedundancyBox->EDwnd(RedEdit(field));
    return edit != nullptr && edit->Enabled() && edit->Visible();
}

// --- the redundancy check ---

int FEQT_REDUNDANT::CheckRange(const redundancy::RangeRule& rule, int* focus) {
    // Both limits are inclusive. The focus depends on the record order: with a range of 0 to 255,
    // TCP2 = 300 on Med1Eqt2 and TCP1 = 256 on Cnx4, lastPath puts it on the Cnx4 number, while
    // without it the loop ends at the Med1Eqt2 one.
    int32_t low = rule.low, high = rule.high;
    if (rule.networkRange) {
        const Eres* net = CurrentNetwork();
        const EqtFacts facts = net != nullptr ? DecodeEqtFacts(net->protRecord) : EqtFacts{};
        low = facts.addressMin;
        high = facts.addressMax;
    }
    bool faulty = false;
    for (int i = 0; i < setup_.pathCount; ++i) {
        const int p = redundancy::kRecordOrder[i];
        if (!PathInUse(p))
            continue;
        for (PathField f : rule.fields) {
            int32_t& value = Number(p, f);
            if (!FieldLive(&value) || (low <= value && value <= high))
                continue;
            *focus = RedEdit(&value);
            faulty = true;
            // Ends only the loop over the fields, so each path contributes its first faulty
            // number; the test after it decides whether later paths are looked at.
            break;
        }
        if (faulty && !rule.lastPath)
            break;
    }
    if (!faulty)
        return 1;
    // Shown after the loops, so that several faulty paths still give one message.
    ShowMessageId(rule.message, Interactive(), dialog);
    return 0;
}

bool FEQT_REDUNDANT::SameConnection(int a, int b) {
    for (int side : {a, b}) {
        // The main connection has no enable and always takes part; a path must be in use.
        if (side != redundancy::kMain && !PathInUse(side))
            return false;
        if (setup_.zeroFirstByteExempt && Number(side, redundancy::kTcp1) == 0)
            return false;
    }
    for (PathField f : setup_.sameWhen) {
        // The main connection has no hot/cold choice: nothing to compare.
        if (PathOf(a).numbers[f] == nullptr || PathOf(b).numbers[f] == nullptr)
            continue;
        if (Number(a, f) != Number(b, f))
            return false;
    }
    // Reached when no compared number differs. An empty sameWhen would make any two connections
    // that get this far equal, so a setup with pairs needs it filled.
    return true;
}

int FEQT_REDUNDANT::CheckDuplicates(int* focus) {
    for (const redundancy::Pair& pair : setup_.pairs) {
        // Pairs naming a path the form does not serve are passed over, which lets a setup with
        // fewer paths share a longer pair list.
        if (pair.a > setup_.pathCount || pair.b > setup_.pathCount || !SameConnection(pair.a, pair.b))
            continue;
        *focus = RedEdit(&Number(pair.focus, redundancy::kTcp1));
        ShowMessageId(setup_.duplicateMessage, Interactive(), dialog);
        return 0;
    }
    return 1;
}

int FEQT_REDUNDANT::CheckMainConnection() {
    // Refreshes the copy first, because the main connection may have been edited since the
    // redundancy dialog last filled it.
    CopyMainConnection();
    for (const redundancy::Pair& pair : setup_.pairs) {
        if (pair.a != redundancy::kMain && pair.b != redundancy::kMain)
            continue;
        if (pair.a > setup_.pathCount || pair.b > setup_.pathCount || !SameConnection(pair.a, pair.b))
            continue;
        ShowMessageId(setup_.duplicateMessage, Interactive(), dialog);
        return 0;
    }
    return 1;
}

int FEQT_REDUNDANT::CheckExtraWords(int* focus) {
    for (int32_t EqtRedRecord::*f : setup_.extraWords) {
        int32_t& value = redRecord.*f;
        // A disabled or hidden edit is not checked, as the user could not correct it.
        if (!FieldLive(&value) || IsWord(value))
            continue;
        *focus = RedEdit(&value);
        ShowMessageId(kMsgAboveWord, Interactive(), dialog);
        return 0;
    }
    return 1;
}

int FEQT_REDUNDANT::ValidateRedundancy(int* focus) {
    int ignored = -1;
    if (focus == nullptr)
        focus = &ignored;
    // The first failing step ends the check, so one message is shown at a time. Duplicates come
    // last, once the ranges have passed.
    for (const redundancy::RangeRule& rule : setup_.ranges)
        if (CheckRange(rule, focus) == 0)
            return 0;
    if (CheckExtraWords(focus) == 0)
        return 0;
    return CheckDuplicates(focus);
}

int FEQT_REDUNDANT::ValidateOptions(int* focus) {
    // Unlike CheckExtraWords, this does not ask whether the edit is enabled or shown: each listed
    // word has to fit.
    for (int32_t EqtOptRecord::*f : setup_.optionWords) {
        int32_t& value = optRecord.*f;
        if (IsWord(value))
            continue;
        if (OptionsBox != nullptr)
            *focus = OptionsBox->GetNumED(&value);
        ShowMessageId(kMsgAboveWord, Interactive(), dialog);
        return 0;
    }
    return 1;
}

// --- the nested dialogs ---

template <class Check> int FEQT_REDUNDANT::RunNested(BOX* box, int focus, Check check) {
    CWnd* const equipment = dialog;
    // Each turn fills the dialog from the record again, so after a failed check the user sees the
    // refused values, with the focus on the edit the check chose.
    for (;;) {
        parentWindow = equipment;
        box->ToTop();
        box->s_to_box(0);
        box->initialiser();
        // The first edit is the fallback, kept when `focus` names no edit of this dialog.
        if (Edit* first = box->EDwnd(0))
            first->SetFocus();
        if (Edit* faulty = box->EDwnd(focus))
            faulty->SetFocus();
        box->Show();
        if (box->Result() != 1)
            return 0;
        // The checks read the record, not the controls, so the contents must be transferred before
        // `check` runs.
        box->box_to_s(-1);
        if (check(&focus) == 1)
            return 1;
    }
}

void FEQT_REDUNDANT::OpenOptionsBox() {
    if (dialog == nullptr || OptionsBox != nullptr)
        return;
    CWnd* const kept = parentWindow;
    // Set before the dialog is created, so that its construction can already reach this form's
    // record.
    CurEqtOptRecord = &optRecord;
    OptionsBox = NewOptionsBox(dialog);
    parentWindow = dialog;
    OptionsBox->ToTop();
    PrepareOptionsBox();
    // Copied after the preparation, so cancelling undoes the user's edits but keeps what
    // PrepareOptionsBox set.
    EqtOptRecord opened = optRecord;
    if (RunNested(OptionsBox, -1, [this](int* focus) { return ValidateOptions(focus); }) == 0)
        optRecord = opened;
    // Applied after cancelling as well as after OK: a period of 0 becomes 10 either way.
    if (optRecord.wReconnectPeriod == 0)
        optRecord.wReconnectPeriod = kDefaultReconnectPeriod;
    Wipe(opened);
    delete OptionsBox;
    OptionsBox = nullptr;
    parentWindow = kept;
}

void FEQT_REDUNDANT::OpenRedundancyBox() {
    if (dialog == nullptr || RedundancyBox != nullptr)
        return;
    CWnd* const kept = parentWindow;
    CurEqtRedRecord = &redRecord;
    RedundancyBox = NewRedundancyBox(dialog);
    parentWindow = dialog;
    // RedundancyBox must already be assigned here, since the helpers that enable or hide controls
    // do nothing while it is null.
    PrepareRedundancyBox();
    // The record can change while the dialog is open, as switching a path off clears its numbers
    // at once, so cancelling needs this full copy. It already includes the reset and the main
    // connection's copy made by the preparation.
    EqtRedRecord opened = redRecord;
    const int focus = RedEdit(&redRecord.wMed1Eqt2_TCP1);
    if (RunNested(RedundancyBox, focus, [this](int* f) { return ValidateRedundancy(f); }) == 0)
        redRecord = opened;
    Wipe(opened);
    delete RedundancyBox;
    // Back to null, so the dialog can be opened again and FieldLive no longer asks its controls.
    RedundancyBox = nullptr;
    parentWindow = kept;
}
