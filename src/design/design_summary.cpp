/*
 * Measures a design in one pass over its records and answers what to call it and which hoop it
 * fits. SummariseDesign gathers the totals and, alongside, the figures of the block being walked;
 * at each colour change and once after the last record it stores those figures with AddRow and
 * hands the returned index to Append. Blocks with identical figures share one row, found through a
 * hash table that DoneAdding releases, so it comes after the last AddRow. Reading a block joins
 * its end, the previous block's end and its row.
 */
#include "design/design_summary.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

std::string TrimRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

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
  // A leading dot starts no extension, so ".dst" is its own stem. "rose.dst" with the header name
  // "ROSE" matches the stem "rose" and gets no second name.
  const std::string stem =
      dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
  const std::string lower = Lower(name);
  if (!name.empty() && name != kConverterPlaceholderName && lower != Lower(fileName) &&
      lower != Lower(stem)) {
    title.name = name;
  }
  return title;
}

double SewingMinutes(long stitches, long jumps, long trims, long colourChanges,
                     int stitchesPerMinute) {
  double sewing =
      stitchesPerMinute > 0 ? static_cast<double>(stitches + jumps) / stitchesPerMinute : 0;
  return sewing + (trims * kTrimSeconds + colourChanges * kColourChangeSeconds) / 60;
}

// `block` must be below size(): nothing checks it here.
ColourBlockSummary ColourBlockList::operator[](size_t block) const {
  const Row& row = rows_[rowOf_[block]];
  ColourBlockSummary b;
  b.firstRecord = block == 0 ? 0 : ends_[block - 1];
  b.endRecord = ends_[block];
  b.stitches = row.stitches;
  b.sequins = row.sequins;
  b.stitchLength = row.stitchLength;
  // Dividing by 10000 turns 0.1 mm into metres: a length of 50000 is 5 m, and 5 * 1.1 + 0.1 gives
  // 5.6 m.
  b.threadM =
      b.stitches + b.sequins > 0 ? b.stitchLength / 10000 * kThreadTakeUp + kThreadEndsM : 0;
  return b;
}

void ColourBlockList::Reserve(size_t blocks) {
  ends_.reserve(blocks);
  rowOf_.reserve(blocks);
}

void ColourBlockList::Append(size_t endRecord, uint32_t row) {
  ends_.push_back(static_cast<uint32_t>(endRecord));
  rowOf_.push_back(row);
}

namespace {

// Hashes the bits of the length, as SameRow compares bits, so rows that count as the same start
// their search at the same slot.
uint64_t RowHash(const ColourBlockList::Row& row) {
  uint64_t length = 0;
  std::memcpy(&length, &row.stitchLength, sizeof length);
  uint64_t h = (uint64_t{row.stitches} << 32 | row.sequins) * 0x9E3779B97F4A7C15ull;
  h ^= length + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
  return h ^ (h >> 29);
}

bool SameRow(const ColourBlockList::Row& a, const ColourBlockList::Row& b) {
  return a.stitches == b.stitches && a.sequins == b.sequins &&
         std::memcmp(&a.stitchLength, &b.stitchLength, sizeof a.stitchLength) == 0;
}

}  // namespace

uint32_t ColourBlockList::AddRow(const Row& row) {
  // Kept at most half full, so that a search ends soon at an empty slot.
  if (2 * (rows_.size() + 1) > table_.size()) {
    // Doubling from 64 keeps the size a power of two, which the masks rely on. The 33rd distinct
    // row moves 64 slots to 128.
    std::vector<uint32_t> bigger(std::max<size_t>(64, 2 * table_.size()), 0);
    const size_t mask = bigger.size() - 1;
    for (size_t r = 0; r < rows_.size(); ++r) {
      // The rows are already distinct, so each needs just a free slot and no comparison.
      size_t at = RowHash(rows_[r]) & mask;
      while (bigger[at] != 0) at = (at + 1) & mask;
      bigger[at] = static_cast<uint32_t>(r + 1);
    }
    table_.swap(bigger);
  }
  const size_t mask = table_.size() - 1;
  size_t at = RowHash(row) & mask;
  for (; table_[at] != 0; at = (at + 1) & mask) {
    if (SameRow(rows_[table_[at] - 1], row)) return table_[at] - 1;
  }
  rows_.push_back(row);
  // The size after the push is the new row's index + 1, which keeps 0 free to mean an empty slot.
  table_[at] = static_cast<uint32_t>(rows_.size());
  return static_cast<uint32_t>(rows_.size() - 1);
}

void ColourBlockList::DoneAdding() {
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  std::vector<uint32_t>().swap(table_);
  rows_.shrink_to_fit();
}

DesignSummary SummariseDesign(const Design& design, int stitchesPerMinute) {
  DesignSummary s;
  s.name = design.name;
  s.bounds = design.extents;
  s.widthMm = s.bounds.Width() / 10.0;
  s.heightMm = s.bounds.Height() / 10.0;
  s.records = static_cast<long>(design.records.size());
  s.blocks.Reserve(BlockCount(design));

  ColourBlockList::Row block;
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
      // Measured from the record before, whatever its kind, so the travel of a jump adds no
      // thread.
      block.stitchLength += std::hypot(r.x - from.x, r.y - from.y);
    } else if (r.kind == DesignRecordKind::Jump || r.kind == DesignRecordKind::Trim) {
      ++s.jumps;
    } else if (r.kind == DesignRecordKind::ColourChange) {
      ++s.colourChanges;
    }
    const bool travel = r.kind == DesignRecordKind::Jump || r.kind == DesignRecordKind::Trim ||
                        r.kind == DesignRecordKind::ColourChange;
    // Counts at the first record of a run: jump, jump, trim, stitch makes one trim here but three
    // jumps above.
    if (travel && !inTravel) ++s.trims;
    inTravel = travel;
    if (r.kind == DesignRecordKind::ColourChange) {
      // i + 1 puts the colour change itself in the block it closes.
      s.blocks.Append(i + 1, s.blocks.AddRow(block));
      block = ColourBlockList::Row{};
    }
    from = r;
  }
  // The last block has no colour change to close it. It is added even when empty, so the blocks
  // number one more than the colour changes.
  s.blocks.Append(design.records.size(), s.blocks.AddRow(block));
  s.blocks.DoneAdding();
  s.timeMin =
      SewingMinutes(s.stitches + s.sequins, s.jumps, s.trims, s.colourChanges, stitchesPerMinute);
  return s;
}

// The bounds are not recentred: a design narrower than the hoop still fails if it reaches too far
// to one side of the origin. Touching the edge fits.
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

// The unturned hoop is tried first, so a square one never gives Turned. A centred design of
// 180x100 mm fails 130x180 as it sits (900 > 650) and fits it turned.
HoopFit FitOf(const DesignExtents& bounds, const Hoop& hoop) {
  if (FitsHoop(bounds, hoop.widthMm, hoop.heightMm)) return HoopFit::Yes;
  if (FitsHoop(bounds, hoop.heightMm, hoop.widthMm)) return HoopFit::Turned;
  return HoopFit::No;
}

bool FitsHoop(const DesignExtents& bounds, const Hoop& hoop) {
  return FitOf(bounds, hoop) != HoopFit::No;
}
