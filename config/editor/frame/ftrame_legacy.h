#pragma once
// Frame forms with dialogs of their own for the older protocols: the remote
// frames of protocol 211 with their local zone (B304A), the subscriber writes
// and time-stamped events of protocol 16 (B304B), and the time stamp with its
// information-loss value of protocol 26 (B304C).
#include <cstdint>

#include "config/editor/frame/fbase_trame.h"
#include "config/model/context/hostmessages.h"

// Protocol 211: a remote frame also names where its data lies in the local
// station (libadrdeb_loc, libadrfin_loc, adrdeb_loc), kept in the first
// level-2 word; the second keeps the address coding.
class FTRAME1 : public FBASE_TRAME {
public:
    FTRAME1() { noCheckEqtType = 1; }
    const char* ClassName() const override { return "FTRAME1"; }
    void CreateBox(CWnd* parent) override;
    void InitRecord() override;
    void LoadFromNode() override;
    void EnableControls() override;
    void EditZone() override;
    int Validate(int interactive) override;
    void EditLocalZone() override;
    void StoreToNode() override;

private:
    // The local end address from the local start and the item count, by kind.
    void SetLocalEnd(int32_t start);
    // The local start typed, or -1 when it holds no number.
    int32_t LocalStart() const;
};

// Protocol 16: the frame's link number is its station number, its zone offset
// the automaton number; on equipment type 3 a frame may write to a subscriber
// and be time-stamped with an event number of its own.
class FTRAME2 : public FBASE_TRAME {
public:
    FTRAME2() { noCheckEqtType = 3; }
    const char* ClassName() const override { return "FTRAME2"; }
    // Answers 1 whatever the dialog ends with.
    int Run(CWnd* parent, int mode) override;
    void CreateBox(CWnd* parent) override;
    void InitRecord() override;
    void LoadFromNode() override;
    void EnableControls() override;
    void EditZone() override;
    int Validate(int interactive) override;
    int CheckZone() override { return 1; }
    void SubscriberChanged() override;
    virtual void HideSubscriberAddress();
    virtual void ShowSubscriberAddress();
    void StoreToNode() override;
    // The store runs the base version itself, before its own words.
    void StoreNumericParams() override {}
};

// Protocol 26: ecr_n follows the write access; a time-stamped frame carries
// an information-loss value, hexadecimal on equipment type 3.
class FTRAME8 : public FBASE_TRAME {
public:
    const char* ClassName() const override { return "FTRAME8"; }
    void CreateBox(CWnd* parent) override;
    void InitRecord() override;
    void LoadFromNode() override;
    void EnableControls() override;
    int Validate(int interactive) override;
    void StoreToNode() override;
    void TimeStampChanged() override;
    void AccessChanged() override;

    // The last accepted perte_info text.
    char lossText[16] = {};

private:
    // Shows or hides ecr_n, mbphoro and the two loss texts.
    void ShowStampControls(bool show);
    // Enables or disables the loss value and its unit.
    void EnableLossTexts(bool enable);
    // The loss value typed, in the radix of the equipment type.
    bool HexLoss() const;
};
