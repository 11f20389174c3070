#include "convert/photo_source.h"

#include <algorithm>

#include "convert/silent_terminal.h"
#include "convert/stores.h"
#include "image/picture_decoders.h"
#include "image/picture_reader.h"
#include "platform/memory_files.h"
#include "run/job_options.h"
#include "run/run_files.h"
#include "stitch/dst_encoder.h"

void PhotoSource::ReadHeader() {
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
    const int32_t f = reduceFactor < 1 ? 1 : reduceFactor;
    grid_ = CellGrid{std::max(width_ / f, 1), std::max(height_ / f, 1)};
  }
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
  if (options_.quantize) {
    colours_ = QuantizePhoto(grid_.width, grid_.height, options_.needles, options_.background,
                             options_.chart);
  } else {
    FixPhotoBackground(grid_.width, grid_.height, options_.background);
  }
  SetPlainBmpHeader(grid_.width, grid_.height);
  WriteColoured(kColourResult, "Vzor bude mít " + IntToText(grid_.width) + "x" +
                                   IntToText(grid_.height) + " křížků, " +
                                   IntToText(grid_.width * cell) + "x" +
                                   IntToText(grid_.height * cell) + " mm.");
  LineEnd();
}

namespace {

// The design of `grid` converted in memory: its extents around the origin, or false when it
// cannot be converted.
bool ConvertedExtents(const PhotoPicture& picture, const FixedAnswers& answers,
                      const PhotoOptions& options, CellGrid grid, Extents& extents) {
  MemoryFileSystem files;
  SilentTerminal terminal;
  UseTerminal(&terminal);
  UseFiles(&files);
  ResetStores();
  MakeFileNames(Text("FIT"));
  PhotoOptions fixed = options;
  fixed.grid = grid;
  FixedAnswers a = answers;
  a.colourPreview = false;
  a.imagePreview = false;
  PhotoSource source(picture, fixed);
  const int code = RunUntilEnd([&] { ConvertPicture(a, source); });
  CloseRunFiles();
  extents = DesignExtents;
  ResetStores();
  UseTerminal(nullptr);
  UseFiles(nullptr);
  return code == 0;
}

}  // namespace

std::optional<CellGrid> FitPhotoToHoop(const PhotoPicture& picture, const FixedAnswers& answers,
                                       const PhotoOptions& options, int32_t hoopWidthMm,
                                       int32_t hoopHeightMm) {
  int32_t width = picture.width, height = picture.height;
  if (picture.bytes != nullptr) {
    const PictureProbe probe = ProbePicture(picture.bytes, picture.size);
    if (!probe.ok) return std::nullopt;
    width = probe.width;
    height = probe.height;
  }
  CellGrid grid = GridForSize(width, height, hoopWidthMm, hoopHeightMm, answers.crossSize);
  if (grid.width > kRasterSize || grid.height > kRasterSize) {
    grid = ScaledGrid(grid, kRasterSize, std::max(grid.width, grid.height));
  }
  // Half the hoop each way from the origin, in 0.1 mm.
  const int64_t halfW = int64_t{hoopWidthMm} * 5, halfH = int64_t{hoopHeightMm} * 5;
  for (int attempt = 0; attempt < 16; ++attempt) {
    Extents e{};
    if (!ConvertedExtents(picture, answers, options, grid, e)) return std::nullopt;
    const int64_t reachX = std::max<int64_t>({-int64_t{e.minX}, e.maxX, 1});
    const int64_t reachY = std::max<int64_t>({-int64_t{e.minY}, e.maxY, 1});
    if (reachX <= halfW && reachY <= halfH) return grid;
    // Smaller in the proportion of the side that reaches farthest past the hoop.
    const bool byWidth = halfW * reachY <= halfH * reachX;
    CellGrid smaller = byWidth ? ScaledGrid(grid, halfW, reachX) : ScaledGrid(grid, halfH, reachY);
    if (smaller == grid) {
      if (grid.width <= 1 && grid.height <= 1) return grid;
      smaller = ScaledGrid(grid, std::max(grid.width, grid.height) - 1, std::max(grid.width, grid.height));
    }
    grid = smaller;
  }
  return grid;
}
