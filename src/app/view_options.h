// The command line of nitovka-view: options, their values checked, and the help text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "design/design_summary.h"
#include "design/thread_colours.h"

struct ViewOptions {
  std::string design;               // the DST file
  std::string png, svg, pdf, html;  // output files; empty: not asked for
  bool json = false;
  std::string colours;  // --colours FILE; empty: the list beside the design, if any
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
