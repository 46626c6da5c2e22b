// The model reads the editor, the directive spelt with a digraph.
%:include "config/editor/up.h"
int ModelDigraph() { return EditorAnswer(); }
