// Needle movements into 3-byte Tajima DST records.
//
// Every record of a run is made by EmitMove. Moves are in the picture frame (x right, y down),
// in 0.1 mm; records, NeedlePosition and DesignExtents in the record frame (x right, y up).
#pragma once

#include <cstdint>

constexpr int32_t kStitchLimit = 300000;  // records that stitch generation may emit
// One record more than the limit, so that the end record always fits.
constexpr int32_t kStitchBufferBytes = (kStitchLimit + 1) * 3;

extern uint8_t StitchBuffer[kStitchBufferBytes];
extern int32_t StitchBufferFill;

struct Position {
  int32_t x;
  int32_t y;
};
extern Position NeedlePosition;

struct Extents {
  int32_t minX;
  int32_t minY;
  int32_t maxX;
  int32_t maxY;
};
extern Extents DesignExtents;

// Clears the buffer, the position and the extents.
void ResetStitchEncoder();

// Appends one record of the ten displacement terms (each 0 or +/- its weight) with the flags,
// or ends the run at the record limit.
void EmitRecord(int32_t x1, int32_t x3, int32_t x9, int32_t x27, int32_t x81, int32_t y1,
                int32_t y3, int32_t y9, int32_t y27, int32_t y81, bool jump, bool stop);

// Appends the record of the move (dx, dy); a move of 60 or more on either axis is dropped.
void EmitMove(int32_t dx, int32_t dy, bool jump, bool stop);
