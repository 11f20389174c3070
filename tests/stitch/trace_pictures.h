// Pictures for the tracer tests: small ones from characters, and generated ones of many kinds.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "image/raster.h"
#include "support/bmp_builder.h"

// '.' is the background; letters 'a' to 'z' are colours.
Pixel TraceTestColour(char c);
constexpr Pixel kTraceBackground = {255, 255, 255};

// The picture of `rows` in the Raster, background '.', TraceColour = colour of `trace`.
void LoadRows(const std::vector<std::string>& rows, char trace = 'a');
TestPicture RowsPicture(const std::vector<std::string>& rows);

// The kinds of generated pictures.
enum class PictureKind {
  Noise,
  SparseNoise,
  Stripes,
  Checkerboard,
  Islands,
  Concave,  // combs, U shapes, spirals and rings
  Rectangles,
};
constexpr PictureKind kAllPictureKinds[] = {PictureKind::Noise,     PictureKind::SparseNoise,
                                            PictureKind::Stripes,   PictureKind::Checkerboard,
                                            PictureKind::Islands,   PictureKind::Concave,
                                            PictureKind::Rectangles};
const char* PictureKindName(PictureKind kind);

// A width x height picture of `colours` colours besides kTraceBackground.
TestPicture GeneratePicture(PictureKind kind, int width, int height, int colours,
                            std::mt19937& random);
