#include "stitch/cell_patterns.h"

#include "run/job_options.h"
#include "stitch/dst_encoder.h"

namespace {

int32_t Pitch() { return CellPitch(); }
int32_t Compensation() { return JobOptions.compensation; }
int32_t Direction(bool toRight) { return toRight ? 1 : -1; }

void Stitch(int32_t dx, int32_t dy) { EmitMove(dx, dy, false, false); }

}  // namespace

void StitchCells(bool toRight, int32_t n) {
  const int64_t count = n < 0 ? -static_cast<int64_t>(n) : n;
  for (int64_t i = 0; i < count; ++i) {
    switch (JobOptions.stitchType) {
      case StitchType::Cross: CrossCell(toRight); break;
      case StitchType::Satin: SatinCell(toRight); break;
      case StitchType::Mini: MiniCell(toRight); break;
      case StitchType::Chair: ChairCell(toRight); break;
      case StitchType::V: VCell(toRight); break;
      default: return;
    }
  }
}

// Both diagonals corner to corner, C beyond each corner, the needle back at the centre between
// them; economical crosses lay each full diagonal in one stitch.
void CrossCell(bool toRight) {
  const int32_t d = Direction(toRight);
  const int32_t h = Pitch() / 2;
  const int32_t k = h + Compensation();
  const int32_t w = Pitch() + 2 * Compensation();
  Stitch(d * h, -h);
  Stitch(-d * k, k);
  if (JobOptions.economicalCrosses) {
    Stitch(d * w, -w);
  } else {
    Stitch(d * k, -k);
    Stitch(d * k, -k);
  }
  Stitch(-d * k, k);
  Stitch(-d * k, -k);
  if (JobOptions.economicalCrosses) {
    Stitch(d * w, w);
  } else {
    Stitch(d * k, k);
    Stitch(d * k, k);
  }
  Stitch(-d * k, -k);
  Stitch(d * h, h);
}

// Horizontal stitches across the width with compensation, from the top edge down to the row
// line, t apart; n * t = S for every pitch, so the last one lies on the row line.
void SatinCell(bool toRight) {
  const int32_t d = Direction(toRight);
  const int32_t s = Pitch();
  const int32_t c = Compensation();
  const int32_t h = s / 2;
  const int32_t w = s + 2 * c;
  int32_t t = s <= 10 ? 2 : 4;
  if (s == 30) t += 1;
  const int32_t n = s / t;
  Stitch(d * h, -h);
  Stitch(d * (h + c), -h);
  for (int32_t i = 0; i < n; ++i) {
    Stitch(-d * w, 0);
    Stitch(d * w, t);
  }
  Stitch(-d * w, 0);
  Stitch(d * (s + c), 0);
}

// Two crossing diagonals joined along the row line and along a top line raised by C.
void MiniCell(bool toRight) {
  const int32_t d = Direction(toRight);
  const int32_t s = Pitch();
  const int32_t c = Compensation();
  const int32_t w = s + 2 * c;
  Stitch(d * (s + c), 0);
  Stitch(-d * w, -(s + c));
  Stitch(d * w, 0);
  Stitch(-d * w, s + c);
  Stitch(d * (s + c), 0);
}

void ChairCell(bool toRight) {
  const int32_t d = Direction(toRight);
  const int32_t s = Pitch();
  const int32_t c = Compensation();
  Stitch(d * (s + c), -(s + c));
  Stitch(-d * (s + 2 * c), 0);
  Stitch(d * (s + c), s + c);
}

// Up to the middle of a top line raised by C and down to the next needle point.
void VCell(bool toRight) {
  const int32_t d = Direction(toRight);
  const int32_t s = Pitch();
  const int32_t h = s / 2;
  const int32_t c = Compensation();
  Stitch(d * h, -(s + c));
  Stitch(d * h, s + c);
}
