// What is reported about a design (by nitovka-view and the browser page): the summary as Czech
// text or as JSON, and the reader's warnings as one line each.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/design_summary.h"
#include "design/threads/thread_chart.h"

// One warning or note of the reader in Czech, starting with the byte offset ("bajt 515: ...").
std::string WarningText(const DesignWarning& warning);

struct ReportInput {
  std::string fileName;            // the design file as given
  const Design* design = nullptr;  // its threads, one for each colour block
  const DesignSummary* summary = nullptr;
  std::string colourList;             // the colour list read, "" when there was none
  std::vector<Hoop> hoops;            // the common ones and --hoop
  std::vector<std::string> warnings;  // WarningText of each
  std::vector<std::string> notes;     // WarningText of the reader's notes
  int speed = kDefaultSpeed;
  std::vector<std::string> written;  // the output files
  // --threads: the chart, each colour block's nearest thread in it and the warnings on them.
  const ThreadChart* chart = nullptr;
  std::vector<ThreadMatch> threads;
  std::vector<std::string> threadWarnings;
};

// --threads: each colour block of the report's design gets its nearest thread of `chart` (which
// must outlive the report), and the warnings on them become its thread warnings, in the words
// both programs print ("barva 4 dostane stejnou nit jako barva 2: 5 Red").
void MatchReportThreads(ReportInput& input, const ThreadChart& chart);
// The same for the given colours, one for each block (the needles' own where the design shows
// others).
void MatchReportThreads(ReportInput& input, const ThreadChart& chart,
                        const std::vector<ThreadColour>& blockColours);

// The report written to `out` as it is made, colour block by colour block, so that a design of
// millions of blocks costs no report in memory; the functions returning a string give the same.
void WriteSummaryText(std::ostream& out, const ReportInput& input);
std::string SummaryText(const ReportInput& input);
// One JSON object: name, width_mm, height_mm, records, stitches, sequins, jumps, colour_changes,
// trims, time_min, colours [{rgb, stitches, thread_m}], warnings and notes; with a chart, each
// colour's thread {chart, code, name, rgb, delta_e} (null when the chart has none to give) and
// thread_warnings.
void WriteSummaryJson(std::ostream& out, const ReportInput& input);
std::string SummaryJson(const ReportInput& input);
