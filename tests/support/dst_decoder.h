// A reader of Tajima DST data for tests: records and whole files back into their meaning.
//
// It is written from the record and header layout alone, independently of the encoder and the
// writer, so that tests can check what was produced by meaning as well as by bytes.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// One 3-byte record. dx, dy are in the record frame (y up).
struct DstRecord {
  int dx = 0;
  int dy = 0;
  bool jump = false;
  bool stop = false;
  bool end = false;  // the end-of-design record 00 00 F3
  // False when the record breaks the format: a plus and a minus bit of one weight both set, or
  // one of the two always-set bits of byte 2 missing (the end record excepted).
  bool wellFormed = true;
  uint8_t bytes[3] = {0, 0, 0};
};

DstRecord DecodeDstRecord(const uint8_t* bytes);
// Every whole record of `size` bytes; a trailing part record is ignored.
std::vector<DstRecord> DecodeDstRecords(const uint8_t* bytes, size_t size);

struct DstHeaderField {
  std::string key;    // two characters
  std::string value;  // the bytes between ":" and the CR
};

struct DecodedDst {
  bool ok = false;
  std::string error;  // why the file is not a DST file when !ok
  std::vector<DstHeaderField> fields;  // in file order
  int fieldsEnd = 0;  // offset of the byte after the last field's CR (the 0x1A)
  bool headerTailIsSpaces = false;  // bytes after the 0x1A up to 511 are all spaces
  std::vector<DstRecord> records;   // all records after the header, the end record included
  bool closingByte = false;         // the file ends with one 0x1A after the records

  // The value of `key`, or "<missing>".
  std::string Field(const std::string& key) const;
};

// Reads a whole file: 512-byte header of "KK:value\r" fields closed by 0x1A, then records.
// Records are read up to the end record; a 0x1A byte may follow it.
DecodedDst DecodeDstFile(const std::vector<uint8_t>& file);
DecodedDst DecodeDstFile(const std::string& path);

// The record frame position after each record, starting from (0, 0).
struct DstPoint {
  int x;
  int y;
};
std::vector<DstPoint> NeedlePath(const std::vector<DstRecord>& records);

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
