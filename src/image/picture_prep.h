// Shrinking, image size fields, shade reduction and the preview pictures.
#pragma once

#include <cstdint>

#include "image/raster.h"

// Horizontal half of the shrinking by `reduceFactor` (the shrink factor; the loader did the
// vertical half) and the new size.
void ShrinkPicture(int32_t reduceFactor);
// Sets the header fields biSizeImage and bfSize for the current picture size; nothing is
// resized (the name is kept from the file's terms).
void UpdateImageSize();
// Keeps the top three bits of every colour byte of the picture.
void ReduceShades();

// The colours a preview shows in place of the picture's own: a front end's choice (the command
// line shows each needle colour as its thread with --snap). The background is never asked.
class PreviewColours {
 public:
  virtual ~PreviewColours() = default;
  virtual Pixel Shown(Pixel colour) = 0;
};

// Writes the current picture into PreviewFile (in the dialogue the picture file itself), its
// pixels through `colours` when given; a failure is shown in red and the run goes on. True when
// the whole preview was written.
bool WritePreview(PreviewColours* colours = nullptr);
