// The answers of the run.
#pragma once

#include <cstdint>

// The stitch of each cell, by the answer's digit minus one.
enum class StitchType : uint8_t { Cross = 0, Satin = 1, Mini = 2, Chair = 3, V = 4 };

// Where a stitched piece is tied: at its start (tie-in), at its end (tie-off), both or neither;
// the values are the answer's digit.
enum class LockMode : int32_t { StartAndEnd = 0, StartOnly = 1, EndOnly = 2, None = 3 };

// What the cleanup does with a pixel that no neighbour shares its colour with; the values are
// the answer's key.
enum class IsolatedPixelMode : char { Replace = 'B', Remove = 'O', Leave = 'N' };

struct JobOptionsStore {
  int32_t crossSize;  // cell edge in mm (1..4); CellPitch() gives it in 0.1 mm
  StitchType stitchType;
  bool profiMode;
  bool economicalCrosses;
  int32_t reduceFactor;  // the shrink factor: 1 (none), 2, 4 or 8
  bool fullTracing;
  IsolatedPixelMode isolatedPointMode;
  int32_t needleCount;   // 1..16
  int32_t compensation;  // 0..9, in 0.1 mm
  LockMode lockMode;
  bool fullEndLock;
  bool optimalRoute;
  int32_t trimAfter;  // 0..9
};

extern JobOptionsStore JobOptions;

// The cell pitch in 0.1 mm, the unit of the stitch records.
inline int32_t CellPitch() { return JobOptions.crossSize * 10; }
