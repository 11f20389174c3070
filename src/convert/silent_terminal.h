// A console that shows nothing and has no keys, for conversions whose answers are all given up
// front (FixedAnswers never reads a key): the stages' messages go nowhere.
#pragma once

#include "platform/terminal.h"

class SilentTerminal : public Terminal {
 public:
  void StartScreen(const Text&, int) override {}
  void RestoreScreen() override {}
  void ClearWindow() override {}
  void SetColour(int) override {}
  void Write(const Text&) override {}
  void LineEnd() override {}
  void ColumnOne() override {}
  void Flush() override {}
  int ReadByte() override { return -1; }
  int PeekByte(int) override { return -1; }
  void DiscardPendingKeys() override {}
  bool ReadLine(Text& line) override {
    line = Text();
    return false;
  }
  void Sleep(int) override {}
};
