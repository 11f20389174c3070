// Facts of the Melco/Bernina EXP format, shared by its reader and writer. No header and no
// colours: only records of two bytes, a signed byte per axis (-127..127) in 0.1 mm, y up.
// 0x80 starts a command of four bytes: 0x80 0x01 0x00 0x00 changes the colour, 0x80 0x04 dx dy
// moves without sewing. There is no end code (the file's end ends the design) and no trim code:
// the 0x80 0x80 0x07 0x00 that some writers put for a trim makes Bernina machines refuse the
// file, so the writer leaves trims out and the reader only tolerates it.
#pragma once

#include <cstdint>

namespace exp_format {

constexpr uint8_t kCommand = 0x80;
constexpr uint8_t kColourChange = 0x01;
constexpr uint8_t kJump = 0x04;
constexpr uint8_t kOtherWritersTrim = 0x80;
constexpr int32_t kRange = 127;

}  // namespace exp_format
