// The viewer on the largest design the converter makes: 16-colour noise at the stitch limit
// (about 270,000 records, 470 x 470 mm), converted in the set-up by the built program.
//
// WholePicture times what `nitovka-view --png` does for it at 10 px/mm: reading the file,
// the colours and the figures, drawing and writing the PNG. Its floor is writing a flat PNG of
// the same size with the same encoder (flat_png_ms). Goal: whole_ms within 3 x the floor.
// The other benchmarks take the parts apart: drawing alone (stitches blended through cached
// masks or stroked one by one, in bands on 8 threads or on one), encoding the drawn picture
// alone, and Cairo's own PNG writer (libpng's defaults) on the flat picture for comparison.
// ViewerOutput runs the built nitovka-view for each output of the design (PNG, SVG, PDF) and
// reports its time, its peak memory (the child's maximum resident set) and the file's size.
// Goals: the SVG's and the PDF's peak memory at most 2 x the PNG's, the SVG at most 40 bytes a
// stitch.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "acceptance/child_process.h"
#include "measured_run.h"
#include "design/design_summary.h"
#include "design/formats/colour_list_reader.h"
#include "design/formats/dst_design.h"
#include "design/thread_colours.h"
#include "draw/png_writer.h"
#include "draw/thread_drawing.h"
#include "support/bmp_builder.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The converter's largest design: a square of 235 x 235 pixels of 16-colour noise, one V cell
// of 2 mm each, full tracing, 16 needles, no locks, trims after 2 cells.
struct LargestDesign {
  TempDir dir;
  std::string dstPath;
  std::string listText;
  int exitCode = -1;

  LargestDesign() {
    constexpr int kSide = 235, kPicture = 2048;
    TestPicture p(kPicture, kPicture, Rgb(255, 255, 255));
    std::mt19937 random(16);
    const int from = (kPicture - kSide) / 2;
    for (int y = from; y < from + kSide; ++y)
      for (int x = from; x < from + kSide; ++x)
        p.at(x, y) = Palette16(static_cast<int>(random() % 16));
    WriteFileBytes(dir.File("P.BMP"), EncodeBmp(p));
    ChildRun run;
    run.binary = NITOVKA_BINARY;
    run.workDir = dir.path();
    run.input = "p\n25N1ANBF2N3A2 ";
    exitCode = RunChild(run).exitCode;
    dstPath = dir.File("P.DST");
    std::vector<uint8_t> list = ReadFileBytes(dir.File("P.TXT"));
    listText.assign(list.begin(), list.end());
  }
};

const LargestDesign& Largest() {
  static const LargestDesign design;
  return design;
}

struct Loaded {
  Design design;
};

// What the program does before drawing: the file, its records, the colour list, the figures.
Loaded Load() {
  Loaded l;
  ColourListRead list = ParseColourList(Largest().listText, "P.TXT");
  l.design = DesignFromDst(ReadDst(ReadFileBytes(Largest().dstPath)), list.colours);
  benchmark::DoNotOptimize(SummariseDesign(l.design, kDefaultSpeed));
  return l;
}

// A flat picture of the given size in the fabric's colour, written by the same encoder.
double FlatPngSeconds(PictureSize size) {
  const ThreadColour f = DrawOptions{}.fabric;
  const std::vector<uint32_t> row(static_cast<size_t>(size.width),
                                  0xff000000u | f.r << 16 | f.g << 8 | f.b);
  double best = 1e9;
  for (int rep = 0; rep < 3; ++rep) {
    auto start = Clock::now();
    std::string png = EncodePng(size.width, size.height, false, [&](int) { return row.data(); });
    benchmark::DoNotOptimize(png.data());
    best = std::min(best, Since(start));
  }
  return best;
}

void Describe(benchmark::State& state, const Design& design, PictureSize size) {
  state.counters["records"] = static_cast<double>(design.records.size());
  state.counters["width_px"] = size.width;
  state.counters["height_px"] = size.height;
  state.counters["converter_exit"] = Largest().exitCode;
}

void WholePicture(benchmark::State& state) {
  double total = 0, read = 0;
  size_t bytes = 0;
  int64_t runs = 0;
  PictureSize size;
  if (Largest().exitCode != 0) {  // the converter's run, outside the timing
    state.SkipWithError("the converter did not make the design");
    return;
  }
  for (auto _ : state) {
    auto start = Clock::now();
    Loaded l = Load();
    read += Since(start);
    std::string png = DesignPng(l.design, DrawOptions{});
    total += Since(start);
    bytes = png.size();
    size = PictureSizeOf(l.design.extents, DrawOptions{});
    ++runs;
    state.PauseTiming();
    if (runs == 1) Describe(state, l.design, size);
    state.ResumeTiming();
  }
  const double floor = FlatPngSeconds(size);
  state.counters["read_ms"] = read / runs * 1e3;
  state.counters["whole_ms"] = total / runs * 1e3;
  state.counters["flat_png_ms"] = floor * 1e3;
  state.counters["whole_x_floor"] = total / runs / floor;
  state.counters["png_mb"] = bytes / 1e6;
  state.counters["threads"] = std::thread::hardware_concurrency();
}

