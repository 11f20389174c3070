/*
 * Turns a picture of coloured cells into stitch calls by the plainest route, so that the result
 * can be held against another tracer's. An outer row-by-row scan picks a colour, the tracing loop
 * follows touching cells from the current one, and when it runs dry a search supplies the next
 * start until the colour is used up. Thin wrappers note each call and move a second, cell-counted
 * needle before passing it on. Stitched cells turn transparent in the shared Raster, which keeps
 * them from being found again. Log and tracing state are file-level variables, reset when a run
 * begins.
 */
#include "reference_tracer.h"

#include "output/colour_list.h"
#include "run/console.h"
#include "run/job_options.h"
#include "stitch/cell_patterns.h"
#include "stitch/dst_encoder.h"
#include "stitch/movement.h"

namespace {

ReferenceLog logged;
int32_t needleX, needleY;  // the needle's cell as the calls move it

int32_t W() { return BmpHeader.biWidth; }
int32_t H() { return BmpHeader.biHeight; }
int32_t Sign(int32_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }
int32_t Abs(int32_t v) { return v < 0 ? -v : v; }
std::string B(bool b) { return b ? "true" : "false"; }
std::string I(int32_t v) { return std::to_string(v); }

// A cell of TraceColour: inside the picture and of that colour.
bool Colour(int32_t x, int32_t y) {
  return x >= 0 && x < W() && y >= 0 && y < H() && Raster[y][x] == TraceColour;
}

void Note(const std::string& call) { logged.calls.push_back(call); }

// needleX is the left edge of a column, so a rightward stitch covers cell needleX and a leftward
// one covers needleX - 1. From edge 4, three cells to the left are 3, 2 and 1, and the needle ends
// at edge 1.
void Cells(bool toRight, int32_t n) {
  Note("StitchCells(" + B(toRight) + ", " + I(n) + ")");
  for (int32_t i = 0; i < Abs(n); ++i) {
    const int32_t x = toRight ? needleX : needleX - 1;
    logged.stitched.push_back({x, needleY, TraceColour});
    needleX += toRight ? 1 : -1;
  }
  StitchCells(toRight, n);
}
void Repeat(bool toRight, int32_t n) {
  Note("StepRepeat(" + B(toRight) + ", " + I(n) + ")");
  needleX += (toRight ? 1 : -1) * Abs(n);
  StepRepeat(toRight, n);
}
void Diagonal(int32_t sx, int32_t sy) {
  Note("DiagonalStep(" + I(sx) + ", " + I(sy) + ")");
  needleX += Sign(sx);
  needleY += Sign(sy);
  DiagonalStep(sx, sy);
}
void Lock() {
  Note("StartLock");
  StartLock();
}
void Travel(int32_t dx, int32_t dy, bool lockFirst, bool colourChange) {
  Note("TravelTo(" + I(dx) + ", " + I(dy) + ", " + B(lockFirst) + ", " + B(colourChange) + ")");
  needleX += dx;
  needleY += dy;
  TravelTo(dx, dy, lockFirst, colourChange);
}
// The sign of n is the direction and col itself is included: Mark(3, 2, -3) clears cells 3, 2 and
// 1 of row 2. A count of 0 still clears one cell.
void Mark(int32_t col, int32_t row, int32_t n) {
  Note("MarkStitched(" + I(col) + ", " + I(row) + ", " + I(n) + ")");
  if (n == 0) n = 1;
  if (n > 0) {
    for (int32_t i = 0; i < n; ++i) Raster[row][col + i] = TransparentColour;
  } else {
    for (int32_t i = 0; i < -n; ++i) Raster[row][col - i] = TransparentColour;
  }
}

struct Contacts {
  int32_t aboveOffset = 0;
  bool aboveFound = false;
  int32_t belowOffset = 0;
  bool belowFound = false;
};

// Walks from col to the end of the run and returns its signed distance, negative to the left. The
// contact above is the nearest one, since the first hit is kept; the contact below is the
// farthest, since later hits overwrite it. Both tests start at offset 0, so a cell straight below
// counts for both directions.
int32_t Scan(int32_t col, int32_t row, bool toRight, Contacts& c) {
  c = Contacts{};
  int32_t d = 0;
  const int32_t s = toRight ? 1 : -1;
  for (;;) {
    if (row > 0 && !c.aboveFound && Colour(col + d, row - 1)) {
      c.aboveOffset = d;
      c.aboveFound = true;
    }
    if (row < H() - 1 && Colour(col + d, row + 1)) {
      c.belowOffset = d;
      c.belowFound = true;
    }
    if (col + d + s < 0 || col + d + s > W() - 1 || !Colour(col + d + s, row)) return d;
    d += s;
  }
}

struct State {
  int32_t scanX = 0, scanY = 0;
  bool started = false;
  int32_t cellX = 0, cellY = 0;
  int32_t runLeft = 0, runRight = 0;
  int32_t aboveOffset = 0;
  bool aboveFound = false;
  int32_t belowLeftOffset = 0;
  bool belowLeftFound = false;
  int32_t belowRightOffset = 0;
  bool belowRightFound = false;
} st;

// Looks at growing squares around the cell, the side columns from top to bottom first, then the
// top and bottom rows without their corners. It gives up as soon as a square would cross any
// picture edge, even if its other sides still fit, so a cell on the border finds nothing here.
bool Ring(int32_t cx, int32_t cy, int32_t& fx, int32_t& fy) {
  for (int32_t radius = 1;; ++radius) {
    if (!(cy + radius <= H() - 1)) return false;
    if (!(cx + radius <= W() - 1)) return false;
    if (!(cy - radius >= 0)) return false;
    if (!(cx - radius >= 0)) return false;
    for (int32_t yy = cy - radius; yy <= cy + radius; ++yy) {
      if (Colour(cx - radius, yy)) return fx = cx - radius, fy = yy, true;
      if (Colour(cx + radius, yy)) return fx = cx + radius, fy = yy, true;
    }
    for (int32_t xx = cx - radius + 1; xx <= cx + radius - 1; ++xx) {
      if (Colour(xx, cy - radius)) return fx = xx, fy = cy - radius, true;
      if (Colour(xx, cy + radius)) return fx = xx, fy = cy + radius, true;
    }
  }
}

// Reverses direction at each picture edge: from (2, 0) in a picture 4 wide it tests columns 2 and
// 3, then row 1 from 3 down to 0, then row 2 from 0. Cells left of scanX in the first row need no
// test, as the outer scan has already passed them.
bool Serpentine(int32_t scanX, int32_t scanY, int32_t& fx, int32_t& fy) {
  int32_t x = scanX, y = scanY;
  bool rightwards = true;
  for (;;) {
    if (Colour(x, y)) return fx = x, fy = y, true;
    x += rightwards ? 1 : -1;
    if (x < 0 || x > W() - 1) {
      rightwards = !rightwards;
      x = rightwards ? 0 : W() - 1;
      ++y;
      if (y == H()) return false;
    }
  }
}

bool NextStart() {
  int32_t fx = 0, fy = 0;
  const bool ring = JobOptions.fullTracing && JobOptions.optimalRoute;
  if (!ReferenceFindStart(st.cellX, st.cellY, st.scanX, st.scanY, ring, fx, fy)) return false;
  Travel(fx - st.cellX, fy - st.cellY, true, false);
  st.cellX = fx;
  st.cellY = fy;
  return true;
}

// Each pass settles one run of cells in a fixed priority: up, down, diagonal, finish. Climbing
// stitches nothing and leaves the run in the Raster for later, while the other moves clear it
// first, so the loop must end.
void TraceRegion() {
  for (;;) {
    if (needleX != st.cellX || needleY != st.cellY) logged.needleKept = false;
    Contacts c;
    st.runLeft = Scan(st.cellX, st.cellY, false, c);
    st.aboveOffset = c.aboveOffset;
    st.aboveFound = c.aboveFound;
    st.belowLeftOffset = c.belowOffset;
    st.belowLeftFound = c.belowFound;
    if (!st.aboveFound) {
      st.runRight = Scan(st.cellX, st.cellY, true, c);
      st.aboveOffset = c.aboveOffset;
      st.aboveFound = c.aboveFound;
      st.belowRightOffset = c.belowOffset;
      st.belowRightFound = c.belowFound;
    }
    // Without full tracing the start comes from the serpentine scan, so no cell of the colour lies
    // above it and the right side has always been scanned by now. Dropping the contacts makes the
    // run end by itself.
    if (!JobOptions.fullTracing) st.aboveFound = st.belowLeftFound = st.belowRightFound = false;
    const int32_t x0 = st.cellX, y = st.cellY, Lr = Abs(st.runLeft), R = st.runRight;
    const int32_t A = st.aboveOffset, BL = Abs(st.belowLeftOffset), BR = st.belowRightOffset;
    if (st.aboveFound) {
      if (A != 0) Repeat(A > 0, Abs(A));
      Diagonal(0, -1);
      st.cellX = x0 + A;
      st.cellY = y - 1;
      continue;
    }
    if (st.belowLeftFound || st.belowRightFound) {
      // The right side wins unless the run ends at the current cell and also has a contact further
      // left; BR can then only be 0.
      if (st.belowRightFound && !(R == 0 && BL > 0)) {
        if (Lr > 0) Repeat(false, Lr);
        if (R > BR) {
          if (Lr + BR > 0) {
            Cells(true, Lr + BR);
            Mark(x0 - Lr, y, Lr + BR);
          }
          // With x0 = 2, Lr = 2, R = 4 and BR = 1, cells 0 to 2 are done. The needle goes to edge
          // 7, stitches 6 to 4 leftwards and cell 3 last, ending at edge 4, from where the
          // diagonal step lands on contact column 3.
          Repeat(true, R - BR + 1);
          Cells(false, R - BR);
          Repeat(false, 1);
          Cells(true, 1);
          Mark(x0 + BR, y, R - BR + 1);
        } else {
          Cells(true, Lr + R + 1);
          Mark(x0 - Lr, y, Lr + R + 1);
        }
        Diagonal(-1, +1);
        st.cellX = x0 + BR;
        st.cellY = y + 1;
      } else {
        // BL is above 0 here, because a contact straight below would have been found on the right
        // too. With x0 = 3, R = 0, Lr = 3 and BL = 2, cells 3 and 2 go leftwards, then 0 and 1
        // rightwards.
        Repeat(true, R + 1);
        if (Lr > BL) {
          Cells(false, R + BL);
          Mark(x0 + R, y, -(R + BL));
          Repeat(false, Lr - BL + 1);
          Cells(true, Lr - BL + 1);
          Mark(x0 - BL, y, -(Lr - BL + 1));
        } else {
          Cells(false, R + BL);
          Repeat(false, 1);
          Cells(true, 1);
          Mark(x0 + R, y, -(R + BL + 1));
        }
        Diagonal(-1, +1);
        st.cellX = x0 - BL;
        st.cellY = y + 1;
      }
      continue;
    }
    if (JobOptions.fullTracing) {
      const int32_t l = x0 - Lr - 1, r = x0 + R + 1;
      bool leftAbove = false, leftBelow = false, rightAbove = false, rightBelow = false;
      if (l >= 0) {
        leftAbove = y > 0 && Colour(l, y - 1);
        leftBelow = y < H() - 1 && Colour(l, y + 1);
      }
      if (r <= W() - 1) {
        rightAbove = y > 0 && Colour(r, y - 1);
        rightBelow = y < H() - 1 && Colour(r, y + 1);
      }
      if (leftAbove) {
        if (Lr > 0) Repeat(false, Lr);
        Diagonal(-1, -1);
        st.cellX = x0 - Lr - 1;
        st.cellY = y - 1;
        continue;
      }
      if (rightAbove) {
        if (R > 0) Repeat(true, R);
        Diagonal(+1, -1);
        st.cellX = x0 + R + 1;
        st.cellY = y - 1;
        continue;
      }
      if (leftBelow) {
        Repeat(true, R + 1);
        Cells(false, Lr + R + 1);
        Mark(x0 + R, y, -(Lr + R + 1));
        Diagonal(-1, +1);
        st.cellX = x0 - Lr - 1;
        st.cellY = y + 1;
        continue;
      }
      if (rightBelow) {
        if (Lr > 0) Repeat(false, Lr);
        Cells(true, Lr + R + 1);
        Mark(x0 - Lr, y, Lr + R + 1);
        Diagonal(0, +1);
        st.cellX = x0 + R + 1;
        st.cellY = y + 1;
        continue;
      }
    }
    if (Lr == 0) {
      Cells(true, R + 1);
      Mark(x0, y, R + 1);
      // The current cell becomes the needle's edge, one column past the run. It may equal the
      // width, which the ring search rejects by its bounds test.
      st.cellX = x0 + R + 1;
    } else if (R == 0) {
      Diagonal(+1, 0);
      Cells(false, Lr + 1);
      Mark(x0, y, -(Lr + 1));
      st.cellX = x0 - Lr;
    } else {
      Repeat(false, Lr);
      Cells(true, Lr + R + 1);
      Mark(x0 - Lr, y, Lr + R + 1);
      st.cellX = x0 + R + 1;
    }
    return;
  }
}

}  // namespace

