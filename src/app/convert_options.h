// The command line of nitovka: options, their values checked, and the help text.
//
// Each option is one row of a table (its name, whether it takes a value, how the value is
// stored), so that a new option is one row and one apply function.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "convert/fixed_answers.h"

struct ConvertOptions {
  std::vector<std::string> pictures;  // in the order given
  FixedAnswers answers;               // PROFI's choices unless an option says otherwise
  std::string dst;                    // --dst; empty: the picture's stem in upper case + ".DST"
  std::string colours;                // --colours; empty: the same stem + ".TXT"
  std::string preview;                // --preview; empty: no preview
  std::string label;                  // --label; empty: the dialogue's name in the DST header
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
