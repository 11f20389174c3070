// Drawing a design with Cairo, shared by the picture (PNG, SVG) and the production sheet (PDF).
// The caller chooses the output unit (px or pt) through the frame.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "design/dst_reader.h"
#include "design/thread_colours.h"
#include "draw/drawing_rules.h"

// Where a needle position lands: (ox + x * k, oy - y * k - shiftY), positions in 0.1 mm with
// y up. shiftY moves a whole-number of px to draw one band of rows of a picture: applied after
// the rest, so that the band's coordinates are the picture's less a whole number, exactly.
struct DrawFrame {
  double k = 1;   // output units per 0.1 mm
  double ox = 0;  // the origin's place
  double oy = 0;
  double shiftY = 0;
  double X(int x) const { return ox + x * k; }
  double Y(int y) const { return (oy - y * k) - shiftY; }
};

// The two tones of a thread: a darker edge under a lighter middle.
struct ThreadShades {
  ThreadColour edge;
  ThreadColour middle;
};
ThreadShades ShadesOf(ThreadColour colour);

// The two tones of each colour block as Cairo sources, made once for all the stitches rather
// than once for each stroke.
class ThreadPens {
 public:
  ThreadPens(const std::vector<ThreadColour>& blockColours, size_t blocks);
  ~ThreadPens();
  ThreadPens(const ThreadPens&) = delete;
  ThreadPens& operator=(const ThreadPens&) = delete;
  // Requires: block < blocks.
  cairo_pattern_t* edge(size_t block) const { return pens_[2 * block]; }
  cairo_pattern_t* middle(size_t block) const { return pens_[2 * block + 1]; }

 private:
  std::vector<cairo_pattern_t*> pens_;
};

// Colour blocks of a design: one more than its colour changes.
size_t BlockCount(const DstDesign& design);

// One stitch from (x0, y0) to (x1, y1): the edge stroke, then the middle stroke, round caps.
void StrokeStitch(cairo_t* cr, const ThreadPens& pens, size_t block, double x0, double y0,
                  double x1, double y1, double threadWidth);

// Every stitch (kinds Stitch and Other) from the previous needle position to its own, in
// stitching order, each as the edge stroke and then the middle stroke, round caps.
void PaintStitches(cairo_t* cr, const DstDesign& design,
                   const std::vector<ThreadColour>& blockColours, const DrawFrame& frame,
                   double threadWidth);

// Jumps and colour changes that move the needle, as thin dashed lines over the stitches: dark
// grey, or light grey on a dark fabric.
void PaintJumps(cairo_t* cr, const DstDesign& design, const DrawFrame& frame, double lineWidth,
                bool onDarkFabric);
bool IsDarkFabric(ThreadColour fabric);
// Does record i move the needle without thread (a jump or a colour change that moves)?
bool IsDrawnJump(const DstDesign& design, size_t i);
// The pen of PaintJumps, for stroking jumps one by one with StrokeJump; undone by cairo_restore.
void BeginJumps(cairo_t* cr, double lineWidth, bool onDarkFabric);
void StrokeJump(cairo_t* cr, double x0, double y0, double x1, double y1);

// A small cross at the origin: a light outline under a dark line, so it shows on any colour.
// `arm` is the length of each arm from the centre, `line` the dark line's width.
void PaintOriginCross(cairo_t* cr, double x, double y, double arm, double line);

void SetSourceColour(cairo_t* cr, ThreadColour colour, double alpha = 1);

// Cairo's write function for a stream surface whose bytes go to the std::string at `closure`.
cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length);
// Ends the drawing and its stream surface: `bytes`, which AppendToString filled, or "" when
// Cairo failed on the way.
std::string FinishStream(cairo_t* cr, cairo_surface_t* surface, std::string& bytes);
