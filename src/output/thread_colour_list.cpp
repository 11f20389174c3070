#include "output/thread_colour_list.h"

#include <string>

#include "output/colour_list.h"

namespace {

// Room for CR LF after the line in one Text.
constexpr int kLineChars = kTextMaxChars - 2;

// `text` onto `line` with each control character as "?", as far as the line has room.
void AppendPrintable(Text& line, const std::string& text) {
  for (size_t at = 0; at < text.size() && line.chars < kLineChars;) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c < 0x20 || c == 0x7F) {
      line.Append("?", 1);
      ++at;
      continue;
    }
    // One character: its lead byte and the continuation bytes after it.
    size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    line.Append(text.data() + at, static_cast<int>(end - at));
    at = end;
  }
}

}  // namespace

Text ThreadColourListLine(Pixel colour, const Thread& thread) {
  Text line = ColourListLine(colour);
  if (thread.code.empty() && thread.name.empty()) return line;
  line += "  ";
  AppendPrintable(line, thread.code);
  if (!thread.code.empty() && !thread.name.empty() && line.chars < kLineChars) line += " ";
  AppendPrintable(line, thread.name);
  return line;
}

void ThreadColourList::Create() {
  CreateColourList();
  lineCount_ = 0;
}

void ThreadColourList::WriteLine(Pixel colour) {
  const ThreadMatch match = MatchOf(colour);
  const Pixel shown = ShownFor(colour, match);
  if (match.thread >= 0) {
    WriteColourListText(ThreadColourListLine(shown, matcher_.chart().threads[match.thread]));
  } else {
    WriteColourListLine(shown);
  }
  // One line for each needle; a colour sewn in more than one block would have further ones.
  if (lineCount_ < kMaxNeedles) lines_[lineCount_++] = {colour, shown, match};
}

void ThreadColourList::Close() { CloseColourList(); }

Pixel ThreadColourList::Shown(Pixel colour) {
  // The preview asks pixel by pixel; neighbours mostly share their colour.
  if (!(colour == lastAsked_ && lastKnown_)) {
    lastAsked_ = colour;
    lastShown_ = ShownFor(colour, MatchOf(colour));
    lastKnown_ = true;
  }
  return lastShown_;
}

ThreadMatch ThreadColourList::MatchOf(Pixel colour) {
  return matcher_.MatchOf(NeedleColour{colour.red, colour.green, colour.blue});
}

Pixel ThreadColourList::ShownFor(Pixel colour, const ThreadMatch& match) const {
  const NeedleColour shown =
      matcher_.Shown(NeedleColour{colour.red, colour.green, colour.blue}, match);
  return Pixel{shown.b, shown.g, shown.r};
}
