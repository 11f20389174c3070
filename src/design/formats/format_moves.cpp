#include "design/formats/format_moves.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Appends (dx, dy) as the fewest equal parts of `kind` within `range`; parts end on the points
// round(k * d / n) of the move, so a split stitch stays on its line.
void Split(std::vector<Step>& steps, DesignRecordKind kind, int64_t dx, int64_t dy, int32_t range) {
  const int64_t longest = std::max(std::llabs(dx), std::llabs(dy));
  // Division rounded up: 300 at range 127 gives 426 / 127 = 3 parts. A move of zero still makes
  // one part, or a stitch on the spot would vanish. The range must be above zero.
  const int64_t parts = longest == 0 ? 1 : (longest + range - 1) / range;
  int64_t doneX = 0, doneY = 0;
  for (int64_t k = 1; k <= parts; ++k) {
    // Rounded half away from zero, exact in integers.
    auto at = [&](int64_t d) {
      // For d = -10 in 3 parts the points are -3, -7 and -10, as integer division truncates
      // towards zero after the half is added away from it.
      const int64_t num = 2 * d * k + (d >= 0 ? parts : -parts);
      return num / (2 * parts);
    };
    const int64_t x = at(dx), y = at(dy);
    // Each part is the difference of two rounded points, so rounding errors do not add up and the
    // last part ends exactly on the move.
    steps.push_back({kind, static_cast<int32_t>(x - doneX), static_cast<int32_t>(y - doneY)});
    doneX = x;
    doneY = y;
  }
}

}  // namespace

std::vector<Step> StepsFor(const Design& design, MoveRange range) {
  std::vector<Step> steps;
  steps.reserve(design.records.size() + 1);
  int64_t x = 0, y = 0;
  for (const DesignRecord& r : design.records) {
    const int64_t dx = r.x - x, dy = r.y - y;
    // Updated for every kind, even a jump that yields no step, because the next move is measured
    // from here.
    x = r.x;
    y = r.y;
    switch (r.kind) {
      case DesignRecordKind::Stitch:
      case DesignRecordKind::Sequin:
        Split(steps, DesignRecordKind::Stitch, dx, dy, range.stitch);
        break;
      case DesignRecordKind::Jump:
        if (dx != 0 || dy != 0) Split(steps, DesignRecordKind::Jump, dx, dy, range.jump);
        break;
      case DesignRecordKind::Trim:
      case DesignRecordKind::ColourChange:
      case DesignRecordKind::End:
        if (dx != 0 || dy != 0) Split(steps, DesignRecordKind::Jump, dx, dy, range.jump);
        steps.push_back({r.kind, 0, 0});
        break;
    }
    if (r.kind == DesignRecordKind::End) return steps;
  }
  steps.push_back({DesignRecordKind::End, 0, 0});
  return steps;
}

namespace {

// The sewn points of a design one by one, without holding them, as StepsFor would split the
// stitches: a stitch longer than the range is its parts' ends, round(k * d / n) along its line.
class SewnCursor {
 public:
  SewnCursor(const Design& design, int32_t range) : design_(design), range_(range) {}

  bool Next(SewnPoint& point) {
    while (part_ >= parts_) {
      if (record_ >= design_.records.size()) return false;
      const DesignRecord& r = design_.records[record_++];
      if (r.kind == DesignRecordKind::End) {
        record_ = design_.records.size();
        return false;
      }
      const int64_t fromX = x_, fromY = y_;
      x_ = r.x;
      y_ = r.y;
      if (r.kind == DesignRecordKind::ColourChange) ++block_;
      if (!SewsThread(r.kind)) continue;
      fromX_ = fromX;
      fromY_ = fromY;
      dx_ = x_ - fromX;
      dy_ = y_ - fromY;
      const int64_t longest = std::max(std::llabs(dx_), std::llabs(dy_));
      parts_ = longest == 0 ? 1 : (longest + range_ - 1) / range_;
      part_ = 0;
    }
    ++part_;
    auto at = [&](int64_t d) {
      const int64_t num = 2 * d * part_ + (d >= 0 ? parts_ : -parts_);
      return num / (2 * parts_);
    };
    point = {block_, static_cast<int32_t>(fromX_ + at(dx_)),
             static_cast<int32_t>(fromY_ + at(dy_))};
    return true;
  }

 private:
  const Design& design_;
  int64_t range_;
  size_t record_ = 0;
  size_t block_ = 0;
  int64_t x_ = 0, y_ = 0;
  int64_t fromX_ = 0, fromY_ = 0, dx_ = 0, dy_ = 0;
  int64_t parts_ = 0, part_ = 0;
};

}  // namespace

std::vector<SewnPoint> SewnPoints(const Design& design, int32_t stitchRange) {
  std::vector<SewnPoint> points;
  SewnCursor cursor(design, stitchRange);
  for (SewnPoint p; cursor.Next(p);) points.push_back(p);
  return points;
}

std::string CompareSewn(const Design& design, const Design& readBack, int32_t stitchRange) {
  const size_t blocks = BlockCount(design), blocksBack = BlockCount(readBack);
  if (blocks != blocksBack) {
    return "barevných bloků je " + std::to_string(blocksBack) + " místo " + std::to_string(blocks);
  }
  // Point by point, holding neither design's points: a design of millions of stitches is
  // checked in the memory of its records.
  SewnCursor wantAt(design, stitchRange), gotAt(readBack, stitchRange);
  auto text = [](const SewnPoint& p) {
    std::string t = "(";
    t += std::to_string(p.x);
    t += ", ";
    t += std::to_string(p.y);
    t += ") v bloku ";
    t += std::to_string(p.block + 1);
    return t;
  };
  SewnPoint want, got;
  size_t wanted = 0, gotten = 0;
  while (true) {
    const bool hasWant = wantAt.Next(want);
    const bool hasGot = gotAt.Next(got);
    wanted += hasWant;
    gotten += hasGot;
    if (!hasWant || !hasGot) break;
    if (!(want == got))
      return "steh " + std::to_string(wanted) + ": " + text(got) + " místo " + text(want);
  }
  if (wanted != gotten) {
    while (wantAt.Next(want)) ++wanted;
    while (gotAt.Next(got)) ++gotten;
    return "stehů je " + std::to_string(gotten) + " místo " + std::to_string(wanted);
  }
  return "";
}
