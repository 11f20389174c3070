/*
 * Paints a design's stitches, sequins, jumps and origin mark on a Cairo context, and holds the
 * font and stream helpers that the PDF writers use. PaintStitches gets its work from
 * ForEachStitchRun, which cuts the records into runs of one thread, and maps needle positions
 * through the DrawFrame. Stitches and sequins take their two tones from ShadesOf. A stream surface
 * writes through AppendToString and must be ended by FinishStream before its bytes are read.
 */
#include "draw/design_painter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace {

uint8_t Scaled(uint8_t c, double f) { return static_cast<uint8_t>(std::lround(c * f)); }
uint8_t Lifted(uint8_t c, double f) { return static_cast<uint8_t>(std::lround(c + (255 - c) * f)); }

}  // namespace

ThreadShades ShadesOf(ThreadColour c) {
  return {{Scaled(c.r, kEdgeShade), Scaled(c.g, kEdgeShade), Scaled(c.b, kEdgeShade)},
          {Lifted(c.r, kMiddleLift), Lifted(c.g, kMiddleLift), Lifted(c.b, kMiddleLift)}};
}

void SetSourceColour(cairo_t* cr, ThreadColour colour, double alpha) {
  cairo_set_source_rgba(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, alpha);
}

void SelectTextFont(cairo_t* cr, double size, bool bold) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

// Two empty slots per block, edge then middle. The design is kept by reference and must outlive
// the pens.
ThreadPens::ThreadPens(const Design& design, size_t blocks)
    : design_(design), pens_(2 * blocks, nullptr) {}

ThreadPens::~ThreadPens() {
  for (cairo_pattern_t* pen : pens_) {
    if (pen != nullptr) cairo_pattern_destroy(pen);
  }
}

// Makes the pattern on first use and keeps it; the slot is 2 * block + tone, so block 3 has 6 and
// 7. The pens own the pattern, and the caller must not destroy it.
cairo_pattern_t* ThreadPens::Pen(size_t block, int tone) const {
  cairo_pattern_t*& pen = pens_[2 * block + tone];
  if (pen == nullptr) {
    const ThreadShades shades = ShadesOf(ThreadOf(design_, block).rgb);
    const ThreadColour c = tone == 0 ? shades.edge : shades.middle;
    pen = cairo_pattern_create_rgb(c.r / 255.0, c.g / 255.0, c.b / 255.0);
  }
  return pen;
}

// Collects stitches until a run is full, the colour changes or the records end. 5000 stitches in
// one block give runs of 4096 and 904. Jumps do not count towards the limit but lie inside a run's
// range, so `paint` must skip records that sew nothing.
void ForEachStitchRun(const Design& design, const std::function<void(const StitchRun&)>& paint) {
  const size_t n = design.records.size();
  StitchRun run;
  size_t stitches = 0;
  auto flush = [&](size_t end) {
    if (stitches > 0) {
      run.end = end;
      paint(run);
    }
    stitches = 0;
  };
  for (size_t i = 0; i < n; ++i) {
    const DesignRecordKind kind = design.records[i].kind;
    if (SewsThread(kind)) {
      if (stitches == 0) run.first = i;
      if (++stitches == kRunStitches) flush(i + 1);
    } else if (kind == DesignRecordKind::ColourChange) {
      flush(i);
      // Counted even when the block had no stitches, so that the number stays in step with the
      // design's threads.
      ++run.block;
    }
  }
  flush(n);
}

void PaintStitches(cairo_t* cr, const Design& design, const DrawFrame& frame, double threadWidth) {
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  ForEachStitchRun(design, [&](const StitchRun& run) {
    const ThreadShades shades = ShadesOf(ThreadOf(design, run.block).rgb);
    cairo_new_path(cr);
    // A run cut at kRunStitches goes on from the needle position where the last one ended, so no
    // gap shows.
    const DesignRecord start = PositionBefore(design, run.first);
    cairo_move_to(cr, frame.X(start.x), frame.Y(start.y));
    for (size_t i = run.first; i < run.end; ++i) {
      const DesignRecord& r = design.records[i];
      if (!SewsThread(r.kind)) continue;
      // After a jump the path's current point is still the last stitch's end; without this move
      // the jump would be drawn as thread.
      if (i > run.first && !SewsThread(design.records[i - 1].kind)) {
        const DesignRecord from = PositionBefore(design, i);
        cairo_move_to(cr, frame.X(from.x), frame.Y(from.y));
      }
      cairo_line_to(cr, frame.X(r.x), frame.Y(r.y));
    }
    SetSourceColour(cr, shades.edge);
    cairo_set_line_width(cr, threadWidth);
    // Keeps the path for the narrower middle stroke. At a thread width of 0.4 the middle is 0.22
    // wide, leaving 0.09 of edge on each side.
    cairo_stroke_preserve(cr);
    SetSourceColour(cr, shades.middle);
    cairo_set_line_width(cr, threadWidth * kMiddleWidth);
    cairo_stroke(cr);
    for (size_t i = run.first; i < run.end; ++i) {
      const DesignRecord& r = design.records[i];
      if (r.kind != DesignRecordKind::Sequin) continue;
      // 0.1 mm in output units is frame.k.
      PaintSequin(cr, shades, frame.X(r.x), frame.Y(r.y), kSequinMm * 5 * frame.k);
    }
  });
  cairo_restore(cr);
}