const ReferenceLog& LastReferenceLog() { return logged; }

bool ReferenceFindStart(int32_t cellX, int32_t cellY, int32_t scanX, int32_t scanY, bool ring,
                        int32_t& foundX, int32_t& foundY) {
  if (ring && Ring(cellX, cellY, foundX, foundY)) return true;
  return Serpentine(scanX, scanY, foundX, foundY);
}

void ReferenceGenerateStitches(ColourListSink& colourList) {
  logged = ReferenceLog{};
  WriteColoured(7, "Vytvářím vyšívací program...");
  LineEnd();
  TrimCount = 0;
  StitchBufferFill = 0;
  for (uint8_t& byte : StitchBuffer) byte = 0;
  NeedlePosition = {0, 0};
  DesignExtents = {0, 0, 0, 0};
  st = State{};
  colourList.Create();
  const int32_t cx = W() / 2, cy = H() / 2;
  needleX = cx;
  needleY = cy;
  for (st.scanY = 0; st.scanY <= H() - 1; ++st.scanY) {
    for (st.scanX = 0; st.scanX <= W() - 1; ++st.scanX) {
      if (Raster[st.scanY][st.scanX] == TransparentColour) continue;
      TraceColour = Raster[st.scanY][st.scanX];
      Note("ColourLine");
      colourList.WriteLine(TraceColour);
      if (!st.started) {
        if (!(st.scanX == cx && st.scanY == cy)) Travel(st.scanX - cx, st.scanY - cy, false, false);
        st.started = true;
      } else {
        Travel(st.scanX - st.cellX, st.scanY - st.cellY, true, true);
      }
      st.cellX = st.scanX;
      st.cellY = st.scanY;
      // Runs until no cell of the colour is left, so the outer scan meets each colour once and
      // writes one list line for it.
      for (;;) {
        Lock();
        TraceRegion();
        if (!NextStart()) break;
      }
    }
    ShowProgress(st.scanY, BmpHeader.biHeight);
  }
  // Nothing started: the needle is still at the centre.
  if (st.started && !(st.cellX == cx && st.cellY == cy))
    Travel(cx - st.cellX, cy - st.cellY, true, false);
  colourList.Close();
  LineEnd();
}