// Drawing alone into memory, in bands of 64 rows on `threads` threads or as one band, with
// the stitches blended through cached masks or stroked one by one.
void DrawOnly(benchmark::State& state, int threads, StitchMethod method) {
  Loaded l = Load();
  for (auto _ : state) {
    PictureRaster raster =
        DrawPictureRaster(l.design, DrawOptions{}, threads > 1 ? 64 : 1 << 30, threads, method);
    benchmark::DoNotOptimize(raster.pixels.get());
  }
  Describe(state, l.design, PictureSizeOf(l.design.extents, DrawOptions{}));
}

// The drawn picture encoded alone, beside the flat one.
void EncodeOnly(benchmark::State& state) {
  Loaded l = Load();
  PictureRaster raster = DrawPictureRaster(l.design, DrawOptions{}, 64, 4);
  size_t bytes = 0;
  for (auto _ : state) {
    std::string png = EncodePng(raster.size.width, raster.size.height, false, [&](int y) {
      return raster.pixels.get() + static_cast<size_t>(y) * raster.size.width;
    });
    bytes = png.size();
  }
  state.counters["png_mb"] = bytes / 1e6;
  state.counters["flat_png_ms"] = FlatPngSeconds(raster.size) * 1e3;
}

cairo_status_t Discard(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

// Cairo's PNG writer (libpng's defaults) on the flat picture, for comparison with the floor.
void CairoWriterFlat(benchmark::State& state) {
  Loaded l = Load();
  const PictureSize size = PictureSizeOf(l.design.extents, DrawOptions{});
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0xf3 / 255.0, 0xec / 255.0, 0xdc / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  for (auto _ : state) cairo_surface_write_to_png_stream(surface, Discard, nullptr);
  cairo_surface_destroy(surface);
}

// One run of the viewer writing `option`'s output; false when it failed.
struct ViewerRun {
  bool ok = false;
  double seconds = 0;
  double peakMb = 0;
  double fileMb = 0;
};

ViewerRun RunViewer(const std::string& option) {
  ViewerRun result;
  const std::string out = Largest().dir.File("out");
  std::vector<std::string> args = {NITOVKA_VIEW_BINARY,         option,           out, "--colours",
                                   Largest().dir.File("P.TXT"), Largest().dstPath};
  const MeasuredRun run = RunMeasured(args);
  if (!run.ran) return result;
  result.seconds = run.seconds;
  result.ok = run.exitCode == 0;
  result.peakMb = run.peakMb;
  struct stat info;
  if (stat(out.c_str(), &info) == 0) result.fileMb = info.st_size / 1e6;
  unlink(out.c_str());
  return result;
}

void ViewerOutput(benchmark::State& state, const std::string& option) {
  if (Largest().exitCode != 0) {
    state.SkipWithError("the converter did not make the design");
    return;
  }
  ViewerRun best;
  for (auto _ : state) {
    const ViewerRun run = RunViewer(option);
    if (!run.ok) {
      state.SkipWithError("nitovka-view failed");
      return;
    }
    if (best.seconds == 0 || run.seconds < best.seconds) best = run;
  }
  Loaded l = Load();
  const DesignSummary summary = SummariseDesign(l.design, kDefaultSpeed);
  state.counters["records"] = static_cast<double>(l.design.records.size());
  state.counters["run_ms"] = best.seconds * 1e3;
  state.counters["peak_mb"] = best.peakMb;
  state.counters["file_mb"] = best.fileMb;
  state.counters["bytes_per_stitch"] = best.fileMb * 1e6 / static_cast<double>(summary.stitches);
}

}  // namespace

BENCHMARK_CAPTURE(ViewerOutput, Png, std::string("--png"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(ViewerOutput, Svg, std::string("--svg"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(ViewerOutput, Pdf, std::string("--pdf"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(WholePicture)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(DrawOnly, MasksBands8Threads, 8, StitchMethod::Sprites)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(DrawOnly, MasksOneThread, 1, StitchMethod::Sprites)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(DrawOnly, StrokesBands8Threads, 8, StitchMethod::Stroke)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(DrawOnly, StrokesOneThread, 1, StitchMethod::Stroke)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(EncodeOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CairoWriterFlat)->Unit(benchmark::kMillisecond)->Iterations(2);
