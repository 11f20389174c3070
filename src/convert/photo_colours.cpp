#include "convert/photo_colours.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "design/threads/ciede2000.h"
#include "design/threads/thread_chart.h"
#include "image/cell_resample.h"

namespace {

// --- Lab with nothing but IEEE arithmetic, the same result on every machine ---

constexpr double kDelta = 6.0 / 29.0;
constexpr double kWhiteX = 0.4124564 + 0.3575761 + 0.1804375;
constexpr double kWhiteY = 0.2126729 + 0.7151522 + 0.0721750;
constexpr double kWhiteZ = 0.0193339 + 0.1191920 + 0.9503041;

// The cube root by Newton's steps from 1, enough of them for the whole range Lab uses.
double CubeRoot(double t) {
  double x = 1;
  for (int i = 0; i < 14; ++i) x = (2 * x + t / (x * x)) / 3;
  return x;
}

double LabCurve(double t) {
  return t > kDelta * kDelta * kDelta ? CubeRoot(t) : t / (3 * kDelta * kDelta) + 4.0 / 29.0;
}

double LabCurveInverse(double f) {
  return f > kDelta ? f * f * f : 3 * kDelta * kDelta * (f - 4.0 / 29.0);
}

Lab LabOf(Pixel p) {
  const double lr = SrgbToLinear16(p.red) / 65535.0;
  const double lg = SrgbToLinear16(p.green) / 65535.0;
  const double lb = SrgbToLinear16(p.blue) / 65535.0;
  const double x = 0.4124564 * lr + 0.3575761 * lg + 0.1804375 * lb;
  const double y = 0.2126729 * lr + 0.7151522 * lg + 0.0721750 * lb;
  const double z = 0.0193339 * lr + 0.1191920 * lg + 0.9503041 * lb;
  const double fx = LabCurve(x / kWhiteX), fy = LabCurve(y / kWhiteY), fz = LabCurve(z / kWhiteZ);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

uint8_t LinearToSrgb(double linear) {
  const double scaled = linear * 65535 + 0.5;
  return Linear16ToSrgb(scaled <= 0 ? 0 : scaled >= 65535 ? 65535 : static_cast<uint32_t>(scaled));
}

Pixel SrgbOf(const Lab& lab) {
  const double fy = (lab.L + 16) / 116, fx = fy + lab.a / 500, fz = fy - lab.b / 200;
  const double x = LabCurveInverse(fx) * kWhiteX, y = LabCurveInverse(fy) * kWhiteY,
               z = LabCurveInverse(fz) * kWhiteZ;
  const double r = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
  const double g = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
  const double b = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
  return Pixel{LinearToSrgb(b), LinearToSrgb(g), LinearToSrgb(r)};
}

double Squared(const Lab& p, const Lab& q) {
  const double dl = p.L - q.L, da = p.a - q.a, db = p.b - q.b;
  return dl * dl + da * da + db * db;
}

// --- the picture's colours, binned ---

// Colours that agree in their top five bits share a bin; each bin keeps its own mean.
constexpr int kBins = 1 << 15;
constexpr int kMaxCentres = 17;  // 16 needles and the background

inline int BinOf(Pixel p) { return (p.red >> 3) << 10 | (p.green >> 3) << 5 | (p.blue >> 3); }

struct Bin {
  uint64_t count, r, g, b;
  Pixel first;
  bool exact;  // every cell of the bin has the colour `first`
};

struct Point {
  Lab lab;
  double weight;
  Pixel colour;
  bool exact;
  int centre;
};

Bin bins[kBins];
Point points[kBins];
int pointOfBin[kBins];
int pointCount = 0;
// Which colours the stitched cells have, one bit per 24-bit colour.
uint64_t usedColours[(1u << 24) / 64];

void CollectPoints(int32_t width, int32_t height) {
  std::memset(bins, 0, sizeof bins);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (CellTransparent[y][x] != 0) continue;
      const Pixel p = Raster[y][x];
      Bin& bin = bins[BinOf(p)];
      if (bin.count == 0) {
        bin.first = p;
        bin.exact = true;
      } else if (!(bin.first == p)) {
        bin.exact = false;
      }
      ++bin.count;
      bin.r += p.red;
      bin.g += p.green;
      bin.b += p.blue;
    }
  }
  pointCount = 0;
  for (int i = 0; i < kBins; ++i) {
    pointOfBin[i] = -1;
    const Bin& bin = bins[i];
    if (bin.count == 0) continue;
    const uint64_t half = bin.count / 2;
    const Pixel mean = bin.exact ? bin.first
                                 : Pixel{static_cast<uint8_t>((bin.b + half) / bin.count),
                                         static_cast<uint8_t>((bin.g + half) / bin.count),
                                         static_cast<uint8_t>((bin.r + half) / bin.count)};
    pointOfBin[i] = pointCount;
    points[pointCount++] = Point{LabOf(mean), static_cast<double>(bin.count), mean, bin.exact, 0};
  }
}

