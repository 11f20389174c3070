// A user's thread chart from its bytes: a GIMP palette (.gpl) or the built-in tables' TSV, and
// the chart a front end's --threads names (a built-in chart, else a file).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "design/threads/thread_chart.h"
#include "platform/files.h"

// A GIMP palette as GIMP, Inkscape and the embroidery extensions keep thread charts:
//   GIMP Palette
//   Name: Polyneon
//   Columns: 4
//   # comment
//   237  23  31    Red 1747           the code as the name's last word (when it has a digit)
//   237 23 31<TAB>Red<TAB>1747        or as a column of its own after a tab
// R, G and B are 0 to 255, separated by spaces or tabs; a line without a name gives a thread
// without one. The chart is named by Name:, else by `fallbackName`; a thread's index is its
// position. `fileName` names the file in errors.
ThreadChartRead ParseGimpPalette(std::string_view bytes, std::string_view fileName,
                                 std::string_view fallbackName);

// A chart in either form, told by its first line ("GIMP Palette" or not), named after the
// file's base name without its extension where the file does not name it.
ThreadChartRead ParseThreadChartFile(std::string_view bytes, std::string_view path);

// Reads a whole file: true with its bytes, or false with a short reason.
using ChartFileReader =
    std::function<bool(const std::string& path, std::string& bytes, std::string& fault)>;

// The chart `nameOrPath` names for --threads: a built-in chart or floss (dmc, anchor) by its
// name first, else the file of that path read by `read`. An error names the file (and the
// line) or lists the built-in names.
ThreadChartRead LoadThreadChart(std::string_view nameOrPath, const ChartFileReader& read);

// The same, the file read through the program's file system (at most kMaxChartFileBytes).
ThreadChartRead LoadThreadChart(std::string_view nameOrPath, FileSystem& files);

constexpr long kMaxChartFileBytes = 16L << 20;
