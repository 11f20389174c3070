// Facts of the Husqvarna Viking / Pfaff VP3 format, shared by its reader and writer.
// Big-endian. A string is a u16 byte count, then UTF-16BE (in the header) or bytes (threads).
// Positions in the header are in 0.001 mm, y up; stitches in 0.1 mm, y down. Each block starts
// with three bytes (0x00 tag 0x00) and a u32 count of the bytes after it up to its end.
//   "%vsm%" 0x00, the producer (string)
//   file block (tag 2): a note (string); the extents right, top, left, bottom (i32); the
//     records (u32); 0x00, the colour blocks (u8), 0x0C, 0x00, the designs (u8, 1)
//   design block (tag 3): its centre x, y (i32); 3 zero bytes; the extents from the centre
//     (-w/2, w/2, -h/2, h/2) and the size w, h (i32); the design's name (string; where this
//     writer keeps it); 0x64 0x64, 4096, 0, 0, 4096 (u32), "xxPP" 0x01 0x00; the producer
//     (string); the colour blocks (u16)
//   colour block (tag 5), one per colour: its start from the design's centre x, y (i32); the
//     thread: 1 colour, 0 (no transition), RGB (u24), 0 parts, 0 length (u16), type 5, weight
//     40; its catalogue number, description and brand (strings); the block's shift from start
//     to end x, y (i32); the stitches (tag 1): 0x0A 0xF6 0x00, then the records; one zero byte
// Records: a signed byte per axis (-127..127), or 0x80 0x01 with two i16 (a long move) closed
// by 0x80 0x02; 0x80 0x03 cuts the thread. There is no jump, and machines sew the end of every
// move: this writer travels by a block's start position, or by a cut and one long move that
// lands on the stitch after the travel; a long move read after a cut is a jump and a stitch at
// its end (a long stitch otherwise). The brand is the thread chart's name.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vp3 {

constexpr char kMagic[] = "%vsm%";
constexpr char kProducer[] = "Nitovka";
constexpr uint8_t kFileTag = 2, kDesignTag = 3, kColourTag = 5, kStitchTag = 1;
constexpr uint8_t kEscape = 0x80;
constexpr uint8_t kLongMove = 0x01;
constexpr uint8_t kLongMoveEnd = 0x02;
constexpr uint8_t kCut = 0x03;
constexpr int32_t kShortRange = 127;
constexpr int32_t kLongRange = 32767;
constexpr int32_t kUnitsPerRecordUnit = 100;  // header 0.001 mm per 0.1 mm
constexpr size_t kMaxBlocks = 255;  // the file block's count is one byte

}  // namespace vp3
