#include "stitch/dst_encoder.h"

uint8_t StitchBuffer[kStitchBufferBytes];
int32_t StitchBufferFill;
Position NeedlePosition;
Extents DesignExtents;

void ResetStitchEncoder() {}
void EmitRecord(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                int32_t, bool, bool) {}
void EmitMove(int32_t, int32_t, bool, bool) {}
