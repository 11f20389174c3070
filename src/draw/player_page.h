// The player page: one self-contained HTML file that sews a design stitch by stitch in a
// browser. Its scripts (src/draw/player_drawing.js, the drawing, and player_controls.js, the
// page's controls) are embedded at build time; the design's records go in as their raw 3-byte
// form in base64, decoded by the script, with the drawing's rules and the design's figures.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "design/design_summary.h"
#include "design/dst_reader.h"
#include "design/text_bytes.h"
#include "design/thread_colours.h"
#include "draw/thread_drawing.h"

struct PlayerOptions {
  std::string fileName;          // the design file's name as shown
  int speed = kDefaultSpeed;     // machine stitches per minute, for the time read-out
  DrawOptions draw;              // thread width, fabric, margin, jumps shown at first
  std::vector<Hoop> extraHoops;  // checked after the common ones
  // Blocks from this one on take the fallback palette's colours (marked on the page).
  size_t listedColours = std::numeric_limits<size_t>::max();
  std::vector<std::string> warnings;  // the reader's, as the program prints them
  std::vector<std::string> notes;
};

// The page's bytes. Colour block n takes blockColours[n] (the palette past its end).
std::string PlayerPageHtml(const DstDesign& design, const DesignSummary& summary,
                           const std::vector<ThreadColour>& blockColours,
                           const PlayerOptions& options);

// The page's data (JSON): the design's records, colours and figures, and the drawing's rules.
std::string PlayerPageData(const DstDesign& design, const DesignSummary& summary,
                           const std::vector<ThreadColour>& blockColours,
                           const PlayerOptions& options);

// Standard base64 with padding, as the page's script decodes it.
std::string Base64(const std::string& bytes);
