// Reading the picture file: the 54-byte header and its checks, then the pixel rows.
#pragma once

#include <cstdint>

// Reads and checks the header of the open PictureFile; ends the run on a bad one.
void ReadBmpHeader();

// Reads the pixel rows top-down into the Raster, keeping the top row of every group of
// `reduceFactor` rows (the shrink factor, 1 for none); ends the run on a row cut short.
void LoadPicture(int32_t reduceFactor);
