// Reading the converter's colour list: one line for each colour block, its colour and, where a
// chart named it, its thread.
#pragma once

#include <string>
#include <vector>

#include "design/thread_colours.h"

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
