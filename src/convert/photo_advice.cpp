/*
 * Finds what would make a picture fit by running the conversion in memory with changed options and
 * looking at how it ends. ConvertInMemory is the step the others share: one search narrows the
 * width, one doubles the shrink, one scales the grid to a hoop, and AdviceForFailure turns the
 * first two into a line of text. The stores are global and each trial resets them, so anything
 * wanted from the failed run must be read before the first trial. Afterwards the caller has to
 * bind its terminal and files again.
 */
#include "convert/photo_advice.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "colour/census.h"
#include "convert/silent_terminal.h"
#include "convert/stores.h"
#include "image/picture_reader.h"
#include "image/picture_rows.h"
#include "image/raster.h"
#include "platform/memory_files.h"
#include "run/run_files.h"
#include "stitch/dst_encoder.h"

TrialRun ConvertInMemory(const PhotoPicture& picture, const FixedAnswers& answers,
                         const PhotoOptions& options) {
  MemoryFileSystem files;
  SilentTerminal terminal;
  UseTerminal(&terminal);
  UseFiles(&files);
  // Clears what an earlier conversion left, so that trials do not influence each other.
  ResetStores();
  MakeFileNames(Text("TRIAL"));
  // The previews are switched off in a copy; the other answers stay as the caller gave them.
  FixedAnswers a = answers;
  a.colourPreview = false;
  a.imagePreview = false;
  PhotoSource photo(picture, options);
  PictureBytesSource plain(picture.bytes, picture.size);
  // The plain source needs the picture's bytes, so a picture without them goes through PhotoSource
  // even when no photo option is active.
  PictureSource& source =
      options.Active() || picture.bytes == nullptr ? static_cast<PictureSource&>(photo) : plain;
  TrialRun trial;
  // A stage may end the run early, so after a failure the figures read below are those reached by
  // then.
  trial.ok = RunUntilEnd([&] { ConvertPicture(a, source); }) == 0;
  CloseRunFiles();
  // A DST record is three bytes. The figures have to be copied out here, before the second reset
  // clears the stores.
  trial.records = StitchBufferFill / 3;
  trial.stitchedCells = pointCount;
  trial.minX = DesignExtents.minX;
  trial.minY = DesignExtents.minY;
  trial.maxX = DesignExtents.maxX;
  trial.maxY = DesignExtents.maxY;
  ResetStores();
  // The terminal and the file system are locals of this function, so they must be unbound before
  // it returns.
  UseTerminal(nullptr);
  UseFiles(nullptr);
  return trial;
}

int64_t CountRasterColours() {
  // One bit for each 24-bit colour, 2 MB in all. Key 65 is bit 1 of word 1, as 65 >> 6 is 1 and 65
  // & 63 is 1.
  std::vector<uint64_t> seen((1u << 24) / 64);
  int64_t count = 0;
  // The header may name a size larger than the Raster holds, so the scan stops at the Raster's
  // edge.
  const int32_t width = BmpHeader.biWidth < kRasterSize ? BmpHeader.biWidth : kRasterSize;
  const int32_t height = BmpHeader.biHeight < kRasterSize ? BmpHeader.biHeight : kRasterSize;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t key = PixelKey(Raster[y][x]);
      uint64_t& word = seen[key >> 6];
      const uint64_t bit = uint64_t{1} << (key & 63);
      if ((word & bit) == 0) ++count;
      word |= bit;
    }
  }
  return count;
}

