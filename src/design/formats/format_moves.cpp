/*
 * Turns a design's absolute positions into the relative steps that writers encode, and compares
 * two designs by what they sew. StepsFor takes the difference between neighbouring records and has
 * Split cut it to the format's range. SewnPoints adds the steps up again into positions with block
 * numbers, and CompareSewn runs both designs through it, so that a long stitch and its split form
 * give the same points.
 */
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

std::vector<SewnPoint> SewnPoints(const Design& design, int32_t stitchRange) {
  std::vector<SewnPoint> points;
  size_t block = 0;
  int32_t x = 0, y = 0;
  // Only stitches become points, so how jumps are split does not matter and they get the widest
  // range.
  for (const Step& s : StepsFor(design, {stitchRange, kPositionLimit})) {
    x += s.dx;
    y += s.dy;
    if (s.kind == DesignRecordKind::Stitch) points.push_back({block, x, y});
    if (s.kind == DesignRecordKind::ColourChange) ++block;
  }
  return points;
}

std::string CompareSewn(const Design& design, const Design& readBack, int32_t stitchRange) {
  // Blocks are compared first because a colour change with no stitch after it would leave no trace
  // in the points.
  const size_t blocks = BlockCount(design), blocksBack = BlockCount(readBack);
  if (blocks != blocksBack) {
    return "barevných bloků je " + std::to_string(blocksBack) + " místo " + std::to_string(blocks);
  }
  const std::vector<SewnPoint> want = SewnPoints(design, stitchRange);
  const std::vector<SewnPoint> got = SewnPoints(readBack, stitchRange);
  auto text = [](const SewnPoint& p) {
    std::string t = "(";
    t += std::to_string(p.x);
    t += ", ";
    t += std::to_string(p.y);
    t += ") v bloku ";
    t += std::to_string(p.block + 1);
    return t;
  };
  // The shared length is compared before the counts, so a lost stitch is usually reported where
  // the points first part.
  const size_t common = std::min(want.size(), got.size());
  for (size_t i = 0; i < common; ++i) {
    if (!(want[i] == got[i]))
      return "steh " + std::to_string(i + 1) + ": " + text(got[i]) + " místo " + text(want[i]);
  }
  if (want.size() != got.size()) {
    return "stehů je " + std::to_string(got.size()) + " místo " + std::to_string(want.size());
  }
  return "";
}
