#include "config/model/placeholders.h"

int placeholderFormsAlive = 0;
std::vector<std::string> placeholderRuns;

int RunPlaceholder(FBASE_COM& form, CWnd*, int mode) {
    placeholderRuns.push_back(std::string(form.ClassName()) + " " + std::to_string(mode));
    return 0;
}

void CFGCOM::UpdateNodeState(const char* env, const char* net, const char* eqt, const char* frame) {
    calls.push_back(std::string("UpdateNodeState ") + (env ? env : "") + " " + (net ? net : "") +
                    " " + (eqt ? eqt : "") + " " + (frame ? frame : ""));
}
void CFGCOM::RefreshStates() {
    calls.push_back("RefreshStates");
}
void CFGCOM::BindControls() {
    calls.push_back("BindControls");
}
void CFGCOM::initialiser() {
    calls.push_back("initialiser");
}
void CFGCOM::Configure(CWnd*) {
    calls.push_back("Configure");
}
void CFGCOM::UpdateFlowTuning() {
    calls.push_back("UpdateFlowTuning");
}

int FBASE_ADR::RunZone(CWnd*, FBASE_TRAME*, int mode) {
    placeholderRuns.push_back(std::string(ClassName()) + " zone " + std::to_string(mode));
    return 0;
}
