/*
 * Stands in for a terminal, serving scripted bytes and recording what is written. Input comes from
 * typedAhead_ first and then from keys_. Output goes to one running transcript and to a list of
 * pieces with their colours, which TextsIn searches.
 */
#include "support/scripted_terminal.h"

void ScriptedTerminal::StartScreen(const Text& banner, int bannerColour) {
  SetColour(bannerColour);
  Write(banner);
  transcript_ += "\n\n";
}

void ScriptedTerminal::Write(const Text& text) {
  transcript_.append(text.bytes, text.size);
  shown_.push_back({colour_, std::string(text.bytes, text.size)});
}

int ScriptedTerminal::ReadByte() {
  if (!typedAhead_.empty()) {
    int byte = static_cast<unsigned char>(typedAhead_[0]);
    typedAhead_.erase(0, 1);
    return byte;
  }
  if (position_ >= keys_.size()) return -1;
  return static_cast<unsigned char>(keys_[position_++]);
}

// Returns the byte ReadByte would give next without consuming it; the argument is ignored, so it
// never waits.
int ScriptedTerminal::PeekByte(int) {
  if (!typedAhead_.empty()) return static_cast<unsigned char>(typedAhead_[0]);
  if (position_ >= keys_.size()) return -1;
  return static_cast<unsigned char>(keys_[position_]);
}

void ScriptedTerminal::DiscardPendingKeys() {
  if (terminalLike_) typedAhead_.clear();
}

bool ScriptedTerminal::ReadLine(Text& line) {
  line = Text();
  std::string raw;
  bool any = false;
  for (;;) {
    int byte = ReadByte();
    if (byte < 0) break;
    // Tells an empty line from the end of input: a lone newline returns true, no bytes at all
    // false.
    any = true;
    if (byte == '\n') break;
    raw += static_cast<char>(byte);
  }
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  line.Append(raw.data(), static_cast<int>(raw.size()));
  Write(line);
  LineEnd();
  return any;
}

std::vector<std::string> ScriptedTerminal::TextsIn(int colour) const {
  std::vector<std::string> texts;
  for (const Shown& s : shown_) {
    if (s.colour == colour) texts.push_back(s.text);
  }
  return texts;
}
