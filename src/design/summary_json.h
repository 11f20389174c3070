// A design's figures as the members of a JSON object, and the reader's warnings as text, shared
// by every program that reports a design.
#pragma once

#include <string>
#include <vector>

#include "design/design_summary.h"
#include "design/thread_colours.h"

// One warning of the reader in Czech, starting with the byte offset ("bajt 515: ...").
std::string WarningText(const DstWarning& warning);

// The members without the braces: name, width_mm, height_mm, records, stitches, jumps,
// colour_changes, trims, time_min, colours [{rgb, stitches, thread_m}] (one for each colour
// block that has a colour) and warnings (texts, made printable).
std::string SummaryJsonMembers(const DesignSummary& summary,
                               const std::vector<ThreadColour>& colours,
                               const std::vector<std::string>& warnings);
