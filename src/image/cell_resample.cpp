/*
 * Resamples a picture, fed row by row, into a grid of cells by averaging linear light over area,
 * and writes the colours to Raster and the see-through cells to CellTransparent. Begin decides for
 * each axis whether picture pixels are repeated or shrunk; Row, called for y from 0 upwards
 * without gaps, gathers a row's columns into cells and then into cell rows; FinishRow turns each
 * completed row back into sRGB. The working stores are shared by the whole file, so only one
 * picture can be in progress at a time.
 */
#include "image/cell_resample.h"

#include <algorithm>
#include <cstring>

#include "image/picture_rows.h"

uint8_t CellTransparent[kRasterSize][kRasterSize];

namespace {

// round(65535 × the sRGB curve undone), for each 8-bit value.
constexpr uint16_t kLinear[256] = {
    0,     20,    40,    60,    80,    99,    119,   139,   159,   179,   199,   219,   241,
    264,   288,   313,   340,   367,   396,   427,   458,   491,   526,   562,   599,   637,
    677,   718,   761,   805,   851,   898,   947,   997,   1048,  1101,  1156,  1212,  1270,
    1330,  1391,  1453,  1517,  1583,  1651,  1720,  1790,  1863,  1937,  2013,  2090,  2170,
    2250,  2333,  2418,  2504,  2592,  2681,  2773,  2866,  2961,  3058,  3157,  3258,  3360,
    3464,  3570,  3678,  3788,  3900,  4014,  4129,  4247,  4366,  4488,  4611,  4736,  4864,
    4993,  5124,  5257,  5392,  5530,  5669,  5810,  5953,  6099,  6246,  6395,  6547,  6700,
    6856,  7014,  7174,  7335,  7500,  7666,  7834,  8004,  8177,  8352,  8528,  8708,  8889,
    9072,  9258,  9445,  9635,  9828,  10022, 10219, 10417, 10619, 10822, 11028, 11235, 11446,
    11658, 11873, 12090, 12309, 12530, 12754, 12980, 13209, 13440, 13673, 13909, 14146, 14387,
    14629, 14874, 15122, 15371, 15623, 15878, 16135, 16394, 16656, 16920, 17187, 17456, 17727,
    18001, 18277, 18556, 18837, 19121, 19407, 19696, 19987, 20281, 20577, 20876, 21177, 21481,
    21787, 22096, 22407, 22721, 23038, 23357, 23678, 24002, 24329, 24658, 24990, 25325, 25662,
    26001, 26344, 26688, 27036, 27386, 27739, 28094, 28452, 28813, 29176, 29542, 29911, 30282,
    30656, 31033, 31412, 31794, 32179, 32567, 32957, 33350, 33745, 34143, 34544, 34948, 35355,
    35764, 36176, 36591, 37008, 37429, 37852, 38278, 38706, 39138, 39572, 40009, 40449, 40891,
    41337, 41785, 42236, 42690, 43147, 43606, 44069, 44534, 45002, 45473, 45947, 46423, 46903,
    47385, 47871, 48359, 48850, 49344, 49841, 50341, 50844, 51349, 51858, 52369, 52884, 53401,
    53921, 54445, 54971, 55500, 56032, 56567, 57105, 57646, 58190, 58737, 59287, 59840, 60396,
    60955, 61517, 62082, 62650, 63221, 63795, 64372, 64952, 65535};

// The nearest 8-bit value of each 16-bit linear value (the lower one at a tie).
struct SrgbTable {
  uint8_t value[65536];
  SrgbTable() {
    // kLinear rises throughout, so `v` only moves up and one pass fills the table. Between 0 and
    // 20, the first two entries, l = 10 is a tie and stays 0, while l = 11 becomes 1.
    uint32_t v = 0;
    for (uint32_t l = 0; l < 65536; ++l) {
      while (v < 255 && 2 * l > uint32_t{kLinear[v]} + kLinear[v + 1]) ++v;
      value[l] = static_cast<uint8_t>(v);
    }
  }
};

const SrgbTable& Srgb() {
  static const SrgbTable table;
  return table;
}

struct Sum {
  uint64_t b, g, r, a;  // light weighted by area, and the opaque area
};

// The resampler's stores: a row of cells from the current picture row, two rows of cells being
// summed, and where each picture column goes.
Sum across[kRasterSize];
// Two rows are enough: when shrinking, a picture row is lower than a cell row and so touches at
// most two of them. The cell row's parity picks the slot.
Sum summed[2][kRasterSize];
int32_t cellOfColumn[kMaxScanWidth];   // shrinking: the first cell a picture column falls in
int32_t weightInFirst[kMaxScanWidth];  // shrinking: how much of the column lies in it
int32_t columnOfCell[kRasterSize];     // repeating: the picture column under the cell's centre

inline void Add(Sum& s, uint32_t b, uint32_t g, uint32_t r, uint64_t w) {
  s.b += b * w;
  s.g += g * w;
  s.r += r * w;
  s.a += w;
}

// Adds `weight` times each of the first `cells` sums of `from` to those of `into`.
void AddRow(Sum* into, const Sum* from, int32_t cells, uint64_t weight) {
  for (int32_t i = 0; i < cells; ++i) {
    into[i].b += from[i].b * weight;
    into[i].g += from[i].g * weight;
    into[i].r += from[i].r * weight;
    into[i].a += from[i].a * weight;
  }
}

}  // namespace

