#include "image/picture_prep.h"

void ShrinkPicture(int32_t) {}
void UpdateImageSize() {}
void ReduceShades() {}
void WritePreview() {}
