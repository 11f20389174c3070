// Facts of the Brother PES (version 1) and PEC formats, shared by their reader and writer.
//
// A PES file: "#PES0001", the PEC part's offset (u32 LE), the PES part (one CEmbOne and one
// CSewSeg block that the makers' editing software reads), then the PEC part that machines read.
// A PEC part (offsets from its start):
//   0   "LA:" + 16 label characters (spaces after the name) + CR
//   20  12 spaces, 0xFF 0x00, the icon's bytes per row (6) and rows (38)
//   36  12 spaces; 48: colour blocks - 1; 49: one Brother palette index per block; spaces to 512
//   512 0x00 0x00; 514: the stitch part's length from 512 (u24 LE); 517: 0x31 0xFF 0xF0;
//       520: width, height (u16 LE, 0.1 mm); 524: 0x01E0, 0x01B0; 528: the stitches, ended by
//       0xFF. Some describe the 4 bytes at 528 as a start position; they are the first move, as
//       machines and other writers take them (a long jump from the origin when the design
//       starts by travelling, else its first stitch), so this writer puts the first move there
//       in the long form and the reader reads moves from 528: the design keeps its origin.
//   512 + length: 48 x 38 one-bit icons (6 bytes a row, bit 0 the leftmost pixel), one of the
//       whole design, then one per colour block
// Stitches are moves in 0.1 mm with y down. A record's first byte with bit 7 clear is a 7-bit
// move (-64..63) for x, then one byte for y likewise; bit 7 set starts a 12-bit move in two bytes
// (bits 11..8 in the first), flagged 0x10 for a jump or 0x20 for a trim. 0xFE 0xB0 then 2 or 1
// (alternating) changes the colour; 0xFF ends. A first byte of a move is at most 0xBF, so a move
// never reads as a change or the end.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pes {

constexpr char kPesMagic[] = "#PES0001";
constexpr char kPesAnyVersion[] = "#PES";
constexpr char kPecMagic[] = "#PEC0001";
constexpr size_t kPecOffsetField = 8;  // in a PES file

constexpr size_t kLabelAt = 0;
constexpr size_t kLabelChars = 16;
constexpr size_t kIconStrideAt = 34;
constexpr size_t kColourCountAt = 48;
constexpr size_t kColourIndicesAt = 49;
constexpr size_t kHeaderBytes = 512;
constexpr size_t kStitchLengthAt = 514;  // the stitch part's length, counted from 512
constexpr size_t kWidthAt = 520;
constexpr size_t kStitchesAt = 528;
// The first move is written in the long form, so that it fills the 4 bytes others expect.
constexpr size_t kFirstMoveBytes = 4;

constexpr int kIconWidth = 48;
constexpr int kIconHeight = 38;
constexpr int kIconStride = kIconWidth / 8;
constexpr size_t kIconBytes = kIconStride * kIconHeight;  // 228

constexpr uint8_t kLongFlag = 0x80;
constexpr uint8_t kJumpFlag = 0x10;
constexpr uint8_t kTrimFlag = 0x20;
constexpr uint8_t kChange0 = 0xFE;
constexpr uint8_t kChange1 = 0xB0;
constexpr uint8_t kEnd = 0xFF;
constexpr int32_t kShortMin = -64, kShortMax = 63;
constexpr int32_t kLongRange = 2047;

// The count byte holds blocks - 1; 0xFF (256 blocks) reads as no colours to many readers.
constexpr size_t kMaxBlocks = 255;
// Palette indices a colour must not take: 0 is no thread, 64 the appliqué stop.
constexpr int kNeverIndices[] = {0, 64};
constexpr char kChart[] = "brother";

// The PES part's coordinates are 16-bit.
constexpr int32_t kMaxSize = 32767;

}  // namespace pes
