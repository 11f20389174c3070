// Reading pictures into the Raster: a 2048 x 2048 PNG decoded alone with libpng (rows into one
// row buffer, the floor of any PNG reading) beside LoadPictureBytes of the same PNG, shrunk by
// 1 and by 8, of it with transparency, and of the same pixels as a JPEG and as a BMP. A 16384 x
// 16384 PNG shrunk by 8 reports the growth of the process's peak memory while it is read, beside
// the 2048 x 2048 one's.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image/picture_reader.h"
#include "image/raster.h"
#include "resident_memory.h"
#include "support/bmp_builder.h"
#include "support/picture_files.h"

namespace {

constexpr int kSize = 2048;

// A design-like picture: bands and blocks of 16 colours, with a few stray pixels.
Pixel DesignColour(int x, int y) {
  const int region = x / 97 + y / 61 + ((x / 13) * (y / 17) % 7 == 0 ? 5 : 0);
  return Palette16(region);
}

void DesignRow(int y, uint8_t* rgb, int width) {
  for (int x = 0; x < width; ++x) {
    const Pixel p = DesignColour(x % kSize, y % kSize);
    rgb[3 * x] = p.red;
    rgb[3 * x + 1] = p.green;
    rgb[3 * x + 2] = p.blue;
  }
}

const std::vector<uint8_t>& DesignPng() {
  static const std::vector<uint8_t> png =
      EncodeRgbPngByRows(kSize, kSize, [](int y, uint8_t* rgb) { DesignRow(y, rgb, kSize); });
  return png;
}

const std::vector<uint8_t>& DesignBmp() {
  static const std::vector<uint8_t> bmp = [] {
    TestPicture picture(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) picture.at(x, y) = DesignColour(x, y);
    return EncodeBmp(picture);
  }();
  return bmp;
}

// The same design with its first colour transparent (alpha 0), the rest opaque.
const std::vector<uint8_t>& TransparentDesignPng() {
  static const std::vector<uint8_t> png = [] {
    PngPicture p;
    p.width = kSize;
    p.height = kSize;
    p.colourType = 6;  // RGBA
    p.samples.reserve(static_cast<size_t>(kSize) * kSize * 4);
    const Pixel clear = Palette16(0);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const Pixel c = DesignColour(x, y);
        p.samples.insert(p.samples.end(),
                         {c.red, c.green, c.blue, static_cast<uint16_t>(c == clear ? 0 : 255)});
      }
    return EncodePng(p);
  }();
  return png;
}

const std::vector<uint8_t>& DesignJpeg() {
  static const std::vector<uint8_t> jpeg = [] {
    std::vector<uint8_t> rgb(static_cast<size_t>(kSize) * kSize * 3);
    for (int y = 0; y < kSize; ++y) DesignRow(y, &rgb[static_cast<size_t>(y) * kSize * 3], kSize);
    return EncodeJpeg(kSize, kSize, 3, rgb, 90);
  }();
  return jpeg;
}

// libpng alone: every row decoded into one row buffer, nothing placed anywhere (argument 0),
// or decoded in BMP byte order straight into the Raster's rows (argument 1), the least that
// any reading into the Raster does; argument 2 reads the transparent design into one row.
void BM_PngDecodeAloneWithLibpng(benchmark::State& state) {
  const std::vector<uint8_t>& file = state.range(0) == 2 ? TransparentDesignPng() : DesignPng();
  const bool intoRaster = state.range(0) == 1;
  std::vector<uint8_t> row(kSize * 4);
  for (auto _ : state) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
      png_destroy_read_struct(&png, &info, nullptr);
      state.SkipWithError("libpng failed");
      break;
    }
    PngMemoryInput input{&file, 0};
    png_set_read_fn(png, &input, ReadPngMemory);
    png_read_info(png, info);
    if (intoRaster) png_set_bgr(png);
    for (int y = 0; y < kSize; ++y) {
      png_read_row(png, intoRaster ? reinterpret_cast<png_bytep>(Raster[y]) : row.data(), nullptr);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(row.data());
    benchmark::DoNotOptimize(Raster);
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
  state.SetLabel(intoRaster ? "into the Raster" : "into one row");
}
BENCHMARK(BM_PngDecodeAloneWithLibpng)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void LoadEach(benchmark::State& state, const std::vector<uint8_t>& file) {
  const int32_t shrink = static_cast<int32_t>(state.range(0));
  ResetPicture();
  for (auto _ : state) {
    const PictureLoad load = LoadPictureBytes(file.data(), file.size(), shrink);
    if (!load.ok) state.SkipWithError(load.error.c_str());
    benchmark::DoNotOptimize(Raster);
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void BM_LoadPictureBytesPng(benchmark::State& state) { LoadEach(state, DesignPng()); }
BENCHMARK(BM_LoadPictureBytesPng)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_LoadPictureBytesTransparentPng(benchmark::State& state) {
  LoadEach(state, TransparentDesignPng());
}
BENCHMARK(BM_LoadPictureBytesTransparentPng)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadPictureBytesJpeg(benchmark::State& state) { LoadEach(state, DesignJpeg()); }
BENCHMARK(BM_LoadPictureBytesJpeg)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_LoadPictureBytesBmp(benchmark::State& state) { LoadEach(state, DesignBmp()); }
BENCHMARK(BM_LoadPictureBytesBmp)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// The peak resident memory above what was resident before the load, in kilobytes.
long PeakGrowth(const std::vector<uint8_t>& file, int32_t shrink, bool& ok) {
  ResetPicture();  // the Raster resident, as in a run
  return PeakGrowthKilobytes(
      [&] { ok = LoadPictureBytes(file.data(), file.size(), shrink).ok; });
}

void BM_PeakMemoryOfLoad(benchmark::State& state) {
  const bool large = state.range(0) != 0;
  static std::vector<uint8_t> largePng;
  if (large && largePng.empty()) {
    const int side = 8 * kSize;
    largePng =
        EncodeRgbPngByRows(side, side, [&](int y, uint8_t* rgb) { DesignRow(y, rgb, side); });
  }
  const std::vector<uint8_t>& file = large ? largePng : DesignPng();
  const int32_t shrink = large ? 8 : 1;
  long growth = 0;
  for (auto _ : state) {
    bool ok = false;
    growth = PeakGrowth(file, shrink, ok);
    if (!ok) state.SkipWithError("not loaded");
  }
  state.counters["peak_growth_kB"] = static_cast<double>(growth);
  state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
  state.SetLabel(large ? "16384x16384 shrunk by 8" : "2048x2048");
}
BENCHMARK(BM_PeakMemoryOfLoad)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
