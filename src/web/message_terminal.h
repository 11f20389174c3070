// The page's console: nothing is shown on a screen and nothing is typed; the texts of the run
// are kept so that the page can show the converter's own messages (a failure, the summary).
#pragma once

#include <string>

#include "convert/silent_terminal.h"

class MessageTerminal final : public SilentTerminal {
 public:
  void SetColour(int colour) override { colour_ = colour; }
  void Write(const Text& text) override;
  void LineEnd() override;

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
