#pragma once
// SCAFFOLDING. The controllers of the main window and of the new-network
// dialog, until the main-window part lands: it replaces them with the real
// ones and, once none is left, deletes this file, placeholders.cpp and
// placeholders.cmake. The placeholder forms are the editor's
// (config/editor/placeholderforms.h). Only tests use the recording of the
// CFGCOM placeholder.
#include <string>
#include <vector>

#include "config/model/context.h"
#include "config/model/selection.h"

// The new-network dialog's controller.
class CFGCARTE {
public:
    virtual ~CFGCARTE() = default;
};

// The main window's controller: the real selection, and a recording of the
// calls the model makes into the window.
class CFGCOM : public ComSelection {
public:
    bool mainWindowOpen = false;
    std::vector<std::string> calls;

    virtual void UpdateNodeState(const char* env, const char* net, const char* eqt,
                                 const char* frame);
    virtual void RefreshStates();
    virtual void BindControls();
    virtual void initialiser();
    virtual void Configure(CWnd* parent);
    virtual void UpdateFlowTuning();
};
