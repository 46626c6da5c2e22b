/*
 * Editor header that fixtures in the kit, model and opcproxy cross into.
 */
#pragma once
inline int EditorAnswer() { return 1; }
