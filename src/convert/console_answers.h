// The dialogue's answers: each question asked on the console as one key, from its fixed set.
#pragma once

#include "convert/answers.h"

// The shrink question's words before and after the design's size ("200x150") at full picture
// size; the browser page asks it in the same words.
inline constexpr const char* kShrinkQuestionBefore = "Rozměry výšivky budou ";
inline constexpr const char* kShrinkQuestionAfter = " mm. Zmenšit?";

// Every question is shown in yellow with " (Esc=Konec): ", the accepted key is echoed and the
// line is ended (a rejected preview ends the run on the question's own line); Esc ends the run.
class ConsoleAnswers final : public Answers {
 public:
  int32_t CrossSize() override;
  StitchType Stitch() override;
  bool Profi() override;
  bool EconomicalCrosses() override;
  int32_t ReduceFactor() override;
  bool FullTracing() override;
  bool ReduceShades() override;
  bool ImagePreview() override;
  bool PreviewAccepted() override;
  IsolatedPixelMode IsolatedPixels() override;
  int32_t NeedleCount() override;
  int32_t Compensation() override;
  bool ColourPreview() override;
  LockMode Lock() override;
  bool FullEndLock() override;
  bool OptimalRoute() override;
  int32_t TrimAfter() override;
};
