// The picture preparation and colour stages on 2048 x 2048 pictures, each beside a floor (one
// pass over the picture comparing every pixel with the background) and beside the literal
// version of the stage. Every benchmark counts pixels as items, so that the rates of pictures
// of different size compare directly: the literal census and remapping run on a 256 x 256
// picture, because on the full picture they take seconds per pass.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "colour/census.h"
#include "colour/needle_palette.h"
#include "convert/silent_terminal.h"
#include "image/isolated_pixels.h"
#include "image/picture_prep.h"
#include "run/console.h"
#include "run/job_options.h"
#include "support/literal_reference.h"
#include "support/prep_fixture.h"

namespace {

SilentTerminal silent;

constexpr int kFull = 2048;
constexpr int kSmall = 256;

// A size x size picture of `colours` random colours, one drawn for every pixel, on a
// background pixel at (0, 0) that no other pixel has.
TestPicture Noise(int size, int colours, uint32_t seed) {
  std::mt19937 random(seed);
  const Pixel background = Rgb(255, 255, 255);
  std::vector<Pixel> palette = DistinctColours(colours, background, random);
  TestPicture picture = RandomPicture(size, size, palette, 0.0, random);
  picture.at(0, 0) = background;
  return picture;
}

// The Raster as a picture leaves it, to be put back between passes of stages that change it.
struct SavedRaster {
  std::vector<Pixel> rows;
  BmpHeaderFields header;
  int height;
};

SavedRaster Save() {
  SavedRaster saved;
  saved.height = BmpHeader.biHeight;
  saved.header = BmpHeader;
  saved.rows.assign(&Raster[0][0], &Raster[0][0] + static_cast<size_t>(saved.height) * kRasterSize);
  return saved;
}

void Restore(const SavedRaster& saved) {
  std::memcpy(&Raster[0][0], saved.rows.data(), saved.rows.size() * sizeof(Pixel));
  BmpHeader = saved.header;
}

void Prepare(const TestPicture& picture) {
  UseTerminal(&silent);
  PutPicture(picture);
  UpdateImageSize();
  JobOptions = {};
  JobOptions.crossSize = 1;
}

// The floor: every pixel of the picture compared with the background once.
int64_t CountNonBackground() {
  const Pixel background = Raster[0][0];
  int64_t count = 0;
  for (int32_t y = 0; y < BmpHeader.biHeight; ++y) {
    const Pixel* row = Raster[y];
    for (int32_t x = 0; x < BmpHeader.biWidth; ++x) count += !(row[x] == background);
  }
  return count;
}

void SetPixels(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * BmpHeader.biWidth *
                          BmpHeader.biHeight);
}

void BM_Floor(benchmark::State& state) {
  Prepare(Noise(kFull, 4096, 1));
  for (auto _ : state) benchmark::DoNotOptimize(CountNonBackground());
  SetPixels(state);
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);

void BM_Census4096(benchmark::State& state) {
  Prepare(Noise(static_cast<int>(state.range(0)), 4096, 2));
  for (auto _ : state) {
    CountColours();
    benchmark::DoNotOptimize(colourCount);
  }
  SetPixels(state);
}
BENCHMARK(BM_Census4096)->Arg(kFull)->Arg(kSmall)->Unit(benchmark::kMillisecond);

void BM_LiteralCensus4096(benchmark::State& state) {
  Prepare(Noise(kSmall, 4096, 2));
  static LiteralCensusResult result;
  for (auto _ : state) {
    LiteralCountColours(result);
    LiteralSortCensus(result.rows, result.colourCount);
    benchmark::DoNotOptimize(result.colourCount);
  }
  SetPixels(state);
}
BENCHMARK(BM_LiteralCensus4096)->Unit(benchmark::kMillisecond);

// Census and palette of a 4096-colour picture for 16 needles; the pass repaints a fresh copy.
void BM_Remap4096To16(benchmark::State& state) {
  Prepare(Noise(static_cast<int>(state.range(0)), 4096, 3));
  CountColours();
  SavedRaster saved = Save();
  for (auto _ : state) {
    state.PauseTiming();
    Restore(saved);
    JobOptions.needleCount = 16;
    state.ResumeTiming();
    ReduceColours();
  }
  SetPixels(state);
}
BENCHMARK(BM_Remap4096To16)->Arg(kFull)->Arg(kSmall)->Unit(benchmark::kMillisecond);

void BM_LiteralRemap4096To16(benchmark::State& state) {
  Prepare(Noise(kSmall, 4096, 3));
  CountColours();
  JobOptions.needleCount = 16;
  ChooseNeedlePalette();
  SavedRaster saved = Save();
  for (auto _ : state) {
    state.PauseTiming();
    Restore(saved);
    state.ResumeTiming();
    TransparentColour = Raster[0][0];
    LiteralRemap(NeedlePalette, 16);
  }
  SetPixels(state);
}
BENCHMARK(BM_LiteralRemap4096To16)->Unit(benchmark::kMillisecond);

// Noise of 16 colours: most pixels are isolated and take a neighbour's colour.
template <bool kLiteral>
void BM_Cleanup(benchmark::State& state) {
  Prepare(Noise(kFull, 16, 4));
  SavedRaster saved = Save();
  const char mode = static_cast<char>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Restore(saved);
    state.ResumeTiming();
    if (kLiteral) {
      LiteralCleanIsolatedPixels(mode);
    } else {
      CleanIsolatedPixels(static_cast<IsolatedPixelMode>(mode));
    }
  }
  SetPixels(state);
}
BENCHMARK(BM_Cleanup<false>)
    ->Name("BM_CleanupNoise")
    ->Arg('B')
    ->Arg('O')
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cleanup<true>)
    ->Name("BM_LiteralCleanupNoise")
    ->Arg('B')
    ->Arg('O')
    ->Unit(benchmark::kMillisecond);

void BM_ReduceShades(benchmark::State& state) {
  Prepare(Noise(kFull, 4096, 5));
  for (auto _ : state) {
    ReduceShades();
    benchmark::ClobberMemory();
  }
  SetPixels(state);
}
BENCHMARK(BM_ReduceShades)->Unit(benchmark::kMillisecond);

// Shrinking by 8 reads one row in eight; items are the pixels of the picture before it.
template <bool kLiteral>
void BM_Shrink8(benchmark::State& state) {
  Prepare(Noise(kFull, 4096, 6));
  SavedRaster saved = Save();
  for (auto _ : state) {
    state.PauseTiming();
    Restore(saved);
    state.ResumeTiming();
    if (kLiteral) {
      LiteralShrink(8);
    } else {
      ShrinkPicture(8);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFull * kFull);
}
BENCHMARK(BM_Shrink8<false>)->Name("BM_Shrink8")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shrink8<true>)->Name("BM_LiteralShrink8")->Unit(benchmark::kMillisecond);

}  // namespace
