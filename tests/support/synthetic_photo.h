// Photo-like pictures made in code, for tests and benchmarks of sizing and colour choice, beside
// the few small photographs of tests/data/photos: made at any size (a 12 MP photo is not
// shipped), with soft gradients, noise like a sensor's, soft-edged shapes and a small strong
// colour, all from integer arithmetic (the same pixels everywhere).
#pragma once

#include <cstdint>
#include <vector>

// Row y of a width x height landscape: a sky growing pale towards the horizon, a soft sun,
// two hills with grass texture, a red-roofed house and fine noise; 8-bit RGB.
void LandscapeRow(int width, int height, int y, uint8_t* rgb);

// The whole landscape as R G B rows.
std::vector<uint8_t> LandscapeRgb(int width, int height);

// A logo: a navy ring with soft (anti-aliased) edges on white and a small red dot, `size` x
// `size` pixels of R G B.
std::vector<uint8_t> LogoRgb(int size);
