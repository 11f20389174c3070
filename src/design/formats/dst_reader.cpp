/*
 * Turns the bytes of a DST file into a DstDesign and reports where they depart from the format.
 * ReadDst settles first whether the header can belong to a DST at all, collects its text fields,
 * then walks the 3-byte records while summing their moves into needle positions. Damage goes to
 * warnings and leaves ok true; a header that is blank or disagrees with the records goes to notes.
 * The header's figures are compared last, because the comparison needs the complete list of
 * records and positions.
 */
#include "design/formats/dst_reader.h"

#include <algorithm>
#include <cstdlib>

#include "design/design.h"
#include "design/formats/dst_format.h"

namespace {

using dst_format::BitPair;
using dst_format::kEndMask;
using dst_format::kEndOfText;
using dst_format::kHeaderBytes;
using dst_format::kJumpBit;
using dst_format::kRecordBytes;
using dst_format::kSetBits;
using dst_format::kStopBit;
using dst_format::kX;
using dst_format::kY;

// Sums the signed weights whose bits are set: plus bits for 9 and 1 with the minus bit for 3 give
// 7. Opposite bits of one weight cancel out, so only wellFormed tells of them. The flag is cleared
// but not set here, which lets the x and y calls share it.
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

// A header figure such as "      6", "+    0" or "-   12": spaces, an optional sign, spaces,
// digits, spaces. False when the value is anything else.
bool ParseFigure(const std::string& value, long& figure) {
  size_t i = 0;
  auto skipSpaces = [&] {
    while (i < value.size() && value[i] == ' ') ++i;
  };
  skipSpaces();
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
    negative = value[i] == '-';
    ++i;
    skipSpaces();
  }
  size_t digits = 0;
  long result = 0;
  while (i < value.size() && value[i] >= '0' && value[i] <= '9') {
    // Digits past the twelfth are counted but not added, so that a longer run is refused below.
    if (digits < 12) result = result * 10 + (value[i] - '0');
    ++i;
    ++digits;
  }
  skipSpaces();
  // A sign alone, an empty value or text after the digits fails, and `figure` then keeps its old
  // value.
  if (digits == 0 || digits > 12 || i != value.size()) return false;
  figure = negative ? -result : result;
  return true;
}

// Header fields: "KK:value" pieces ended by CR, up to the 0x1A or the header's end.
void ReadHeader(const uint8_t* bytes, DstDesign& design) {
  size_t at = 0;
  // Stays -1 when the header runs to its end without a 0x1A.
  design.fieldsEnd = -1;
  while (at < kHeaderBytes) {
    if (bytes[at] == kEndOfText) {
      design.fieldsEnd = static_cast<int>(at);
      break;
    }
    size_t cr = at;
    while (cr < kHeaderBytes && bytes[cr] != 13 && bytes[cr] != kEndOfText) ++cr;
    // Pieces without a colon in third place are skipped silently. "ST:" with nothing after it
    // still becomes a field with an empty value, which HeaderFigure later notes as a bad figure.
    if (cr - at >= 3 && bytes[at + 2] == ':') {
      design.fields.push_back(
          {std::string(bytes + at, bytes + at + 2), std::string(bytes + at + 3, bytes + cr)});
    }
    // A CR is stepped over, but a 0x1A is not: the next pass has to meet it to set fieldsEnd.
    at = cr < kHeaderBytes && bytes[cr] == 13 ? cr + 1 : cr;
  }
  if (design.fieldsEnd >= 0) {
    design.headerTailIsSpaces = std::all_of(bytes + design.fieldsEnd + 1, bytes + kHeaderBytes,
                                            [](uint8_t b) { return b == ' '; });
  }
}

// Finds the first piece starting with `key` and a colon, at the header's start or just after a CR.
// These are the places where ReadHeader starts its pieces, so for a repeated key the offset and
// the value from Field belong to the same one.
size_t FieldOffset(const uint8_t* bytes, const std::string& key) {
  for (size_t at = 0; at + 3 <= kHeaderBytes; ++at) {
    if ((at == 0 || bytes[at - 1] == 13) && bytes[at] == static_cast<uint8_t>(key[0]) &&
        bytes[at + 1] == static_cast<uint8_t>(key[1]) && bytes[at + 2] == ':')
      return at;
  }
  return 0;
}

// A header figure of `key`, or false; a field that holds no figure is noted.
bool HeaderFigure(const uint8_t* bytes, DstDesign& design, const char* key, long& figure) {
  // An absent field is no disagreement and leaves no note.
  if (!design.HasField(key)) return false;
  if (ParseFigure(design.Field(key), figure)) return true;
  design.notes.push_back({DstWarningKind::BadFigure, FieldOffset(bytes, key), key, 0, 0, 0});
  return false;
}

