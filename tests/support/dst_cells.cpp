/*
 * Recovers which picture cells a DST file stitches by replaying its needle path. One function
 * lists the moves that make up a cell, and the other looks for that exact run among the decoded
 * records, first rightwards, then leftwards. Records outside a match only move the needle or start
 * a new colour block.
 */
#include "support/dst_cells.h"

#include "design/formats/dst_reader.h"

// Moves are in picture axes, y downwards, and `d` mirrors them sideways. For even S each known
// type ends d * S to the side at the same height, where the next cell starts; an unknown type
// gives no moves.
std::vector<std::pair<int, int>> CellMoves(int type, int S, int C, bool economical, int d) {
  int h = S / 2, k = h + C, W = S + 2 * C;
  std::vector<std::pair<int, int>> m;
  switch (type) {
    case 0:
      if (economical) {
        m = {{d * h, -h},  {-d * k, k}, {d * W, -W},  {-d * k, k},
             {-d * k, -k}, {d * W, W},  {-d * k, -k}, {d * h, h}};
      } else {
        m = {{d * h, -h},  {-d * k, k}, {d * k, -k}, {d * k, -k},  {-d * k, k},
             {-d * k, -k}, {d * k, k},  {d * k, k},  {-d * k, -k}, {d * h, h}};
      }
      break;
    case 1: {
      // The n steps of t must climb back down exactly S: 10 is 5 * 2, 20 is 5 * 4, and 30 needs t
      // = 5, as 4 doesn't divide it.
      int t = (S <= 10 ? 2 : 4) + (S == 30 ? 1 : 0), n = S / t;
      m = {{d * h, -h}, {d * (h + C), -h}};
      for (int i = 0; i < n; ++i) {
        m.push_back({-d * W, 0});
        m.push_back({d * W, t});
      }
      m.push_back({-d * W, 0});
      m.push_back({d * (S + C), 0});
      break;
    }
    case 2:
      m = {{d * (S + C), 0}, {-d * W, -(S + C)}, {d * W, 0}, {-d * W, S + C}, {d * (S + C), 0}};
      break;
    case 3: m = {{d * (S + C), -(S + C)}, {-d * W, 0}, {d * (S + C), S + C}}; break;
    case 4: m = {{d * h, -(S + C)}, {d * h, S + C}}; break;
  }
  return m;
}

DesignCells CellsOfDst(const uint8_t* dst, size_t size, const CellGrid& grid) {
  DesignCells cells;
  constexpr size_t kHeader = 512;
  if (size < kHeader) return cells;
  const std::vector<DstRecord> records = DecodeDstRecords(dst + kHeader, size - kHeader);
  const int S = grid.pitch;
  const auto right = CellMoves(grid.type, S, grid.compensation, grid.economical, +1);
  const auto left = CellMoves(grid.type, S, grid.compensation, grid.economical, -1);
  // Picture frame, from the top-left corner: the needle starts at the centre cell's point.
  int px = (grid.width / 2) * S, py = (grid.height / 2 + 1) * S;
  int block = 0;
  for (size_t i = 0; i < records.size();) {
    const DstRecord& r = records[i];
    if (r.end) break;
    if (r.kind == RecordKind::Stitch) {
      bool matched = false;
      for (int d = 0; d < 2 && !matched; ++d) {
        const auto& pattern = d == 0 ? right : left;
        // An empty pattern would match without consuming a record, and one longer than the
        // remaining records would be read past their end.
        if (pattern.empty() || i + pattern.size() > records.size()) continue;
        bool same = true;
        for (size_t j = 0; j < pattern.size() && same; ++j) {
          const DstRecord& rj = records[i + j];
          // DST counts y upwards, so dy changes sign here and in the needle position.
          same = rj.kind == RecordKind::Stitch && rj.dx == pattern[j].first &&
                 -rj.dy == pattern[j].second;
        }
        if (!same) continue;
        matched = true;
        if (px % S != 0 || py % S != 0) {
          ++cells.offGrid;
        } else {
          // The needle starts at a cell's lower corner, left for rightward cells and right for
          // leftward ones. With S = 10, (50, 40) means cell (5, 3) rightwards but (4, 3)
          // leftwards.
          const std::pair<int, int> cell{px / S - (d == 1 ? 1 : 0), py / S - 1};
          // A cell met again keeps its first block and is only counted.
          if (!cells.blocks.emplace(cell, block).second) ++cells.twice;
        }
        for (size_t j = 0; j < pattern.size(); ++j) {
          px += records[i + j].dx;
          py -= records[i + j].dy;
        }
        i += pattern.size();
      }
      if (matched) continue;
    }
    if (r.kind == RecordKind::ColourChange) ++block;
    px += r.dx;
    py -= r.dy;
    ++i;
  }
  return cells;
}
