#include "image/picture_rows.h"

#include <bit>
#include <cstring>

RowBuffersStore RowBuffers;

int32_t SmallestFittingShrink(int64_t width, int64_t height) {
  for (int32_t f = 1; f <= 8; f *= 2) {
    if (width / f <= kRasterSize && height / f <= kRasterSize) return f;
  }
  return 0;
}

bool AcceptPictureSize(int64_t width, int64_t height, int32_t shrink, std::string& error) {
  if (width / shrink == 0 || height / shrink == 0) {
    error = "Obrázek je příliš malý pro zmenšení " + std::to_string(shrink) + "x";
    return false;
  }
  if (width / shrink <= kRasterSize && height / shrink <= kRasterSize) return true;
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const int32_t fits = SmallestFittingShrink(width, height);
  error = "Příliš velké rozměry obrázku " + size + " (max. 2048x2048";
  if (shrink > 1) error += " po zmenšení " + std::to_string(shrink) + "x";
  error += fits == 0 ? "), nevejde se ani se zmenšením 8x"
                     : "), vejde se se zmenšením " + std::to_string(fits) + "x";
  return false;
}

std::string CutShortText(const char* format, size_t size) {
  return std::string("Soubor ") + format + " je zkrácený: data končí po " + std::to_string(size) +
         " bajtech";
}

namespace {

// Which placed pixels are transparent: one bit per raster position, for the rows in use.
constexpr int kMaskWords = kRasterSize / 64;
uint64_t transparentMask[kRasterSize][kMaskWords];

// Which colours the placed opaque pixels have: one bit per 24-bit colour.
uint64_t usedColours[(1u << 24) / 64];

inline void MarkUsed(Pixel p) {
  const uint32_t key = PixelKey(p);
  usedColours[key >> 6] |= uint64_t{1} << (key & 63);
}

inline bool IsUsed(uint32_t key) { return (usedColours[key >> 6] >> (key & 63)) & 1; }

inline void Put(RowPlacement& plan, int32_t k, int32_t x, Pixel p, bool transparent) {
  Raster[k][x] = p;
  if (!plan.transparency) return;
  const uint64_t bit = uint64_t{1} << (x & 63);
  if (transparent) {
    transparentMask[k][x >> 6] |= bit;
    plan.anyTransparent = true;
  } else {
    transparentMask[k][x >> 6] &= ~bit;
    MarkUsed(p);
  }
}

inline Pixel PixelAt(const uint8_t* row, int32_t x) {
  return Pixel{row[3 * x], row[3 * x + 1], row[3 * x + 2]};
}

}  // namespace

RowPlacement PlanRows(int32_t width, int32_t height, int32_t shrink, bool transparency) {
  RowPlacement plan{};
  plan.width = width;
  plan.height = height;
  plan.shrink = shrink;
  const int32_t groups = (height + shrink - 1) / shrink;
  plan.keptRows = groups < kRasterSize ? groups : kRasterSize;
  plan.shrunkRows = shrink > 1 ? height / shrink : 0;
  plan.targets = shrink > 1 ? (width + shrink - 1) / shrink : 0;
  const int32_t rowLength = RowLength(width);
  plan.loadedBytes = rowLength < kRasterRowBytes ? rowLength : kRasterRowBytes;
  plan.transparency = transparency;
  if (transparency) {
    std::memset(transparentMask, 0, sizeof transparentMask);
    std::memset(usedColours, 0, sizeof usedColours);
  }
  return plan;
}

