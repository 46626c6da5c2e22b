// A deliverable reads another one.
#include "config/editor/up.h"
int ProxyAnswer() { return EditorAnswer(); }
