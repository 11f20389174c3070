// The colour list with a thread chart: each needle colour's nearest thread after its hex,
// "R=220 G=030 B=040  DC1E28  5 Red", and with snapping the thread's own colour in place of the
// needle's, in the list and in the colour preview. The stitches are the same either way.
#pragma once

#include <span>

#include "base/text.h"
#include "colour/needle_palette.h"
#include "design/threads/thread_chart.h"
#include "design/threads/thread_matching.h"
#include "image/picture_prep.h"
#include "image/raster.h"
#include "stitch/colour_list_sink.h"

// The line of `colour` (the colour the list gives) and its `thread`: the plain line, two spaces,
// the thread's code, a space and its name (or whichever of the two it has; the plain line when
// it has neither). A control character of the chart's text shows as "?", so that the line
// stays one line, and a long name is cut so that the line with its CR LF is one Text.
Text ThreadColourListLine(Pixel colour, const Thread& thread);

// The colour list and the colour preview of one conversion with `chart`, which must outlive
// it. Each needle colour's thread comes from the chart's NeedleThreadMatcher.
class ThreadColourList final : public ColourListSink, public PreviewColours {
 public:
  ThreadColourList(const ThreadChart& chart, bool snap) : matcher_(chart, snap) {}

  // A line of the list as written.
  struct Line {
    Pixel needle;       // the needle's colour in the picture
    Pixel shown;        // the colour the list gives: the thread's with snapping, else the needle's
    ThreadMatch match;  // the needle colour's thread in the chart
  };

  void Create() override;
  void WriteLine(Pixel colour) override;
  void Close() override;
  // With snapping the thread's colour, else `colour` itself.
  Pixel Shown(Pixel colour) override;

  // The lines written since Create, in the list's order (one for each needle).
  std::span<const Line> lines() const { return {lines_, static_cast<size_t>(lineCount_)}; }

 private:
  ThreadMatch MatchOf(Pixel colour);
  Pixel ShownFor(Pixel colour, const ThreadMatch& match) const;

  NeedleThreadMatcher matcher_;
  Line lines_[kMaxNeedles];
  int lineCount_ = 0;
  Pixel lastAsked_{};
  Pixel lastShown_{};
  bool lastKnown_ = false;
};
