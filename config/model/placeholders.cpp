/*
 * Appends each call's name, and for UpdateNodeState its four arguments, to the calls list in call
 * order; a null argument is recorded as empty text, so the separating spaces stay.
 */
#include "config/model/placeholders.h"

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
