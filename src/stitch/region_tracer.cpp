#include "stitch/region_tracer.h"

#include "image/raster.h"
#include "run/console.h"
#include "run/job_options.h"
#include "stitch/cell_patterns.h"
#include "stitch/dst_encoder.h"
#include "stitch/movement.h"
#include "stitch/next_start.h"
#include "stitch/run_scanner.h"
#include "stitch/tracer_state.h"

namespace {

int32_t Magnitude(int32_t v) { return v < 0 ? -v : v; }

// Scans the run through the current cell and records its contacts (fullTracing decides
// whether contacts are followed at all).
void ScanCurrentRun() {
  TracerState& t = Tracer;
  RunContacts contacts;
  t.runLeft = ScanRun(t.cellX, t.cellY, false, contacts);
  t.aboveOffset = contacts.aboveOffset;
  t.aboveFound = contacts.aboveFound;
  t.belowLeftOffset = contacts.belowOffset;
  t.belowLeftFound = contacts.belowFound;
  // A cell above found on the left side decides the climb; the right side is not needed.
  if (!t.aboveFound) {
    t.runRight = ScanRun(t.cellX, t.cellY, true, contacts);
    t.aboveOffset = contacts.aboveOffset;
    t.aboveFound = contacts.aboveFound;
    t.belowRightOffset = contacts.belowOffset;
    t.belowRightFound = contacts.belowFound;
  }
  if (!JobOptions.fullTracing) {
    t.aboveFound = false;
    t.belowLeftFound = false;
    t.belowRightFound = false;
  }
}

// Stitches the run and goes down to the contact cell below it; the run cell above the
// target is stitched last, left to right, so that one step (-1, +1) reaches the target.
void StitchAndGoDown(int32_t x0, int32_t y, int32_t lr, int32_t r, int32_t bl, int32_t br) {
  TracerState& t = Tracer;
  const bool rightSide = t.belowRightFound && !(r == 0 && bl > 0);
  if (rightSide) {
    if (lr > 0) StepRepeat(false, lr);
    if (r > br) {
      if (lr + br > 0) {
        StitchCells(true, lr + br);
        MarkStitched(x0 - lr, y, lr + br);
      }
      StepRepeat(true, r - br + 1);
      StitchCells(false, r - br);
      StepRepeat(false, 1);
      StitchCells(true, 1);
      MarkStitched(x0 + br, y, r - br + 1);
    } else {
      StitchCells(true, lr + r + 1);
      MarkStitched(x0 - lr, y, lr + r + 1);
    }
    DiagonalStep(-1, +1);
    t.cellX = x0 + br;
  } else {
    StepRepeat(true, r + 1);
    if (lr > bl) {
      StitchCells(false, r + bl);
      MarkStitched(x0 + r, y, -(r + bl));
      StepRepeat(false, lr - bl + 1);
      StitchCells(true, lr - bl + 1);
      MarkStitched(x0 - bl, y, -(lr - bl + 1));
    } else {
      StitchCells(false, r + bl);
      StepRepeat(false, 1);
      StitchCells(true, 1);
      MarkStitched(x0 + r, y, -(r + bl + 1));
    }
    DiagonalStep(-1, +1);
    t.cellX = x0 - bl;
  }
  t.cellY = y + 1;
}

// Follows a diagonal continuation beyond the run's ends; false when there is none.
bool FollowBeyondEnds(int32_t x0, int32_t y, int32_t lr, int32_t r) {
  TracerState& t = Tracer;
  const RunEnds ends = ProbeRunEnds(x0, y, t.runLeft, t.runRight);
  t.beyondLeftAbove = ends.beyondLeftAbove;
  t.beyondLeftBelow = ends.beyondLeftBelow;
  t.beyondRightAbove = ends.beyondRightAbove;
  t.beyondRightBelow = ends.beyondRightBelow;
  if (t.beyondLeftAbove) {
    if (lr > 0) StepRepeat(false, lr);
    DiagonalStep(-1, -1);
    t.cellX = x0 - lr - 1;
    t.cellY = y - 1;
  } else if (t.beyondRightAbove) {
    if (r > 0) StepRepeat(true, r);
    DiagonalStep(+1, -1);
    t.cellX = x0 + r + 1;
    t.cellY = y - 1;
  } else if (t.beyondLeftBelow) {
    StepRepeat(true, r + 1);
    StitchCells(false, lr + r + 1);
    MarkStitched(x0 + r, y, -(lr + r + 1));
    DiagonalStep(-1, +1);
    t.cellX = x0 - lr - 1;
    t.cellY = y + 1;
  } else if (t.beyondRightBelow) {
    if (lr > 0) StepRepeat(false, lr);
    StitchCells(true, lr + r + 1);
    MarkStitched(x0 - lr, y, lr + r + 1);
    DiagonalStep(0, +1);
    t.cellX = x0 + r + 1;
    t.cellY = y + 1;
  } else {
    return false;
  }
  return true;
}

// Stitches the last run of a region; the needle ends at one end of it.
void StitchLastRun(int32_t x0, int32_t y, int32_t lr, int32_t r) {
  TracerState& t = Tracer;
  if (lr == 0) {
    StitchCells(true, r + 1);
    MarkStitched(x0, y, r + 1);
    t.cellX = x0 + r + 1;
  } else if (r == 0) {
    DiagonalStep(+1, 0);
    StitchCells(false, lr + 1);
    MarkStitched(x0, y, -(lr + 1));
    t.cellX = x0 - lr;
  } else {
    StepRepeat(false, lr);
    StitchCells(true, lr + r + 1);
    MarkStitched(x0 - lr, y, lr + r + 1);
    t.cellX = x0 + r + 1;
  }
}

// Traces one region from the current cell, which is of TraceColour, until no contact is left.
void TraceRegion() {
  TracerState& t = Tracer;
  for (;;) {
    ScanCurrentRun();
    const int32_t x0 = t.cellX;
    const int32_t y = t.cellY;
    const int32_t lr = Magnitude(t.runLeft);
    const int32_t r = t.runRight;
    if (t.aboveFound) {
      // Climb without stitching: the run is stitched on the way down.
      const int32_t a = t.aboveOffset;
      if (a != 0) StepRepeat(a > 0, Magnitude(a));
      DiagonalStep(0, -1);
      t.cellX = x0 + a;
      t.cellY = y - 1;
      continue;
    }
    if (t.belowLeftFound || t.belowRightFound) {
      StitchAndGoDown(x0, y, lr, r, Magnitude(t.belowLeftOffset), t.belowRightOffset);
      continue;
    }
    if (JobOptions.fullTracing && FollowBeyondEnds(x0, y, lr, r)) continue;
    StitchLastRun(x0, y, lr, r);
    return;
  }
}

// The stage's set-up: its message, the trims, the tracer and the start index.
void BeginGeneration(ColourListSink& colourList) {
  WriteColoured(kColourStage, "Vytvářím vyšívací program...");
  LineEnd();
  TrimCount = 0;
  Tracer = TracerState{};
  colourList.Create();
  PrepareStartSearch();
}

// Stitches every cell of the colour of cell (x, y), which is not stitched, from that cell on:
// the way there from the centre or the last cell, then region after region.
void StitchColourFrom(ColourListSink& colourList, int32_t x, int32_t y) {
  TracerState& t = Tracer;
  const int32_t centreX = BmpHeader.biWidth / 2;
  const int32_t centreY = BmpHeader.biHeight / 2;
  t.scanX = x;
  t.scanY = y;
  TraceColour = Raster[y][x];
  colourList.WriteLine(TraceColour);
  if (!t.started) {
    if (x != centreX || y != centreY) TravelTo(x - centreX, y - centreY, false, false);
    t.started = true;
  } else {
    TravelTo(x - t.cellX, y - t.cellY, true, true);
  }
  t.cellX = x;
  t.cellY = y;
  do {
    StartLock();
    TraceRegion();
  } while (FindNextStart());
}

// Back to the centre and the list closed.
void EndGeneration(ColourListSink& colourList) {
  TracerState& t = Tracer;
  const int32_t centreX = BmpHeader.biWidth / 2;
  const int32_t centreY = BmpHeader.biHeight / 2;
  // With nothing stitched the needle never left the centre.
  if (t.started && (t.cellX != centreX || t.cellY != centreY))
    TravelTo(centreX - t.cellX, centreY - t.cellY, true, false);
  colourList.Close();
  LineEnd();
}

// The index follows the Raster only while the stage paints it; it goes with the stage, also
// when the run ends inside it.
struct IndexScope {
  ~IndexScope() { EndStartSearch(); }
};

}  // namespace

