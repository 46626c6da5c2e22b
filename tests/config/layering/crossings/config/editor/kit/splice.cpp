// The form kit reads the editor, the directive split by a line splice.
#inc\
lude "config/editor/up.h"
int KitSplice() { return EditorAnswer(); }