uint16_t SrgbToLinear16(uint8_t value) { return kLinear[value]; }

uint8_t Linear16ToSrgb(uint32_t linear) { return Srgb().value[linear > 65535 ? 65535 : linear]; }

// The largest grid in the picture's proportions that fits the given millimetres; a side of 0 or
// less is left free and follows from the other. A 400 x 300 picture in 100 x 100 mm with 5 mm
// cells has room for 20 x 20: 20 * 300 <= 20 * 400, so the width decides and the height becomes
// 15. `cellMm` must not be 0.
CellGrid GridForSize(int32_t pictureWidth, int32_t pictureHeight, int32_t widthMm, int32_t heightMm,
                     int32_t cellMm) {
  const int64_t pw = std::max(pictureWidth, 1), ph = std::max(pictureHeight, 1);
  const int64_t wide = widthMm / cellMm, high = heightMm / cellMm;
  // The other side in proportion, rounded to the nearest cell.
  auto proportional = [](int64_t cells, int64_t from, int64_t to) {
    return (2 * cells * to + from) / (2 * from);
  };
  int64_t w = wide, h = high;
  if (widthMm > 0 && (heightMm <= 0 || wide * ph <= high * pw)) {
    h = proportional(wide, pw, ph);
    if (heightMm > 0) h = std::min(h, high);
  } else {
    w = proportional(high, ph, pw);
    if (widthMm > 0) w = std::min(w, wide);
  }
  // The upper bound keeps the casts within int32_t, and the lower one keeps a grid from being
  // empty.
  const int64_t limit = int64_t{1} << 30;
  return CellGrid{static_cast<int32_t>(std::clamp<int64_t>(w, 1, limit)),
                  static_cast<int32_t>(std::clamp<int64_t>(h, 1, limit))};
}

// Rounds down but never below one cell: 15 cells at 1/2 become 7. `den` must not be 0.
CellGrid ScaledGrid(CellGrid grid, int64_t num, int64_t den) {
  return CellGrid{static_cast<int32_t>(std::max<int64_t>(1, grid.width * num / den)),
                  static_cast<int32_t>(std::max<int64_t>(1, grid.height * num / den))};
}

// Must run before the first Row of each picture. The grid has to fit kRasterSize both ways, and a
// picture that is shrunk across has to fit kMaxScanWidth, since the stores are indexed by them.
void CellResampler::Begin(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
  repeatX_ = grid_.width >= width;
  repeatY_ = grid_.height >= height;
  nextRow_ = 0;
  anyTransparent_ = false;
  // Shrinking, a column is grid.width units wide and a cell `width` units.
  const int64_t gw = grid_.width;
  if (repeatX_) {
    // Three picture columns over six cells give 0, 0, 1, 1, 2, 2.
    for (int32_t i = 0; i < grid_.width; ++i)
      columnOfCell[i] = static_cast<int32_t>((2 * int64_t{i} + 1) * width / (2 * gw));
  } else {
    // With three columns shrunk to two cells, a column is 2 units wide and a cell 3: column 0 lies
    // wholly in cell 0, column 1 puts 1 unit in cell 0 and 1 in cell 1, and column 2 lies wholly
    // in cell 1.
    for (int32_t x = 0; x < width; ++x) {
      const int64_t start = x * gw;
      const int64_t cell = start / width;
      cellOfColumn[x] = static_cast<int32_t>(cell);
      weightInFirst[x] = static_cast<int32_t>(std::min(start + gw, (cell + 1) * width) - start);
    }
  }
  // The weight a fully opaque cell collects, against which FinishRow measures how much of a cell
  // is covered.
  total_ =
      static_cast<uint64_t>(repeatX_ ? 1 : width) * static_cast<uint64_t>(repeatY_ ? 1 : height);
  std::memset(summed, 0, sizeof summed);
}

