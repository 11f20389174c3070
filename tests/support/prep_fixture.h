// Pictures placed straight into the Raster, for tests and benchmarks of the stages that work
// on it in memory.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "image/raster.h"
#include "support/bmp_builder.h"

// Clears the Raster and header and puts `picture` in the top-left corner with its size.
void PutPicture(const TestPicture& picture);
// The current picture (biWidth x biHeight) read back from the Raster.
TestPicture PictureInRaster();

// A width x height picture whose pixels are drawn from `colours`, each pixel keeping the colour
// of its left neighbour with probability `runChance` (so that runs and regions form).
TestPicture RandomPicture(int width, int height, const std::vector<Pixel>& colours,
                          double runChance, std::mt19937& random);
// `count` different colours, none equal to `avoid`.
std::vector<Pixel> DistinctColours(int count, Pixel avoid, std::mt19937& random);
