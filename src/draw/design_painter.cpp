#include "draw/design_painter.h"

#include <algorithm>
#include <cmath>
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

ThreadPens::ThreadPens(const std::vector<ThreadColour>& blockColours, size_t blocks) {
  for (size_t b = 0; b < blocks; ++b) {
    const ThreadShades shades = ShadesOf(BlockColour(blockColours, b));
    for (ThreadColour c : {shades.edge, shades.middle}) {
      pens_.push_back(cairo_pattern_create_rgb(c.r / 255.0, c.g / 255.0, c.b / 255.0));
    }
  }
}

ThreadPens::~ThreadPens() {
  for (cairo_pattern_t* pen : pens_) cairo_pattern_destroy(pen);
}

size_t BlockCount(const DstDesign& design) {
  size_t blocks = 1;
  for (const DstRecord& r : design.records) blocks += r.kind == RecordKind::ColourChange;
  return blocks;
}

void PaintStitches(cairo_t* cr, const DstDesign& design,
                   const std::vector<ThreadColour>& blockColours, const DrawFrame& frame,
                   double threadWidth) {
  const ThreadPens pens(blockColours, BlockCount(design));
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  size_t block = 0;
  DstPoint from{0, 0};
  for (size_t i = 0; i < design.records.size() && i < design.positions.size(); ++i) {
    const DstRecord& r = design.records[i];
    const DstPoint to = design.positions[i];
    if (IsStitchKind(r.kind)) {
      StrokeStitch(cr, pens, block, frame.X(from.x), frame.Y(from.y), frame.X(to.x), frame.Y(to.y),
                   threadWidth);
    } else if (r.kind == RecordKind::ColourChange) {
      ++block;
    }
    from = to;
  }
  cairo_restore(cr);
}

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

bool IsDrawnJump(const DstDesign& design, size_t i) {
  const RecordKind kind = design.records[i].kind;
  if (kind != RecordKind::Jump && kind != RecordKind::ColourChange) return false;
  const DstPoint from = i == 0 ? DstPoint{0, 0} : design.positions[i - 1];
  return !(design.positions[i] == from);
}

bool IsDarkFabric(ThreadColour f) {
  return kLumaRed * f.r + kLumaGreen * f.g + kLumaBlue * f.b < kDarkFabricLuma;
}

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

void PaintJumps(cairo_t* cr, const DstDesign& design, const DrawFrame& frame, double lineWidth,
                bool onDarkFabric) {
  BeginJumps(cr, lineWidth, onDarkFabric);
  for (size_t i = 0; i < design.records.size() && i < design.positions.size(); ++i) {
    if (!IsDrawnJump(design, i)) continue;
    const DstPoint from = i == 0 ? DstPoint{0, 0} : design.positions[i - 1];
    const DstPoint to = design.positions[i];
    StrokeJump(cr, frame.X(from.x), frame.Y(from.y), frame.X(to.x), frame.Y(to.y));
  }
  cairo_restore(cr);
}

void PaintOriginCross(cairo_t* cr, double x, double y, double arm, double line) {
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  for (int pass = 0; pass < 2; ++pass) {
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
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string FinishStream(cairo_t* cr, cairo_surface_t* surface, std::string& bytes) {
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok) bytes.clear();
  return std::move(bytes);
}