PhotoAdvice AdviseFit(const PhotoPicture& picture, const FixedAnswers& answers,
                      const PhotoOptions& options, bool quantize, int32_t widthMm) {
  PhotoAdvice advice;
  PhotoOptions trial = options;
  trial.quantize = trial.quantize || quantize;
  // Grid and height are cleared so that the width alone sets the size, as the advice names nothing
  // else.
  trial.grid.reset();
  trial.heightMm = 0;
  FixedAnswers a = answers;
  a.reduceFactor = 1;
  const int32_t cell = answers.crossSize;
  // Down to whole tens: 127 becomes 120, and anything under 10 is raised to 10.
  int32_t width = widthMm / 10 * 10;
  if (width < 10) width = 10;
  // The widest design the Raster holds.
  if (width > kRasterSize * cell) width = kRasterSize * cell / 10 * 10;
  for (int attempt = 0; attempt < 12 && width >= 10; ++attempt) {
    trial.widthMm = width;
    const TrialRun run = ConvertInMemory(picture, a, trial);
    if (run.ok) {
      // --quantize is named only when the caller did not have it on already.
      advice.options = std::string(quantize && !options.quantize ? "--quantize " : "") +
                       "--width " + std::to_string(width);
      if (widthMm > width) {
        // Records grow with the stitched area, the square of the width.
        const double scale = static_cast<double>(widthMm) / width;
        // With 200 mm asked for and 90000 records at 150 mm, the scale is 4/3 and the estimate
        // about 160000.
        advice.neededRecords = static_cast<int64_t>(run.records * scale * scale);
      }
      return advice;
    }
    // A quarter narrower each time, in tens of mm.
    const int32_t next = width * 3 / 4 / 10 * 10;
    // From 200 the widths tried are 150, 110, 80, 60, 40, 30, 20 and 10; the next would be 0,
    // which ends the loop.
    width = next < width ? next : width - 10;
  }
  return advice;
}

namespace {

bool StartsWith(const std::string& text, const char* start) {
  return text.compare(0, std::strlen(start), start) == 0;
}

// "--shrink 4" when a shrink from the one that failed up to 8 converts the picture as it is;
// `needed` gets the records it would take unshrunk, which grow with the area.
PhotoAdvice ShrinkThatFits(const PhotoPicture& picture, const FixedAnswers& answers) {
  // Starts at twice the failed factor, so the first success is the smallest shrink that helps.
  // After a failure at 8 nothing is tried and the advice stays empty.
  for (int32_t f = answers.reduceFactor * 2; f <= 8; f *= 2) {
    FixedAnswers a = answers;
    a.reduceFactor = f;
    const TrialRun run = ConvertInMemory(picture, a, PhotoOptions{});
    if (!run.ok) continue;
    const int64_t scale = f / answers.reduceFactor;
    // The factor shrinks both sides, so the records count by its square: 20000 at --shrink 4, from
    // 1, stand for 320000 unshrunk.
    return PhotoAdvice{"--shrink " + std::to_string(f), run.records * scale * scale};
  }
  return PhotoAdvice{};
}

}  // namespace

