/*
 * Builds design files in memory by writing a small header and then repeating fixed records until a
 * requested size is nearly reached. LargeDesign picks a builder by format name; the builder writes
 * its header, gives Fill a record table and a size limit, and closes the data. PEC and VP3 also
 * store lengths known only once the records are in, so their builders go back and patch those
 * fields. The same arguments give the same bytes.
 */
#include "support/large_designs.h"

#include <algorithm>

namespace {

using Bytes = std::vector<uint8_t>;

void Append(Bytes& out, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) out.push_back(b);
}

void U16Be(Bytes& out, uint32_t v) { Append(out, {uint8_t(v >> 8), uint8_t(v)}); }
void U32Be(Bytes& out, uint32_t v) {
  Append(out, {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}
// Overwrites four bytes already in `out`, so the field must have been appended before as a
// placeholder.
void PutU32Be(Bytes& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (24 - 8 * i));
}
void PutU32Le(Bytes& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

// The records of one format: each kind's bytes.
struct Records {
  // An empty `other` means `bad` is used alone. The remaining records may be empty only if no
  // shape that uses them alone reaches Fill.
  Bytes change, plus, minus, bad, other, far;
};

// Fills `out` up to `size` with the shape's records, leaving `reserve` bytes for the end.
void Fill(Bytes& out, LargeShape shape, const Records& r, size_t size, size_t reserve) {
  // Both sizes are unsigned: without the test, size 2 with reserve 3 would wrap to a huge limit
  // instead of 0.
  const size_t limit = size > reserve ? size - reserve : 0;
  // Appends a whole record or nothing, so the data never ends inside one. An empty record fits as
  // long as `out` is within the limit, and repeating it alone would loop forever.
  auto put = [&](const Bytes& b) {
    if (out.size() + b.size() > limit) return false;
    for (uint8_t byte : b) out.push_back(byte);
    return true;
  };
  for (bool odd = false;; odd = !odd) {
    bool more = true;
    switch (shape) {
      case LargeShape::ColourChanges: more = put(r.change); break;
      case LargeShape::BadRecords: more = put(odd && !r.other.empty() ? r.other : r.bad); break;
      // The change may fit when the stitch no longer does, so the data can end with a change.
      case LargeShape::OneStitchBlocks: more = put(r.change) && put(odd ? r.minus : r.plus); break;
      case LargeShape::Stitches: more = put(odd ? r.minus : r.plus); break;
      case LargeShape::FarWalk: more = put(r.far); break;
    }
    if (!more) return;
  }
}

Bytes Dst(LargeShape shape, size_t size) {
  std::string header = "LA:LARGE          \r";
  header += '\x1A';
  header.resize(512, ' ');
  Bytes out(header.begin(), header.end());
  out.reserve(size);
  // +1 and -1 in x; both bits of one weight (no writer sets them); +121 in x.
  const Records r{{0x00, 0x00, 0xC3}, {0x01, 0x00, 0x03}, {0x02, 0x00, 0x03},
                  {0x03, 0x00, 0x03}, {},                 {0x05, 0x05, 0x07}};
  // Three bytes are kept for the end record: size 1000 gives limit 997, hence 161 records and a
  // file of 998 bytes.
  Fill(out, shape, r, size, 3);
  Append(out, {0x00, 0x00, 0xF3});
  return out;
}

Bytes Pec(LargeShape shape, size_t size) {
  Bytes out;
  out.reserve(size);
  Append(out, {'#', 'P', 'E', 'C', '0', '0', '0', '1'});
  const size_t pec = out.size();
  std::string head = "LA:LARGE            \r";
  head.resize(532, ' ');
  out.insert(out.end(), head.begin(), head.end());
  out[pec + 48] = 0;  // one colour block
  out[pec + 49] = 5;
  // 0xFE without 0xB0 is no change: reading stops at the first.
  const Records r{{0xFE, 0xB0, 0x02}, {0x01, 0x00}, {0x7F, 0x00},
                  {0xFE, 0x00, 0x00}, {},           {0x87, 0xFF, 0x00}};
  Fill(out, shape, r, size, 1);
  out.push_back(0xFF);
  // Counted from 512 bytes into the PEC part, so it includes the last 20 bytes of `head` and the
  // closing 0xFF: with no records it is 21.
  const size_t length = out.size() - pec - 512;
  out[pec + 514] = uint8_t(length);
  out[pec + 515] = uint8_t(length >> 8);
  out[pec + 516] = uint8_t(length >> 16);
  return out;
}

Bytes Jef(LargeShape shape, size_t size) {
  Bytes out(124, 0);
  // The same number as the header's size above, where the records begin; change both together.
  PutU32Le(out, 0, 124);
  const std::string date = "20270102120000";
  std::copy(date.begin(), date.end(), out.begin() + 8);
  PutU32Le(out, 24, 1);
  PutU32Le(out, 116, 1);
  out.reserve(size);
  const Records r{{0x80, 0x01, 0x00, 0x00}, {0x01, 0x00}, {0xFF, 0x00},
                  {0x80, 0x07, 0x00, 0x00}, {},           {0x7F, 0x00}};
  Fill(out, shape, r, size, 2);
  Append(out, {0x80, 0x10});
  return out;
}

Bytes Exp(LargeShape shape, size_t size) {
  Bytes out;
  out.reserve(size);
  // Bad commands between jumps: as many known commands as unknown ones, so still an EXP.
  const Records r{{0x80, 0x01, 0x00, 0x00}, {0x01, 0x00}, {0xFF, 0x00}, {0x80, 0x07, 0x00, 0x00},
                  {0x80, 0x04, 0x00, 0x00}, {0x7F, 0x00}};
  // Nothing follows the records, so nothing is reserved; a size below the first record's length
  // gives an empty file.
  Fill(out, shape, r, size, 0);
  return out;
}

// One colour block of a VP3: its header, the stitch block holding `records`, a zero byte.
void Vp3Block(Bytes& out, const Bytes& records) {
  Append(out, {0x00, 0x05, 0x00});
  // Counts what follows this field: 42 fixed bytes, the records and the closing zero. A block is
  // thus 50 bytes plus its records.
  U32Be(out, static_cast<uint32_t>(43 + records.size()));
  U32Be(out, 0);
  U32Be(out, 0);
  Append(out, {1, 0, 0x10, 0x20, 0x30, 0, 0, 0, 5, 40});
  U16Be(out, 0);
  U16Be(out, 0);
  U16Be(out, 0);
  U32Be(out, 0);
  U32Be(out, 0);
  Append(out, {0x00, 0x01, 0x00});
  // Counts the three bytes below and the records, but not the closing zero.
  U32Be(out, static_cast<uint32_t>(3 + records.size()));
  Append(out, {0x0A, 0xF6, 0x00});
  for (uint8_t b : records) out.push_back(b);
  out.push_back(0);
}

Bytes Vp3(LargeShape shape, size_t size) {
  Bytes out;
  out.reserve(size);
  Append(out, {'%', 'v', 's', 'm', '%', 0});
  U16Be(out, 0);  // the producer
  Append(out, {0x00, 0x02, 0x00});
  const size_t fileLength = out.size();
  U32Be(out, 0);
  U16Be(out, 0);  // the note
  out.resize(out.size() + 25, 0);
  Append(out, {0x00, 0x03, 0x00});
  const size_t designLength = out.size();
  U32Be(out, 0);
  out.resize(out.size() + 8 + 27, 0);
  U16Be(out, 0);  // the name
  out.resize(out.size() + 24, 0);
  U16Be(out, 0);  // the producer
  const bool manyBlocks = shape == LargeShape::ColourChanges || shape == LargeShape::OneStitchBlocks;
  // 65535 is the most the 16-bit count can hold. These blocks are written whatever `size` is, so
  // even empty ones make a file of at least 3,276,864 bytes.
  const uint32_t blocks = manyBlocks ? 65535 : 1;
  U16Be(out, blocks);
  const Bytes oneStitch = shape == LargeShape::OneStitchBlocks ? Bytes{0x01, 0x00} : Bytes{};
  // Stops one short, as the last block takes up the remaining size; with one block it does
  // nothing.
  for (uint32_t b = 0; b + 1 < blocks; ++b) Vp3Block(out, oneStitch);
  const Records r{{}, {0x01, 0x00}, {0xFF, 0x00}, {0x80, 0x07}, {}, {0x7F, 0x00}};
  Bytes last;
  // The last block's 50 fixed bytes and 3 spare: at size 1000 with 114 bytes written, room is 833.
  const size_t room = size > out.size() + 53 ? size - out.size() - 53 : 0;
  // The table has no change record, so the many-block shapes must fill with stitches here;
  // ColourChanges would never end.
  Fill(last, manyBlocks ? LargeShape::Stitches : shape, r, room, 0);
  Vp3Block(out, last);
  // Both lengths leave out their own four bytes and run to the end of the file, so they are set
  // after the last block.
  PutU32Be(out, fileLength, static_cast<uint32_t>(out.size() - fileLength - 4));
  PutU32Be(out, designLength, static_cast<uint32_t>(out.size() - designLength - 4));
  return out;
}

}  // namespace

const char* ShapeName(LargeShape shape) {
  switch (shape) {
    case LargeShape::ColourChanges: return "colour_changes";
    case LargeShape::BadRecords: return "bad_records";
    case LargeShape::OneStitchBlocks: return "one_stitch_blocks";
    case LargeShape::Stitches: return "stitches";
    case LargeShape::FarWalk: return "far_walk";
  }
  // Reached only by a value outside the enumeration.
  return "";
}

std::vector<uint8_t> LargeDesign(LargeShape shape, const std::string& format, size_t bytes) {
  if (format == "DST") return Dst(shape, bytes);
  if (format == "PES") return Pec(shape, bytes);
  if (format == "JEF") return Jef(shape, bytes);
  if (format == "EXP") return Exp(shape, bytes);
  if (format == "VP3") return Vp3(shape, bytes);
  // An unknown name, lower case included, gives an empty file rather than an error.
  return {};
}
