/*
 * Reads a user's thread chart in either of two text forms and finds the chart that a name or path
 * stands for. LoadThreadChart tries the built-in tables first and calls the file reader only when
 * neither has the name; the bytes then go to ParseThreadChartFile, whose look at the first line
 * picks the GIMP parser here or ParseThreadTsv. Both front doors share that path, the FileSystem
 * one merely supplying a reader with a size limit. Failures come back as text in the result's
 * error, and the GIMP parser sets ok only after its last check.
 */
#include "design/threads/chart_files.h"

#include <cctype>
#include <charconv>
#include <vector>

#include "design/threads/chart_lines.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A decimal channel 0..255 at the front of `rest` after blanks; moves `rest` past it.
bool TakeChannel(std::string_view& rest, uint8_t& channel) {
  size_t at = 0;
  while (at < rest.size() && IsBlank(rest[at])) ++at;
  size_t end = at;
  while (end < rest.size() && std::isdigit(static_cast<unsigned char>(rest[end]))) ++end;
  // Three digits at most keep the value within an int, so from_chars below cannot fail and its
  // result is not looked at. 999 passes here and is refused by the 255 check; 0255 is refused here
  // for its length.
  if (end == at || end - at > 3) return false;
  // A channel must end at a blank or at the end of the line, so "31Red" is refused instead of
  // being split into 31 and a name.
  if (end < rest.size() && !IsBlank(rest[end])) return false;
  int value = 0;
  std::from_chars(rest.data() + at, rest.data() + end, value);
  if (value > 255) return false;
  channel = static_cast<uint8_t>(value);
  rest.remove_prefix(end);
  return true;
}

bool HasDigit(std::string_view text) {
  for (char c : text) {
    if (c >= '0' && c <= '9') return true;
  }
  return false;
}

// The name and code after R G B: tab-separated columns (empty ones skipped), the last of two
// or more being the code; or one column whose last word is the code when it has a digit.
void NameAndCode(std::string_view rest, std::string& name, std::string& code) {
  std::vector<std::string_view> columns;
  for (size_t start = 0;;) {
    const size_t tab = rest.find('\t', start);
    // On the last column tab is npos, and substr cuts the huge length that tab - start gives down
    // to what is left of the line.
    const std::string_view column = TrimBlanks(rest.substr(start, tab - start));
    if (!column.empty()) columns.push_back(column);
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  if (columns.empty()) return;
  // With several columns the last is the code even without a digit: "Royal", "Blue", "1747" give
  // the name "Royal Blue" and the code "1747".
  if (columns.size() >= 2) {
    code = std::string(columns.back());
    columns.pop_back();
    for (size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) name += ' ';
      name += columns[i];
    }
    return;
  }
  const std::string_view only = columns[0];
  const size_t space = only.find_last_of(' ');
  // "Red 1747" splits into "Red" and "1747", while "Light Blue" stays whole because "Blue" has no
  // digit. A lone "1747" has no space before it and so becomes the name, with the code left empty.
  if (space != std::string_view::npos && HasDigit(only.substr(space + 1))) {
    name = std::string(TrimBlanks(only.substr(0, space)));
    code = std::string(only.substr(space + 1));
  } else {
    name = std::string(only);
  }
}

std::string BaseName(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = base.find_last_of('.');
  // A dot at the very front is not taken for an extension, so ".gpl" keeps its name instead of
  // becoming empty; "floss.v2.gpl" loses only ".gpl".
  if (dot != std::string_view::npos && dot > 0) base = base.substr(0, dot);
  return std::string(base);
}

std::string BuiltInList() {
  std::string list;
  for (std::string_view name : BuiltInChartNames()) {
    if (!list.empty()) list += ", ";
    list += name;
  }
  return list;
}

bool ReadThroughFileSystem(FileSystem& files, const std::string& path, std::string& bytes,
                           std::string& fault) {
  if (files.IsDirectory(path.c_str())) {
    fault = "je to složka";
    return false;
  }
  const int handle = files.Open(path.c_str(), OpenMode::ReadOnly);
  if (handle < 0) {
    // Exists is asked only once opening has failed, just to choose which reason the user sees.
    fault = files.Exists(path.c_str()) ? "nelze otevřít" : "soubor neexistuje";
    return false;
  }
  bytes.clear();
  char buffer[65536];
  for (;;) {
    const int64_t got = files.Read(handle, buffer, sizeof buffer);
    if (got < 0) {
      files.Close(handle);
      fault = "chyba při čtení";
      return false;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
    // Checked after each piece, so an oversized file is given up early and bytes passes the limit
    // by one buffer at most. A file of exactly the limit is accepted.
    if (static_cast<long>(bytes.size()) > kMaxChartFileBytes) {
      files.Close(handle);
      fault = "soubor je větší než 16 MB";
      return false;
    }
  }
  files.Close(handle);
  return true;
}

}  // namespace

