// Stitch generation on 2048 x 2048 pictures, each case beside its floor: one pass over the
// picture that compares every pixel with the background.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "image/raster.h"
#include "output/colour_list.h"
#include "platform/files_posix.h"
#include "run/console.h"
#include "run/job_options.h"
#include "run/run_files.h"
#include "stitch/dst_encoder.h"
#include "stitch/region_tracer.h"
#include "support/bmp_builder.h"
#include "support/scripted_terminal.h"
#include "support/stitch_stage.h"

namespace {

constexpr int kSize = 2048;
const Pixel kBackground = {255, 255, 255};

Pixel Colour(int i) {
  return Pixel{static_cast<uint8_t>(15 * i), static_cast<uint8_t>(90 + 9 * i),
               static_cast<uint8_t>(240 - 13 * i)};
}

// A few large regions: three discs and a ring.
TestPicture LargeRegions() {
  TestPicture p(kSize, kSize, kBackground);
  struct Disc {
    int cx, cy, outer, inner, colour;
  };
  const Disc discs[] = {{500, 500, 100, 0, 0},
                        {1500, 600, 90, 0, 1},
                        {700, 1500, 110, 0, 0},
                        {1500, 1500, 150, 130, 2}};
  for (const Disc& d : discs)
    for (int y = d.cy - d.outer; y <= d.cy + d.outer; ++y)
      for (int x = d.cx - d.outer; x <= d.cx + d.outer; ++x) {
        const int r2 = (x - d.cx) * (x - d.cx) + (y - d.cy) * (y - d.cy);
        if (r2 <= d.outer * d.outer && r2 >= d.inner * d.inner) p.at(x, y) = Colour(d.colour);
      }
  return p;
}

// Every pixel one of 16 colours at random.
TestPicture Noise16() {
  TestPicture p(kSize, kSize, kBackground);
  std::mt19937 random(16);
  for (Pixel& pixel : p.pixels) pixel = Colour(static_cast<int>(random() % 16));
  p.at(0, 0) = kBackground;
  return p;
}

// Small islands of one colour, one in every 40 x 40 square, at random places in it.
TestPicture Islands() {
  TestPicture p(kSize, kSize, kBackground);
  std::mt19937 random(32);
  for (int by = 0; by + 40 <= kSize; by += 40)
    for (int bx = 0; bx + 40 <= kSize; bx += 40) {
      const int x0 = bx + static_cast<int>(random() % 37),
                y0 = by + static_cast<int>(random() % 37);
      const int w = 1 + static_cast<int>(random() % 3), h = 1 + static_cast<int>(random() % 3);
      for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) p.at(x, y) = Colour(3);
    }
  return p;
}

// Combs: rows of teeth on every other column above full rows, all of one colour. With full
// tracing the tracer climbs every tooth from the long run below it before stitching that run.
TestPicture Combs() {
  TestPicture p(kSize, kSize, kBackground);
  for (int y = 1; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (y % 2 == 0 || x % 2 == 0) p.at(x, y) = Colour(5);
  return p;
}

const TestPicture& Picture(int kind) {
  static const TestPicture pictures[] = {LargeRegions(), Noise16(), Islands(), Combs()};
  return pictures[kind];
}

void Floor(benchmark::State& state) {
  LoadStitchPicture(Picture(static_cast<int>(state.range(0))), kBackground);
  for (auto _ : state) {
    int32_t cells = 0;
    for (int32_t y = 0; y < BmpHeader.biHeight; ++y)
      for (int32_t x = 0; x < BmpHeader.biWidth; ++x) cells += !PixelIsTransparent(x, y);
    benchmark::DoNotOptimize(cells);
  }
}

void Generate(benchmark::State& state) {
  const TestPicture& picture = Picture(static_cast<int>(state.range(0)));
  StitchOptions options;
  options.crossSize = 1;
  options.stitchType = StitchType::V;
  options.fullTracing = state.range(1) != 0;
  options.optimalRoute = state.range(2) != 0;
  options.trimAfter = 3;
  TempDir dir;
  PosixFileSystem files;
  UseFiles(&files);
  int64_t ended = 0;
  for (auto _ : state) {
    state.PauseTiming();
    LoadStitchPicture(picture, kBackground);
    SetStitchOptions(options);
    ColourListFile = FileObject{Text(dir.File("BENCH.TXT").c_str()), -1};
    ScriptedTerminal terminal;
    UseTerminal(&terminal);
    state.ResumeTiming();
    try {
      ColourListFileSink colourList;
      GenerateStitches(colourList);
    } catch (const RunEnd&) {
      ++ended;  // the stitch limit
    }
    state.PauseTiming();
    CloseFile(ColourListFile);
    UseTerminal(nullptr);
    state.ResumeTiming();
  }
  state.counters["records"] = StitchBufferFill / 3;
  state.counters["limit"] = ended > 0 ? 1 : 0;
}

}  // namespace

// 0 large regions, 1 noise of 16 colours, 2 islands, 3 combs.
BENCHMARK(Floor)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
// picture, fullTracing, optimalRoute
BENCHMARK(Generate)
    ->Args({0, 1, 1})
    ->Args({0, 0, 0})
    ->Args({1, 1, 1})
    ->Args({1, 0, 0})
    ->Args({2, 1, 1})
    ->Args({2, 1, 0})
    ->Args({2, 0, 0})
    ->Args({3, 1, 1})
    ->Args({3, 0, 0})
    ->Unit(benchmark::kMillisecond);
