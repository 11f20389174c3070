/*
 * Fills the Raster from a picture and sets the header to match. ReadHeader stores the source size
 * that Load derives its grid from, unless the options carry a ready grid, so it has to run before
 * Load. Load resamples into that grid, then either chooses colours or only fixes the background,
 * and ends with BmpHeader holding the cell counts in place of the source's pixel counts.
 */
#include "convert/photo_source.h"

#include <algorithm>

#include "image/bmp_format.h"
#include "image/picture_reader.h"
#include "run/job_options.h"

namespace {

// Does any cell of the grid meet `test`?
template <typename Test>
bool AnyCell(CellGrid grid, Test test) {
  for (int32_t y = 0; y < grid.height; ++y) {
    for (int32_t x = 0; x < grid.width; ++x) {
      if (test(x, y)) return true;
    }
  }
  return false;
}

}  // namespace

void PhotoSource::ReadHeader() {
  // A null byte pointer means pixels already decoded, whose size came with them; file bytes are
  // probed for theirs.
  if (picture_.bytes == nullptr) {
    width_ = picture_.width;
    height_ = picture_.height;
  } else {
    const PictureProbe probe = ProbePicture(picture_.bytes, picture_.size);
    if (!probe.ok) FatalExit(probe.error.c_str());
    width_ = probe.width;
    height_ = probe.height;
  }
  BmpHeader.biWidth = width_;
  BmpHeader.biHeight = height_;
}

void PhotoSource::Load(int32_t reduceFactor) {
  const int32_t cell = JobOptions.crossSize;
  if (options_.grid) {
    grid_ = *options_.grid;
  } else if (options_.widthMm > 0 || options_.heightMm > 0) {
    grid_ = GridForSize(width_, height_, options_.widthMm, options_.heightMm, cell);
  } else {
    // A factor below 1 counts as 1, and a side never falls under one cell: 10 pixels by 3 give 3
    // cells, by 20 give 1.
    const int32_t f = reduceFactor < 1 ? 1 : reduceFactor;
    grid_ = CellGrid{std::max(width_ / f, 1), std::max(height_ / f, 1)};
  }
  // Checked before resampling, since the grid's cells are indexed straight into the Raster.
  if (grid_.width > kRasterSize || grid_.height > kRasterSize) {
    FatalExit("Vzor by měl " + IntToText(grid_.width) + "x" + IntToText(grid_.height) +
              " křížků, nejvíc lze 2048x2048 (zmenšete --width/--height nebo zvětšete --cell)");
  }
  CellResampler cells(grid_);
  const PictureScan scan =
      picture_.bytes != nullptr
          ? ScanPictureBytes(picture_.bytes, picture_.size, cells)
          : ScanPicturePixels(picture_.rgba, picture_.width, picture_.height, cells);
  if (!scan.ok) FatalExit(scan.error.c_str());
  // Noted so that a wholly transparent picture does not end in the all-background message below.
  const bool opaque =
      AnyCell(grid_, [](int32_t x, int32_t y) { return CellTransparent[y][x] == 0; });
  if (options_.quantize) {
    colours_ = QuantizePhoto(grid_.width, grid_.height, options_.needles, options_.background,
                             options_.chart);
  } else {
    FixPhotoBackground(grid_.width, grid_.height, options_.background);
  }
  // A picture whose every opaque cell the background took: the census would call it transparent.
  const Pixel background = BackgroundColour();
  if (opaque &&
      !AnyCell(grid_, [&](int32_t x, int32_t y) { return !(Raster[y][x] == background); }))
    FatalExit("Celý obrázek je pozadím (šít ho celý: --background none)");
  BmpHeader = PlainBmpHeader(grid_.width, grid_.height);
  WriteColoured(kColourResult, "Vzor bude mít " + IntToText(grid_.width) + "x" +
                                   IntToText(grid_.height) + " křížků, " +
                                   IntToText(grid_.width * cell) + "x" +
                                   IntToText(grid_.height * cell) + " mm.");
  LineEnd();
}
