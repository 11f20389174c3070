// Checks a scenario's expected files by meaning rather than by bytes: decodes the DST file,
// prepares the picture independently from the answers in the transcript, and verifies that
// every non-background cell was stitched exactly once, in the colour block of its colour.
#pragma once

#include <string>

struct ScenarioCheck {
  bool ok = true;
  std::string report;    // a readable summary of what the files hold
  std::string problems;  // one line per failed check
};

// `scenarioDir` holds keys, input/, expected/ and transcript.txt.
ScenarioCheck CheckScenarioMeaning(const std::string& scenarioDir);
