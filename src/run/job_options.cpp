/*
 * Holds the run's shared answers and presets part of them.
 */
#include "run/job_options.h"

JobOptionsStore JobOptions;

void TakeProfiChoices(JobOptionsStore& options) {
  options.economicalCrosses = true;
  options.reduceFactor = 1;
  options.fullTracing = true;
  options.isolatedPointMode = IsolatedPixelMode::Leave;
  options.lockMode = LockMode::StartAndEnd;
  options.fullEndLock = true;
  options.optimalRoute = true;
  // With 1, TravelTo stitches one cell straight but jumps two.
  options.trimAfter = 1;
}