ThreadChartRead ParseGimpPalette(std::string_view bytes, std::string_view fileName,
                                 std::string_view fallbackName) {
  ThreadChartRead read;
  read.chart.name = std::string(fallbackName);
  ChartLines lines(bytes);
  std::string_view line;
  // Gives back a copy of read as it stands, so a failed result can still hold the threads parsed
  // before the bad line; callers must look at ok first.
  auto fail = [&](const std::string& what) {
    // An empty file's fault is on its first line.
    const int number = lines.number() > 0 ? lines.number() : 1;
    read.error = std::string(fileName) + ":" + std::to_string(number) + ": " + what;
    return read;
  };
  if (!lines.Next(line) || TrimBlanks(line) != "GIMP Palette")
    return fail("první řádek paletky GIMP musí být „GIMP Palette“");
  while (lines.Next(line)) {
    const std::string_view trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.starts_with('#')) continue;
    // The keyword is looked for in the untrimmed line, so an indented "Name:" is parsed as a
    // colour row and fails. An empty name keeps the earlier one, and the last non-empty one wins.
    if (line.starts_with("Name:")) {
      const std::string_view name = TrimBlanks(line.substr(5));
      if (!name.empty()) read.chart.name = std::string(name);
      continue;
    }
    if (line.starts_with("Columns:")) {
      int columns = 0;
      // The value is only checked; nothing in the chart keeps it.
      if (!WholeNumberIn(TrimBlanks(line.substr(8)), 0, 256, columns))
        return fail("Columns: musí být celé číslo 0 až 256");
      continue;
    }
    Thread thread{};
    thread.index = static_cast<int>(read.chart.threads.size());
    std::string_view rest = line;
    if (!TakeChannel(rest, thread.r) || !TakeChannel(rest, thread.g) ||
        !TakeChannel(rest, thread.b)) {
      return fail("řádek není ve tvaru „R G B název“ (R, G, B od 0 do 255)");
    }
    NameAndCode(rest, thread.name, thread.code);
    read.chart.threads.push_back(std::move(thread));
  }
  if (read.chart.threads.empty()) {
    read.error = std::string(fileName) + ": paletka neobsahuje žádnou nit";
    return read;
  }
  read.ok = true;
  return read;
}

ThreadChartRead ParseThreadChartFile(std::string_view bytes, std::string_view path) {
  ChartLines lines(bytes);
  std::string_view first;
  // This ChartLines only peeks: the chosen parser gets the whole of bytes again and counts its
  // lines from 1, which keeps the line numbers in errors right.
  if (lines.Next(first) && TrimBlanks(first) == "GIMP Palette")
    return ParseGimpPalette(bytes, path, BaseName(path));
  return ParseThreadTsv(bytes, path, BaseName(path));
}

ThreadChartRead LoadThreadChart(std::string_view nameOrPath, const ChartFileReader& read) {
  // The machine charts, then the hand floss (dmc, anchor): --threads dmc names floss.
  const ThreadChart* builtIn = BuiltInChart(nameOrPath);
  if (!builtIn) builtIn = BuiltInFloss(nameOrPath);
  if (builtIn) {
    ThreadChartRead found;
    found.ok = true;
    // The chart is copied, so the caller may change or keep its result without touching the shared
    // built-in one.
    found.chart = *builtIn;
    return found;
  }
  const std::string path(nameOrPath);
  std::string bytes, fault;
  if (!read(path, bytes, fault)) {
    ThreadChartRead failed;
    failed.error = path + ": tabulku nití nelze přečíst (" + fault + "); vestavěné tabulky jsou " +
                   BuiltInList();
    return failed;
  }
  return ParseThreadChartFile(bytes, path);
}

ThreadChartRead LoadThreadChart(std::string_view nameOrPath, FileSystem& files) {
  return LoadThreadChart(nameOrPath,
                         [&files](const std::string& path, std::string& bytes, std::string& fault) {
                           return ReadThroughFileSystem(files, path, bytes, fault);
                         });
}
