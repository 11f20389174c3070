// An in-memory console for tests: keys come from a script, everything shown is captured.
//
// The transcript is what plain mode would show: texts, "\n" for line ends, "\r" for the
// cursor going to column 1, the banner followed by "\n\n", the typed line echoed. Colours are
// recorded beside it, one entry per Write.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal.h"

class ScriptedTerminal : public Terminal {
 public:
  // `keys`: the bytes typed, in order; the name line is read from them up to "\n".
  explicit ScriptedTerminal(std::string keys = "") : keys_(std::move(keys)) {}

  // Keys typed ahead of a question: dropped by DiscardPendingKeys when `terminalLike`.
  void SetTerminalLike(bool terminalLike) { terminalLike_ = terminalLike; }
  // Marks the next `count` bytes of the script as typed while a stage was running.
  void TypeAhead(std::string bytes) { typedAhead_ += bytes; }

  void StartScreen(const Text& banner, int bannerColour) override;
  void RestoreScreen() override { restored_++; }
  void ClearWindow() override { cleared_++; }
  void SetColour(int colour) override { colour_ = colour; }
  void Write(const Text& text) override;
  void LineEnd() override { transcript_ += "\n"; }
  void ColumnOne() override { transcript_ += "\r"; }
  void Flush() override {}
  int ReadByte() override;
  int PeekByte(int waitMs) override;
  void DiscardPendingKeys() override;
  bool ReadLine(Text& line) override;
  void Sleep(int milliseconds) override { slept_.push_back(milliseconds); }

  const std::string& transcript() const { return transcript_; }
  // Each Write with the colour it was shown in.
  struct Shown {
    int colour;
    std::string text;
  };
  const std::vector<Shown>& shown() const { return shown_; }
  const std::vector<int>& pauses() const { return slept_; }
  int restoredCount() const { return restored_; }
  int clearedCount() const { return cleared_; }
  // Bytes of the script not read yet.
  std::string unread() const { return keys_.substr(position_); }
  // The texts shown in `colour`, in order.
  std::vector<std::string> TextsIn(int colour) const;

 private:
  std::string keys_;
  size_t position_ = 0;
  std::string typedAhead_;
  bool terminalLike_ = false;
  std::string transcript_;
  std::vector<Shown> shown_;
  std::vector<int> slept_;
  int colour_ = 7;
  int restored_ = 0;
  int cleared_ = 0;
};