// --- k-means ---

struct Centres {
  Lab lab[kMaxCentres];
  int count = 0;
  int fixed = -1;  // the background's centre, which never moves; -1 for none
};

// Assigns each point its nearest centre; true when any point changed.
template <typename Distance>
bool Assign(Centres& c, Distance distance) {
  bool changed = false;
  for (int i = 0; i < pointCount; ++i) {
    Point& p = points[i];
    int best = 0;
    double bestD = distance(p.lab, c.lab[0]);
    for (int k = 1; k < c.count; ++k) {
      const double d = distance(p.lab, c.lab[k]);
      if (d < bestD) {
        bestD = d;
        best = k;
      }
    }
    changed = changed || p.centre != best;
    p.centre = best;
  }
  return changed;
}

void MoveCentres(Centres& c) {
  double sum[kMaxCentres][4] = {};
  for (int i = 0; i < pointCount; ++i) {
    const Point& p = points[i];
    double* s = sum[p.centre];
    s[0] += p.lab.L * p.weight;
    s[1] += p.lab.a * p.weight;
    s[2] += p.lab.b * p.weight;
    s[3] += p.weight;
  }
  for (int k = 0; k < c.count; ++k) {
    if (k == c.fixed || sum[k][3] == 0) continue;
    c.lab[k] = Lab{sum[k][0] / sum[k][3], sum[k][1] / sum[k][3], sum[k][2] / sum[k][3]};
  }
}

// The start: the heaviest point (unless the background is a centre), then each time the point
// farthest from the centres weighed by the square root of its weight.
void StartCentres(Centres& c, int free) {
  const int wanted = c.count + free;
  if (c.count == 0 && pointCount > 0) {
    int heaviest = 0;
    for (int i = 1; i < pointCount; ++i) {
      if (points[i].weight > points[heaviest].weight) heaviest = i;
    }
    c.lab[c.count++] = points[heaviest].lab;
  }
  while (c.count < wanted) {
    int best = -1;
    double bestScore = 0;
    for (int i = 0; i < pointCount; ++i) {
      double nearest = Squared(points[i].lab, c.lab[0]);
      for (int k = 1; k < c.count; ++k)
        nearest = std::fmin(nearest, Squared(points[i].lab, c.lab[k]));
      const double score = std::sqrt(points[i].weight) * nearest;
      if (score > bestScore) {
        bestScore = score;
        best = i;
      }
    }
    if (best < 0) break;  // every colour is a centre already
    c.lab[c.count++] = points[best].lab;
  }
}

void RunKMeans(Centres& c) {
  for (int round = 0; round < 24; ++round) {
    if (!Assign(c, Squared) && round > 0) break;
    MoveCentres(c);
  }
  for (int round = 0; round < 3; ++round) {
    if (!Assign(c, DeltaE2000) && round > 0) break;
    MoveCentres(c);
  }
  Assign(c, DeltaE2000);
}

// A colour this far (CIEDE2000) from every needle is lost to the eye: a logo's red dot.
constexpr double kStrongDifference = 25;

// Colours nearer than this (Lab distance) count as one colour in the picture.
constexpr double kSameColour = 10;
// A colour whose cells, with those of the colours near it, are at most this share of the
// picture is rare.
constexpr double kRareShare = 0.02;

