// Drawing a design with Cairo, shared by the picture (PNG, SVG) and the production sheet (PDF).
// The caller chooses the output unit (px or pt) through the frame.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "design/design.h"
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
  double X(int32_t x) const { return ox + x * k; }
  double Y(int32_t y) const { return (oy - y * k) - shiftY; }
};

// The two tones of a thread: a darker edge under a lighter middle.
struct ThreadShades {
  ThreadColour edge;
  ThreadColour middle;
};
ThreadShades ShadesOf(ThreadColour colour);

// The two tones of each colour block's thread as Cairo sources, made once for all the stitches
// rather than once for each stroke, and only for the blocks drawn.
class ThreadPens {
 public:
  ThreadPens(const Design& design, size_t blocks);
  ~ThreadPens();
  ThreadPens(const ThreadPens&) = delete;
  ThreadPens& operator=(const ThreadPens&) = delete;
  // Requires: block < blocks.
  cairo_pattern_t* edge(size_t block) const { return Pen(block, 0); }
  cairo_pattern_t* middle(size_t block) const { return Pen(block, 1); }

 private:
  cairo_pattern_t* Pen(size_t block, int tone) const;
  const Design& design_;
  mutable std::vector<cairo_pattern_t*> pens_;
};

// The needle's position before record i: the previous record's, or the origin.
inline DesignRecord PositionBefore(const Design& design, size_t i) {
  return i == 0 ? DesignRecord{} : design.records[i - 1];
}

// One stitch from (x0, y0) to (x1, y1): the edge stroke, then the middle stroke, round caps.
void StrokeStitch(cairo_t* cr, const ThreadPens& pens, size_t block, double x0, double y0,
                  double x1, double y1, double threadWidth);

// The stitches of one colour block in stitching order, records [first, end): the stitch records
// among them (kinds Stitch and Sequin) each from the previous needle position to its own; the
// jumps among them only move the needle. A block's stitches come in runs of at most
// kRunStitches, so that a vector output holds a few paths per block, not one per stitch.
struct StitchRun {
  size_t block = 0;
  size_t first = 0;  // a stitch record
  size_t end = 0;    // one past the run's last stitch record
};
constexpr size_t kRunStitches = 4096;
void ForEachStitchRun(const Design& design, const std::function<void(const StitchRun&)>& paint);

// Every stitch of each run as one path in its block's thread, stroked with the edge tone and
// then the middle tone, round caps and joins.
void PaintStitches(cairo_t* cr, const Design& design, const DrawFrame& frame, double threadWidth);

// A sequin record drops a sequin where it ends: a disc of kSequinMm across in the thread's
// middle tone, ringed with its edge tone.
constexpr double kSequinMm = 3;
void PaintSequin(cairo_t* cr, const ThreadShades& shades, double x, double y, double radius);

// Jumps and colour changes that move the needle, as thin dashed lines over the stitches: dark
// grey, or light grey on a dark fabric.
void PaintJumps(cairo_t* cr, const Design& design, const DrawFrame& frame, double lineWidth,
                bool onDarkFabric);
bool IsDarkFabric(ThreadColour fabric);
// Does record i move the needle without thread (a jump or a colour change that moves)?
bool IsDrawnJump(const Design& design, size_t i);
// The pen of PaintJumps, for stroking jumps one by one with StrokeJump; undone by cairo_restore.
void BeginJumps(cairo_t* cr, double lineWidth, bool onDarkFabric);
void StrokeJump(cairo_t* cr, double x0, double y0, double x1, double y1);

// A small cross at the origin: a light outline under a dark line, so it shows on any colour.
// `arm` is the length of each arm from the centre, `line` the dark line's width.
void PaintOriginCross(cairo_t* cr, double x, double y, double arm, double line);

void SetSourceColour(cairo_t* cr, ThreadColour colour, double alpha = 1);

// The font of the sheets' and the chart's text: DejaVu Sans at `size` pt, bold or not.
void SelectTextFont(cairo_t* cr, double size, bool bold);

// Cairo's write function for a stream surface whose bytes go to the std::string at `closure`.
cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length);
// Ends the drawing and its stream surface: `bytes`, which AppendToString filled, or "" when
// Cairo failed on the way.
std::string FinishStream(cairo_t* cr, cairo_surface_t* surface, std::string& bytes);
