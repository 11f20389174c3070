// The real console: standard input and output of the process.
//
// When standard output is a terminal, colours, the banner row and the text window are made
// with ANSI/VT sequences (the window is a scroll region); otherwise (plain mode) only the text
// itself is written; plain mode depends on the output alone. When standard input is a
// terminal it is read key by key without echo, the name line with the terminal's own editing
// and echo; otherwise every byte of it is a key.
#pragma once

#include "platform/terminal.h"

class PosixTerminal : public Terminal {
 public:
  // `cp852` chooses code page 852 output instead of UTF-8.
  PosixTerminal(bool cp852);
  ~PosixTerminal() override;

  void StartScreen(const Text& banner, int bannerColour) override;
  void RestoreScreen() override;
  void ClearWindow() override;
  void SetColour(int colour) override;
  void Write(const Text& text) override;
  void LineEnd() override;
  void ColumnOne() override;
  void Flush() override;
  int ReadByte() override;
  int PeekByte(int waitMs) override;
  void DiscardPendingKeys() override;
  bool ReadLine(Text& line) override;
  void Sleep(int milliseconds) override;

 private:
  void Out(const char* bytes, int count);
  void Out(const char* bytes);
  int FillPushback(int waitMs);

  bool cp852_;
  bool outputIsTerminal_;
  bool inputIsTerminal_;
  int pushback_ = -2;  // a byte looked at but not taken; -2 none, -1 end of input
  char buffer_[4096];
  int buffered_ = 0;
  bool bufferedLineEnd_ = true;  // the last character written so far ended a line
  bool bufferedText_ = false;    // the buffer holds text, not only escape sequences
};
