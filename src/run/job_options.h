// The answers of the run.
#pragma once

#include <cstdint>

struct JobOptionsStore {
  int32_t crossSize;      // cell edge in mm (1..4)
  uint8_t stitchType;     // 0 cross, 1 satin, 2 mini, 3 chair, 4 V
  bool profiMode;
  bool economicalCrosses;
  int32_t reduceFactor;   // 1, 2, 4 or 8
  bool fullTracing;
  char isolatedPointMode;  // 'B' replace, 'O' remove, 'N' leave
  int32_t needleCount;    // 1..16
  int32_t compensation;   // 0..9, in 0.1 mm
  int32_t lockMode;       // 0 start and end, 1 start, 2 end, 3 none
  bool fullEndLock;
  bool optimalRoute;
  int32_t trimAfter;      // 0..9
};

extern JobOptionsStore JobOptions;

// The cell pitch in 0.1 mm, the unit of the stitch records.
inline int32_t CellPitch() { return JobOptions.crossSize * 10; }