// Where a rare colour that differs strongly from every centre was merged into another
// (k-means weighs it by its few cells), it takes the centre whose loss costs least, and the
// rounds run again; a centre so taken is not taken again.
void KeepStrongColours(Centres& c) {
  double total = 0;
  for (int i = 0; i < pointCount; ++i) total += points[i].weight;
  const double enough = std::fmax(2, total / 2000);
  bool kept[kMaxCentres] = {};
  for (int attempt = 0; attempt < c.count; ++attempt) {
    int lost = -1;
    double lostD = kStrongDifference;
    int looked = 0;  // colours whose neighbourhood was weighed: a few suffice
    for (int i = 0; i < pointCount && looked < 32; ++i) {
      if (points[i].weight < enough) continue;
      const double d = DeltaE2000(points[i].lab, c.lab[points[i].centre]);
      if (d <= lostD) continue;
      ++looked;
      double near = 0;
      for (int j = 0; j < pointCount; ++j) {
        if (Squared(points[i].lab, points[j].lab) < kSameColour * kSameColour)
          near += points[j].weight;
      }
      if (near > total * kRareShare) continue;
      lostD = d;
      lost = i;
    }
    if (lost < 0) return;
    // The cost of each free centre's loss: its points moved to their next nearest centre.
    double cost[kMaxCentres] = {};
    for (int i = 0; i < pointCount; ++i) {
      const int own = points[i].centre;
      double next = INFINITY;
      for (int k = 0; k < c.count; ++k) {
        if (k != own) next = std::fmin(next, DeltaE2000(points[i].lab, c.lab[k]));
      }
      cost[own] += (next - DeltaE2000(points[i].lab, c.lab[own])) * points[i].weight;
    }
    int cheapest = -1;
    for (int k = 0; k < c.count; ++k) {
      if (k != c.fixed && !kept[k] && (cheapest < 0 || cost[k] < cost[cheapest])) cheapest = k;
    }
    if (cheapest < 0) return;
    c.lab[cheapest] = points[lost].lab;
    kept[cheapest] = true;
    RunKMeans(c);
  }
}

// The colour of each centre: the exact colour that holds at least half of its group, else the
// centre's Lab.
void CentreColours(const Centres& c, Pixel colours[kMaxCentres]) {
  double total[kMaxCentres] = {};
  int heaviest[kMaxCentres];
  for (int k = 0; k < c.count; ++k) heaviest[k] = -1;
  for (int i = 0; i < pointCount; ++i) {
    const Point& p = points[i];
    total[p.centre] += p.weight;
    if (heaviest[p.centre] < 0 || p.weight > points[heaviest[p.centre]].weight)
      heaviest[p.centre] = i;
  }
  for (int k = 0; k < c.count; ++k) {
    const int h = heaviest[k];
    colours[k] = h >= 0 && points[h].exact && 2 * points[h].weight >= total[k] ? points[h].colour
                                                                               : SrgbOf(c.lab[k]);
  }
}

// --- threads of a chart chosen together ---

constexpr int kCandidatesPerCentre = 6;

