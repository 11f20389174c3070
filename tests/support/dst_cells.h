// The cells a DST design stitches, found in its records by the moves each stitch type makes
// for a cell: the scenario checks and the parts' tests read designs back into cells this way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// The moves of one cell of stitch `type` (the answer's digit minus one), pitch `S` and
// compensation `C` in 0.1 mm, picture frame (y down), for direction d (+1 right, -1 left).
std::vector<std::pair<int, int>> CellMoves(int type, int S, int C, bool economical, int d);

struct CellGrid {
  int type = 0;
  int pitch = 20;
  int compensation = 0;
  bool economical = false;
  int width = 0;  // the design's cells, whose centre cell's needle point is the origin
  int height = 0;
};

// Each stitched cell (column, row) with the colour block it is stitched in (from 0); a cell
// stitched twice keeps its first block and is counted in `twice`; `offGrid` counts cells whose
// moves begin off the cell grid.
struct DesignCells {
  std::map<std::pair<int, int>, int> blocks;
  int twice = 0;
  int offGrid = 0;
};
DesignCells CellsOfDst(const uint8_t* dst, size_t size, const CellGrid& grid);
