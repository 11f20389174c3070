/*
 * Sorts each written text by the colour and column set before it: failure texts pile up, text
 * after ColumnOne redraws the progress line, and stage-coloured text becomes that line's caption.
 */
#include "app/convert_terminal.h"

#include "run/console.h"

void ConvertTerminal::Write(const Text& text) {
  if (colour_ == kColourFailure) {
    if (!failure_.empty()) failure_ += " ";
    failure_ += text.c_str();
    return;
  }
  if (progressNext_ && progress_) {
    *progress_ << "\r\033[K" << picture_ << ": " << stage_ << " " << text.c_str() << std::flush;
    progressShown_ = true;
  } else if (colour_ == kColourStage) {
    stage_ = text.c_str();
  }
  progressNext_ = false;
}

void ConvertTerminal::LineEnd() {
  progressNext_ = false;
  EndProgress();
}

void ConvertTerminal::EndProgress() {
  // The flag is raised only after a write through progress_, so the pointer cannot be null below.
  if (!progressShown_) return;
  *progress_ << "\r\033[K" << std::flush;
  progressShown_ = false;
}
