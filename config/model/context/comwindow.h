#pragma once
// The main configuration window as the model sees it: the library's current
// selection and the calls the model makes into the window when its project or
// its states change. The editor's main-window controller implements it; the
// context's `cfgcom` holds that one instance.
#include "config/model/context/selection.h"
#include "host/qxcvmfc/cwnd.h"

class ComWindow : public ComSelection {
public:
    // True while the window is shown (from Configure to the end of its run).
    bool mainWindowOpen = false;

    // A state acknowledgement for the element named by the four components
    // (environment, network, equipment, frame; an empty one stands for none).
    virtual void UpdateNodeState(const char* env, const char* net, const char* eqt,
                                 const char* frame) = 0;
    // Every state word was reset: shows the current elements' words again.
    virtual void RefreshStates() = 0;
    // Takes the window's controls again after the configuration was replaced.
    virtual void BindControls() = 0;
    // Fills the window's lists again.
    virtual void initialiser() = 0;
    // Opens the window modally over `parent`.
    virtual void Configure(CWnd* parent) = 0;
    // The host's timer tick: the traffic rates of the shown elements.
    virtual void UpdateFlowTuning() = 0;
};
