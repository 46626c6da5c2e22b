#pragma once
// The redundant-connection equipment forms of three paths: FEQT20 (protocol
// 279, dialogs B303L, B311, B312A) and FEQT27 (292, B303S, B311A, B312B).
// Both keep an IPv4 address whose four bytes are always numbers (niv2_1 to
// niv2_4), the error addresses of their time-stamp group, the connection
// sharing and reconnection period of the options, and up to three paths
// (Med2Eqt1, Med1Eqt2, Med2Eqt2) with their address bytes and port. A path
// switched on starts as a copy of the equipment's own connection.
//
// FEQT20 adds the TCP port (niv2_5, 2000 when new), the sharing group and
// each path's hot/cold choice (bit 0 of the entry's flags; the dialog only
// shows it). FEQT27 has a rack (niv2_5, 0 to 7) and a slot (the address
// word, 0 to 255, 2 when new) in place of the port, a watchdog (bit 1 of the
// flag word, its period in the fifth protocol word), and path check boxes
// that are switched on from the first upwards.
#include "config/equipment/redundancy.h"

// What FEQT20 and FEQT27 share over the machinery.
class FEQT_THREE_PATHS : public FEQT_REDUNDANT {
public:
    // The stamped kit's defaults, then the options and the paths of a new
    // equipment (out of use, address bytes and port 0).
    void SetDefaults() override;
    // The machinery's enabling; with setting 14 at 0 the level-parameter
    // button (push button 1) is hidden too.
    void EnableControls() override;
    // The time-stamp group (the address bytes and the port, rack or slot are
    // the descriptor's bounds).
    int CheckAddressRange() override;

protected:
    // `port` is the record field a path's port copies (noport or norack),
    // `slot` the one its slave address copies (null: none).
    FEQT_THREE_PATHS(const eqtkit::Descriptor& descriptor, const timestamp::Group& group,
                     const redundancy::Setup& setup, int32_t EqtRecord::*port,
                     int32_t EqtRecord::*slot);

    // Sharing (bit 0 of the flag word) and the reconnection period (10 for
    // 0); stored back into the flag word the time-stamp group rebuilt.
    void LoadOptions(const Eeqt& eqt);
    void StoreOptions(Eeqt& eqt);
    // Address bytes and port (the slot where the form has one) of an entry.
    void LoadEntry(int path, const RedPath& entry) override;
    void FillEntry(int path, RedPath& entry) override;
    // The equipment's connection into path `path` (kMain: the main copy).
    void CopyConnection(int path);
    void SwitchPathOn(int path) override;
    // The main connection's copy taken and its edits disabled, the edits of
    // the paths out of use disabled.
    void PrepareConnections();
    void CopyMainConnection() override;
    // The redundancy dialog's check box of path `path`.
    void EnablePathCheck(int path, bool enable);
    bool ResetDue();

private:
    int32_t EqtRecord::*port_;
    int32_t EqtRecord::*slot_;
};

// Protocol 279.
class FEQT20 : public FEQT_THREE_PATHS {
public:
    FEQT20();
    const char* ClassName() const override { return "FEQT20"; }
    void CreateBox(CWnd* parent) override;

protected:
    BOX* NewOptionsBox(CWnd* parent) override;
    BOX* NewRedundancyBox(CWnd* parent) override;
    void LoadRecords(const Eeqt& eqt) override;
    void StoreRecords(Eeqt& eqt) override;
    void LoadEntry(int path, const RedPath& entry) override;
    void FillEntry(int path, RedPath& entry) override;
    // Numbers 0 and the hot/cold choice 1.
    void ClearPath(int path) override;
    void SwitchPathOn(int path) override;
    // The path's hot/cold group stays disabled.
    void AfterPathSwitch(int path, bool on) override;
    void PrepareRedundancyBox() override;

private:
    void DisableHotCold(int path);
};

// Protocol 292.
class FEQT27 : public FEQT_THREE_PATHS {
public:
    FEQT27();
    const char* ClassName() const override { return "FEQT27"; }
    void CreateBox(CWnd* parent) override;
    void SetDefaults() override;
    // The watchdog box of B312B: on, the period becomes 5 and its edit is
    // enabled; off, 0 and disabled.
    void EnableWatchdog() override;

protected:
    BOX* NewOptionsBox(CWnd* parent) override;
    BOX* NewRedundancyBox(CWnd* parent) override;
    void LoadRecords(const Eeqt& eqt) override;
    void StoreRecords(Eeqt& eqt) override;
    // Numbers 0 and the slot 2.
    void ClearPath(int path) override;
    // A path switched on turns the watchdog on (period 5) when its period is 0.
    void SwitchPathOn(int path) override;
    void SwitchPathOff(int path) override;
    // The chain of path check boxes and the watchdog controls.
    void AfterPathSwitch(int path, bool on) override;
    // The sharing box shown disabled: only the period can be changed.
    void PrepareOptionsBox() override;
    void PrepareRedundancyBox() override;

private:
    void EnableWatchdogControls(bool enable);
};
