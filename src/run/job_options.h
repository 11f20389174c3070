// The answers of the run.
#pragma once

#include <cstdint>

#include "run/stitch_choices.h"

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

// The rules between answers, whoever gives the answers.

// PROFI answers every question but the cell size, the stitch type, the needles and the
// compensation itself: economical crosses, no shrinking, full tracing, no shade reduction or
// previews, isolated pixels left, locks at start and end with the full end lock, the optimal
// route and a trim after every lock. Sets those fields of `options`.
void TakeProfiChoices(JobOptionsStore& options);
// Which other questions apply: convert/answers.h.
