#pragma once
// Frame forms over the default frame dialog: the protocols with remote frames
// (the remote mark `deporte` shown and kept apart from the cyclic and
// priority marks), the event frames of protocols 219 and 222 and the six
// kinds of protocol 221.
#include <cstdint>

#include "config/editor/frame/ftrame.h"
#include "config/model/context/hostmessages.h"

// Protocols 22, 24 and 208: a remote cyclic read takes its period from the
// network's specific word, shown read-only.
class FTRAME3 : public FTRAME {
public:
    const char* ClassName() const override { return "FTRAME3"; }
    void CreateBox(CWnd* parent) override;
    void EnableControls() override;
    void CyclicChanged() override;
    void RemoteChanged() override;
};

// Protocol 5: a remote frame is not cyclic; its scan period, 500 ms to 25 s
// in steps of 100 ms, is packed in tenths of a second into the high byte of
// the node's specific word, whose bit 0 marks the frame remote.
class FTRAME4 : public FTRAME {
public:
    const char* ClassName() const override { return "FTRAME4"; }
    void CreateBox(CWnd* parent) override;
    void LoadFromNode() override;
    void EnableControls() override;
    int Validate(int interactive) override;
    void CyclicChanged() override;
    void RemoteChanged() override;
    virtual void ShowPeriodLabels();
    void StoreToNode() override;

private:
    // The remote period in milliseconds.
    int64_t RemotePeriodMs() const;
    // While the dialog is set up, hiding the period keeps the loaded seconds
    // and milliseconds of a remote frame.
    bool settingUp_ = false;
};

// Protocol 220: remote, priority and cyclic exclude one another; the store
// keeps `deporte` in the node's first level-2 word.
class FTRAME6 : public FTRAME {
public:
    const char* ClassName() const override { return "FTRAME6"; }
    void CreateBox(CWnd* parent) override;
    void EnableControls() override;
    void CyclicChanged() override;
    void RemoteChanged() override;
    void PriorityChanged() override;
};

// Protocols 219 and 222: an event frame (shown when the equipment has no
// address; never on 222) is not cyclic and may have a threshold; the channel,
// rack and card of a channel zone are packed into the fifth level-2 word.
class FTRAME5 : public FTRAME {
public:
    const char* ClassName() const override { return "FTRAME5"; }
    void CreateBox(CWnd* parent) override;
    void LoadFromNode() override;
    void EnableControls() override;
    void SelectKind() override;
    void EventChanged() override;
    virtual void ShowThreshold();
    virtual void HideThreshold();
    void StoreToNode() override;
};

// Protocol 221: six kinds; off equipment type 3 the kind is fixed on the
// sixth and its memory descriptor keeps data type 0.
class FTRAME7 : public FTRAME {
public:
    const char* ClassName() const override { return "FTRAME7"; }
    void CreateBox(CWnd* parent) override;
    void InitRecord() override;
    void EnableControls() override;
    void FillKindCombo() override;
    void StoreToNode() override;
};
