// The command line of nitovka-view: options, their values checked, and the help text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "design/design_summary.h"
#include "design/thread_colours.h"

struct ViewOptions {
  std::string design;               // the design file: DST, PES, JEF, EXP or VP3
  std::string png, svg, pdf, html;  // output files; empty: not asked for
  std::string pes, jef, exp, vp3;   // the design in a home machine's format; empty: not asked
  std::string dst;                  // the design as a Tajima DST; empty: not asked
  std::string check;                // --check FORMAT in upper case; empty: not asked for
  std::string machine;              // --machine NAME: its largest hoop for the checks
  bool force = false;               // a design too big for the hoop is written with a warning
  bool json = false;
  std::string colours;  // --colours FILE; empty: the list beside the design, if any
  std::string threads;  // --threads CHART: a built-in chart's name or a chart file; empty: none
  double threadMm = 0.4;
  bool jumps = false;
  bool transparentFabric = false;
  ThreadColour fabric{0xf3, 0xec, 0xdc};
  double scale = 10;  // px per mm
  int speed = kDefaultSpeed;
  std::vector<Hoop> hoops;  // --hoop, in the order given
  bool help = false;
  bool version = false;
};

struct ParsedCommandLine {
  std::optional<ViewOptions> options;  // empty: a usage error
  std::string error;                   // one line, when there is no options
};

ParsedCommandLine ParseViewCommandLine(const std::vector<std::string>& args);

// The Czech help text, every option listed.
std::string ViewHelpText();
std::string ViewVersionText();
