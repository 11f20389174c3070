// Reading a Tajima DST file: the 512-byte header's fields and the 3-byte records, by meaning.
//
// The reader stands on the bytes alone, with the format's facts (design/formats/dst_format.h), and
// is independent of the converter's encoder, so that it checks what the converter produced instead
// of mirroring it. The two share only those facts, which the scenarios' expected files pin down.
// Header extents: +X the largest x reached and -X the size of the smallest (likewise Y, which
// some writers count downwards, so +Y and -Y may be swapped), or half the size each way.
// Positions are in 0.1 mm in the record frame: x right, y up, starting at the origin (0, 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class RecordKind : uint8_t { Stitch, Jump, ColourChange, Other, End };

// Records that sew: stitches, and the other kinds (sequin records), which are sewn as stitches
// and drop a sequin where they end.
inline bool IsStitchKind(RecordKind kind) {
  return kind == RecordKind::Stitch || kind == RecordKind::Other;
}

struct DstRecord {
  int dx = 0;
  int dy = 0;
  RecordKind kind = RecordKind::Stitch;
  bool jump = false;  // bit 7 of byte 2 (set in jumps, colour changes and the end record)
  bool stop = false;  // bit 6 of byte 2
  bool end = false;   // kind == RecordKind::End
  // False when the record breaks the format: a plus and a minus bit of one weight both set, or
  // one of the two always-set bits of byte 2 missing (the end record excepted).
  bool wellFormed = true;
  uint8_t bytes[3] = {0, 0, 0};
};

// Decodes one record. Requires: three readable bytes. The end record moves nothing.
DstRecord DecodeDstRecord(const uint8_t* bytes);
// Every whole record of `size` bytes, end records included; a trailing part record is ignored.
std::vector<DstRecord> DecodeDstRecords(const uint8_t* bytes, size_t size);

struct DstHeaderField {
  std::string key;    // two characters
  std::string value;  // the bytes between ":" and the CR
};

struct DstPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const DstPoint&, const DstPoint&) = default;
};

// What a file holds that a DST file should not. The first four are damage (warnings), each
// drawn as far as it goes; the rest are notes on a header that disagrees with whole records,
// which writers differ on and which changes nothing of what is drawn.
enum class DstWarningKind : uint8_t {
  CutRecord,      // the file ends inside a record; offset: the cut record's first byte
  NoEndRecord,    // the records end without an end record; offset: the file's size
  TrailingBytes,  // bytes after the end record other than one 0x1A; offset: the first
  BadRecord,      // control bits no writer sets; offset: the first such record, records: how many
  OutOfRange,     // a position beyond kMaxReach; offset: that record; the rest is not read
  RecordCount,    // note: ST disagrees; header: ST, records: all records, withoutEnd: less the end
  Extent,         // note: +X, -X, +Y or -Y disagrees; key says which
  BadFigure,      // note: the header field `key` holds no figure
  BlankHeader,    // note: the header is all zero bytes or all spaces (no fields), offset 0
};

struct DstWarning {
  DstWarningKind kind;
  size_t offset = 0;    // byte offset in the file where the fault is seen
  std::string key;      // the header field, for the notes
  long header = 0;      // the header's figure, for RecordCount and Extent
  long records = 0;     // the figure from the records, for RecordCount, Extent and BadRecord
  long withoutEnd = 0;  // RecordCount: the records without the end record
};

// The farthest a needle position may lie from the origin each way, in 0.1 mm: 10 m, far beyond
// any machine's field. It keeps every position, size and product of them in range.
constexpr int kMaxReach = 100000;

struct DstDesign {
  bool ok = false;                     // false: not a DST file at all (nothing to draw)
  std::string error;                   // why, when !ok
  std::vector<DstHeaderField> fields;  // in file order, up to the 0x1A or the first bad field
  int fieldsEnd = 0;                   // offset of the 0x1A that closes the fields, or -1
  bool headerTailIsSpaces = false;     // bytes after that 0x1A up to 511 are all spaces
  std::vector<DstRecord> records;      // after the header, up to and with the end record
  std::vector<DstPoint> positions;     // needle position after each record
  size_t recordsPast = 0;              // records past the record limit: counted, not kept
  DstRecord lastPast;                  // the last of them, and the needle after it
  DstPoint lastPastPosition;
  bool hasEnd = false;                 // the records end with an end record
  bool closingByte = false;            // exactly one 0x1A follows the end record, then nothing
  std::vector<DstWarning> warnings;    // damage, in file order
  std::vector<DstWarning> notes;       // header figures that disagree with the records

  // The value of `key`, or "<missing>".
  std::string Field(const std::string& key) const;
  bool HasField(const std::string& key) const;
};

// A header of 512 zero bytes or 512 spaces, as some writers leave it, before records that are
// not more of the same: a DST without fields, which other readers take as one.
bool IsBlankDstHeader(const uint8_t* bytes, size_t size);

// Reads a whole file from memory. Never reads outside [bytes, bytes + size). With a
// `recordLimit` (0: none), the records past it are only counted (recordsPast), and the header's
// figures, which describe the whole design, are not checked.
// Not a DST file (ok false): fewer than 512 bytes, or a header that does not start with "LA:"
// and is not blank (IsBlankDstHeader: read with a BlankHeader note).
DstDesign ReadDst(const uint8_t* bytes, size_t size, size_t recordLimit = 0);
inline DstDesign ReadDst(const std::vector<uint8_t>& file) {
  return ReadDst(file.data(), file.size());
}

// The record frame position after each record, starting from (0, 0).
std::vector<DstPoint> NeedlePath(const std::vector<DstRecord>& records);
