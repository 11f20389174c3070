/*
 * Computes the figures of a design in one pass over its records, and answers how a design is
 * titled and which hoops it fits. SummariseDesign counts and splits the records into colour
 * blocks, then derives thread lengths and sewing time from those sums. Coordinates are in 0.1 mm,
 * while results are in millimetres, metres and minutes.
 */
#include "design/design_summary.h"

#include <cmath>

namespace {

std::string TrimRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

// Changes ASCII letters only; bytes of accented letters stay as they are, so names differing in
// the case of those still count as different.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

DesignTitle TitleOf(const std::string& fileName, const std::string& headerName) {
  DesignTitle title{fileName, ""};
  const std::string name = TrimRight(headerName);
  const size_t dot = fileName.rfind('.');
  // A dot in first place starts no extension, so ".dst" is its own stem and not an empty one.
  const std::string stem =
      dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
  const std::string lower = Lower(name);
  // Header "ROSE" in "rose.dst" equals the stem once lowered, so the name stays "". The
  // placeholder is compared with its exact case.
  if (!name.empty() && name != kConverterPlaceholderName && lower != Lower(fileName) &&
      lower != Lower(stem)) {
    title.name = name;
  }
  return title;
}

double SewingMinutes(long stitches, long jumps, long trims, long colourChanges,
                     int stitchesPerMinute) {
  // A speed of zero or less gives no stitching time instead of a division by zero; the allowances
  // still count.
  double sewing =
      stitchesPerMinute > 0 ? static_cast<double>(stitches + jumps) / stitchesPerMinute : 0;
  // The allowances are in seconds. At speed 800, 1600 stitches take 2 minutes; 3 trims and 2
  // colour changes add 18 + 30 = 48 seconds, 2.8 minutes in all.
  return sewing + (trims * kTrimSeconds + colourChanges * kColourChangeSeconds) / 60;
}

DesignSummary SummariseDesign(const Design& design, int stitchesPerMinute) {
  DesignSummary s;
  s.name = design.name;
  s.bounds = design.extents;
  s.widthMm = s.bounds.Width() / 10.0;
  s.heightMm = s.bounds.Height() / 10.0;
  s.records = static_cast<long>(design.records.size());

  ColourBlockSummary block;
  bool inTravel = false;
  DesignRecord from;
  for (size_t i = 0; i < design.records.size(); ++i) {
    const DesignRecord& r = design.records[i];
    if (SewsThread(r.kind)) {
      if (r.kind == DesignRecordKind::Sequin) {
        ++s.sequins;
        ++block.sequins;
      } else {
        ++s.stitches;
        ++block.stitches;
      }
      // Measured from the previous record of whatever kind, so a jump moves the start of the next
      // stitch but adds no thread itself.
      block.stitchLength += std::hypot(r.x - from.x, r.y - from.y);
    } else if (r.kind == DesignRecordKind::Jump || r.kind == DesignRecordKind::Trim) {
      ++s.jumps;
    } else if (r.kind == DesignRecordKind::ColourChange) {
      ++s.colourChanges;
    }
    const bool travel = r.kind == DesignRecordKind::Jump || r.kind == DesignRecordKind::Trim ||
                        r.kind == DesignRecordKind::ColourChange;
    // Only the first record of a travel run counts: jump, jump, trim, stitch is one trim.
    if (travel && !inTravel) ++s.trims;
    inTravel = travel;
    // A colour change still belongs to the block it ends; the next block starts one record later.
    if (r.kind == DesignRecordKind::ColourChange) {
      block.endRecord = i + 1;
      s.blocks.push_back(block);
      block = ColourBlockSummary{};
      block.firstRecord = i + 1;
    }
    from = r;
  }
  // The last block has no colour change to close it. It is added even without stitches, so there
  // is one block more than colour changes.
  block.endRecord = design.records.size();
  s.blocks.push_back(block);
  for (ColourBlockSummary& b : s.blocks) {
    // 50000 units of stitches are 5 m, which gives 5 x 1.1 + 0.1 = 5.6 m.
    b.threadM =
        b.stitches + b.sequins > 0 ? b.stitchLength / 10000 * kThreadTakeUp + kThreadEndsM : 0;
  }
  s.timeMin =
      SewingMinutes(s.stitches + s.sequins, s.jumps, s.trims, s.colourChanges, stitchesPerMinute);
  return s;
}

// The design is not moved to the middle: one that is small enough but lies off its origin can
// fail. Touching the edge still fits.
bool FitsHoop(const DesignExtents& bounds, double widthMm, double heightMm) {
  // Half the hoop each way from the origin, in 0.1 mm.
  double halfW = widthMm * 5;
  double halfH = heightMm * 5;
  return bounds.minX >= -halfW && bounds.maxX <= halfW && bounds.minY >= -halfH &&
         bounds.maxY <= halfH;
}

const std::vector<Hoop>& CommonHoops() {
  static const std::vector<Hoop> hoops = {{100, 100, "100x100"}, {130, 180, "130x180"},
                                          {150, 240, "150x240"}, {200, 200, "200x200"},
                                          {200, 300, "200x300"}, {360, 200, "360x200"}};
  return hoops;
}

// The hoop as it sits is tried first, so Turned means that only turning helps, and a square hoop
// never gives it.
HoopFit FitOf(const DesignExtents& bounds, const Hoop& hoop) {
  if (FitsHoop(bounds, hoop.widthMm, hoop.heightMm)) return HoopFit::Yes;
  if (FitsHoop(bounds, hoop.heightMm, hoop.widthMm)) return HoopFit::Turned;
  return HoopFit::No;
}

bool FitsHoop(const DesignExtents& bounds, const Hoop& hoop) {
  return FitOf(bounds, hoop) != HoopFit::No;
}
