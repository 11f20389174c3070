#include "design/thread_colours.h"

namespace {

// Sixteen thread colours far apart from each other, and from the default linen fabric.
constexpr ThreadColour kPalette[16] = {
    {0xc8, 0x1e, 0x1e},  // red
    {0x1e, 0x46, 0xb4},  // blue
    {0x28, 0x8c, 0x32},  // green
    {0xf0, 0xbe, 0x00},  // yellow
    {0x78, 0x28, 0x8c},  // violet
    {0xf0, 0x78, 0x14},  // orange
    {0x14, 0x96, 0xa0},  // teal
    {0x28, 0x28, 0x28},  // black
    {0xe6, 0x5a, 0xa0},  // pink
    {0x78, 0x4b, 0x23},  // brown
    {0x82, 0xc8, 0x3c},  // light green
    {0x5a, 0xaa, 0xe6},  // sky blue
    {0x8c, 0x14, 0x3c},  // wine
    {0x8c, 0x8c, 0x8c},  // grey
    {0x14, 0x32, 0x5a},  // navy
    {0xb4, 0xa0, 0x3c},  // olive gold
};

}  // namespace

std::string HexColour(ThreadColour colour) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex = "#";
  for (uint8_t channel : {colour.r, colour.g, colour.b}) {
    hex += kDigits[channel / 16];
    hex += kDigits[channel % 16];
  }
  return hex;
}

ThreadColour PaletteColour(size_t i) { return kPalette[i % 16]; }

ThreadColour BlockColour(const std::vector<ThreadColour>& listed, size_t block) {
  return block < listed.size() ? listed[block] : PaletteColour(block);
}

std::vector<ThreadColour> BlockColours(const std::vector<ThreadColour>& listed, size_t blocks) {
  std::vector<ThreadColour> colours;
  colours.reserve(blocks);
  for (size_t i = 0; i < blocks; ++i) colours.push_back(BlockColour(listed, i));
  return colours;
}
