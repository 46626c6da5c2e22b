#pragma once
// The library's exports for its own life cycle and the project's, the editor's
// two entry points and the host's reads of the tree; with them the internal
// reload and clear of the project. The exports keep C++ linkage: the host binds
// them by name and argument types (vekConfigureEQT is overloaded).
#include "host/qxcvmfc/cwnd.h"
#include "host/qxkrnl/arbre.h"
#include "platform/base/export.h"
#include "platform/base/file.h"

class Eres;
class Eeqt;

QX_EXPORT void vekStaticInit();
QX_EXPORT void vekStaticEnd();
QX_EXPORT void vekStartProject();
QX_EXPORT void vekStopProject();
QX_EXPORT void vekConfigureEQT(HWND window);
QX_EXPORT void vekConfigureEQT(CWnd* window);
QX_EXPORT void vekUpdateFlowTuning();
QX_EXPORT Arbre* vekGetArbreCom();
QX_EXPORT int vekGetFrameDataType(Earbre* frame);
QX_EXPORT int vekGetFrameDataSize(Earbre* frame);
QX_EXPORT unsigned int vekGetNbFrameFormat();

// Closes the files, clears the configuration, resets the shared configuration
// and opens the project again. Returns 1.
int ReloadProject();
// Frees the redundant paths, empties the tree, the selection and the lists,
// and closes the project files.
void ClearConfiguration();

// Redundant-path release of every equipment, of one network's, of one.
void ReleaseTreePaths();
void ReleaseNetworkPaths(Eres* network);
void ReleaseEqtPaths(Eeqt* equipment);

// Opens the project: the paths, the definition side (OpenDefinitions), then
// the project file (LoadProjectFile).
void OpenProject();
// WORK.DAT created empty, then COMM.DAT (created empty when missing) read
// into the tree by LoadCommDat.
void LoadProjectFile();
// A loader that LoadProjectFile hands the open COMM.DAT to in place of
// LoadCommDat (tests); null gives LoadCommDat back.
using CommDatLoader = void (*)(plat::File* file);
void SetCommDatLoader(CommDatLoader loader);

// Steps built by the project-file part (definitions.cpp) and the declaration part.
void CloseProjectFiles();
void DeclareNetworks();
void DeclareFrames();
