#pragma once
// The redundant-connection equipment forms: a time-stamped kit form that
// owns two more records, the connection options (EqtOptRecord) and the
// redundant connections (EqtRedRecord, config/views/equipment/redrecord.h), each
// edited in a modal dialog opened over the equipment dialog, and the
// element's path list (Eeqt::redPaths) that carries the paths.
//
// How a form uses it:
//   - derive from FEQT_REDUNDANT with the form's kit descriptor, its
//     time-stamp group and a redundancy::Setup: how many paths it serves, how
//     many entries a new path list gets, the range rules and the duplicate
//     pairs of its redundancy check (with its message, the numbers two
//     connections are compared on and whether a first byte of 0 exempts
//     them), and the options, extra fields and path fields it keeps;
//   - give the two dialogs (NewOptionsBox, NewRedundancyBox), how an element
//     entry loads into a path and is filled from it (LoadEntry, FillEntry),
//     the starting values of a path switched on (SwitchPathOn), and the
//     preparation of the redundancy dialog before its first run
//     (PrepareRedundancyBox: the reset of a new equipment, the main
//     connection's copy, which path fields are disabled or hidden);
//   - load its options and extra fields in LoadRecords and store them in
//     StoreRecords; both call LoadPaths / StorePaths where the form wants.
//   Optional: ClearPath (the values of a path out of use), SwitchPathOff,
//   AfterPathSwitch (extra controls, a chain of check boxes),
//   PrepareOptionsBox, OnPathListCreated, ValidateRedundancy (more checks),
//   EnableWatchdog (of the base).
//
// What the machinery does:
//   - Paths are numbered for display and in the element (1 Med2Eqt1,
//     2 Med1Eqt2, 3 Med2Eqt2, 4 Cnx4, 5 Cnx5); the record and the checks take
//     them in record order (Med1Eqt2, Med2Eqt1, Med2Eqt2, Cnx4, Cnx5).
//   - The path list: storing a path newly in use appends its entry after the
//     last one in use (the list grows when it is full); storing a path taken
//     out of use removes its entry and moves the later ones down, so the
//     entries keep the order in which their paths were first stored.
//   - The backups of both records are refreshed at the end of a load and of
//     a store only; ExtraRecordsChanged compares the fields the form keeps.
//   - Each dialog runs over the equipment dialog with the form's parent
//     window pointing at that dialog, restored afterwards. OK re-runs the
//     dialog until its check passes (the options: 16-bit fields; the
//     redundancy: ValidateRedundancy); Escape and the close box put back the
//     record as the dialog opened with it, and leave.
//   - The options and redundancy records and their backups are zeroed before
//     each fill and wiped when the equipment dialog closes.
#include <cstdint>
#include <span>

#include "config/equipment/feqt_timestamp.h"
#include "config/views/equipment/redrecord.h"

struct RedPath;

namespace redundancy {

// The numbers of a path block, and of the main connection.
enum PathField { kTcp1, kTcp2, kTcp3, kTcp4, kPort, kSlave, kHotCold, kPathFields };

inline constexpr int kMaxPaths = 5;
// The main connection, as a pair's side.
inline constexpr int kMain = 0;

// The fields of one path block (or of the main connection, which has no
// enable, no host text and no hot/cold choice: those are null).
struct PathFields {
    const char* name = "";
    int32_t EqtRedRecord::*enable = nullptr;
    char (EqtRedRecord::*host)[kRedHostSize] = nullptr;
    int32_t EqtRedRecord::*numbers[kPathFields] = {};
};

// Path `path` (1 to 5); kMain for the main connection.
const PathFields& PathOf(int path);
// The path numbers in record order.
inline constexpr int kRecordOrder[kMaxPaths] = {2, 1, 3, 4, 5};

// A range of the redundancy check over some numbers of every path in use
// whose edit is enabled. With `lastPath`, every path is checked and the
// focus ends on the first faulty number of the last faulty path; else the
// first faulty number found (fields before paths) takes it.
struct RangeRule {
    std::span<const PathField> fields = {};
    int32_t low = 0;
    int32_t high = 0;
    // From the network's lowest to its highest equipment address instead.
    bool networkRange = false;
    int message = 0;
    bool lastPath = false;
};

// Two connections compared by the duplicate check (path numbers, kMain the
// main connection), and the path whose first byte takes the focus.
struct Pair {
    int a = 0;
    int b = 0;
    int focus = 0;
};

struct Setup {
    int pathCount = kMaxPaths;
    // Entries of a path list made for an element that has none.
    int initialEntries = 6;
    std::span<const RangeRule> ranges = {};
    // Two connections are the same when these numbers are equal.
    std::span<const PathField> sameWhen = {};
    std::span<const Pair> pairs = {};
    int duplicateMessage = 0;
    // A first address byte of 0 makes a connection differ from every other.
    bool zeroFirstByteExempt = false;
    // Redundancy fields outside the paths refused above 65535 (90700).
    std::span<int32_t EqtRedRecord::* const> extraWords = {};
    // Options fields refused above 65535 (90700) when the options dialog closes.
    std::span<int32_t EqtOptRecord::* const> optionWords = {};
    // What ExtraRecordsChanged compares: the options, the redundancy fields
    // outside the paths, and, for every path, its enable with these numbers
    // (and its host text with keepHost).
    std::span<int32_t EqtOptRecord::* const> keptOptions = {};
    std::span<int32_t EqtRedRecord::* const> keptExtras = {};
    std::span<const PathField> keptPathFields = {};
    bool keepHost = false;
};

} // namespace redundancy

