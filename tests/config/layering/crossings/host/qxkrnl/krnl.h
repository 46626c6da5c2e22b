/*
 * Read upward by platform, but downward by drivers and equipment.
 */
#pragma once
inline int KrnlAnswer() { return 3; }
