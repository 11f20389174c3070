// Thread colours of a design's colour blocks: from a colour list (design/formats/
// colour_list_reader.h reads one), or a fixed palette.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ThreadColour {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  friend bool operator==(const ThreadColour&, const ThreadColour&) = default;
};

// "#rrggbb" in lower case.
std::string HexColour(ThreadColour colour);

// The thread a colour list's line names after its colour, where it names one.
struct ListedThread {
  std::string code;  // "5"
  std::string name;  // "Red"
  friend bool operator==(const ListedThread&, const ListedThread&) = default;
};

// Colour i of a fixed palette of 16 distinct thread colours (i taken modulo 16).
ThreadColour PaletteColour(size_t i);

// Colour block n's colour: listed[n], or the palette's past the list's end.
ThreadColour BlockColour(const std::vector<ThreadColour>& listed, size_t block);

// One colour for each of `blocks` colour blocks: the listed ones first, then the palette.
std::vector<ThreadColour> BlockColours(const std::vector<ThreadColour>& listed, size_t blocks);
