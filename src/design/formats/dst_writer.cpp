/*
 * Encodes a design as DST bytes in memory. StepsFor first breaks the design into moves that fit
 * one record; a single loop then encodes each step and gathers the running position, the extents
 * and the number of colour changes. The header is composed only after that loop, since its figures
 * come from it, and is then placed in front of the records. The position limit is the reader's
 * own, so a design that passes here is not refused there for its reach.
 */
#include "design/formats/dst_writer.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "design/formats/dst_format.h"
#include "design/formats/dst_reader.h"
#include "design/formats/format_bytes.h"
#include "design/formats/pes_writer.h"

namespace {

// Puts `value` on the bit pairs of one axis, in balanced ternary, heaviest weight first.
void PutAxis(int value, const dst_format::BitPair (&pairs)[5], uint8_t bytes[3]) {
  // For 100: 81 leaves 19, 27 leaves -8, minus 9 leaves 1, 3 is not needed and 1 leaves 0. Values
  // beyond ±121 do not fit the five weights, so the caller must keep within them.
  for (int weight = 81; weight >= 1; weight /= 3) {
    for (const dst_format::BitPair& p : pairs) {
      if (p.weight != weight) continue;
      // The lighter weights together reach (weight - 1) / 2.
      const int reach = (weight - 1) / 2;
      if (value > reach) {
        bytes[p.byte] |= p.plus;
        value -= weight;
      } else if (value < -reach) {
        bytes[p.byte] |= p.minus;
        value += weight;
      }
    }
  }
}

// "KK:value" and CR, the value right-aligned in `width` characters (left-aligned: a text).
void Field(std::string& header, const char* key, const std::string& value, size_t width,
           bool left = false) {
  header += key;
  header += ':';
  // A value wider than its field is written whole, and the test keeps the unsigned subtraction
  // from wrapping.
  const size_t pad = value.size() < width ? width - value.size() : 0;
  if (!left) header.append(pad, ' ');
  header += value;
  if (left) header.append(pad, ' ');
  header += '\r';
}

// A signed figure as "+  123" or "-   45": the sign, then the digits right-aligned in 5.
std::string Signed(long value) {
  // The sign is written apart from the digits so that the padding falls between them; zero takes a
  // plus.
  std::string digits = std::to_string(std::labs(value));
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), ' ');
  return (value < 0 ? "-" : "+") + digits;
}

}  // namespace

void EncodeDstRecord(int dx, int dy, uint8_t flags, uint8_t bytes[3]) {
  // PutAxis only adds bits, so all three bytes need their starting values before either axis is
  // put on them.
  bytes[0] = 0;
  bytes[1] = 0;
  bytes[2] = static_cast<uint8_t>(dst_format::kSetBits | flags);
  PutAxis(dx, dst_format::kX, bytes);
  PutAxis(dy, dst_format::kY, bytes);
}

EncodedFile WriteDstDesign(const Design& design) {
  EncodedFile result;
  // Exactly one End step closes the list, even if the design has none, and each step stays within
  // ±121 as EncodeDstRecord requires.
  const std::vector<Step> steps = StepsFor(design, kDstRange);
  ByteBuffer records;
  long x = 0, y = 0, changes = 0;
  DesignExtents e;
  for (const Step& s : steps) {
    // Starts out as an end record. The End case leaves it so, and the other cases overwrite all
    // three bytes.
    uint8_t bytes[3] = {0, 0, dst_format::kEndMask};
    x += s.dx;
    y += s.dy;
    // Checked after every step and before the casts to int32_t. A failure returns no partial file.
    if (std::labs(x) > kMaxReach || std::labs(y) > kMaxReach) {
      result.error = "vzor sahá dál než " + std::to_string(kMaxReach / 10000) +
                     " m od počátku, to soubor DST neunese";
      return result;
    }
    e.minX = std::min<int32_t>(e.minX, static_cast<int32_t>(x));
    e.maxX = std::max<int32_t>(e.maxX, static_cast<int32_t>(x));
    e.minY = std::min<int32_t>(e.minY, static_cast<int32_t>(y));
    e.maxY = std::max<int32_t>(e.maxY, static_cast<int32_t>(y));
    switch (s.kind) {
      case DesignRecordKind::Stitch:
      case DesignRecordKind::Sequin: EncodeDstRecord(s.dx, s.dy, 0, bytes); break;
      case DesignRecordKind::Jump:
      case DesignRecordKind::Trim: EncodeDstRecord(s.dx, s.dy, dst_format::kJumpBit, bytes); break;
      case DesignRecordKind::ColourChange:
        EncodeDstRecord(s.dx, s.dy, dst_format::kJumpBit | dst_format::kStopBit, bytes);
        ++changes;
        break;
      case DesignRecordKind::End: break;
    }
    for (uint8_t b : bytes) records.U8(b);
  }

  std::string header;
  Field(header, "LA", PecLabel(design.name), 16, true);
  // The step count already includes the end record, one of the two counts that CheckHeaderFigures
  // accepts.
  Field(header, "ST", std::to_string(steps.size()), 7);
  Field(header, "CO", std::to_string(changes), 3);
  Field(header, "+X", std::to_string(e.maxX), 5);
  // The smallest x is written as a size: -30 becomes 30.
  Field(header, "-X", std::to_string(-static_cast<long>(e.minX)), 5);
  Field(header, "+Y", std::to_string(e.maxY), 5);
  Field(header, "-Y", std::to_string(-static_cast<long>(e.minY)), 5);
  // After the loop, x and y hold the position of the last step.
  Field(header, "AX", Signed(x), 6);
  Field(header, "AY", Signed(y), 6);
  Field(header, "MX", Signed(0), 6);
  Field(header, "MY", Signed(0), 6);
  Field(header, "PD", "******", 6);
  header += static_cast<char>(dst_format::kEndOfText);
  // The fields take 124 characters when no value outgrows its width, so the 0x1A sits at offset
  // 124 and spaces fill 125 to 511. The records must begin right after the header's fixed length.
  header.resize(dst_format::kHeaderBytes, ' ');

  result.bytes.assign(header.begin(), header.end());
  const std::vector<uint8_t>& body = records.Bytes();
  result.bytes.insert(result.bytes.end(), body.begin(), body.end());
  // The reader reports this single byte after the end record as closingByte; anything more would
  // be trailing bytes.
  result.bytes.push_back(dst_format::kEndOfText);
  result.ok = true;
  return result;
}
