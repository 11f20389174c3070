#include "stitch/dst_encoder.h"

#include <cstring>

#include "design/formats/dst_format.h"
#include "run/console.h"

uint8_t StitchBuffer[kStitchBufferBytes];
int32_t StitchBufferFill;
Position NeedlePosition;
Extents DesignExtents;

namespace {

// The plus and minus bits of the weights 1, 3, 9, 27 and 81 (kTernaryWeights' order), per axis:
// {byte, plus, minus}, taken from the format's facts.
struct DigitBits {
  int byte;
  uint8_t plus;
  uint8_t minus;
};

constexpr std::array<DigitBits, 5> DigitBitsOf(const dst_format::BitPair (&pairs)[5]) {
  std::array<DigitBits, 5> bits{};
  for (int j = 0; j < 5; ++j) {
    for (const dst_format::BitPair& pair : pairs) {
      if (pair.weight == kTernaryWeights[j]) bits[j] = {pair.byte, pair.plus, pair.minus};
    }
  }
  return bits;
}
constexpr std::array<DigitBits, 5> kXBits = DigitBitsOf(dst_format::kX);
constexpr std::array<DigitBits, 5> kYBits = DigitBitsOf(dst_format::kY);

// Only the sign of a term counts. Written without branches: move signs vary from record to
// record and would defeat branch prediction.
void SetDigitBits(uint8_t* record, const DigitBits& bits, int32_t term) {
  record[bits.byte] |= static_cast<uint8_t>((term > 0) * bits.plus | (term < 0) * bits.minus);
}

[[noreturn]] void StitchLimitReached() {
  LineEnd();
  WriteColoured(kColourFailure, "Překročen max. počet " + IntToText(kStitchLimit) + " stehů!");
  Pause(2000);
  // The colour list keeps the lines written so far: each is written through, and the run's end
  // closes the file.
  EndRun(1);
}

}  // namespace

void ResetStitchEncoder() {
  std::memset(StitchBuffer, 0, sizeof StitchBuffer);
  StitchBufferFill = 0;
  NeedlePosition = {0, 0};
  DesignExtents = {0, 0, 0, 0};
}

void EmitRecord(int32_t x1, int32_t x3, int32_t x9, int32_t x27, int32_t x81, int32_t y1,
                int32_t y3, int32_t y9, int32_t y27, int32_t y81, bool jump, bool stop) {
  if (StitchBufferFill >= kStitchLimit * 3 - 1) StitchLimitReached();
  if (stop) jump = true;

  NeedlePosition.x += x1 + x3 + x9 + x27 + x81;
  NeedlePosition.y += y1 + y3 + y9 + y27 + y81;
  if (NeedlePosition.x < DesignExtents.minX) DesignExtents.minX = NeedlePosition.x;
  if (NeedlePosition.y < DesignExtents.minY) DesignExtents.minY = NeedlePosition.y;
  if (NeedlePosition.x > DesignExtents.maxX) DesignExtents.maxX = NeedlePosition.x;
  if (NeedlePosition.y > DesignExtents.maxY) DesignExtents.maxY = NeedlePosition.y;

  uint8_t* record = StitchBuffer + StitchBufferFill;
  const int32_t xTerms[5] = {x1, x3, x9, x27, x81};
  const int32_t yTerms[5] = {y1, y3, y9, y27, y81};
  for (int j = 0; j < 5; ++j) {
    SetDigitBits(record, kXBits[j], xTerms[j]);
    SetDigitBits(record, kYBits[j], yTerms[j]);
  }
  record[2] |= dst_format::kSetBits;
  if (jump) record[2] |= dst_format::kJumpBit;
  if (stop) record[2] |= dst_format::kStopBit;
  StitchBufferFill += 3;
}

void EmitMove(int32_t dx, int32_t dy, bool jump, bool stop) {
  if (dx > kMaxMove || dx < -kMaxMove || dy > kMaxMove || dy < -kMaxMove) return;
  const TernaryDigits& xRow = BalancedTernaryTable[dx < 0 ? -dx : dx];
  const TernaryDigits& yRow = BalancedTernaryTable[dy < 0 ? -dy : dy];
  // The record moves by (dx, -dy): y grows upward in the record frame.
  const int xSign = dx < 0 ? -1 : 1;
  const int ySign = dy < 0 ? 1 : -1;
  int32_t x[5];
  int32_t y[5];
  for (int j = 0; j < 5; ++j) {
    x[j] = xSign * xRow.digit[j] * kTernaryWeights[j];
    y[j] = ySign * yRow.digit[j] * kTernaryWeights[j];
  }
  EmitRecord(x[0], x[1], x[2], x[3], x[4], y[0], y[1], y[2], y[3], y[4], jump, stop);
}