// Replaces the free centres by as many different threads of the chart, the set whose sum of
// weighted CIEDE2000 to the points (each to its nearest thread or the background) is smallest
// that swapping one thread at a time finds, starting from the threads nearest to the centres.
std::vector<int> ChooseThreads(Centres& c, const ThreadChart& chart) {
  std::vector<int> candidates;
  std::vector<Lab> candidateLab;
  std::vector<Lab> threadLab(chart.threads.size());
  for (size_t t = 0; t < chart.threads.size(); ++t) {
    const Thread& th = chart.threads[t];
    threadLab[t] = LabOf(Pixel{th.b, th.g, th.r});
  }
  std::vector<int> start;
  for (int k = 0; k < c.count; ++k) {
    if (k == c.fixed) continue;
    // The nearest few threads of this centre, nearest first.
    std::vector<std::pair<double, int>> near;
    for (size_t t = 0; t < chart.threads.size(); ++t) {
      if (!chart.threads[t].matchable) continue;
      near.push_back({DeltaE2000(c.lab[k], threadLab[t]), static_cast<int>(t)});
    }
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    bool started = false;
    for (size_t n = 0; n < near.size() && n < kCandidatesPerCentre + start.size(); ++n) {
      const int t = near[n].second;
      int at = -1;
      for (size_t j = 0; j < candidates.size(); ++j) {
        if (candidates[j] == t) at = static_cast<int>(j);
      }
      if (at < 0) {
        at = static_cast<int>(candidates.size());
        candidates.push_back(t);
        candidateLab.push_back(threadLab[t]);
      }
      bool taken = false;
      for (int s : start) taken = taken || s == at;
      if (!started && !taken) {
        start.push_back(at);
        started = true;
      }
    }
  }
  const size_t m = candidates.size();
  // Each point's distance to each candidate and to the background.
  std::vector<double> d(static_cast<size_t>(pointCount) * m);
  std::vector<double> background(static_cast<size_t>(pointCount), INFINITY);
  for (int i = 0; i < pointCount; ++i) {
    for (size_t j = 0; j < m; ++j) d[i * m + j] = DeltaE2000(points[i].lab, candidateLab[j]);
    if (c.fixed >= 0) background[i] = DeltaE2000(points[i].lab, c.lab[c.fixed]);
  }
  std::vector<int> chosen = start;
  // For each point the nearest and second nearest slot of the chosen set, so that the error of
  // one swap is a pass over the points.
  const size_t slots = chosen.size();
  std::vector<double> best(static_cast<size_t>(pointCount)),
      second(static_cast<size_t>(pointCount));
  std::vector<size_t> bestSlot(static_cast<size_t>(pointCount));
  auto rank = [&] {
    for (int i = 0; i < pointCount; ++i) {
      best[i] = second[i] = background[i];
      bestSlot[i] = slots;
      for (size_t s = 0; s < slots; ++s) {
        const double v = d[i * m + chosen[s]];
        if (v < best[i]) {
          second[i] = best[i];
          best[i] = v;
          bestSlot[i] = s;
        } else if (v < second[i]) {
          second[i] = v;
        }
      }
    }
  };
  auto total = [&] {
    double sum = 0;
    for (int i = 0; i < pointCount; ++i) sum += best[i] * points[i].weight;
    return sum;
  };
  rank();
  double current = total();
  for (int round = 0; round < 8; ++round) {
    bool improved = false;
    for (size_t slot = 0; slot < slots; ++slot) {
      for (size_t j = 0; j < m; ++j) {
        bool inSet = false;
        for (int s : chosen) inSet = inSet || s == static_cast<int>(j);
        if (inSet) continue;
        double e = 0;
        for (int i = 0; i < pointCount; ++i) {
          const double kept = bestSlot[i] == slot ? second[i] : best[i];
          e += std::fmin(kept, d[i * m + j]) * points[i].weight;
        }
        if (e < current - 1e-9 * (1 + current)) {
          chosen[slot] = static_cast<int>(j);
          rank();
          current = total();
          improved = true;
        }
      }
    }
    if (!improved) break;
  }
  // The centres become the chosen threads, in the order of the free centres.
  std::vector<int> threads;
  Centres threadCentres;
  threadCentres.count = 0;
  for (int k = 0, n = 0; k < c.count; ++k) {
    if (k == c.fixed) {
      threadCentres.fixed = threadCentres.count;
      threadCentres.lab[threadCentres.count++] = c.lab[k];
    } else if (n < static_cast<int>(chosen.size())) {
      threads.push_back(candidates[chosen[n]]);
      threadCentres.lab[threadCentres.count++] = candidateLab[chosen[n++]];
    }
  }
  c = threadCentres;
  Assign(c, DeltaE2000);
  return threads;
}

// --- painting ---

inline bool Used(uint32_t key) { return (usedColours[key >> 6] >> (key & 63)) & 1; }

void MarkUsed(Pixel p) {
  const uint32_t key = PixelKey(p);
  usedColours[key >> 6] |= uint64_t{1} << (key & 63);
}

// A colour that no stitched cell has and that no shade reduction of one meets (not all of its
// low five bits are zero): `wanted` itself when it is such a colour, else the first down from
// white.
Pixel FreeColour(Pixel wanted) {
  const uint32_t key = PixelKey(wanted);
  if (!Used(key) && (key & 0x1F1F1F) != 0) return wanted;
  uint32_t k = 0xFFFFFF;
  while (Used(k) || (k & 0x1F1F1F) == 0) --k;
  return Pixel{static_cast<uint8_t>(k), static_cast<uint8_t>(k >> 8),
               static_cast<uint8_t>(k >> 16)};
}

void MarkStitched(int32_t width, int32_t height) {
  std::memset(usedColours, 0, sizeof usedColours);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (CellTransparent[y][x] == 0) MarkUsed(Raster[y][x]);
    }
  }
}

