/*
 * The editor fixture reaches this only indirectly, through host's pulls.h.
 */
#pragma once
inline int RedundancyPair() { return 2; }
