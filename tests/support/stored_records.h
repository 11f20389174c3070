// The records in the core's stitch store, read back for tests and benchmarks.
//
// The records are decoded by the DST reader (design/formats/dst_reader.h), which keeps its own
// table of record bits, so that tests check the encoder instead of mirroring it.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "design/formats/dst_reader.h"

// A move as the stitch code gives it to EmitMove: picture frame (y down), with its flags.
struct PictureMove {
  int dx;
  int dy;
  bool jump = false;
  bool stop = false;
  friend bool operator==(const PictureMove&, const PictureMove&) = default;
};
std::ostream& operator<<(std::ostream& out, const PictureMove& move);
// Shorthands for expectations.
inline PictureMove StitchMove(int dx, int dy) { return {dx, dy, false, false}; }
inline PictureMove JumpMove(int dx, int dy) { return {dx, dy, true, false}; }
inline PictureMove StopMove() { return {0, 0, true, true}; }

// The records in the StitchBuffer so far, decoded.
std::vector<DstRecord> StoredRecords();
// The same as picture-frame moves (dy negated back).
std::vector<PictureMove> StoredMoves();
// The raw bytes of the StitchBuffer so far.
std::vector<uint8_t> StoredBytes();
