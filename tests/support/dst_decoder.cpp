/*
 * Decodes stitch data back into moves, flags and header fields. A record is three bytes, and the
 * file reader first splits the 512-byte header into fields and then decodes records up to the end
 * record. It returns at the first problem with error set and keeps what was read until then, so ok
 * has to be checked first. The Stored functions apply the same record decoder to what the
 * StitchBuffer holds at the time of the call.
 */
#include "support/dst_decoder.h"

#include "stitch/dst_encoder.h"

#include <fstream>
#include <ostream>
#include <iterator>

namespace {

// Weight, byte, plus mask and minus mask of each displacement bit pair.
struct BitPair {
  int weight;
  int byte;
  uint8_t plus;
  uint8_t minus;
};

// The weights are powers of three, each added, subtracted or left out, which reaches -121 to 121.
// A dx of 5 is 9 - 3 - 1, stored as 0x06, 0x02 and 0x03 when dy is 0 and no flag is set.
constexpr BitPair kX[] = {{1, 0, 0x01, 0x02}, {9, 0, 0x04, 0x08}, {3, 1, 0x01, 0x02},
                          {27, 1, 0x04, 0x08}, {81, 2, 0x04, 0x08}};
constexpr BitPair kY[] = {{1, 0, 0x80, 0x40}, {9, 0, 0x20, 0x10}, {3, 1, 0x80, 0x40},
                          {27, 1, 0x20, 0x10}, {81, 2, 0x20, 0x10}};

// Clears wellFormed on a conflict but does not set it to true, so the calls for x and y can share
// one flag. A plus and minus of the same weight cancel out in the sum.
int Axis(const uint8_t* bytes, const BitPair (&pairs)[5], bool& wellFormed) {
  int sum = 0;
  for (const BitPair& p : pairs) {
    bool plus = bytes[p.byte] & p.plus;
    bool minus = bytes[p.byte] & p.minus;
    if (plus && minus) wellFormed = false;
    if (plus) sum += p.weight;
    if (minus) sum -= p.weight;
  }
  return sum;
}

}  // namespace

DstRecord DecodeDstRecord(const uint8_t* bytes) {
  DstRecord r;
  for (int i = 0; i < 3; ++i) r.bytes[i] = bytes[i];
  // Has to come before the normal decoding: 0xF3 also holds the jump and stop bits and both bits
  // of y weight 81, so it would read as a malformed stop. The end record keeps zero movement and
  // no flags.
  if (bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0xF3) {
    r.end = true;
    return r;
  }
  r.dx = Axis(bytes, kX, r.wellFormed);
  r.dy = Axis(bytes, kY, r.wellFormed);
  r.jump = bytes[2] & 0x80;
  r.stop = bytes[2] & 0x40;
  if ((bytes[2] & 0x03) != 0x03) r.wellFormed = false;
  return r;
}

std::vector<DstRecord> DecodeDstRecords(const uint8_t* bytes, size_t size) {
  std::vector<DstRecord> records;
  // Adding 3 to i instead of subtracting it from size avoids wrapping below zero for short input.
  // Seven bytes give two records. An end record does not stop the loop.
  for (size_t i = 0; i + 3 <= size; i += 3) records.push_back(DecodeDstRecord(bytes + i));
  return records;
}

std::string DecodedDst::Field(const std::string& key) const {
  // The first field wins if a key occurs twice.
  for (const DstHeaderField& f : fields) {
    if (f.key == key) return f.value;
  }
  return "<missing>";
}

DecodedDst DecodeDstFile(const std::vector<uint8_t>& file) {
  DecodedDst dst;
  if (file.size() < 512) {
    dst.error = "shorter than the 512-byte header";
    return dst;
  }
  size_t at = 0;
  while (at < 512 && file[at] != 0x1A) {
    size_t cr = at;
    while (cr < 512 && file[cr] != 13 && file[cr] != 0x1A) ++cr;
    // The limit is tested first because a file of exactly 512 bytes has no file[512].
    if (cr >= 512 || file[cr] != 13) {
      dst.error = "header field at " + std::to_string(at) + " has no CR";
      return dst;
    }
    // Two key characters and a colon are the minimum, so "ST:" passes with an empty value.
    if (cr - at < 3 || file[at + 2] != ':') {
      dst.error = "header field at " + std::to_string(at) + " has no key and colon";
      return dst;
    }
    // For "LA:ab" at 0 the CR is at 5, so the key is bytes 0 and 1 and the value bytes 3 and 4.
    // Padding spaces in the value are kept.
    dst.fields.push_back({std::string(file.begin() + at, file.begin() + at + 2),
                          std::string(file.begin() + at + 3, file.begin() + cr)});
    at = cr + 1;
  }
  // Reached when the fields fill the header to its last byte.
  if (at >= 512) {
    dst.error = "header without 0x1A";
    return dst;
  }
  dst.fieldsEnd = static_cast<int>(at);
  dst.headerTailIsSpaces = true;
  for (size_t i = at + 1; i < 512; ++i) {
    if (file[i] != ' ') dst.headerTailIsSpaces = false;
  }
  size_t pos = 512;
  bool ended = false;
  // A part record at the end of the file is not decoded, so a file cut short ends up without an
  // end record.
  while (pos + 3 <= file.size()) {
    DstRecord r = DecodeDstRecord(file.data() + pos);
    dst.records.push_back(r);
    pos += 3;
    if (r.end) {
      ended = true;
      break;
    }
  }
  if (!ended) {
    dst.error = "no end record";
    return dst;
  }
  if (pos < file.size()) {
    dst.closingByte = file[pos] == 0x1A;
    // closingByte stays true when more bytes follow the 0x1A, although the file is then rejected.
    if (!dst.closingByte || pos + 1 != file.size()) {
      dst.error = "bytes after the end record other than one 0x1A";
      return dst;
    }
  }
  dst.ok = true;
  return dst;
}

DecodedDst DecodeDstFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    DecodedDst dst;
    dst.error = "cannot open " + path;
    return dst;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodeDstFile(bytes);
}

// The path has one point per record and leaves out the origin. An end record repeats the last
// position.
std::vector<DstPoint> NeedlePath(const std::vector<DstRecord>& records) {
  std::vector<DstPoint> path;
  DstPoint p{0, 0};
  for (const DstRecord& r : records) {
    p.x += r.dx;
    p.y += r.dy;
    path.push_back(p);
  }
  return path;
}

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
  // Records count y upwards and pictures downwards, hence the sign change. An end record would
  // show up as a plain (0, 0) move.
  for (const DstRecord& r : StoredRecords()) moves.push_back({r.dx, -r.dy, r.jump, r.stop});
  return moves;
}

// A copy, so moves stored later do not change it.
std::vector<uint8_t> StoredBytes() {
  return std::vector<uint8_t>(StitchBuffer, StitchBuffer + StitchBufferFill);
}
