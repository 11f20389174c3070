// What is reported about a design (by nitovka-view and the browser page): the summary as Czech
// text or as JSON, and the reader's warnings as one line each.
#pragma once

#include <string>
#include <vector>

#include "design/design_summary.h"
#include "design/thread_colours.h"

// One warning of the reader in Czech, starting with the byte offset ("bajt 515: ...").
std::string WarningText(const DstWarning& warning);

struct ReportInput {
  std::string fileName;  // the design file as given
  const DesignSummary* summary = nullptr;
  std::vector<ThreadColour> colours;  // one for each colour block
  std::string colourList;             // the colour list read, "" when there was none
  size_t listedColours = 0;           // how many came from the colour list
  std::vector<Hoop> hoops;            // the common ones and --hoop
  std::vector<std::string> warnings;  // WarningText of each
  int speed = kDefaultSpeed;
  std::vector<std::string> written;  // the output files
};

std::string SummaryText(const ReportInput& input);
// One JSON object: name, width_mm, height_mm, records, stitches, jumps, colour_changes, trims,
// time_min, colours [{rgb, stitches, thread_m}] and warnings.
std::string SummaryJson(const ReportInput& input);
