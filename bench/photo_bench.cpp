// Photos to designs: the real photographs of tests/data/photos (a cat, a coffee cup, a rocket's
// launch; their origin is in that folder's README.md) and a landscape made in code
// (tests/support/synthetic_photo.h: soft gradients, sensor noise, soft edges, a small red roof),
// which can be made at any size.
//
// Quality: the mean CIEDE2000 between a photo resampled to its cells and its colours chosen by
// --quantize, at 8 and 16 needles, beside the dialogue's own reduction of the same cells (the
// census and needle palette; with the shade reduction first where the cells have more colours
// than the census holds). Counter mean_de2000, lower is better.
// Memory: the growth of the peak resident memory while a 12 MP JPEG is read into cells.
// Speed: the whole command-line run of a 4032 x 3024 JPEG to a 130 x 180 mm design with
// --quantize beside decoding that JPEG alone. Goal: the run under 3x the decoding. No shipped
// photograph is that large, so this JPEG is the landscape made in code.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/convert_command.h"
#include "colour/census.h"
#include "design/threads/ciede2000.h"
#include "colour/needle_palette.h"
#include "convert/photo_colours.h"
#include "command_line_runs.h"
#include "convert/conversion.h"
#include "convert/silent_terminal.h"
#include "convert/stores.h"
#include "image/cell_resample.h"
#include "image/picture_prep.h"
#include "image/picture_reader.h"
#include "image/raster.h"
#include "resident_memory.h"
#include "run/console.h"
#include "run/job_options.h"
#include "support/bmp_builder.h"
#include "support/picture_files.h"
#include "support/synthetic_photo.h"