std::string AdviceForFailure(const std::string& failure, const PhotoPicture& picture,
                             const FixedAnswers& answers, const PhotoOptions& options) {
  // Failures are told apart by how their message begins, so these texts must agree with the
  // messages themselves; any other wording gets no advice.
  const bool colours = StartsWith(failure, "V obrázku je více než");
  const bool records = StartsWith(failure, "Překročen max. počet");
  const bool large =
      StartsWith(failure, "Příliš velké rozměry obrázku") || StartsWith(failure, "Vzor by měl");
  if (!colours && !records && !large) return "";
  const PictureProbe probe = picture.bytes != nullptr
                                 ? ProbePicture(picture.bytes, picture.size)
                                 : PictureProbe{true, "", {}, picture.width, picture.height};
  // A picture too large even to be read row by row: no options help.
  if (probe.width > kMaxScanWidth || probe.height > kMaxScanWidth) return "";
  // Counted now because the Raster still holds the failed picture; the trials below replace it.
  const int64_t count = colours ? CountRasterColours() : 0;
  // The design's width as asked for, in mm.
  const int32_t cell = answers.crossSize;
  // A grid goes before a width in mm; without either, the width follows from the picture's own
  // cells.
  int32_t width = options.widthMm;
  if (options.grid) {
    width = options.grid->width * cell;
  } else if (width == 0) {
    // The shrink doubles, up to 8, until the picture's width fits the Raster.
    int32_t f = answers.reduceFactor;
    while (f < 8 && probe.width / f > kRasterSize) f *= 2;
    width = probe.width / f * cell;
    if (options.heightMm > 0 && probe.height > 0) {
      // A height limits the width in proportion: 100 mm for a picture of 400 x 800 allows 50 mm.
      width = std::min<int64_t>(width, int64_t{options.heightMm} * probe.width / probe.height);
    }
  }
  PhotoAdvice advice;
  // A shrink is tried first, and only without photo options, since its trials run with none. The
  // width search follows when that finds nothing.
  if (records && !options.Active()) advice = ShrinkThatFits(picture, answers);
  if (advice.options.empty()) advice = AdviseFit(picture, answers, options, true, width);
  const std::string& fits = advice.options;
  std::string line;
  if (colours) line = "V obrázku je " + std::to_string(count) + " barev";
  if (records) {
    // The estimate is cut to whole thousands: 163500 is shown as 163000.
    line = advice.neededRecords > 0
               ? "Vzor by potřeboval asi " + std::to_string(advice.neededRecords / 1000 * 1000) +
                     " záznamů (nejvíc " + std::to_string(kStitchLimit) + ")"
               : "Vzor potřebuje víc než " + std::to_string(kStitchLimit) + " záznamů";
  }
  if (large) line = "Velikost vzoru lze zadat v mm";
  // Two different spaces mean more than one option, hence the plural: "--width 120" has one space,
  // "--quantize --width 120" has two.
  line += fits.empty() ? "; zkuste --quantize a menší --width"
                       : std::string("; vejde se s ") +
                             (fits.find(' ') != fits.rfind(' ') ? "volbami " : "volbou ") + fits;
  return line;
}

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
    // Both sides shrink by one ratio, so that the longer one comes down to the Raster's size.
    grid = ScaledGrid(grid, kRasterSize, std::max(grid.width, grid.height));
  }
  // Half the hoop each way from the origin, in 0.1 mm.
  const int64_t halfW = int64_t{hoopWidthMm} * 5, halfH = int64_t{hoopHeightMm} * 5;
  // How far the design of `g` reaches from its origin; false when it does not convert.
  auto reach = [&](CellGrid g, int64_t& x, int64_t& y) {
    PhotoOptions fixed = options;
    fixed.grid = g;
    const TrialRun e = ConvertInMemory(picture, answers, fixed);
    // The origin need not be in the middle, so the farther side counts. At least 1, because the
    // reach is a divisor when the grid is scaled.
    x = std::max<int64_t>({-int64_t{e.minX}, e.maxX, 1});
    y = std::max<int64_t>({-int64_t{e.minY}, e.maxY, 1});
    return e.ok;
  };
  const CellGrid largest = grid;
  for (int attempt = 0; attempt < 16; ++attempt) {
    int64_t reachX = 0, reachY = 0;
    if (!reach(grid, reachX, reachY)) return std::nullopt;
    if (reachX <= halfW && reachY <= halfH) break;
    // Smaller in the proportion of the side that reaches farthest past the hoop.
    const bool byWidth = halfW * reachY <= halfH * reachX;
    CellGrid smaller = byWidth ? ScaledGrid(grid, halfW, reachX) : ScaledGrid(grid, halfH, reachY);
    // Rounding can give the same grid again; then the longer side loses one cell so that the
    // search moves on. A single cell is returned even if it reaches past the hoop.
    if (smaller == grid) {
      if (grid.width <= 1 && grid.height <= 1) return grid;
      smaller = ScaledGrid(grid, std::max(grid.width, grid.height) - 1,
                           std::max(grid.width, grid.height));
    }
    grid = smaller;
  }
  // The proportional step down may overshoot: a cell more on the longer side while it fits.
  for (int attempt = 0; attempt < 4 && !(grid == largest); ++attempt) {
    const int32_t side = std::max(grid.width, grid.height);
    const CellGrid larger = ScaledGrid(grid, side + 1, side);
    int64_t reachX = 0, reachY = 0;
    // Growth stops at the starting grid, at a trial that fails to convert or at the hoop's edge,
    // and the last grid that fitted is kept.
    if (larger.width > largest.width || larger.height > largest.height ||
        !reach(larger, reachX, reachY) || reachX > halfW || reachY > halfH)
      break;
    grid = larger;
  }
  return grid;
}
