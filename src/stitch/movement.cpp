#include "stitch/movement.h"

#include "run/job_options.h"
#include "stitch/dst_encoder.h"

int32_t TrimCount;

namespace {

int32_t Sign(int32_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

void Stitch(int32_t dx, int32_t dy) { EmitMove(dx, dy, false, false); }

// Moves a cell count one toward zero.
int32_t TowardZero(int32_t v) { return v - Sign(v); }

bool TiesInAtStart() {
  return JobOptions.lockMode == LockMode::StartAndEnd || JobOptions.lockMode == LockMode::StartOnly;
}
bool TiesOffAtEnd() {
  return JobOptions.lockMode == LockMode::StartAndEnd || JobOptions.lockMode == LockMode::EndOnly;
}

}  // namespace

void DiagonalStep(int32_t sx, int32_t sy) {
  sx = Sign(sx);
  sy = Sign(sy);
  if (sx == 0 && sy == 0) return;
  const int32_t s = CellPitch();
  if (JobOptions.stitchType != StitchType::Cross) {
    Stitch(sx * s, sy * s);
    return;
  }
  // Crosses: the thread runs along the diagonals of the cell that it passes, where the crosses
  // will cover it. A horizontal step passes the centre of the cell above the row line, a
  // vertical one the centre of the cell right of the column line.
  const int32_t h = s / 2;
  if (sx != 0 && sy != 0) {
    Stitch(sx * h, sy * h);
    Stitch(sx * h, sy * h);
  } else if (sy == 0) {
    Stitch(sx * h, -h);
    Stitch(sx * h, h);
  } else {
    Stitch(h, sy * h);
    Stitch(-h, sy * h);
  }
}

void JumpStep(int32_t sx, int32_t sy) {
  sx = Sign(sx);
  sy = Sign(sy);
  if (sx == 0 && sy == 0) return;
  EmitMove(sx * CellPitch(), sy * CellPitch(), true, false);
}

void RunStep(int32_t sx, int32_t sy) {
  sx = Sign(sx);
  sy = Sign(sy);
  if (sx == 0 && sy == 0) return;
  Stitch(sx * CellPitch(), sy * CellPitch());
}

void StepRepeat(bool toRight, int32_t n) {
  const int64_t count = n < 0 ? -static_cast<int64_t>(n) : n;
  for (int64_t i = 0; i < count; ++i) DiagonalStep(toRight ? 1 : -1, 0);
}

void StartLock() {
  if (TiesInAtStart()) {
    // Out along the up-right diagonal in two stitches and back in two.
    Stitch(4, -4);
    Stitch(4, -4);
    Stitch(-4, 4);
    Stitch(-4, 4);
  } else {
    Stitch(0, 0);
  }
}

void LockStitch(bool jump, bool stop) {
  if (stop) jump = true;
  if (TiesOffAtEnd()) {
    if (JobOptions.fullEndLock) {
      Stitch(3, 0);
      Stitch(-6, -1);
      Stitch(6, 0);
      Stitch(-6, 1);
      Stitch(6, 0);
      Stitch(-3, 0);
    } else {
      Stitch(3, 0);
      Stitch(-6, 0);
      Stitch(3, 0);
    }
  }
  EmitMove(0, 0, jump, stop);
}

void TravelTo(int32_t dx, int32_t dy, bool lockFirst, bool colourChange) {
  const int32_t trimAfter = JobOptions.trimAfter;
  const bool near =
      !colourChange && dx <= trimAfter && dx >= -trimAfter && dy <= trimAfter && dy >= -trimAfter;
  if (near) {
    if (lockFirst) LockStitch(false, false);
    if (trimAfter == 1) {
      RunStep(dx, dy);
      return;
    }
    while (dx != 0 || dy != 0) {
      DiagonalStep(Sign(dx), Sign(dy));
      dx = TowardZero(dx);
      dy = TowardZero(dy);
    }
    return;
  }
  TrimCount += 1;
  if (lockFirst) LockStitch(true, colourChange);
  while (dx != 0 || dy != 0) {
    JumpStep(Sign(dx), Sign(dy));
    dx = TowardZero(dx);
    dy = TowardZero(dy);
  }
}
