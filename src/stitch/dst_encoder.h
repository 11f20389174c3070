// Needle movements into 3-byte Tajima DST records.
//
// Every record of a run is made by EmitMove. Moves are in the picture frame (x right, y down),
// in 0.1 mm; records, NeedlePosition and DesignExtents in the record frame (x right, y up).
//
// A record holds per axis the balanced-ternary digits of its displacement, weights 1, 3, 9, 27
// and 81, each as a plus bit or a minus bit, where the format's facts put them
// (design/formats/dst_format.h). The end-of-design record is appended by the DST writer, not
// here.
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t kStitchLimit = 300000;  // records that stitch generation may emit
// One record more than the limit, so that the end record always fits.
constexpr int32_t kStitchBufferBytes = (kStitchLimit + 1) * 3;
// The largest move per axis that EmitMove encodes; longer moves are dropped.
constexpr int32_t kMaxMove = 59;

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

// Balanced-ternary digits (-1, 0, +1) of one value, least significant first.
struct TernaryDigits {
  int8_t digit[5];
};
constexpr int kTernaryWeights[5] = {1, 3, 9, 27, 81};

// Row i holds the digits of i: digit j comes from r = i mod 3, where a remainder of 2 is the
// digit -1 with a carry into the next place. Built once, by the compiler.
constexpr std::array<TernaryDigits, kMaxMove + 1> BuildBalancedTernaryTable() {
  std::array<TernaryDigits, kMaxMove + 1> table{};
  for (int row = 0; row <= kMaxMove; ++row) {
    int i = row;
    for (int j = 0; j < 5; ++j) {
      int r = i % 3;
      if (r == 2) {
        table[row].digit[j] = -1;
        i = (i + 1) / 3;
      } else {
        table[row].digit[j] = static_cast<int8_t>(r);
        i = (i - r) / 3;
      }
    }
  }
  return table;
}
inline constexpr std::array<TernaryDigits, kMaxMove + 1> BalancedTernaryTable =
    BuildBalancedTernaryTable();

// Clears the buffer, the position and the extents.
void ResetStitchEncoder();

// Appends one record of the ten displacement terms (each 0 or +/- its weight) with the flags,
// or ends the run at the record limit. A stop is always a jump as well.
void EmitRecord(int32_t x1, int32_t x3, int32_t x9, int32_t x27, int32_t x81, int32_t y1,
                int32_t y3, int32_t y9, int32_t y27, int32_t y81, bool jump, bool stop);

// Appends the record of the move (dx, dy); a move of 60 or more on either axis is dropped.
void EmitMove(int32_t dx, int32_t dy, bool jump, bool stop);

// The extents' size in 0.1 mm; never negative, as the extents always hold the origin.
inline int32_t DesignWidth() { return DesignExtents.maxX - DesignExtents.minX; }
inline int32_t DesignHeight() { return DesignExtents.maxY - DesignExtents.minY; }
