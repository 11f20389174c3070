/*
 * Cuts a picture too large for the hoop into a grid of parts and finds where neighbouring parts
 * meet. PlanParts asks PartFitsHoop for the widest and the highest part that fit, derives the
 * number of columns and rows, spreads the cells evenly and keeps the parts that PartStitched finds
 * sewn. PartMarks then takes one of those parts with the whole list and returns the alignment
 * points it shares with the others.
 */
#include "design/part_plan.h"

#include <algorithm>

namespace {

// The largest count of cells along one side that `fits` allows, 0 when not even one.
template <typename Fits>
int32_t MostCells(int32_t most, Fits fits) {
  // Stops at the first size that fails, so `fits` must not become true again for a larger one.
  int32_t n = 0;
  while (n < most && fits(n + 1)) ++n;
  return n;
}

// Cuts `length` cells into `count` pieces that differ by at most one, the longer first.
std::vector<int32_t> EvenCuts(int32_t length, int32_t count) {
  // Returns count + 1 positions, the last being `length`, so piece i runs from entry i to entry i
  // + 1: 10 cells in 3 pieces give 0, 4, 7, 10.
  std::vector<int32_t> starts;
  int32_t at = 0;
  for (int32_t i = 0; i < count; ++i) {
    starts.push_back(at);
    at += length / count + (i < length % count ? 1 : 0);
  }
  starts.push_back(length);
  return starts;
}

bool OnRect(const GridPoint& p, const PartRect& r) {
  // The far edges count as inside, so a corner that merely touches a neighbour is found.
  return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

}  // namespace

bool PartFitsHoop(int32_t width, int32_t height, int32_t pitch, int32_t compensation,
                  const HoopSize& hoop) {
  // From the origin: left (width / 2) cells, right the rest; up (height / 2 + 1) cells, down
  // the rest; each side widened by the compensation.
  const int64_t left = int64_t{width / 2} * pitch, right = int64_t{width - width / 2} * pitch;
  const int64_t up = int64_t{height / 2 + 1} * pitch;
  const int64_t down = int64_t{height - height / 2 - 1} * pitch;
  // With a 100 mm hoop, pitch 20 and no compensation the room is 450: 44 columns fit (440 each
  // way), but only 43 rows, as 44 would reach 460 upwards.
  const int64_t roomX = int64_t{hoop.widthMm} * 5 - kPartMargin - compensation;
  const int64_t roomY = int64_t{hoop.heightMm} * 5 - kPartMargin - compensation;
  return std::max(left, right) <= roomX && std::max(up, down) <= roomY;
}

PartPlan PlanParts(const PreparedPicture& picture, int32_t pitch, int32_t compensation,
                   const HoopSize& hoop) {
  PartPlan plan;
  const int32_t mostWide = MostCells(picture.width, [&](int32_t w) {
    return PartFitsHoop(w, 1, pitch, compensation, hoop);
  });
  const int32_t mostHigh = MostCells(picture.height, [&](int32_t h) {
    return PartFitsHoop(1, h, pitch, compensation, hoop);
  });
  if (mostWide == 0 || mostHigh == 0 || picture.width == 0 || picture.height == 0) {
    plan.fault = "rámeček je menší než jedna buňka s okrajem 5 mm";
    return plan;
  }
  // Rounds up: 100 cells with at most 44 per part need 3 columns, cut at 0, 34, 67 and 100.
  plan.columns = (picture.width + mostWide - 1) / mostWide;
  plan.rows = (picture.height + mostHigh - 1) / mostHigh;
  const std::vector<int32_t> xs = EvenCuts(picture.width, plan.columns);
  const std::vector<int32_t> ys = EvenCuts(picture.height, plan.rows);
  for (int32_t row = 0; row < plan.rows; ++row) {
    for (int32_t column = 0; column < plan.columns; ++column) {
      const PartRect part{xs[column], ys[row], xs[column + 1] - xs[column],
                          ys[row + 1] - ys[row]};
      // Dropping an empty part leaves `columns` and `rows` at the full grid, so their product may
      // exceed the number of parts.
      if (PartStitched(picture, part)) plan.parts.push_back(part);
    }
  }
  return plan;
}

std::vector<GridPoint> PartMarks(const PartRect& part, const std::vector<PartRect>& parts) {
  std::vector<GridPoint> marks;
  auto add = [&](GridPoint p) {
    // Where four parts meet, the same corner lies on several of them but is marked once.
    if (std::find(marks.begin(), marks.end(), p) == marks.end()) marks.push_back(p);
  };
  const int32_t left = part.x, top = part.y;
  const int32_t right = part.x + part.width, bottom = part.y + part.height;
  for (const PartRect& other : parts) {
    if (other == part) continue;
    for (const GridPoint corner : {GridPoint{left, top}, GridPoint{right, top},
                                   GridPoint{left, bottom}, GridPoint{right, bottom}}) {
      if (OnRect(corner, other)) add(corner);
    }
    // A side shared whole: the grid's neighbours share their sides end to end.
    if (other.y == top && other.height == part.height &&
        (other.x + other.width == left || other.x == right))
      add({other.x == right ? right : left, top + part.height / 2});
    // Both neighbours have the same x and width, so each computes the same middle point and their
    // marks coincide.
    if (other.x == left && other.width == part.width &&
        (other.y + other.height == top || other.y == bottom))
      add({left + part.width / 2, other.y == bottom ? bottom : top});
  }
  std::sort(marks.begin(), marks.end(), [](const GridPoint& a, const GridPoint& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  return marks;
}

bool PartStitched(const PreparedPicture& picture, const PartRect& part) {
  // The part must lie inside the picture, because At does not check its indices.
  for (int32_t y = part.y; y < part.y + part.height; ++y) {
    for (int32_t x = part.x; x < part.x + part.width; ++x) {
      if (picture.At(x, y) != PreparedPicture::kBackground) return true;
    }
  }
  return false;
}