void PaintBackground(int32_t width, int32_t height, Pixel colour) {
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (CellTransparent[y][x] != 0) Raster[y][x] = colour;
    }
  }
  FixedBackground = FixedBackgroundStore{true, colour};
}

bool AnyTransparent(int32_t width, int32_t height) {
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (CellTransparent[y][x] != 0) return true;
    }
  }
  return false;
}

// The stitched cells, and those with none of their four neighbours in their colour.
void CountSingles(int32_t width, int32_t height, PhotoColours& out) {
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (CellTransparent[y][x] != 0) continue;
      ++out.stitchedCells;
      const Pixel p = Raster[y][x];
      const bool joined =
          (x > 0 && Raster[y][x - 1] == p) || (x + 1 < width && Raster[y][x + 1] == p) ||
          (y > 0 && Raster[y - 1][x] == p) || (y + 1 < height && Raster[y + 1][x] == p);
      if (!joined) ++out.singleCells;
    }
  }
}

}  // namespace

void FixPhotoBackground(int32_t width, int32_t height, const BackgroundChoice& background) {
  const bool transparent = AnyTransparent(width, height);
  if (background.mode == BackgroundMode::Corner && !transparent) return;  // the top-left cell
  if (background.mode == BackgroundMode::Colour) {
    // The picture's colour nearest to the one given: its cells are background.
    const Lab wanted = LabOf(background.colour);
    std::memset(usedColours, 0, sizeof usedColours);
    bool any = false;
    Pixel nearest{};
    double nearestD = 0;
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        const Pixel p = Raster[y][x];
        if (CellTransparent[y][x] != 0 || Used(PixelKey(p))) continue;
        MarkUsed(p);
        const double d = DeltaE2000(wanted, LabOf(p));
        if (!any || d < nearestD) {
          nearest = p;
          nearestD = d;
          any = true;
        }
      }
    }
    if (any) {
      PaintBackground(width, height, nearest);
      return;
    }
  }
  MarkStitched(width, height);
  PaintBackground(width, height, FreeColour(Pixel{0xFF, 0xFF, 0xFF}));
}

PhotoColours QuantizePhoto(int32_t width, int32_t height, int32_t needles,
                           const BackgroundChoice& background, const ThreadChart* chart) {
  PhotoColours out;
  const bool transparent = AnyTransparent(width, height);
  Centres c;
  Pixel backgroundColour{0xFF, 0xFF, 0xFF};
  if (background.mode == BackgroundMode::Colour ||
      (background.mode == BackgroundMode::Corner && !transparent)) {
    backgroundColour = background.mode == BackgroundMode::Colour ? background.colour : Raster[0][0];
    c.fixed = 0;
    c.lab[c.count++] = LabOf(backgroundColour);
  }
  CollectPoints(width, height);
  StartCentres(c, needles < 1 ? 1 : needles > 16 ? 16 : needles);
  RunKMeans(c);
  KeepStrongColours(c);
  if (chart != nullptr) out.threads = ChooseThreads(c, *chart);
  Pixel colours[kMaxCentres];
  if (chart != nullptr) {
    for (int k = 0, n = 0; k < c.count; ++k) {
      if (k == c.fixed) continue;
      const Thread& t = chart->threads[out.threads[n++]];
      colours[k] = Pixel{t.b, t.g, t.r};
    }
  } else {
    CentreColours(c, colours);
  }
  // Each point's cells: the background, or its centre's colour.
  static int centreOfBin[kBins];
  for (int i = 0; i < kBins; ++i)
    centreOfBin[i] = pointOfBin[i] < 0 ? -1 : points[pointOfBin[i]].centre;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (CellTransparent[y][x] != 0) continue;
      const int k = centreOfBin[BinOf(Raster[y][x])];
      if (k == c.fixed) {
        CellTransparent[y][x] = 1;
      } else {
        Raster[y][x] = colours[k];
      }
    }
  }
  for (int k = 0; k < c.count; ++k) {
    if (k == c.fixed) continue;
    bool seen = false;
    for (const Pixel& n : out.needles) seen = seen || n == colours[k];
    if (!seen) out.needles.push_back(colours[k]);
  }
  MarkStitched(width, height);
  PaintBackground(width, height, FreeColour(backgroundColour));
  CountSingles(width, height, out);
  return out;
}
