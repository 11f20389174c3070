// The command line's run function on a 2048 x 2048 picture, as PNG and as the same pixels in a
// BMP, beside libpng's own simple read of that PNG alone. Goal: converting the PNG costs no more
// than the BMP's conversion plus the PNG's decoding (no extra copies or passes):
// png_ms - bmp_ms stays near decode_ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/convert_command.h"
#include "command_line_runs.h"
#include "support/bmp_builder.h"
#include "support/picture_files.h"

namespace {

constexpr int kSize = 2048;

// A few large flat regions on white, together as large as the stitch limit allows for crosses.
TestPicture FlatRegions() {
  TestPicture p(kSize, kSize, Rgb(255, 255, 255));
  const int boxes[][4] = {{100, 100, 200, 200}, {900, 700, 1020, 790}, {1500, 1500, 1590, 1600}};
  for (int b = 0; b < 3; ++b)
    for (int y = boxes[b][1]; y < boxes[b][3]; ++y)
      for (int x = boxes[b][0]; x < boxes[b][2]; ++x) p.at(x, y) = Palette16(b);
  return p;
}

const std::vector<uint8_t>& PicturePng() {
  static const std::vector<uint8_t> png = [] {
    const TestPicture picture = FlatRegions();
    return EncodeRgbPngByRows(kSize, kSize, [&](int y, uint8_t* rgb) {
      for (int x = 0; x < kSize; ++x) {
        const Pixel p = picture.at(x, y);
        rgb[3 * x] = p.red;
        rgb[3 * x + 1] = p.green;
        rgb[3 * x + 2] = p.blue;
      }
    });
  }();
  return png;
}

// nitovka -q on the picture, written as PNG (argument 1) or BMP (argument 0), outputs beside it.
void BM_CommandLineConversion(benchmark::State& state) {
  const bool png = state.range(0) != 0;
  TempDir dir;
  const std::string picture = dir.File(png ? "p.png" : "p.bmp");
  WriteFileBytes(picture, png ? PicturePng() : EncodeBmp(FlatRegions()));
  ConvertOptions options;
  options.pictures = {picture};
  options.quiet = true;
  TimeCommandLine(state, options);
  state.SetLabel(png ? "PNG" : "BMP");
}
BENCHMARK(BM_CommandLineConversion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same PNG decoded alone by libpng's simple read (every row, expanded to RGBA).
void BM_PngReadAloneWithLibpng(benchmark::State& state) {
  const std::vector<uint8_t>& file = PicturePng();
  for (auto _ : state) {
    RgbaPicture picture = ReadPngPlainly(file);
    benchmark::DoNotOptimize(picture.rgba.data());
  }
}
BENCHMARK(BM_PngReadAloneWithLibpng)->Unit(benchmark::kMillisecond);

}  // namespace
