// The console and the clock as the program sees them.
//
// The dialogue (run/console) talks only to this interface: the real terminal and plain mode
// live in terminal_posix, tests use a scripted in-memory console. All texts are UTF-8; an
// implementation converts them for its output (code page 852 where the locale asks for it).
#pragma once

#include "base/text.h"

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Clears the screen, shows `banner` on row 1 in `bannerColour` and makes rows 3 to the last
  // the text window, with the cursor at its top-left.
  virtual void StartScreen(const Text& banner, int bannerColour) = 0;
  // Makes the whole screen the window again and resets the colours; neither clears nor moves
  // the visible text.
  virtual void RestoreScreen() = 0;
  // Clears the text window only; the banner stays.
  virtual void ClearWindow() = 0;

  virtual void SetColour(int colour) = 0;    // 0..15, foreground only
  virtual void Write(const Text& text) = 0;  // at the cursor, no line end
  virtual void LineEnd() = 0;
  virtual void ColumnOne() = 0;  // cursor to column 1 of its line
  virtual void Flush() = 0;

  // Next key byte, blocking; -1 at the end of input.
  virtual int ReadByte() = 0;
  // The next key byte if one arrives within `waitMs` (a pipe waits for data or its end),
  // without taking it; -1 when none.
  virtual int PeekByte(int waitMs) = 0;
  // Drops keys typed ahead (a terminal does; a pipe keeps every byte).
  virtual void DiscardPendingKeys() = 0;
  // One typed line with echo, at most 255 characters, line end not included. False when the
  // input ended before anything was typed.
  virtual bool ReadLine(Text& line) = 0;

  virtual void Sleep(int milliseconds) = 0;
};
