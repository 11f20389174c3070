// The colour list as stitch generation sees it; output/colour_list writes it to its file.
#pragma once

#include "image/raster.h"

// Where the tracer sends the colour list: the list is created when the stage begins, gets one
// line as each colour starts and is closed when the stage ends normally.
class ColourListSink {
 public:
  virtual ~ColourListSink() = default;
  virtual void Create() = 0;
  virtual void WriteLine(Pixel colour) = 0;
  virtual void Close() = 0;
};
