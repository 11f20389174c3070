// The console of a conversion on the command line: nothing of the dialogue is shown; the
// progress of the long stages goes to a terminal.
#pragma once

#include <ostream>
#include <string>

#include "convert/silent_terminal.h"

class ConvertTerminal final : public SilentTerminal {
 public:
  // `progress`: where the stage and its percentage are shown in place, or null for nowhere;
  // `picture` names the picture on that line.
  ConvertTerminal(std::ostream* progress, std::string picture)
      : progress_(progress), picture_(std::move(picture)) {}

  // Clears the progress line, if one is shown.
  void EndProgress();

  void RestoreScreen() override { EndProgress(); }
  void SetColour(int colour) override { colour_ = colour; }
  void Write(const Text& text) override;
  void LineEnd() override;
  void ColumnOne() override { progressNext_ = true; }

 private:
  std::ostream* progress_;
  std::string picture_;
  std::string stage_;  // the last stage message, shown before the percentage
  int colour_ = 7;
  bool progressNext_ = false;
  bool progressShown_ = false;
};
