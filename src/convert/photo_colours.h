// The colours of a resampled picture chosen for the needles, and its background: the stages
// that a picture sized in millimetres goes through before the conversion's own.
//
// They work on the Raster's top-left width x height cells, with image/cell_resample.h's
// CellTransparent marking the cells that are background whatever is chosen. Each leaves a
// picture whose background is fixed (FixedBackground) and painted in a colour that no
// stitched cell has, so that the later stages take exactly those cells as background.
//
// Colour differences are CIEDE2000 in CIE Lab, as the thread charts are matched. The choice is
// k-means: a deterministic start (the most common colour, then each time the colour farthest
// from those chosen, weighed by the square root of its share, so that a small but distinct
// colour is taken early), rounds of Lab means with the colours assigned by Lab distance, then
// rounds assigned by CIEDE2000. A colour that keeps at least half of its group exactly is taken
// as it is, so that flat colours (a logo's) stay exact. Ties go to the lower index: the same
// picture always gives the same colours.
#pragma once

#include <cstdint>
#include <vector>

#include "image/raster.h"

struct ThreadChart;

enum class BackgroundMode : uint8_t {
  Corner,  // the colour of the top-left cell, as the dialogue takes it
  None,    // no colour: every opaque cell is stitched
  Colour,  // the picture's colour nearest to `colour` (with quantizing: cells nearest to it)
};

struct BackgroundChoice {
  BackgroundMode mode = BackgroundMode::Corner;
  Pixel colour{};
};

struct PhotoColours {
  std::vector<Pixel> needles;  // the chosen colours; with a chart, the threads' own
  std::vector<int> threads;    // with a chart: each colour's position in the chart
  int64_t stitchedCells = 0;
  int64_t singleCells = 0;  // stitched cells with no neighbour of their colour (of four)
};

// Without choosing colours: the background as chosen, transparent cells included.
void FixPhotoBackground(int32_t width, int32_t height, const BackgroundChoice& background);

// Chooses at most `needles` colours (1 to 16) for the stitched cells, from `chart`'s threads
// when given (chosen together to make the error smallest), and paints every cell with its
// colour or the background.
PhotoColours QuantizePhoto(int32_t width, int32_t height, int32_t needles,
                           const BackgroundChoice& background, const ThreadChart* chart);
