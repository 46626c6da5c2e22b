#pragma once
// The registry's look-ups that the kit's runs need, to open the form that
// fits the element that became current: the registry finds the forms of the
// families, which are built on the kit, so it sits above the kit and the
// editor installs these at start (InstallEditor). A look-up left null is not
// called, and no form is opened again.
#include <cstdint>

class CWnd;

struct LevelForms {
    // The code by which the form of `level` (1 network, 2 equipment, 3 frame)
    // for the current element is found.
    uint16_t (*levelFormKey)(int level) = nullptr;
    // Runs the form of `level` for `code` over `parent` in edit mode `mode`:
    // its Run result, 0 when there is none.
    int (*openLevelForm)(int level, CWnd* parent, int mode, uint16_t code) = nullptr;
};

inline LevelForms levelForms;
