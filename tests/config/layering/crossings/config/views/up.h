/*
 * Target of the model fixture's #import, an upward read.
 */
#pragma once
inline int ViewsAnswer() { return 1; }
