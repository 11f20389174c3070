#include "colour/needle_palette.h"

Pixel NeedlePalette[kMaxNeedles];

void ReduceColours() {}
void ChooseNeedlePalette() {}
void RemapPicture() {}
