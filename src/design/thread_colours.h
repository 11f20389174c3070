// Thread colours of a design's colour blocks: from a colour list, or a fixed palette.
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

// The thread of a colour list line's text after its hex and blanks: "5 Red" (code and name),
// "1747" (a code alone) or "Very Red" (a name alone: its first word holds no digit); blanks at
// its end dropped.
ListedThread ListedThreadOf(std::string text);

struct ColourListRead {
  bool ok = false;
  std::string error;                  // "FILE:LINE: what is wrong" when !ok
  std::vector<ThreadColour> colours;  // line n is colour block n
  std::vector<ListedThread> threads;  // one for each colour, empty where the line names none
};

// Parses a colour list's text, lines like "R=200 G=000 B=000  C80000" ended by CR LF or LF,
// optionally with the thread after the hex: "R=220 G=030 B=040  DC1E28  5 Red" (at least two
// blanks, then the thread's code, a space and its name; a first word without a digit is no code
// but the name's start). `fileName` names the file in the error.
ColourListRead ParseColourList(const std::string& text, const std::string& fileName);

// Colour i of a fixed palette of 16 distinct thread colours (i taken modulo 16).
ThreadColour PaletteColour(size_t i);

// Colour block n's colour: listed[n], or the palette's past the list's end.
ThreadColour BlockColour(const std::vector<ThreadColour>& listed, size_t block);

// One colour for each of `blocks` colour blocks: the listed ones first, then the palette.
std::vector<ThreadColour> BlockColours(const std::vector<ThreadColour>& listed, size_t blocks);