void PaintSequin(cairo_t* cr, const ThreadShades& shades, double x, double y, double radius) {
  cairo_new_path(cr);
  // The ring is 0.2 of the radius wide and centred on 0.9, so its outer rim falls exactly on
  // `radius`.
  cairo_arc(cr, x, y, radius * 0.9, 0, 2 * M_PI);
  SetSourceColour(cr, shades.middle);
  cairo_fill_preserve(cr);
  SetSourceColour(cr, shades.edge);
  cairo_set_line_width(cr, radius * 0.2);
  cairo_stroke(cr);
}

// Caps come from the context, so the caller sets round ones first.
void StrokeStitch(cairo_t* cr, const ThreadPens& pens, size_t block, double x0, double y0,
                  double x1, double y1, double threadWidth) {
  for (int tone = 0; tone < 2; ++tone) {
    cairo_set_source(cr, tone == 0 ? pens.edge(block) : pens.middle(block));
    cairo_set_line_width(cr, tone == 0 ? threadWidth : threadWidth * kMiddleWidth);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
  }
}

bool IsDrawnJump(const Design& design, size_t i) {
  const DesignRecord& r = design.records[i];
  if (r.kind != DesignRecordKind::Jump && r.kind != DesignRecordKind::ColourChange) return false;
  const DesignRecord from = PositionBefore(design, i);
  // A colour change on the spot, or a jump of no length, has no line to draw.
  return r.x != from.x || r.y != from.y;
}

bool IsDarkFabric(ThreadColour f) {
  // Pure red has a luma of about 76 and counts as dark; pure green, about 150, does not.
  return kLumaRed * f.r + kLumaGreen * f.g + kLumaBlue * f.b < kDarkFabricLuma;
}

// Leaves a cairo_save open, which the caller must close with cairo_restore after the last
// StrokeJump.
void BeginJumps(cairo_t* cr, double lineWidth, bool onDarkFabric) {
  cairo_save(cr);
  cairo_set_line_width(cr, lineWidth);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  const double dash[2] = {lineWidth * kJumpDash, lineWidth * kJumpGap};
  cairo_set_dash(cr, dash, 2, 0);
  const double grey = onDarkFabric ? kJumpGreyOnDark : kJumpGreyOnLight;
  cairo_set_source_rgba(cr, grey, grey, grey, kJumpAlpha);
}

void StrokeJump(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

void PaintJumps(cairo_t* cr, const Design& design, const DrawFrame& frame, double lineWidth,
                bool onDarkFabric) {
  BeginJumps(cr, lineWidth, onDarkFabric);
  for (size_t i = 0; i < design.records.size(); ++i) {
    if (!IsDrawnJump(design, i)) continue;
    const DesignRecord from = PositionBefore(design, i);
    const DesignRecord& to = design.records[i];
    StrokeJump(cr, frame.X(from.x), frame.Y(from.y), frame.X(to.x), frame.Y(to.y));
  }
  cairo_restore(cr);
}

void PaintOriginCross(cairo_t* cr, double x, double y, double arm, double line) {
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  for (int pass = 0; pass < 2; ++pass) {
    // Square caps reach half a line width past each arm, 1.5 lines for white and 0.5 for black, so
    // the outline is one line wide at the tips as at the sides.
    cairo_set_line_width(cr, pass == 0 ? line * 3 : line);
    if (pass == 0) {
      cairo_set_source_rgb(cr, 1, 1, 1);
    } else {
      cairo_set_source_rgb(cr, 0, 0, 0);
    }
    cairo_move_to(cr, x - arm, y);
    cairo_line_to(cr, x + arm, y);
    cairo_move_to(cr, x, y - arm);
    cairo_line_to(cr, x, y + arm);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  // Cairo delivers the file in pieces, and they may hold zero bytes, hence the append by length.
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string FinishStream(cairo_t* cr, cairo_surface_t* surface, std::string& bytes) {
  cairo_destroy(cr);
  // Finishing writes what Cairo still holds back, so `bytes` is complete only after this. The
  // status must be read before the surface is destroyed.
  cairo_surface_finish(surface);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok) bytes.clear();
  return std::move(bytes);
}
