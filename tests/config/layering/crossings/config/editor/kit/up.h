/*
 * Inline constant that the views and equipment fixtures include from below.
 */
#pragma once
inline int KitAnswer() { return 1; }
