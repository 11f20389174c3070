/*
 * Sorts the run's texts by the colour in force when they are written; other colours are dropped.
 */
#include "web/message_terminal.h"

#include "run/console.h"

void MessageTerminal::Write(const Text& text) {
  std::string* kept = colour_ == kColourFailure  ? &failure_
                      : colour_ == kColourResult ? &result_
                                                 : nullptr;
  if (kept) kept->append(text.bytes, text.size);
  lastLine_ = kept;
}

void MessageTerminal::LineEnd() {
  // Ends the text last written to, even if the colour has changed since; repeated calls add no
  // blank lines.
  if (lastLine_ && !lastLine_->empty() && lastLine_->back() != '\n') *lastLine_ += '\n';
  lastLine_ = nullptr;
}
