/*
 * Reads the first StitchBufferFill bytes of the global StitchBuffer afresh on each call, as
 * records, moves or raw bytes.
 */
#include "support/stored_records.h"

#include "stitch/dst_encoder.h"

std::ostream& operator<<(std::ostream& out, const PictureMove& move) {
  out << "(" << move.dx << ", " << move.dy << ")";
  if (move.stop) out << " stop";
  if (move.jump) out << " jump";
  return out;
}

std::vector<DstRecord> StoredRecords() {
  return DecodeDstRecords(StitchBuffer, static_cast<size_t>(StitchBufferFill));
}

std::vector<PictureMove> StoredMoves() {
  std::vector<PictureMove> moves;
  // A stored dy of -3 comes back as 3, downwards; jump precedes stop, as in PictureMove.
  for (const DstRecord& r : StoredRecords()) moves.push_back({r.dx, -r.dy, r.jump, r.stop});
  return moves;
}

std::vector<uint8_t> StoredBytes() {
  return std::vector<uint8_t>(StitchBuffer, StitchBuffer + StitchBufferFill);
}
