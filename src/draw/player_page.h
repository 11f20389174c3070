// The player page: one self-contained HTML file that sews a design stitch by stitch in a
// browser. Its scripts (src/draw/player_drawing.js, the drawing, and player_controls.js, the
// page's controls) are embedded at build time; the design's records go in base64, in DST's
// 3-byte record form whichever format the design came from, decoded by the script, with the
// drawing's rules and the design's figures.
#pragma once

#include <string>
#include <vector>

#include "design/design.h"
#include "design/design_summary.h"
#include "design/text_bytes.h"
#include "design/threads/block_threads.h"
#include "draw/thread_drawing.h"

struct PlayerOptions {
  std::string fileName;               // the design file's name as shown
  int speed = kDefaultSpeed;          // machine stitches per minute, for the time read-out
  DrawOptions draw;                   // thread width, fabric, margin, jumps shown at first
  std::vector<Hoop> extraHoops;       // checked after the common ones
  std::vector<std::string> warnings;  // the reader's, as the program prints them
  std::vector<std::string> notes;
  ChartMatches threads;  // --threads: each block's nearest thread in the chart
};

// The page's bytes. Each colour block in its thread's colour; a thread the design does not
// know (the fixed palette's) is marked as such on the page.
std::string PlayerPageHtml(const Design& design, const DesignSummary& summary,
                           const PlayerOptions& options);

// The page's data (JSON): the design's records, colours and figures, each block's thread (code,
// name, chart, its colour and ΔE for a chart's; null where none is named), and the drawing's
// rules.
std::string PlayerPageData(const Design& design, const DesignSummary& summary,
                           const PlayerOptions& options);

// Standard base64 with padding, as the page's script decodes it.
std::string Base64(const std::string& bytes);
