// The page's console: nothing is shown on a screen; the texts of the run are kept so that the
// page can show the converter's own messages (a failure, the production summary).
#pragma once

#include <string>

#include "platform/terminal.h"

class MessageTerminal : public Terminal {
 public:
  void StartScreen(const Text&, int) override {}
  void RestoreScreen() override {}
  void ClearWindow() override {}
  void SetColour(int colour) override { colour_ = colour; }
  void Write(const Text& text) override;
  void LineEnd() override;
  void ColumnOne() override {}
  void Flush() override {}
  // Nothing is typed: the answers are given up front.
  int ReadByte() override { return -1; }
  int PeekByte(int) override { return -1; }
  void DiscardPendingKeys() override {}
  bool ReadLine(Text& line) override {
    line = Text();
    return false;
  }
  void Sleep(int) override {}

  // The texts shown in the failure colour, one line each.
  const std::string& failure() const { return failure_; }
  // The texts shown in the result colour (the production summary), one line each.
  const std::string& result() const { return result_; }

 private:
  int colour_ = 7;
  std::string failure_;
  std::string result_;
  std::string* lastLine_ = nullptr;
};
