/*
 * Keeps one console line redrawn in place: the latest stage text is stored, and a write announced
 * by ColumnOne appears after it.
 */
#include "app/convert_terminal.h"

#include "convert/convert.h"

void ConvertTerminal::Write(const Text& text) {
  // A failure is the error line's, once the run has ended (ConversionResult::messages).
  if (MessageKindOfColour(colour_) == MessageKind::Failure) return;
  if (progressNext_ && progress_) {
    *progress_ << "\r\033[K" << picture_ << ": " << stage_ << " " << text.c_str() << std::flush;
    progressShown_ = true;
  } else if (MessageKindOfColour(colour_) == MessageKind::Stage) {
    stage_ = text.c_str();
  }
  progressNext_ = false;
}

void ConvertTerminal::LineEnd() {
  progressNext_ = false;
  EndProgress();
}

void ConvertTerminal::EndProgress() {
  // progressShown_ is set only after writing through progress_, so a null stream is not
  // dereferenced below.
  if (!progressShown_) return;
  *progress_ << "\r\033[K" << std::flush;
  progressShown_ = false;
}