namespace {

// The landscape as a JPEG of quality 90, made once for each size.
const std::vector<uint8_t>& PhotoJpeg(int width, int height) {
  static std::map<std::pair<int, int>, std::vector<uint8_t>> files;
  std::vector<uint8_t>& file = files[{width, height}];
  if (file.empty()) file = EncodeJpeg(width, height, 3, LandscapeRgb(width, height), 90);
  return file;
}

// The photos the colour error is measured on: the landscape made in code (1600 x 1200) and the
// shipped photographs.
const char* const kPhotoNames[] = {"landscape (made in code)", "chelsea.jpg", "coffee.jpg",
                                   "rocket.jpg"};

const std::vector<uint8_t>& PhotoFile(int photo) {
  static std::map<int, std::vector<uint8_t>> files;
  std::vector<uint8_t>& file = files[photo];
  if (file.empty()) {
    file = photo == 0 ? PhotoJpeg(1600, 1200)
                      : ReadFileBytes(std::string(NITOVKA_SOURCE_DIR) + "/tests/data/photos/" +
                                      kPhotoNames[photo]);
  }
  return file;
}

// The Raster's cells of `grid`, row after row.
std::vector<Pixel> Cells(CellGrid grid) {
  std::vector<Pixel> cells;
  for (int y = 0; y < grid.height; ++y)
    cells.insert(cells.end(), Raster[y], Raster[y] + grid.width);
  return cells;
}

// The photo's cells for a design inside 130 x 180 mm of `cell` mm, with nothing as background:
// resampled once for each photo and cell size, then put back into the Raster for each iteration.
struct Resampled {
  CellGrid grid;
  std::vector<Pixel> cells;
  FixedBackgroundStore background;
};

CellGrid ResampledPhoto(int photo, int cell) {
  static std::map<std::pair<int, int>, Resampled> made;
  Resampled& r = made[{photo, cell}];
  if (r.cells.empty()) {
    const std::vector<uint8_t>& jpeg = PhotoFile(photo);
    int width = 0, height = 0, components = 0;
    ReadJpegPlainly(jpeg, width, height, components);
    ResetStores();
    r.grid = GridForSize(width, height, 130, 180, cell);
    CellResampler cells(r.grid);
    ScanPictureBytes(jpeg.data(), jpeg.size(), cells);
    FixPhotoBackground(r.grid.width, r.grid.height, BackgroundChoice{BackgroundMode::None, {}});
    r.cells = Cells(r.grid);
    r.background = FixedBackground;
  }
  ResetStores();
  for (int y = 0; y < r.grid.height; ++y) {
    std::copy_n(&r.cells[static_cast<size_t>(y) * r.grid.width], r.grid.width, Raster[y]);
    std::fill_n(CellTransparent[y], r.grid.width, 0);
  }
  FixedBackground = r.background;
  BmpHeader.biWidth = r.grid.width;
  BmpHeader.biHeight = r.grid.height;
  return r.grid;
}

double MeanDifference(const std::vector<Pixel>& before, CellGrid grid) {
  double sum = 0;
  for (int y = 0; y < grid.height; ++y) {
    for (int x = 0; x < grid.width; ++x) {
      const Pixel a = before[static_cast<size_t>(y) * grid.width + x], b = Raster[y][x];
      sum += DeltaE2000(SrgbToLab(a.red, a.green, a.blue), SrgbToLab(b.red, b.green, b.blue));
    }
  }
  return sum / (static_cast<double>(grid.width) * grid.height);
}

// Arguments: the photo (kPhotoNames), needles, cell size in mm, and 1 for --quantize or 0 for the
// dialogue's reduction.
void BM_PhotoColourError(benchmark::State& state) {
  const int photo = static_cast<int>(state.range(0));
  const int needles = static_cast<int>(state.range(1));
  const int cell = static_cast<int>(state.range(2));
  const bool quantize = state.range(3) != 0;
  SilentTerminal terminal;
  UseTerminal(&terminal);
  double error = 0;
  bool shades = false;
  for (auto _ : state) {
    state.PauseTiming();
    const CellGrid grid = ResampledPhoto(photo, cell);
    const std::vector<Pixel> before = Cells(grid);
    state.ResumeTiming();
    if (quantize) {
      QuantizePhoto(grid.width, grid.height, needles, BackgroundChoice{BackgroundMode::None, {}},
                    nullptr);
    } else {
      JobOptions.needleCount = needles;
      const int code = RunUntilEnd([] { CountColours(); });
      if (code != 0) {
        // More colours than the census holds: the shade reduction first, as a user must.
        shades = true;
        ReduceShades();
        RunUntilEnd([] { CountColours(); });
      }
      RunUntilEnd([] { ReduceColours(); });
    }
    state.PauseTiming();
    error = MeanDifference(before, grid);
    state.ResumeTiming();
  }
  UseTerminal(nullptr);
  state.counters["mean_de2000"] = error;
  state.SetLabel(std::string(kPhotoNames[photo]) + ", " +
                 (quantize ? "quantize" : shades ? "shades+reduction" : "reduction"));
}
BENCHMARK(BM_PhotoColourError)
    ->ArgsProduct({{0, 1, 2, 3}, {8, 16}, {2, 1}, {1, 0}})
    ->ArgNames({"photo", "needles", "cell", "quantize"})
    ->Unit(benchmark::kMillisecond);

// nitovka -q --width 130 --height 180 --quantize on a 12 MP photo.
void BM_PhotoWholeRun(benchmark::State& state) {
  TempDir dir;
  const std::string picture = dir.File("foto.jpg");
  WriteFileBytes(picture, PhotoJpeg(4032, 3024));
  ConvertOptions options;
  options.pictures = {picture};
  options.quiet = true;
  options.photo.widthMm = 130;
  options.photo.heightMm = 180;
  options.photo.quantize = true;
  options.answers.crossSize = static_cast<int32_t>(state.range(0));
  TimeCommandLine(state, options);
  state.SetLabel("cell " + std::to_string(state.range(0)) + " mm");
}
BENCHMARK(BM_PhotoWholeRun)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond);

// The 12 MP JPEG read row by row into the cells of 130 x 180 mm at 1 mm: the growth of the peak
// resident memory while it is read (the whole picture as RGB would be 36 MB).
void BM_PhotoPeakMemory(benchmark::State& state) {
  const std::vector<uint8_t>& jpeg = PhotoJpeg(4032, 3024);
  long growth = 0;
  for (auto _ : state) {
    ResetPicture();
    growth = PeakGrowthKilobytes([&] {
      CellResampler cells(GridForSize(4032, 3024, 130, 180, 1));
      if (!ScanPictureBytes(jpeg.data(), jpeg.size(), cells).ok) state.SkipWithError("not read");
    });
  }
  state.counters["peak_growth_kB"] = static_cast<double>(growth);
}
BENCHMARK(BM_PhotoPeakMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

// The same JPEG decoded alone, every row, by libjpeg's plain reading.
void BM_PhotoDecodeAlone(benchmark::State& state) {
  const std::vector<uint8_t>& jpeg = PhotoJpeg(4032, 3024);
  for (auto _ : state) {
    int w = 0, h = 0, components = 0;
    std::vector<uint8_t> samples = ReadJpegPlainly(jpeg, w, h, components);
    benchmark::DoNotOptimize(samples.data());
  }
}
BENCHMARK(BM_PhotoDecodeAlone)->Unit(benchmark::kMillisecond);

}  // namespace
