// The views read the form kit, a comment inside the directive.
#/**/include "config/editor/kit/up.h"
int ViewsComment() { return KitAnswer(); }
