// The answers of a conversion, asked by the stages where the dialogue asks its questions.
//
// The conversion asks each question at the point of the run where the dialogue shows it, and
// only when the rules between answers (run/job_options.h) leave it a choice; the answer is
// returned in the store's terms. ConsoleAnswers asks the user one key at a time, FixedAnswers
// holds answers given up front. An implementation may end the run (RunEnd) instead of
// answering, as Esc does in the dialogue.
#pragma once

#include <cstdint>

#include "run/stitch_choices.h"

// The rules between answers that decide which questions apply, whoever gives the answers.
// Economical crosses are a choice for crosses only; other stitches never take them.
inline bool EconomicalCrossesApply(StitchType stitch) { return stitch == StitchType::Cross; }
// A picture that shrinking by `reduceFactor` would leave without a row or a column is loaded at
// full size instead (factor 1).
inline bool TooSmallToShrink(int32_t width, int32_t height, int32_t reduceFactor) {
  return width / reduceFactor == 0 || height / reduceFactor == 0;
}
// The full end lock is a choice only where pieces are tied at their end.
inline bool FullEndLockApplies(LockMode lock) {
  return lock == LockMode::StartAndEnd || lock == LockMode::EndOnly;
}
// The route search is a choice of full tracing only.
inline bool OptimalRouteApplies(bool fullTracing) { return fullTracing; }

class Answers {
 public:
  virtual ~Answers() = default;

  virtual int32_t CrossSize() = 0;  // 1..4 mm
  virtual StitchType Stitch() = 0;
  virtual bool Profi() = 0;
  virtual bool EconomicalCrosses() = 0;
  // 1, 2, 4 or 8; asked with the picture's size in BmpHeader and the cell size in JobOptions.
  virtual int32_t ReduceFactor() = 0;
  virtual bool FullTracing() = 0;
  virtual bool ReduceShades() = 0;
  // After the shade reduction: write the picture as it is now to the preview file.
  virtual bool ImagePreview() = 0;
  // After that preview was written: false ends the run quietly.
  virtual bool PreviewAccepted() = 0;
  virtual IsolatedPixelMode IsolatedPixels() = 0;
  virtual int32_t NeedleCount() = 0;   // 1..16
  virtual int32_t Compensation() = 0;  // 0..9, in 0.1 mm
  // After the needle colours: write the picture in them to the preview file.
  virtual bool ColourPreview() = 0;
  virtual LockMode Lock() = 0;
  virtual bool FullEndLock() = 0;
  virtual bool OptimalRoute() = 0;
  virtual int32_t TrimAfter() = 0;  // 0..9
};
