#include "stitch/movement.h"

int32_t TrimCount;

void DiagonalStep(int32_t, int32_t) {}
void JumpStep(int32_t, int32_t) {}
void RunStep(int32_t, int32_t) {}
void StepRepeat(bool, int32_t) {}
void StartLock() {}
void LockStitch(bool, bool) {}
void TravelTo(int32_t, int32_t, bool, bool) {}
