// The player page: one self-contained HTML file that sews a design stitch by stitch in a
// browser. Its script (src/draw/player.js) is embedded at build time; the design's records go
// in base64, in DST's 3-byte record form whichever format the design came from, decoded by the
// script.
#pragma once

#include <string>
#include <vector>

#include "design/design.h"
#include "design/design_summary.h"
#include "design/text_bytes.h"
#include "draw/thread_drawing.h"

struct PlayerOptions {
  std::string fileName;       // the design file's name as shown
  int speed = kDefaultSpeed;  // machine stitches per minute, for the time read-out
  DrawOptions draw;           // thread width, fabric, margin, jumps shown at first
};

// The page's bytes. Each colour block in its thread's colour.
std::string PlayerPageHtml(const Design& design, const DesignSummary& summary,
                           const PlayerOptions& options);

// Standard base64 with padding, as the page's script decodes it.
std::string Base64(const std::string& bytes);
