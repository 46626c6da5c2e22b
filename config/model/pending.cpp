// Steps of the life cycle that other parts of the model build. Each part that
// lands removes its functions from this file (and the file once it is empty).
#include "config/model/lifecycle.h"

// Project files (definition files, COMM.DAT loader).
void CloseProjectFiles() {}
void OpenProject() {}
