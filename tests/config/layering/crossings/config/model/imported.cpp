// The model reads the views, by #import.
#import "config/views/up.h"
int ModelImport() { return ViewsAnswer(); }
