// Shrinking, image size fields, shade reduction and the preview pictures.
#pragma once

#include <cstdint>

// Horizontal half of the shrinking (the loader did the vertical half) and the new size.
void ShrinkPicture(int32_t reduceFactor);
// biSizeImage and bfSize for the current picture size.
void UpdateImageSize();
// Keeps the top three bits of every colour byte of the picture.
void ReduceShades();
// Rewrites the picture file with the current picture.
void WritePreview();