void GenerateStitches(ColourListSink& colourList) {
  ResetStitchEncoder();
  BeginGeneration(colourList);
  IndexScope indexScope;
  const int32_t width = BmpHeader.biWidth;
  const int32_t height = BmpHeader.biHeight;
  for (int32_t y = 0; y < height; ++y) {
    // A row without cells to stitch has nothing to start.
    for (int32_t x = 0; x < width && UnstitchedInRow(y) > 0; ++x) {
      if (PixelIsTransparent(x, y)) continue;
      StitchColourFrom(colourList, x, y);
    }
    ShowProgress(y, height);
  }
  EndGeneration(colourList);
}

void GenerateStitchesInOrder(ColourListSink& colourList, const Pixel* order, int32_t colours) {
  BeginGeneration(colourList);
  IndexScope indexScope;
  const int32_t width = BmpHeader.biWidth;
  const int32_t height = BmpHeader.biHeight;
  for (int32_t i = 0; i < colours; ++i) {
    // The colour's first cell in the picture's reading order, as the colour scan meets it.
    bool found = false;
    for (int32_t y = 0; y < height && !found; ++y) {
      for (int32_t x = 0; x < width && !found; ++x) {
        if (!(Raster[y][x] == order[i])) continue;
        StitchColourFrom(colourList, x, y);
        found = true;
      }
    }
    ShowProgress(i, colours);
  }
  EndGeneration(colourList);
}
