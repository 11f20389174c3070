// Text shortened to a width, for the sheets and the chart, whatever draws it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// `text` (valid UTF-8) cut at a whole character and ended with an ellipsis, so that
// `widthOf(result)` is at most `width`; as it is when it fits, the ellipsis alone when nothing
// else does.
template <typename WidthOf>
std::string FittedText(const std::string& text, double width, WidthOf&& widthOf) {
  if (widthOf(text) <= width) return text;
  size_t keep = text.size();
  while (keep > 0) {
    // Off goes the last whole character: its continuation bytes and its lead byte.
    do {
      --keep;
    } while (keep > 0 && (static_cast<uint8_t>(text[keep]) & 0xC0) == 0x80);
    const std::string cut = text.substr(0, keep) + "\xE2\x80\xA6";
    if (widthOf(cut) <= width) return cut;
  }
  return "\xE2\x80\xA6";
}
