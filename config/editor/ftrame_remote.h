#pragma once
// Frame forms over the default frame dialog for the protocols with remote
// frames: the remote mark `deporte` shown and kept apart from the cyclic and
// priority marks.
#include "config/editor/ftrame.h"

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
