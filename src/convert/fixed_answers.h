// Answers given up front: every question of the conversion answered by a field.
//
// The defaults are PROFI's choices (see TakeProfiChoices) with 2 mm crosses, 16 needles and no
// compensation; `profi` itself is off, so that every other field counts. The fields must hold
// values in the ranges of JobOptionsStore; the command line checks them before a run.
#pragma once

#include "convert/answers.h"

// The range of each numbered answer, as every front end offers and checks it.
struct AnswerRange {
  int32_t least;
  int32_t most;
};
inline constexpr AnswerRange kCrossSizes{1, 4};  // mm
inline constexpr AnswerRange kNeedleCounts{1, 16};
inline constexpr AnswerRange kCompensations{0, 9};    // 0.1 mm
inline constexpr AnswerRange kTrimAfterCounts{0, 9};  // locks between trims
// The shrink factors, the first none.
inline constexpr int32_t kShrinkFactors[] = {1, 2, 4, 8};

class FixedAnswers final : public Answers {
 public:
  int32_t crossSize = 2;
  StitchType stitch = StitchType::Cross;
  bool profi = false;
  bool economicalCrosses = true;
  int32_t reduceFactor = 1;
  bool fullTracing = true;
  bool reduceShades = false;
  bool imagePreview = false;
  bool previewAccepted = true;
  IsolatedPixelMode isolatedPixels = IsolatedPixelMode::Leave;
  int32_t needleCount = 16;
  int32_t compensation = 0;
  bool colourPreview = false;
  LockMode lock = LockMode::StartAndEnd;
  bool fullEndLock = true;
  bool optimalRoute = true;
  int32_t trimAfter = 1;

  int32_t CrossSize() override { return crossSize; }
  StitchType Stitch() override { return stitch; }
  bool Profi() override { return profi; }
  bool EconomicalCrosses() override { return economicalCrosses; }
  int32_t ReduceFactor() override { return reduceFactor; }
  bool FullTracing() override { return fullTracing; }
  bool ReduceShades() override { return reduceShades; }
  bool ImagePreview() override { return imagePreview; }
  bool PreviewAccepted() override { return previewAccepted; }
  IsolatedPixelMode IsolatedPixels() override { return isolatedPixels; }
  int32_t NeedleCount() override { return needleCount; }
  int32_t Compensation() override { return compensation; }
  bool ColourPreview() override { return colourPreview; }
  LockMode Lock() override { return lock; }
  bool FullEndLock() override { return fullEndLock; }
  bool OptimalRoute() override { return optimalRoute; }
  int32_t TrimAfter() override { return trimAfter; }
};
