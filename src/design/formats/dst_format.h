// Facts of the Tajima DST format, shared by its reader and the design model's DST writer.
//
// A 512-byte header of "KK:value" fields each ended by CR, closed by 0x1A and padded with
// spaces, then records of 3 bytes. Record bits (bit 0 first):
//   byte 0: x+1 x-1 x+9 x-9 y-9 y+9 y-1 y+1
//   byte 1: x+3 x-3 x+27 x-27 y-27 y+27 y-3 y+3
//   byte 2: set set x+81 x-81 y-81 y+81 bit6 bit7
// Byte 2's flags: neither = stitch, bit 7 = jump, bits 7 and 6 = colour change, bit 6 alone =
// another kind (sequin records). (byte 2 & 0xF3) == 0xF3 is the end of the design. Bits 0 and 1
// are set in every other record. One record moves at most 121 (1 + 3 + 9 + 27 + 81) each way.
// Positions are in 0.1 mm in the record frame: x right, y up, starting at the origin (0, 0).
#pragma once

#include <cstddef>
#include <cstdint>

namespace dst_format {

constexpr size_t kHeaderBytes = 512;
constexpr size_t kRecordBytes = 3;

// Weight, byte, plus mask and minus mask of each displacement bit pair.
struct BitPair {
  int weight;
  int byte;
  uint8_t plus;
  uint8_t minus;
};

constexpr BitPair kX[] = {{1, 0, 0x01, 0x02},
                          {9, 0, 0x04, 0x08},
                          {3, 1, 0x01, 0x02},
                          {27, 1, 0x04, 0x08},
                          {81, 2, 0x04, 0x08}};
constexpr BitPair kY[] = {{1, 0, 0x80, 0x40},
                          {9, 0, 0x20, 0x10},
                          {3, 1, 0x80, 0x40},
                          {27, 1, 0x20, 0x10},
                          {81, 2, 0x20, 0x10}};
constexpr uint8_t kJumpBit = 0x80;
constexpr uint8_t kStopBit = 0x40;
constexpr uint8_t kSetBits = 0x03;
constexpr uint8_t kEndMask = 0xF3;
// Closes the header's fields, and the file after the end record.
constexpr uint8_t kEndOfText = 0x1A;
// The largest move of one record, each way.
constexpr int kMaxMove = 121;

}  // namespace dst_format
