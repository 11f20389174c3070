// The lines of a thread chart's text, as both chart forms and the colour list read them.
#pragma once

#include <charconv>
#include <string_view>

// Lines ended by LF or CR LF (the last may be unended), numbered from 1; a UTF-8 byte order
// mark before the first line is skipped.
class ChartLines {
 public:
  explicit ChartLines(std::string_view text) : rest_(text) {
    if (rest_.starts_with("\xEF\xBB\xBF")) rest_.remove_prefix(3);
  }

  // The next line without its ending; false at the end of the text.
  bool Next(std::string_view& line) {
    if (rest_.empty()) return false;
    const size_t end = rest_.find('\n');
    line = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    ++number_;
    return true;
  }

  int number() const { return number_; }  // of the line Next gave last

 private:
  std::string_view rest_;
  int number_ = 0;
};

// `text` without spaces and tabs at either end.
inline std::string_view TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// `text` as a whole decimal number from `low` to `high` into `value`; false for anything else.
inline bool WholeNumberIn(std::string_view text, int low, int high, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}
