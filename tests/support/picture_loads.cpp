/*
 * Loads a picture by one of three routes and captures the result, so that tests can compare the
 * routes byte by byte. Each route begins with DirtyStart and copies the global Raster and
 * BmpHeader with Snapshot, so the next load may overwrite them. FirstDifference and SameHeader
 * then compare two such copies.
 */
#include "support/picture_loads.h"

#include <cstring>
#include <random>
#include <stdexcept>

#include "image/bmp_loader.h"
#include "image/picture_prep.h"
#include "image/picture_reader.h"
#include "platform/memory_files.h"
#include "run/console.h"
#include "run/job_options.h"
#include "run/run_files.h"
#include "support/scripted_terminal.h"

namespace {

// The stores reset and the Raster then filled with one byte value, so that every byte a load
// leaves alone shows, the same in both loads.
void DirtyStart() {
  ResetPicture();
  // Comes after the reset so that the marker bytes are what the load finds.
  std::memset(Raster, 0xEE, sizeof Raster);
}

Loaded Snapshot() {
  Loaded loaded;
  const auto* bytes = reinterpret_cast<const uint8_t*>(Raster);
  loaded.raster.assign(bytes, bytes + sizeof Raster);
  loaded.header = BmpHeader;
  return loaded;
}

}  // namespace

Loaded DialogueLoad(const std::vector<uint8_t>& bmp, int32_t f) {
  MemoryFileSystem files;
  files.files["P.BMP"] = bmp;
  ScriptedTerminal terminal;
  UseTerminal(&terminal);
  UseFiles(&files);
  DirtyStart();
  // Options are global and may be left from an earlier load, so they are cleared before the one
  // needed here is set.
  JobOptions = {};
  JobOptions.crossSize = 2;
  MakeFileNames("p");
  Loaded loaded;
  if (!OpenPictureFile()) throw std::runtime_error("no picture file");
  try {
    ReadBmpHeader();
    LoadPicture(f);
    // Shrinking relies on the load with the same f, and the size update follows both.
    if (f > 1) ShrinkPicture(f);
    UpdateImageSize();
    loaded = Snapshot();
    loaded.ok = true;
  } catch (const RunEnd&) {
    auto texts = terminal.TextsIn(12);
    // A failed run leaves the raster empty, and the last text shown in colour 12 serves as the
    // error.
    loaded.error = texts.empty() ? "" : texts.back();
  }
  CloseFile(PictureFile);
  UseTerminal(nullptr);
  return loaded;
}

Loaded ReaderLoad(const std::vector<uint8_t>& file, int32_t f) {
  DirtyStart();
  const PictureLoad load = LoadPictureBytes(file.data(), file.size(), f);
  // Taken even when the load failed, unlike in DialogueLoad, so a test can see what a refused
  // picture left behind.
  Loaded loaded = Snapshot();
  loaded.ok = load.ok;
  loaded.error = load.error;
  return loaded;
}

Loaded PixelsLoad(const std::vector<uint8_t>& rgba, int32_t width, int32_t height, int32_t f) {
  DirtyStart();
  const PictureLoad load = LoadPicturePixels(rgba.data(), width, height, f);
  Loaded loaded = Snapshot();
  loaded.ok = load.ok;
  loaded.error = load.error;
  return loaded;
}

bool SameHeader(const BmpHeaderFields& a, const BmpHeaderFields& b) {
  // Comparing the encoded bytes keeps any struct padding out of the result.
  uint8_t ea[kBmpHeaderBytes], eb[kBmpHeaderBytes];
  EncodeBmpHeader(a, ea);
  EncodeBmpHeader(b, eb);
  return std::memcmp(ea, eb, kBmpHeaderBytes) == 0;
}

std::string FirstDifference(const Loaded& a, const Loaded& b) {
  for (size_t i = 0; i < a.raster.size() && i < b.raster.size(); ++i) {
    if (a.raster[i] != b.raster[i]) {
      // Three bytes make a pixel and kRasterSize pixels a row, so byte 3 * kRasterSize + 4 is
      // reported as row 1 column 1.
      const size_t pixel = i / 3;
      return "row " + std::to_string(pixel / kRasterSize) + " column " +
             std::to_string(pixel % kRasterSize) + ": " + std::to_string(a.raster[i]) + " vs " +
             std::to_string(b.raster[i]);
    }
  }
  return a.raster.size() == b.raster.size() ? "" : "sizes differ";
}

TestPicture Noise(int width, int height, uint32_t seed, int levels) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> value(0, levels - 1);
  // Spreads the levels over 0 to 255: 5 levels give 0, 63, 127, 191 and 255. At least 2 are
  // needed, as 1 would divide by zero.
  auto level = [&] { return static_cast<uint8_t>(value(random) * 255 / (levels - 1)); };
  TestPicture picture(width, height);
  for (Pixel& p : picture.pixels) {
    // Separate declarations fix the order of the draws, so a seed gives the same picture with any
    // compiler.
    const uint8_t red = level(), green = level(), blue = level();
    p = Rgb(red, green, blue);
  }
  return picture;
}
