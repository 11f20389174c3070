// The command line of nitovka: options, their values checked, and the help text.
//
// Each option is one row of a table (its name, whether it takes a value, how the value is
// stored), so that a new option is one row and one apply function.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "convert/fixed_answers.h"
#include "design/cross_stitch_chart.h"
#include "design/home_files.h"
#include "design/machine_check.h"

// The home machines' files written beside the DST (--pes, --jef, --exp, --vp3) and the check
// against the machine (--hoop, --machine, --force).
struct HomeFormatOptions {
  // One for each of kHomeFormats: asked for, and where ("" beside the DST, named as it is).
  bool asked[kHomeFormatCount] = {};
  std::string paths[kHomeFormatCount];
  std::optional<HoopSize> hoop;  // --hoop, or --machine's largest hoop; none: no hoop check
  bool force = false;            // a design too big for the hoop only warns
  bool janome = false;           // --machine names a Janome: its short file names are checked
  bool AnyFormat() const;
};

// The hand stitcher's files (--chart, --oxs) and their floss, fabric and paper.
struct ChartFileOptions {
  bool chart = false;         // --chart: the PDF chart
  std::string chartPath;      // "" beside the picture as NAME-chart.pdf
  bool oxs = false;           // --oxs: the OXS file
  std::string oxsPath;        // "" beside the picture as NAME.oxs
  std::string floss = "dmc";  // --floss: dmc, anchor or a chart file
  int32_t fabricCount = 14;
  int32_t strands = 2;
  ChartPaper paper = ChartPaper::A4;
  ChartStyle style = ChartStyle::Tinted;
  bool noDst = false;     // --no-dst: neither the DST nor its colour list is kept
  std::string forCharts;  // the first option given that serves --chart or --oxs only
  std::string forPdf;     // the first that serves --chart only
  bool Any() const { return chart || oxs; }
};

struct ConvertOptions {
  std::vector<std::string> pictures;  // in the order given
  FixedAnswers answers;               // PROFI's choices unless an option says otherwise
  std::string dst;                    // --dst; empty: the picture's stem in upper case + ".DST"
  std::string colours;                // --colours; empty: the same stem + ".TXT"
  std::string preview;                // --preview; empty: no preview
  std::string label;                  // --label; empty: the dialogue's name in the DST header
  HomeFormatOptions home;
  ChartFileOptions charts;
  std::string threads;   // --threads: a built-in chart's name or a chart file
  bool snap = false;     // --snap: the needles take their threads' colours
  bool split = false;    // --split: a design larger than the hoop is cut into parts
  bool noMarks = false;  // --no-marks: the parts without alignment marks
  PhotoRequest photo;    // --width, --height, --background, --quantize
  bool fit = false;      // --fit: the largest design that fits --hoop or --machine's hoop
  bool json = false;
  bool quiet = false;
  bool help = false;
  bool version = false;
};

struct ParsedConvertCommandLine {
  std::optional<ConvertOptions> options;  // empty: a usage error
  std::string error;                      // one line, when there are no options
};

// `args` without the program's name; at least one argument (none is the dialogue).
ParsedConvertCommandLine ParseConvertCommandLine(const std::vector<std::string>& args);

// The Czech help text, every option listed; `formats` names the picture formats read.
std::string ConvertHelpText(const std::string& formats);
std::string ConvertVersionText();
