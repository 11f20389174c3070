// nitovka-view and the machine formats: the machine checks of --check, and the PES, JEF, EXP,
// VP3 and DST files of --pes, --jef, --exp, --vp3 and --dst, each checked and read back first.
#pragma once

#include <string>
#include <vector>

#include "app/view_options.h"
#include "app/view_output.h"
#include "design/design.h"

// The checks for --check FORMAT as text (one line a message) or JSON; `refused` tells whether
// a machine would refuse the file.
std::string CheckReport(const Design& design, const ViewOptions& options, bool& refused);

// The files of --pes, --jef, --exp, --vp3 and --dst appended to `files`. Each format's checks go to
// `messages` (lines for stderr, naming the file). Returns "" or why nothing may be written: a
// refusal by the checks, a format that cannot hold the design, a read-back difference.
std::string AddFormatOutputs(const Design& design, const ViewOptions& options,
                             std::vector<OutputFile>& files, std::vector<std::string>& messages);