namespace {

// Records which of raster row k's columns 0 to count - 1 are transparent, column x holding the
// row's pixel source(x), and marks the opaque ones' colours used; the bits of the row's other
// columns stay.
template <typename Source>
void RecordRow(RowPlacement& plan, int32_t k, int32_t count, const uint8_t* row,
               const uint8_t* transparent, Source source) {
  uint64_t* mask = transparentMask[k];
  uint32_t lastKey = 0xFFFFFFFFu;  // no colour: runs of one colour are marked once
  for (int32_t start = 0; start < count; start += 64) {
    const int32_t end = start + 64 < count ? start + 64 : count;
    uint64_t word = 0;
    for (int32_t x = start; x < end; ++x) {
      const int32_t s = source(x);
      if (transparent[s] != 0) {
        word |= uint64_t{1} << (x - start);
        continue;
      }
      const uint32_t key = PixelKey(PixelAt(row, s));
      if (key != lastKey) {
        usedColours[key >> 6] |= uint64_t{1} << (key & 63);
        lastKey = key;
      }
    }
    const uint64_t covered = end - start == 64 ? ~uint64_t{0} : (uint64_t{1} << (end - start)) - 1;
    mask[start >> 6] = (mask[start >> 6] & ~covered) | word;
    if (word != 0) plan.anyTransparent = true;
  }
}

}  // namespace

void PlaceRow(RowPlacement& plan, int32_t k, const uint8_t* row, const uint8_t* transparent) {
  std::memcpy(Raster[k], row, static_cast<size_t>(plan.loadedBytes));
  const int32_t loaded = plan.width < kRasterSize ? plan.width : kRasterSize;
  if (transparent != nullptr) {
    RecordRow(plan, k, loaded, row, transparent, [](int32_t x) { return x; });
  }
  if (k >= plan.shrunkRows) return;
  // The shrink's targets, each from the last column of its group.
  const int32_t f = plan.shrink;
  const int32_t last = plan.width - 1;
  const int32_t targets = plan.targets < kRasterSize ? plan.targets : kRasterSize;
  auto source = [f, last](int32_t x) { return x * f + f - 1 < last ? x * f + f - 1 : last; };
  Pixel* out = Raster[k];
  for (int32_t x = 0; x < targets; ++x) out[x] = PixelAt(row, source(x));
  if (transparent != nullptr) RecordRow(plan, k, targets, row, transparent, source);
}

void PlacePixel(RowPlacement& plan, int32_t k, int32_t x, Pixel pixel, bool transparent) {
  const bool shrunk = k < plan.shrunkRows;
  // Where the load put it, unless a target of the shrink lies there.
  if (x < kRasterSize && (!shrunk || x >= plan.targets)) Put(plan, k, x, pixel, transparent);
  if (!shrunk) return;
  const int32_t f = plan.shrink;
  // The last column of a group, or the last column of the picture in a group cut short.
  if (x % f == f - 1 || x == plan.width - 1) {
    const int32_t target = x / f;
    if (target < kRasterSize) Put(plan, k, target, pixel, transparent);
  }
}

void ZeroPadding(const RowPlacement& plan, int32_t k) {
  const int32_t pixelBytes = 3 * plan.width;
  if (pixelBytes < plan.loadedBytes) {
    std::memset(reinterpret_cast<uint8_t*>(Raster[k]) + pixelBytes, 0,
                static_cast<size_t>(plan.loadedBytes - pixelBytes));
  }
}

void FinishTransparency(const RowPlacement& plan) {
  if (!plan.anyTransparent) return;
  uint32_t key = 0xFFFFFF;
  while (IsUsed(key) || (key & 0x1F1F1F) == 0) --key;
  const Pixel background{static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8),
                         static_cast<uint8_t>(key >> 16)};
  for (int32_t k = 0; k < plan.keptRows; ++k) {
    for (int w = 0; w < kMaskWords; ++w) {
      uint64_t bits = transparentMask[k][w];
      while (bits != 0) {
        const int bit = std::countr_zero(bits);
        Raster[k][w * 64 + bit] = background;
        bits &= bits - 1;
      }
    }
  }
  FixedBackground = FixedBackgroundStore{true, background};
}

bool AcceptScanSize(int64_t width, int64_t height, std::string& error) {
  // Both sides bounded, so that no header (a BMP lacking most of its rows) makes a scan long.
  if (width >= 1 && height >= 1 && width <= kMaxScanWidth && height <= kMaxScanWidth) return true;
  if (width < 1 || height < 1) {
    error = "Obrázek nemá žádné body";
    return false;
  }
  const std::string most = std::to_string(kMaxScanWidth);
  error = "Příliš velké rozměry obrázku " + std::to_string(width) + "x" + std::to_string(height) +
          " (max. " + most + "x" + most + ")";
  return false;
}
