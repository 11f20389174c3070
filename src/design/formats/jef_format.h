// Facts of the Janome JEF format, shared by its reader and writer. Little-endian throughout.
//
//   0   the stitches' offset (u32): 0x74 + 8 x colours
//   4   0x14 (u32)
//   8   the date and time, 14 ASCII digits YYYYMMDDhhmmss, then two zero bytes
//   24  colour blocks (u32); 28: the point count (u32, see kStitchPoints); 32: the hoop code (u32)
//   36  the design's extents from the hoop's centre, left, top, right, bottom (i32, 0.1 mm)
//   52  four rectangles (i32 left, top, right, bottom): the distances from the design to the
//       edges of the 110x110, 50x50 and 140x200 mm hoops and of the hoop chosen, or all -1 where
//       the design does not fit
//   116 one Janome palette index (u32) per block, then 0x0D (u32) per block
// Stitches: a signed byte per axis (-127..127) in 0.1 mm, y up (as in DST). 0x80 starts a command:
// 0x80 0x01 dx dy changes the colour, 0x80 0x02 dx dy moves without sewing, 0x80 0x10 ends.
#pragma once

#include <cstddef>
#include <cstdint>

namespace jef {

constexpr size_t kFixedHeader = 0x74;
constexpr size_t kColoursAt = 24;
constexpr size_t kPointsAt = 28;
constexpr size_t kHoopAt = 32;
constexpr size_t kExtentsAt = 36;
constexpr size_t kHoopEdgesAt = 52;
constexpr size_t kDateAt = 8;
constexpr size_t kDateChars = 14;

constexpr uint8_t kCommand = 0x80;
constexpr uint8_t kColourChange = 0x01;
constexpr uint8_t kMove = 0x02;
constexpr uint8_t kEnd = 0x10;
constexpr int32_t kRange = 127;

// The point count counts 16-bit words of the stitch data as Janome's software does: a stitch
// is one point, a command with its move (colour change, jump, each jump of a trim) two, and the
// end one.
constexpr uint32_t kStitchPoints = 1, kCommandPoints = 2, kEndPoints = 1;

// A trim is three jumps of (0, 0), as Janome's software writes it.
constexpr int kTrimJumps = 3;

// Hoop codes and their sewing fields (mm), smallest first: the writer takes the first that
// holds the design around its origin; a design that none holds is not written (Janome's
// software refuses a JEF whose boxes all say it fits no hoop), and the machine check refuses it.
// Sources disagree on the table. pyembroidery's JEF writer and reader (jef_writer.py,
// jef_reader.py: 0 = 110 x 110, 1 = 50 x 50, 2 = 140 x 200, 3 = 126 x 110, 4 = 200 x 200) is
// followed here: its files are the ones in wide use (Ink/Stitch writes JEF through it), and it
// is consistent, writing every code it reads. libembroidery's format-jef.c numbers the same
// hoops 0 = 126 x 110, 1 = 110 x 110, 2 = 50 x 50, 3 = 140 x 200, 4 = 230 x 200, but reads its
// code 3 as 200 wide and 140 high and never writes its 0 or 4 (a design larger than 140 x 200
// gets the 110 x 110 code), so its table is not one its own files bear out. No source gives a
// code for a larger Janome hoop (200 x 280 and more).
struct HoopCode {
  int code;
  int widthMm;
  int heightMm;
};
constexpr HoopCode kHoops[] = {
    {1, 50, 50}, {0, 110, 110}, {3, 126, 110}, {2, 140, 200}, {4, 200, 200}};
// The three fixed hoops of the edge rectangles, in file order (mm).
constexpr HoopCode kEdgeHoops[] = {{0, 110, 110}, {1, 50, 50}, {2, 140, 200}};

constexpr int kNeverIndices[] = {0};
constexpr char kChart[] = "janome";

}  // namespace jef
