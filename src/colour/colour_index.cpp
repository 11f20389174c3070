/*
 * Frees every slot by zeroing its key; old values stay behind.
 */
#include "colour/colour_index.h"

#include <cstring>

void ClearColourIndex(ColourIndex& index) { std::memset(index.keys, 0, sizeof index.keys); }