void CellResampler::Row(int32_t y, const uint8_t* bgr, const uint8_t* transparent) {
  const int32_t cells = grid_.width;
  if (repeatX_) {
    for (int32_t i = 0; i < cells; ++i) {
      const int32_t x = columnOfCell[i];
      across[i] = {};
      // A skipped pixel adds neither light nor area, so it does not darken the cell's average.
      if (transparent != nullptr && transparent[x] != 0) continue;
      Add(across[i], kLinear[bgr[3 * x]], kLinear[bgr[3 * x + 1]], kLinear[bgr[3 * x + 2]], 1);
    }
  } else {
    std::memset(across, 0, sizeof(Sum) * static_cast<size_t>(cells));
    const uint32_t gw = static_cast<uint32_t>(cells);
    for (int32_t x = 0; x < width_; ++x) {
      if (transparent != nullptr && transparent[x] != 0) continue;
      const uint32_t b = kLinear[bgr[3 * x]], g = kLinear[bgr[3 * x + 1]],
                     r = kLinear[bgr[3 * x + 2]];
      const int32_t cell = cellOfColumn[x];
      const uint32_t w = static_cast<uint32_t>(weightInFirst[x]);
      Add(across[cell], b, g, r, w);
      // A column is narrower than a cell, so the rest fits in the next one. The last column ends
      // exactly at the last cell's edge and has no rest, which keeps the index inside the grid.
      if (w < gw) Add(across[cell + 1], b, g, r, gw - w);
    }
  }
  const int64_t gh = grid_.height;
  if (repeatY_) {
    // Every cell row whose centre lies in this picture row.
    while (nextRow_ < grid_.height && (2 * int64_t{nextRow_} + 1) * height_ / (2 * gh) == y) {
      // Repeated rows come straight from `across`, so `summed` is not used on this path.
      FinishRow(nextRow_, -1);
      ++nextRow_;
    }
    return;
  }
  // Shrinking, a picture row is grid.height units high and a cell row `height` units.
  const int64_t start = y * gh, end = start + gh;
  const int64_t row = start / height_;
  const uint64_t first = static_cast<uint64_t>(std::min(end, (row + 1) * height_) - start);
  AddRow(summed[row & 1], across, cells, first);
  if (first < static_cast<uint64_t>(gh))
    AddRow(summed[(row + 1) & 1], across, cells, static_cast<uint64_t>(gh) - first);
  // A cell row is complete once its lower edge is at or above this picture row's, so this has to
  // follow both additions. Finishing it also empties its slot before the cell row two further down
  // needs it.
  while (nextRow_ < grid_.height && (int64_t{nextRow_} + 1) * height_ <= end) {
    FinishRow(nextRow_, nextRow_ & 1);
    ++nextRow_;
  }
}

void CellResampler::FinishRow(int32_t row, int slot) {
  Sum* sums = slot < 0 ? across : summed[slot];
  Pixel* out = Raster[row];
  uint8_t* clear = CellTransparent[row];
  for (int32_t i = 0; i < grid_.width; ++i) {
    const Sum& s = sums[i];
    // A cell less than half covered becomes transparent; exactly half still counts as opaque. As
    // total_ is at least 1, the cells that go on have an area above 0 to divide by.
    if (2 * s.a < total_) {
      out[i] = Pixel{0, 0, 0};
      clear[i] = 1;
      anyTransparent_ = true;
      continue;
    }
    clear[i] = 0;
    // Dividing by the opaque area alone, with half of it added, rounds to the nearest value. A
    // black and a white pixel of equal weight average to 32768 in linear light, which is 188 in
    // sRGB, not 128.
    const uint64_t half = s.a / 2;
    out[i] = Pixel{Linear16ToSrgb(static_cast<uint32_t>((s.b + half) / s.a)),
                   Linear16ToSrgb(static_cast<uint32_t>((s.g + half) / s.a)),
                   Linear16ToSrgb(static_cast<uint32_t>((s.r + half) / s.a))};
  }
  if (slot >= 0) std::memset(summed[slot], 0, sizeof(Sum) * static_cast<size_t>(grid_.width));
}
