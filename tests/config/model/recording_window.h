#pragma once
// A main-window controller that records the calls the model makes into the
// window, for the model's tests: installed in the context in place of the
// editor's, with the same selection.
#include <string>
#include <vector>

#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"

class RecordingWindow : public ComWindow {
public:
    std::vector<std::string> calls;

    void UpdateNodeState(const char* env, const char* net, const char* eqt,
                         const char* frame) override {
        calls.push_back(std::string("UpdateNodeState ") + (env ? env : "") + " " +
                        (net ? net : "") + " " + (eqt ? eqt : "") + " " + (frame ? frame : ""));
    }
    void RefreshStates() override { calls.push_back("RefreshStates"); }
    void BindControls() override { calls.push_back("BindControls"); }
    void initialiser() override { calls.push_back("initialiser"); }
    void Configure(CWnd*) override { calls.push_back("Configure"); }
    void UpdateFlowTuning() override { calls.push_back("UpdateFlowTuning"); }
};

// Replaces the global context's controller by a recording one that takes over
// its selection and its open flag; the context deletes it as its own.
inline RecordingWindow& InstallRecordingWindow() {
    auto* window = new RecordingWindow;
    if (comContext->cfgcom != nullptr) {
        static_cast<ComSelection&>(*window) = static_cast<const ComSelection&>(*comContext->cfgcom);
        window->mainWindowOpen = comContext->cfgcom->mainWindowOpen;
        delete comContext->cfgcom;
    }
    comContext->cfgcom = window;
    return *window;
}