void CheckHeaderFigures(const uint8_t* bytes, DstDesign& design) {
  long st = 0;
  if (HeaderFigure(bytes, design, "ST", st)) {
    // Writers differ on whether the end record counts.
    long all = static_cast<long>(design.records.size());
    // With 1000 records including the end record, ST may be 1000 or 999.
    long withoutEnd = design.hasEnd ? all - 1 : all;
    if (st != all && st != withoutEnd) {
      design.notes.push_back(
          {DstWarningKind::RecordCount, FieldOffset(bytes, "ST"), "ST", st, all, withoutEnd});
    }
  }
  const DesignExtents box = ExtentsOf(design.positions);
  struct Axis {
    const char* plusKey;
    const char* minusKey;
    long max;
    long minSize;
    bool flippable;  // some writers count y downwards
  };
  // The smallest coordinate is negated to compare with the header's unsigned size: a minX of -30
  // is expected as 30 in -X.
  const Axis axes[] = {{"+X", "-X", box.maxX, -static_cast<long>(box.minX), false},
                       {"+Y", "-Y", box.maxY, -static_cast<long>(box.minY), true}};
  for (const Axis& axis : axes) {
    long plus = 0;
    long minus = 0;
    const bool havePlus = HeaderFigure(bytes, design, axis.plusKey, plus);
    const bool haveMinus = HeaderFigure(bytes, design, axis.minusKey, minus);
    if (!havePlus || !haveMinus) continue;
    // Either the largest reach each way, or half the size each way (within one unit for the
    // rounding of a half).
    long size = axis.max + axis.minSize;
    bool reach = (plus == axis.max && minus == axis.minSize) ||
                 (axis.flippable && plus == axis.minSize && minus == axis.max);
    // Doubling avoids halving an odd size: for a size of 151, both 75 and 76 pass (off by 1),
    // while 74 is off by 3 and fails.
    bool half = std::labs(2 * plus - size) <= 2 && std::labs(2 * minus - size) <= 2;
    if (reach || half) continue;
    // Once no convention fits, each figure is measured against the plain reach, and only the one
    // that differs is noted.
    if (plus != axis.max) {
      design.notes.push_back({DstWarningKind::Extent, FieldOffset(bytes, axis.plusKey),
                              axis.plusKey, plus, axis.max, 0});
    }
    if (minus != axis.minSize) {
      design.notes.push_back({DstWarningKind::Extent, FieldOffset(bytes, axis.minusKey),
                              axis.minusKey, minus, axis.minSize, 0});
    }
  }
}

}  // namespace

DstRecord DecodeDstRecord(const uint8_t* bytes) {
  DstRecord r;
  for (int i = 0; i < 3; ++i) r.bytes[i] = bytes[i];
  r.jump = bytes[2] & kJumpBit;
  r.stop = bytes[2] & kStopBit;
  // Tested before the moves and the set bits, since an end record is exempt from both checks. It
  // returns with dx and dy zero and wellFormed true.
  if ((bytes[2] & kEndMask) == kEndMask) {
    r.kind = RecordKind::End;
    r.end = true;
    return r;
  }
  r.dx = Axis(bytes, kX, r.wellFormed);
  r.dy = Axis(bytes, kY, r.wellFormed);
  if ((bytes[2] & kSetBits) != kSetBits) r.wellFormed = false;
  if (r.jump && r.stop) {
    r.kind = RecordKind::ColourChange;
  } else if (r.jump) {
    r.kind = RecordKind::Jump;
  } else if (r.stop) {
    // A stop bit without the jump bit. IsStitchKind counts this kind as sewn.
    r.kind = RecordKind::Other;
  }
  return r;
}

std::vector<DstRecord> DecodeDstRecords(const uint8_t* bytes, size_t size) {
  std::vector<DstRecord> records;
  records.reserve(size / 3);
  for (size_t i = 0; i + 3 <= size; i += 3) records.push_back(DecodeDstRecord(bytes + i));
  return records;
}

// The first match wins when a key is repeated. Callers that must tell an absent field from its
// text ask HasField first.
std::string DstDesign::Field(const std::string& key) const {
  for (const DstHeaderField& f : fields) {
    if (f.key == key) return f.value;
  }
  return "<missing>";
}

bool DstDesign::HasField(const std::string& key) const {
  return std::any_of(fields.begin(), fields.end(),
                     [&](const DstHeaderField& f) { return f.key == key; });
}

