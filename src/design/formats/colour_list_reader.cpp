#include "design/formats/colour_list_reader.h"

#include <cctype>
#include <string_view>

#include "design/threads/chart_lines.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One channel "K=ddd" (1 to 3 digits, at most 255) at `at`; moves `at` past it.
bool ParseChannel(const std::string& line, size_t& at, char key, uint8_t& value) {
  if (at + 2 > line.size() || line[at] != key || line[at + 1] != '=') return false;
  at += 2;
  int result = 0;
  size_t digits = 0;
  while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])) && digits < 4) {
    result = result * 10 + (line[at] - '0');
    ++at;
    ++digits;
  }
  if (digits == 0 || digits > 3 || result > 255) return false;
  value = static_cast<uint8_t>(result);
  return true;
}

bool SkipBlanks(const std::string& line, size_t& at) {
  size_t start = at;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  return at > start;
}

}  // namespace

ListedThread ListedThreadOf(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  ListedThread thread;
  const size_t space = text.find_first_of(" \t");
  const std::string first = text.substr(0, space);
  if (first.find_first_of("0123456789") == std::string::npos) {
    thread.name = text;
    return thread;
  }
  thread.code = first;
  if (space != std::string::npos) {
    size_t at = space;
    SkipBlanks(text, at);
    thread.name = text.substr(at);
  }
  return thread;
}

namespace {

// "R=200 G=000 B=000" and an optional "C80000" that must name the same colour, then optionally
// the thread.
bool ParseLine(const std::string& line, ThreadColour& colour, ListedThread& thread,
               std::string& fault) {
  size_t at = 0;
  SkipBlanks(line, at);
  const char* kForm = "řádek není ve tvaru R=rrr G=ggg B=bbb  RRGGBB";
  if (!ParseChannel(line, at, 'R', colour.r) || !SkipBlanks(line, at) ||
      !ParseChannel(line, at, 'G', colour.g) || !SkipBlanks(line, at) ||
      !ParseChannel(line, at, 'B', colour.b)) {
    fault = kForm;
    return false;
  }
  bool blanks = SkipBlanks(line, at);
  if (at == line.size()) return true;
  if (!blanks || line.size() - at < 6) {
    fault = kForm;
    return false;
  }
  int hex[6];
  for (int i = 0; i < 6; ++i) {
    hex[i] = HexDigit(line[at + i]);
    if (hex[i] < 0) {
      fault = kForm;
      return false;
    }
  }
  at += 6;
  const size_t blanksFrom = at;
  SkipBlanks(line, at);
  if (at != line.size()) {
    // The thread, after two blanks at least.
    if (at - blanksFrom < 2) {
      fault = kForm;
      return false;
    }
    thread = ListedThreadOf(line.substr(at));
  }
  if (hex[0] * 16 + hex[1] != colour.r || hex[2] * 16 + hex[3] != colour.g ||
      hex[4] * 16 + hex[5] != colour.b) {
    fault = "šestnáctková barva nesouhlasí s R, G, B";
    return false;
  }
  return true;
}

}  // namespace

ColourListRead ParseColourList(const std::string& text, const std::string& fileName) {
  ColourListRead read;
  // Split at LF, a CR before it dropped, a byte-order mark before the first line (as some
  // editors save UTF-8) no part of it; the text after the last LF is a line when not empty.
  std::vector<std::string> lines;
  ChartLines split(text);
  for (std::string_view line; split.Next(line);) lines.emplace_back(line);
  // Empty lines at the end are no colour blocks; an empty line before a colour is a fault,
  // since it would shift every later colour to the wrong block.
  while (!lines.empty() && lines.back().find_first_not_of(" \t") == std::string::npos) {
    lines.pop_back();
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    ThreadColour colour;
    ListedThread thread;
    std::string fault;
    if (!ParseLine(lines[i], colour, thread, fault)) {
      read.error = fileName + ":" + std::to_string(i + 1) + ": " + fault;
      read.colours.clear();
      read.threads.clear();
      return read;
    }
    read.colours.push_back(colour);
    read.threads.push_back(thread);
  }
  read.ok = true;
  return read;
}