class FEQT_REDUNDANT : public FEQT_STAMPED {
public:
    FEQT_REDUNDANT(const eqtkit::Descriptor& descriptor, const timestamp::Group& group,
                   const redundancy::Setup& setup);

    // Zeroes the options and redundancy records, then the base fill.
    void InitRecord() override;
    // The dialog deleted, then the options and redundancy records and their
    // backups wiped.
    void DeleteBox() override;
    // The stamped kit's load, the form's records (LoadRecords), then both backups.
    void LoadFromNode() override;
    // The stamped kit's store, the form's records (StoreRecords), then both backups.
    void StoreToNode() override;
    // The stamped kit's enabling; in new mode the next opening of the
    // redundancy dialog resets the paths.
    void EnableControls() override;
    // A path's enable check box changed (path number 1 to the setup's count).
    void EnableRedundantPath(int path) override;
    void OpenOptionsBox() override;
    void OpenRedundancyBox() override;
    // 1 when a kept field of either record differs from its backup.
    int ExtraRecordsChanged() override;
    // 1 when the redundancy record passes the setup's checks; else 0, the
    // message shown and *focus set to the index of the edit to focus.
    virtual int ValidateRedundancy(int* focus);
    // 1 when the equipment's main connection is none of its redundant paths
    // in use, by the redundancy dialog's pair rule; else 0 with that rule's
    // message. The equipment's apply runs it, so that a main connection
    // moved onto a path is refused without the redundancy dialog.
    int CheckMainConnection();

    const redundancy::Setup& Config() const { return setup_; }
    bool PathInUse(int path) const;
    int PathsInUse() const;

    EqtOptRecord optRecord = {};
    EqtOptRecord optBackup = {};
    EqtRedRecord redRecord = {};
    EqtRedRecord redBackup = {};
    BOX* OptionsBox = nullptr;
    BOX* RedundancyBox = nullptr;
    int32_t RedundancyResetPending = 0;

protected:
    virtual BOX* NewOptionsBox(CWnd* parent) = 0;
    virtual BOX* NewRedundancyBox(CWnd* parent) = 0;
    // The form's own load and store of its options and extra fields, with
    // LoadPaths and StorePaths where it wants them.
    virtual void LoadRecords(const Eeqt& eqt) = 0;
    virtual void StoreRecords(Eeqt& eqt) = 0;
    // An entry of the element into path `path`, and back.
    virtual void LoadEntry(int path, const RedPath& entry) = 0;
    virtual void FillEntry(int path, RedPath& entry) = 0;
    // The values of a path out of use: host text empty, numbers 0.
    virtual void ClearPath(int path);
    // A path list made for the element (its entries are all spare).
    virtual void OnPathListCreated(Eeqt& /*eqt*/) {}
    // The starting values of path `path` switched on.
    virtual void SwitchPathOn(int path) = 0;
    // Path `path` switched off, before the dialog is refreshed: ClearPath.
    virtual void SwitchPathOff(int path);
    // After the refresh and the path's edits enabled or disabled.
    virtual void AfterPathSwitch(int /*path*/, bool /*on*/) {}
    // The options dialog brought to the front, before it is filled.
    virtual void PrepareOptionsBox() {}
    // The redundancy dialog created: the record and the controls set for
    // the first run.
    virtual void PrepareRedundancyBox() = 0;
    // The equipment record's connection into the main connection's copy
    // (a form without one leaves it as it is).
    virtual void CopyMainConnection() {}

    // Loading the paths: every path out of use, then the entries in use in
    // list order; an entry whose number the form serves, while that path is
    // still out of use, puts it in use (LoadEntry). Paths left out of use
    // are cleared (ClearPath).
    void LoadPaths(const Eeqt& eqt);
    // Storing the paths, numbers 1 up: the path list rules above.
    void StorePaths(Eeqt& eqt);
    // Every path out of use and cleared.
    void ResetPaths();

    // The controls of the redundancy dialog bound to `field`.
    int RedEdit(const void* field) const;
    void EnableRedEdit(const void* field, bool enable);
    void ShowRedEdit(const void* field, bool show);
    void EnableRedCheck(const void* field, bool enable);
    void ShowRedCheck(const void* field, bool show);
    // A radio group of the redundancy dialog (a path's hot/cold choice).
    void EnableRedRadio(const void* field, bool enable);
    // The edits of a path's numbers (those the dialog has).
    void EnablePathEdits(int path, bool enable);
    // Whether the check looks at `field`: an edit enabled and shown (any
    // field while no redundancy dialog is open).
    bool FieldLive(const void* field) const;
    int32_t& Number(int path, redundancy::PathField field);
    char* Host(int path);
    bool NewMode() const { return editMode == 0; }

private:
    int CheckRange(const redundancy::RangeRule& rule, int* focus);
    int CheckDuplicates(int* focus);
    int CheckExtraWords(int* focus);
    // 1 when every options word fits; else 0 with 90700 and *focus set.
    int ValidateOptions(int* focus);
    bool SameConnection(int a, int b);
    void TakeExtraBackups();
    void WipeExtraRecords();
    // Runs `box` until OK and `check` pass, or Escape: 1 after OK.
    template <class Check> int RunNested(BOX* box, int focus, Check check);

    const redundancy::Setup& setup_;
};