bool IsBlankDstHeader(const uint8_t* bytes, size_t size) {
  // One record beyond the header is required, because the last test reads it.
  if (size < kHeaderBytes + kRecordBytes) return false;
  const uint8_t fill = bytes[0];
  if (fill != 0x00 && fill != ' ') return false;
  if (!std::all_of(bytes, bytes + kHeaderBytes, [fill](uint8_t b) { return b == fill; }))
    return false;
  // More of the same is no record: blank bytes, not a design.
  return !std::all_of(bytes + kHeaderBytes, bytes + kHeaderBytes + kRecordBytes,
                      [fill](uint8_t b) { return b == fill; });
}

DstDesign ReadDst(const uint8_t* bytes, size_t size, size_t recordLimit) {
  DstDesign design;
  if (size < kHeaderBytes) {
    design.error = "shorter than the 512-byte header";
    return design;
  }
  const bool blank = IsBlankDstHeader(bytes, size);
  if (!blank && (bytes[0] != 'L' || bytes[1] != 'A' || bytes[2] != ':')) {
    design.error = "the header does not start with LA:";
    return design;
  }
  // Set before the records are read: whatever is wrong with them, the part read so far can still
  // be drawn.
  design.ok = true;
  if (blank) {
    // ReadHeader is skipped, so there are no fields and the later figure checks find nothing to
    // compare.
    design.notes.push_back({DstWarningKind::BlankHeader, 0, "", 0, 0, 0});
  } else {
    ReadHeader(bytes, design);
  }

  size_t pos = kHeaderBytes;
  // The size check above keeps the subtraction from wrapping. A file of 812 bytes has room for 100
  // records; a limit of 40 keeps the first 40.
  const size_t kept = recordLimit > 0 ? std::min((size - kHeaderBytes) / 3, recordLimit)
                                      : (size - kHeaderBytes) / 3;
  design.records.reserve(kept);
  design.positions.reserve(kept);
  DstPoint at;
  size_t badRecords = 0;
  size_t firstBad = 0;
  bool outOfRange = false;
  while (pos + 3 <= size) {
    DstRecord r = DecodeDstRecord(bytes + pos);
    // Each record moves at most 121 units, so the sums stay far inside int before the check.
    if (std::abs(at.x + r.dx) > kMaxReach || std::abs(at.y + r.dy) > kMaxReach) {
      design.warnings.push_back({DstWarningKind::OutOfRange, pos, "", 0, 0, 0});
      outOfRange = true;
      break;
    }
    // Counts every malformed record but remembers the offset of the first alone.
    if (!r.wellFormed && badRecords++ == 0) firstBad = pos;
    at.x += r.dx;
    at.y += r.dy;
    if (design.records.size() < kept) {
      design.records.push_back(r);
      design.positions.push_back(at);
    } else {
      // The needle keeps moving past the limit, so the range check and the end record still cover
      // the whole file.
      ++design.recordsPast;
      design.lastPast = r;
      design.lastPastPosition = at;
    }
    // Advanced before the end test, so that after an end record pos is the first byte behind it.
    pos += 3;
    if (r.end) {
      design.hasEnd = true;
      break;
    }
  }
  if (badRecords > 0) {
    // Goes in front because the first bad record lies before the place where reading stopped,
    // which keeps the warnings in file order.
    design.warnings.insert(design.warnings.begin(), {DstWarningKind::BadRecord, firstBad, "", 0,
                                                     static_cast<long>(badRecords), 0});
  }
  // pos still stands on the refused record, so going on would report a cut file as well.
  if (outOfRange) return design;
  if (!design.hasEnd) {
    // One or two bytes are left over, too few for a record.
    if (pos < size) {
      design.warnings.push_back({DstWarningKind::CutRecord, pos, "", 0, 0});
    } else {
      design.warnings.push_back({DstWarningKind::NoEndRecord, size, "", 0, 0});
    }
    // The header describes the whole design; its figures say nothing of a part of it.
    return design;
  } else if (pos < size) {
    design.closingByte = bytes[pos] == kEndOfText && pos + 1 == size;
    if (!design.closingByte) {
      // A 0x1A directly after the end record is accepted even when more follows, so the offset
      // names the byte after it.
      size_t first = bytes[pos] == kEndOfText ? pos + 1 : pos;
      design.warnings.push_back({DstWarningKind::TrailingBytes, first, "", 0, 0});
    }
  }
  // With records past the limit, the kept positions would give the extents of only a part.
  if (design.recordsPast == 0) CheckHeaderFigures(bytes, design);
  return design;
}

// Entry i belongs to records[i]; an end record repeats the point before it. The sums are not held
// to kMaxReach here.
std::vector<DstPoint> NeedlePath(const std::vector<DstRecord>& records) {
  std::vector<DstPoint> path;
  path.reserve(records.size());
  DstPoint p;
  for (const DstRecord& r : records) {
    p.x += r.dx;
    p.y += r.dy;
    path.push_back(p);
  }
  return path;
}
